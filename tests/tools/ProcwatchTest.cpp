/*
 * Runs the built procwatch tool against copies of sleep named for this test, and checks its exit
 * codes and output. SetUp copies sleep into a temporary folder under a name built from the test's
 * PID. Each test starts TSleeper processes from that copy, calls procwatch with a command word and
 * the name, and reads what RunTool returns. The name must be the program's file name, because
 * procwatch matches processes by it.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace {

// Compared byte for byte with what procwatch prints for help.
const char kUsage[] =
    "procwatch [comaand] [process name] exitcode: 0(fail), 1(Success)\n"
    "   t: If process name exists then terminate\n"
    "   e: process name exists\n"
    "   i: If process name exists then write process infomation values\n"
    "   h: Help\n";

// Stands for the name of the test's running process in the command table.
const QString kRunning = QStringLiteral("<running>");

struct TCommandCase {
  QStringList Arguments;
  int ExitCode;
  const char* Output;
};

class ProcwatchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // Longer than the kernel's 15 characters and unique to this test process, also when cut
    // to 15: tests run side by side, and an ended process shows the cut name until reaped.
    FName = QStringLiteral("tk%1ProcwatchSleeper").arg(QCoreApplication::applicationPid());
    // Every test starts its sleepers from this path, so their process name is FName.
    FPath = FDir.filePath(FName);
    ASSERT_NO_FATAL_FAILURE(CopySleepProgram(FPath));
  }

  static TToolResult Procwatch(const QStringList& arguments) {
    return RunTool(QStringLiteral(TK_PROCWATCH), arguments);
  }

  QTemporaryDir FDir;
  QString FName;
  QString FPath;
};

TEST_F(ProcwatchTest, CommandLineGivesTheExitCodesAndTexts) {
  TSleeper sleeper(FPath);
  // The command is read from its first letter in either case ("Help", "E", "exists"). Help prints
  // only when no further argument follows. Every command that lacks a name or finds none exits 0,
  // and "i" still writes a lone line break.
  const TCommandCase cases[] = {
      {{}, 0, ""},
      {{"h"}, 0, kUsage},
      {{"Help"}, 0, kUsage},
      {{"h", "x"}, 0, ""},
      {{"h", kRunning}, 0, ""},
      {{""}, 0, ""},
      {{"", kRunning}, 0, ""},
      {{"e"}, 0, ""},
      {{"e", kRunning}, 1, ""},
      {{"E", kRunning}, 1, ""},
      {{"exists", kRunning}, 1, ""},
      {{"e", "tkNoSuchProcessAnywhere"}, 0, ""},
      {{"x", kRunning}, 0, ""},
      {{"i"}, 0, "\n"},
      {{"i", "tkNoSuchProcessAnywhere"}, 0, "\n"},
      {{"t"}, 0, ""},
      {{"t", "tkNoSuchProcessAnywhere"}, 0, ""},
  };
  for (const TCommandCase& c : cases) {
    QStringList arguments = c.Arguments;
    // The placeholder becomes the real name only here, because FName is made in SetUp.
    arguments.replaceInStrings(kRunning, FName);
    const TToolResult result = Procwatch(arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << arguments.join(u' ').toStdString();
    EXPECT_EQ(result.Output.toStdString(), c.Output) << arguments.join(u' ').toStdString();
  }
  // No "t" case names the sleeper, so it must have outlived all of them.
  EXPECT_TRUE(sleeper.Running());
}

TEST_F(ProcwatchTest, ProcessNameIsCaseSensitiveAndNotCutAtFifteenCharacters) {
  TSleeper sleeper(FPath);
  QFile comm(QStringLiteral("/proc/%1/comm").arg(sleeper.Pid()));
  ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
  // Checks the test's premise: the kernel keeps only the cut name, so a match on the full name has
  // to come from the executable.
  ASSERT_EQ(comm.readAll().trimmed(), FName.left(15).toUtf8()) << "the kernel's name is cut";

  EXPECT_EQ(Procwatch({"e", FName}).ExitCode, 1);
  // The cut name, the name in other case and the full path all miss.
  EXPECT_EQ(Procwatch({"e", FName.left(15)}).ExitCode, 0);
  EXPECT_EQ(Procwatch({"e", FName.toUpper()}).ExitCode, 0);
  EXPECT_EQ(Procwatch({"e", FPath}).ExitCode, 0) << "the name is the file name, not the path";
}

TEST_F(ProcwatchTest, InfoWritesTheDetailsOfTheRunningProcess) {
  TSleeper sleeper(FPath);
  const TToolResult result = Procwatch({"i", FName});
  EXPECT_EQ(result.ExitCode, 1);

  // The sleeper runs as the test's effective user, so its user name is that account's name.
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const auto exact = [](const QString& text) { return QRegularExpression::escape(text); };
  // Start time, memory and priority vary from run to run: their shape is checked.
  const QString patterns[] = {
      QString(),
      exact("Name = " + FName),
      exact("ExeName = " + QFileInfo(FPath).canonicalFilePath()),
      exact("User name = " + QString::fromLocal8Bit(user->pw_name)),
      exact("Domain = "),
      QStringLiteral(R"(Started = \d{4}-\d\d-\d\d( \d\d:\d\d:\d\d)?)"),
      QStringLiteral(R"(Memory usage = [1-9]\d* bytes)"),
      exact("Usage = 0"),
      exact(QStringLiteral("Process ID = %1").arg(sleeper.Pid())),
      exact("Default heap ID = 0"),
      exact("Module ID = 0"),
      exact("Threads = 1"),
      exact(QStringLiteral("Parent process ID = %1").arg(QCoreApplication::applicationPid())),
      QStringLiteral(R"(Priority base class = -?\d+)"),
      QString(),
      QString(),
  };
  // The output starts with one line break and ends with two, which gives 16 elements: one empty,
  // 13 detail lines and two empty.
  const QStringList lines = result.Output.split(u'\n');
  ASSERT_EQ(static_cast<size_t>(lines.size()), std::size(patterns)) << result.Output.toStdString();
  for (size_t i = 0; i < std::size(patterns); ++i) {
    // anchoredPattern makes each pattern match the whole line, so an empty pattern matches only an
    // empty line.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns[i]));
    EXPECT_TRUE(pattern.match(lines[i]).hasMatch())
        << "line " << i << ": " << lines[i].toStdString();
  }
}

TEST_F(ProcwatchTest, TerminateEndsOnlyTheFirstProcessOfTheName) {
  TSleeper a(FPath);
  TSleeper b(FPath);
  // The list runs in PID order, so "t" ends the sleeper with the lower PID first.
  TSleeper& first = a.Pid() < b.Pid() ? a : b;
  TSleeper& second = a.Pid() < b.Pid() ? b : a;

  const TToolResult ended = Procwatch({"t", FName});
  EXPECT_EQ(ended.ExitCode, 1);
  EXPECT_EQ(ended.Output.toStdString(), "");
  ASSERT_TRUE(first.WaitKilled());
  EXPECT_TRUE(Procwatch({"i", FName})
                  .Output.contains(QStringLiteral("\nProcess ID = %1\n").arg(second.Pid())))
      << "the second process runs on";

  // Each "t" ends one process; once none is left, it exits 0.
  EXPECT_EQ(Procwatch({"t", FName}).ExitCode, 1);
  ASSERT_TRUE(second.WaitKilled());
  EXPECT_EQ(Procwatch({"t", FName}).ExitCode, 0);
  EXPECT_EQ(Procwatch({"e", FName}).ExitCode, 0);
}

TEST_F(ProcwatchTest, TerminateNeverEndsProcwatchItself) {
  // A copy of procwatch asked to end its own name: only another process of that name may go.
  const QString name = QStringLiteral("tk%1Procwatch").arg(QCoreApplication::applicationPid());
  const QString procwatch = FDir.filePath(name);
  ASSERT_TRUE(QFile::copy(QStringLiteral(TK_PROCWATCH), procwatch));
  ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("other")));
  const QString sleeperPath = FDir.filePath(QStringLiteral("other/") + name);
  ASSERT_NO_FATAL_FAILURE(CopySleepProgram(sleeperPath));

  // Before the sleeper starts, the only process of this name is the running procwatch copy. It
  // passes itself over and exits 0.
  EXPECT_EQ(RunTool(procwatch, {"t", name}).ExitCode, 0) << "nothing else of the name runs";
  TSleeper other(sleeperPath);
  // The sleeper in other/ has the same file name, so it is the process that gets ended.
  EXPECT_EQ(RunTool(procwatch, {"t", name}).ExitCode, 1);
  EXPECT_TRUE(other.WaitKilled());
}

}  // namespace
