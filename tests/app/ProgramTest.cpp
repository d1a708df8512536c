#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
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

  // What a copy wrote to its error output, without the notices of Qt's display-less platform.
  static QByteArray ErrorOutput(QProcess& ACopy) {
    QByteArray errors;
    for (const QByteArray& line : ACopy.readAllStandardError().split('\n'))
      if (!line.isEmpty() && !line.contains("This plugin does not support")) errors += line + '\n';
    return errors;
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
  // The lock is taken before the data folder is entered: holding it does not yet tell the folder.
  const auto workingFolder = [&] {
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(first.processId()));
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        return LockHolder() == first.processId() &&
               workingFolder() == FData.filePath("TarvelKivra");
      },
      60000))
      << workingFolder().toStdString();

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
// database service's clean-up of old logs at start does not take the new one. The log tells when
// the start closed a data folder that others could read.
TEST_F(ProgramTest, LogFileIsWrittenOnlyWhenSwitchedOn) {
  const QString folder = FData.filePath("TarvelKivra");
  const QString log = folder + "/TarvelKivra.log";
  const QByteArray tightenedLine =
      "Access of the group and others taken from the data folder: ., db.s3db";
  const auto logHoldsTightened = [&] {
    QFile written(log);
    return written.open(QIODevice::ReadOnly) && written.readAll().contains(tightenedLine);
  };
  // A copy asked to end ends within a second wherever its start-up is: a run asks only once the
  // start-up has done what the run looks at afterwards.
  const auto runOnce = [&](const std::function<bool()>& AStartedFarEnough) {
    QProcess& copy = Start();
    ASSERT_TRUE(
        WaitUntil([&] { return LockHolder() == copy.processId() && AStartedFarEnough(); }, 60000));
    copy.terminate();
    ExpectEndedCleanly(copy);
  };
  // A copy ended before it could open a log writes none either.
  runOnce([] { return true; });
  EXPECT_FALSE(QFile::exists(log));

  QFile settings(folder + "/TarvelKivra.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Log]\nEnabled=true\n");
  settings.close();
  // As an older version left the folder: every account could read the readings.
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  ::chmod(QFile::encodeName(folder + "/db.s3db").constData(), 0644);
  runOnce(logHoldsTightened);
  struct stat mode {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0600u);

  // "no" once switched the log on: anything but the empty text, "0" and "false" did.
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  settings.write("[Log]\nEnabled=no\n");
  settings.close();
  // The clean-up at the database's start has taken the log the run before wrote.
  runOnce([&] { return !logHoldsTightened(); });
  EXPECT_FALSE(QFile::exists(log));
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

// Copies started at the same moment on a first start: one lays the folder while the others end
// or wait, and none ends on an error (an error box keeps its copy running until the end signal and
// exits with 1). Afterwards the folder holds a database that a new copy opens.
TEST_F(ProgramTest, CopiesStartedTogetherOnAFirstStartEndCleanlyAndLeaveAWholeFolder) {
  constexpr int Copies = 6;
  for (int i = 0; i < Copies; ++i) Start(QString(), QProcess::SeparateChannels);
  const QString database = FData.filePath("TarvelKivra/db.s3db");
  // The lock holder has laid the folder once the database is there: it is laid last.
  const auto laid = [&](const QProcess& ACopy) {
    return LockHolder() == ACopy.processId() && QFile::exists(database);
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        return std::all_of(FCopies.begin(), FCopies.end(), [&](const auto& ACopy) {
          return ACopy->state() == QProcess::NotRunning || laid(*ACopy);
        });
      },
      120000));
  // Copies that end one another may leave none running; every one of them ended without error:
  // by the end signal, or before its start-up could take it (only before main runs).
  for (const auto& copy : FCopies) {
    if (copy->state() != QProcess::NotRunning) {
      copy->terminate();
      ExpectEndedCleanly(*copy);
    }
    if (copy->exitStatus() == QProcess::CrashExit)
      EXPECT_EQ(copy->exitCode(), SIGTERM);
    else
      EXPECT_EQ(copy->exitCode(), 0);
    EXPECT_EQ(ErrorOutput(*copy), QByteArray());
  }

  QProcess& after = Start(QString(), QProcess::SeparateChannels);
  ASSERT_TRUE(WaitUntil([&] { return laid(after); }, 60000));
  after.terminate();
  ExpectEndedCleanly(after);
  EXPECT_EQ(ErrorOutput(after), QByteArray());
}

// A settings file that cannot be read, or a switch that is neither on nor off, stops the start
// with the file and the reason; the log stays off.
TEST_F(ProgramTest, ASettingsFileThatCannotBeReadStopsTheStartNamingTheFile) {
  const QString folder = FData.filePath("TarvelKivra");
  const QString ini = folder + "/TarvelKivra.ini";
  QByteArray noise("[Log\n");
  for (int i = 0; i < 512; ++i) noise.append(static_cast<char>((i * 151 + 7) % 256));
  const struct {
    const char* Name;
    QByteArray Content;  // empty: a folder of that name
    QString Message;
  } cases[] = {
      {"random bytes", noise, "The settings file \"" + ini + "\" cannot be read: it is not INI text"},
      {"a folder", QByteArray(),
       "The settings file \"" + ini + "\" cannot be read: file to open is a directory"},
      {"a switch neither on nor off", "[Log]\nEnabled=maybe\n",
       "The settings file \"" + ini + "\", [Log] Enabled: 'maybe' is not true or false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.Content.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(ini));
    } else {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Content);
    }
    QProcess& copy = Start(QString(), QProcess::SeparateChannels);
    QByteArray errors;
    ASSERT_TRUE(WaitUntil(
        [&] {
          errors += copy.readAllStandardError();
          return errors.contains(c.Message.toUtf8());
        },
        60000))
        << errors.toStdString();
    copy.terminate();
    ASSERT_TRUE(copy.waitForFinished(60000));
    EXPECT_EQ(copy.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(folder + "/TarvelKivra.log"));
  }
}

}  // namespace
