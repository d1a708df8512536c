#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Processes.h"

namespace {

// Whether the process still runs: it exists and has not ended (a zombie has ended).
bool Alive(qint64 APid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const int end = text.lastIndexOf(')');
  return end >= 0 && text.size() > end + 2 && text[end + 2] != 'Z';
}

// Child processes running under names of the test's choosing: a process's name is its
// executable's file name. The names carry this test process's id, so that tests running at the
// same time, and a real copy of the program, never end each other's processes.
class KillProcessTest : public ::testing::Test {
 protected:
  const QString FName = QStringLiteral("TarvelKivra-%1").arg(QCoreApplication::applicationPid());

  // Starts a copy of AProgram named AName (each in a folder of its own) with AArguments.
  qint64 Start(const QString& AName, const QString& AProgram = QStringLiteral("sleep"),
               const QStringList& AArguments = {QStringLiteral("600")}) {
    const QString folder = FRoot.filePath(QString::number(FChildren.size()));
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + "/" + AName;
    EXPECT_TRUE(QFile::copy(QStandardPaths::findExecutable(AProgram), copy));
    EXPECT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    auto& child = FChildren.emplace_back(std::make_unique<QProcess>());
    child->start(copy, AArguments);
    EXPECT_TRUE(child->waitForStarted());
    return child->processId();
  }

  QTemporaryDir FRoot;
  std::vector<std::unique_ptr<QProcess>> FChildren;
};

TEST_F(KillProcessTest, EndsEveryProcessOfTheNameInAnyLetterCaseAndNoOther) {
  const qint64 lower = Start(FName.toLower());
  const qint64 mixed =
      Start(QStringLiteral("tARVELkIVRA-%1").arg(QCoreApplication::applicationPid()));
  const qint64 longer = Start(FName + "x");
  const qint64 other = Start(QStringLiteral("Other-%1").arg(QCoreApplication::applicationPid()));

  EXPECT_TRUE(KillProcess(FName, true, false));

  EXPECT_FALSE(Alive(lower));
  EXPECT_FALSE(Alive(mixed));
  EXPECT_TRUE(Alive(longer));
  EXPECT_TRUE(Alive(other));
}

TEST_F(KillProcessTest, WithoutAllOnlyTheFirstInProcessOrderEnds) {
  const qint64 a = Start(FName.toUpper());
  const qint64 b = Start(FName);

  EXPECT_TRUE(KillProcess(FName, false, false));

  EXPECT_NE(Alive(a), Alive(b));
  EXPECT_FALSE(Alive(std::min(a, b)));
}

TEST_F(KillProcessTest, NoMatchEndsNothingAndAnswersFalse) {
  const qint64 child = Start(FName);

  EXPECT_FALSE(KillProcess(FName + "-none", true, false));

  EXPECT_TRUE(Alive(child));
}

TEST_F(KillProcessTest, AProcessThatIgnoresTheRequestIsForcedAfterTheWait) {
  // A shell that ignores SIGTERM, says so, and then waits on its input, which stays open.
  const qint64 stubborn =
      Start(FName, QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo ready; read x")});
  QProcess& shell = *FChildren.back();
  ASSERT_TRUE(shell.waitForReadyRead());

  EXPECT_TRUE(KillProcess(FName, true, false));

  EXPECT_FALSE(Alive(stubborn));
  ASSERT_TRUE(shell.waitForFinished());
  EXPECT_EQ(shell.exitStatus(), QProcess::CrashExit);
}

TEST(ProcessSnapshotTest, ListsThisProcessUnderItsExecutableName) {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  bool found = false;
  qint64 previous = 0;
  for (const TProcessEntry& entry : ProcessSnapshot()) {
    EXPECT_GT(entry.Pid, previous);
    previous = entry.Pid;
    if (entry.Pid == QCoreApplication::applicationPid()) found = entry.ExeName == self;
  }
  EXPECT_TRUE(found);
}

}  // namespace
