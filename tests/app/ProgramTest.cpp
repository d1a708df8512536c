#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/TestWait.h"

namespace {

// Copies of the program started one after the other, with runtime and data folders of their own
// and no display. Every start ends each running process named TarvelKivra of this user, also one
// started outside the test.
class ProgramTest : public ::testing::Test {
 protected:
  // ADataHome stands in for the data folder's parent; AChannels says where the output goes.
  QProcess& Start(const QString& ADataHome = QString(),
                  QProcess::ProcessChannelMode AChannels = QProcess::ForwardedChannels) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", FRuntime.path());
    environment.insert("XDG_DATA_HOME", ADataHome.isEmpty() ? FData.path() : ADataHome);
    auto& copy = FCopies.emplace_back(std::make_unique<QProcess>());
    copy->setProcessEnvironment(environment);
    copy->setProcessChannelMode(AChannels);
    copy->start(TK_PROGRAM, QStringList());
    EXPECT_TRUE(copy->waitForStarted());
    return *copy;
  }

  // The process that holds the running-copy lock, as the kernel lists it; 0 when none does.
  qint64 LockHolder() const {
    struct stat file {};
    if (::stat(QFile::encodeName(FRuntime.filePath("TarvelKivra1.3")).constData(), &file) != 0)
      return 0;
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(file.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(file.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(file.st_ino);
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
      const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
      if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == id)
        return fields[4].toLongLong();
    }
    return 0;
  }

  static void ExpectEndedCleanly(QProcess& ACopy) {
    ASSERT_TRUE(ACopy.waitForFinished(60000));
    EXPECT_EQ(ACopy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ACopy.exitCode(), 0);
  }

  QTemporaryDir FRuntime;
  QTemporaryDir FData;
  std::vector<std::unique_ptr<QProcess>> FCopies;
};

TEST_F(ProgramTest, EachNewCopyEndsTheRunningOneAndHoldsTheLockItself) {
  QProcess& first = Start();
  ASSERT_TRUE(WaitUntil([&] { return LockHolder() == first.processId(); }, 60000));
  EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(first.processId())),
            FData.filePath("TarvelKivra"));

  // The second copy takes the lock only after its sweep, so holding it shows that it survived it.
  QProcess& second = Start();
  ExpectEndedCleanly(first);
  ASSERT_TRUE(WaitUntil([&] { return LockHolder() == second.processId(); }, 60000));

  QProcess& third = Start();
  ExpectEndedCleanly(second);
  ASSERT_TRUE(WaitUntil([&] { return LockHolder() == third.processId(); }, 60000));

  third.terminate();
  ExpectEndedCleanly(third);
}

// The log is off by default (packets carry readings); the settings file switches it on, and the
// database service's clean-up of old logs at start does not take the new one.
TEST_F(ProgramTest, LogFileIsWrittenOnlyWhenSwitchedOn) {
  const QString folder = FData.filePath("TarvelKivra");
  const QString log = folder + "/TarvelKivra.log";
  const auto runOnce = [&] {
    QProcess& copy = Start();
    ASSERT_TRUE(WaitUntil([&] { return LockHolder() == copy.processId(); }, 60000));
    copy.terminate();
    ExpectEndedCleanly(copy);
  };
  runOnce();
  EXPECT_FALSE(QFile::exists(log));

  QFile settings(folder + "/TarvelKivra.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Log]\nEnabled=true\n");
  settings.close();
  runOnce();
  EXPECT_TRUE(QFile::exists(log));
}

// Without a display nobody closes the error box of a failed start-up: the end signal does, and
// the exit code still tells the failure.
TEST_F(ProgramTest, AStartUpErrorBoxEndsOnTheEndSignalAndTheProgramExitsWithOne) {
  // A file where the data folder's parent should be: the data folder cannot be made.
  QFile blocker(FData.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QProcess& copy = Start(blocker.fileName(), QProcess::SeparateChannels);
  QByteArray errors;
  // The text goes to the error output just before the box opens.
  ASSERT_TRUE(WaitUntil(
      [&] {
        errors += copy.readAllStandardError();
        return errors.contains("Cannot use the data folder");
      },
      60000));
  copy.terminate();
  ASSERT_TRUE(copy.waitForFinished(60000));
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 1);
}

}  // namespace
