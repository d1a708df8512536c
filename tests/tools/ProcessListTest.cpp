/*
 * Tests the process list against a fake procfs tree built in a temporary folder, and once against
 * the running system. TFakeProc writes the stat, status, cmdline and exe entries that a
 * TProcessList given that folder as its root reads on Refresh, and Snapshot builds and refreshes
 * such a list. Each test fills a tree, takes a snapshot and checks the records, their order, the
 * info text, the lookups and the guarded terminate.
 */
#include "ProcessList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace {

// One process of a fake procfs tree; the defaults are those of an ordinary process.
struct TFakeProcess {
  quint32 Pid = 0;
  QByteArray StatusName = "proc";
  QByteArray Exe = {};  // target of the exe link; no link when empty
  QByteArray CommandLine = {};
  // Written to all four Uid fields of the status file, and kept as text so that a test can put in
  // a value that is not a number.
  QByteArray Uid = "0";
  quint32 ParentPid = 1;
  // Priority, Threads, StartTicks and ResidentPages go into the stat file's priority, num_threads,
  // starttime and rss fields; StartTicks counts clock ticks after boot.
  int Priority = 20;
  quint32 Threads = 1;
  quint64 StartTicks = 100;
  quint64 ResidentPages = 1;
};

// A procfs tree in a temporary folder with the files the process list reads.
class TFakeProc {
 public:
  // The folder is removed with the object, and the tree goes with it.
  TFakeProc() { EXPECT_TRUE(FDir.isValid()); }

  QString Root() const { return FDir.path(); }

  // Only the btime line matters here: the boot time in seconds since the epoch, to which start
  // ticks are added. A tree without this file has no known boot time.
  void SetBootTime(qint64 seconds) {
    Write(QStringLiteral("stat"),
          QStringLiteral("cpu  1 2 3 4\nbtime %1\nprocesses 9\n").arg(seconds).toLatin1());
  }

  // Writes stat first, then status, cmdline and the link. The ASSERTs end only this helper, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Add(const TFakeProcess& p) {
    const QString dir = QString::number(p.Pid);
    ASSERT_TRUE(QDir(Root()).mkpath(dir));
    SetStartTicks(p, p.StartTicks);
    Write(dir + "/status", "Name:\t" + p.StatusName + "\nUid:\t" + p.Uid + '\t' + p.Uid + '\t' +
                               p.Uid + '\t' + p.Uid + '\n');
    Write(dir + "/cmdline", p.CommandLine);
    // The link target need not exist: a dangling link still reads back as its text, which the
    // "(deleted)" case relies on.
    if (!p.Exe.isEmpty()) {
      ASSERT_EQ(symlink(p.Exe.constData(), QFile::encodeName(Path(dir + "/exe")).constData()), 0);
    }
  }

  // Rewrites the stat file, as when the PID now belongs to a process started at another time.
  void SetStartTicks(const TFakeProcess& p, quint64 ticks) {
    // The fields follow the stat layout: pid, the name in parentheses and the state, then the
    // parent at field 4, priority at 18, threads at 20, start ticks at 22 and resident pages at
    // 24. The others are fixed fillers. The name is put in as given, so a name holding ')' checks
    // that the fields after it are still found.
    Write(QStringLiteral("%1/stat").arg(p.Pid),
          QStringLiteral("%1 (%2) S %3 %1 %1 0 -1 4194560 10 0 0 0 3 1 0 0 %4 0 %5 0 %6 "
                         "123456789 %7 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0\n")
              .arg(p.Pid)
              .arg(QString::fromUtf8(p.StatusName))
              .arg(p.ParentPid)
              .arg(p.Priority)
              .arg(p.Threads)
              .arg(ticks)
              .arg(p.ResidentPages)
              .toUtf8());
  }

  // Truncate lets SetStartTicks replace a stat file in place; a short write fails the helper.
  void Write(const QString& relativePath, const QByteArray& content) {
    QFile file(Path(relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
  }

  QString Path(const QString& relativePath) const { return FDir.filePath(relativePath); }

 private:
  QTemporaryDir FDir;
};

// Collects the PIDs in list order, so a whole order can be compared in one check.
QList<quint32> Pids(const TProcessList& list) {
  QList<quint32> pids;
  for (qsizetype i = 0; i < list.Count(); ++i) pids.append(list.Items(i).ProcessID);
  return pids;
}

// The list reads the fake tree under proc.Root().
TProcessList Snapshot(const TFakeProc& proc) {
  TProcessList list(proc.Root());
  list.Refresh();
  return list;
}

// Uses local time, so a boot at local midnight shows as that date with no time, whatever the time
// zone.
qint64 LocalSeconds(QDate date, QTime time) {
  return QDateTime(date, time).toSecsSinceEpoch();
}

TEST(ProcessList, SnapshotHoldsEveryReadableProcessInPidOrderFromPidOne) {
  TFakeProc proc;
  proc.SetBootTime(1'700'000'000);
  for (quint32 pid : {300u, 1u, 10u, 2u}) ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = pid}));
  ASSERT_TRUE(QDir(proc.Root()).mkpath("self"));
  ASSERT_TRUE(QDir(proc.Root()).mkpath("77"));  // ended before its files were read
  ASSERT_TRUE(QDir(proc.Root()).mkpath("88"));
  proc.Write("88/stat", "88 (cut");
  ASSERT_TRUE(QDir(proc.Root()).mkpath("99"));
  proc.Write("99/stat", "99 (short) S 1 99 99 0");

  // Records come in numeric order (1, 2, 10, 300, not the text order 1, 10, 2, 300), whatever the
  // order of creation. The non-numeric "self" is left out, and so are folders whose stat is
  // missing, cut off inside the name or short of fields.
  EXPECT_EQ(Pids(Snapshot(proc)), (QList<quint32>{1, 2, 10, 300}));
}

// Case 5: the exe link gives the full name past the 15 characters of the status name. Case 6: the
// " (deleted)" suffix on the link is dropped from both the name and the path. Case 7: with no
// link, the name is the file name of the command line's first argument, and ExeName stays empty.
// Case 8: with neither, the status name is used whole, slash and parentheses included.
TEST(ProcessList, NameIsTheExecutablesFileNameElseTheCommandsElseTheKernels) {
  struct TCase {
    TFakeProcess Process;
    QString Name;
    QString ExeName;
  } cases[] = {
      {{.Pid = 5, .StatusName = "TarvelKivraWith", .Exe = "/opt/tk/TarvelKivraWithLongName"},
       "TarvelKivraWithLongName",
       "/opt/tk/TarvelKivraWithLongName"},
      {{.Pid = 6, .Exe = "/nonexistent/tk/TarvelKivra (deleted)"},
       "TarvelKivra",
       "/nonexistent/tk/TarvelKivra"},
      {{.Pid = 7,
        .StatusName = "daemon-with-a-l",
        .CommandLine = QByteArrayLiteral("/usr/sbin/daemon-with-a-long-name\0-f\0")},
       "daemon-with-a-long-name",
       ""},
      {{.Pid = 8, .StatusName = "kworker/0:1 (x)"}, "kworker/0:1 (x)", ""},
  };
  TFakeProc proc;
  for (const TCase& c : cases) ASSERT_NO_FATAL_FAILURE(proc.Add(c.Process));

  const TProcessList list = Snapshot(proc);
  // PIDs 5 to 8 rise with the table, so record i matches cases[i].
  ASSERT_EQ(list.Count(), std::ssize(cases));
  for (qsizetype i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Items(i).Name, cases[i].Name);
    EXPECT_EQ(list.Items(i).ExeName, cases[i].ExeName);
  }
}

TEST(ProcessList, InfoBlockListsTheDetailsWithMemoryBeyondFourGiB) {
  // 6 GiB is 6442450944 bytes, more than 32 bits hold. ResidentPages is that amount divided by the
  // page size, and the list multiplies it back, so the byte count has to come through exactly.
  const quint64 sixGiB = 6ull << 30;
  TFakeProc proc;
  proc.SetBootTime(LocalSeconds(QDate(2024, 3, 1), QTime(0, 0)));
  ASSERT_NO_FATAL_FAILURE(
      proc.Add({.Pid = 4242,
                .Exe = "/opt/tarvelkivra/TarvelKivra",
                .ParentPid = 1,
                .Priority = -51,
                .Threads = 7,
                .StartTicks = 0,
                .ResidentPages = sixGiB / static_cast<quint64>(sysconf(_SC_PAGESIZE))}));

  const TProcessList list = Snapshot(proc);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).MemoryUsage, sixGiB);
  // Uid 0 gives root, and StartTicks 0 at a local-midnight boot gives a bare date. The Domain,
  // Usage, heap and module lines are fixed, and the priority -51 is printed as read.
  EXPECT_EQ(list.GetInfoStr(0).toStdString(),
            "\nName = TarvelKivra"
            "\nExeName = /opt/tarvelkivra/TarvelKivra"
            "\nUser name = root"
            "\nDomain = "
            "\nStarted = 2024-03-01"
            "\nMemory usage = 6442450944 bytes"
            "\nUsage = 0"
            "\nProcess ID = 4242"
            "\nDefault heap ID = 0"
            "\nModule ID = 0"
            "\nThreads = 7"
            "\nParent process ID = 1"
            "\nPriority base class = -51"
            "\n");
}

TEST(ProcessList, StartedShowsTheTimeUnlessMidnightAndTheZeroDateWhenUnknown) {
  // Ticks turn into seconds at the system's clock-tick rate, so the cases are scaled by it.
  const qint64 ticksPerSecond = sysconf(_SC_CLK_TCK);
  const qint64 midnight = LocalSeconds(QDate(2024, 3, 1), QTime(0, 0));
  // Case 2: 3661.5 seconds after midnight shows as 01:01:01, with the half second dropped. Case 3:
  // with no stat file at the root there is no boot time, and the date shown is 1899-12-30.
  struct TCase {
    std::optional<qint64> BootTime;
    quint64 StartTicks;
    const char* Started;
  } cases[] = {
      {midnight, 0, "Started = 2024-03-01"},
      {midnight, quint64(3661 * ticksPerSecond + ticksPerSecond / 2),
       "Started = 2024-03-01 01:01:01"},
      {std::nullopt, 500, "Started = 1899-12-30"},
  };
  for (const TCase& c : cases) {
    // A fresh tree for each case, so the case without a boot time really has no stat file.
    TFakeProc proc;
    if (c.BootTime) proc.SetBootTime(*c.BootTime);
    ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 3, .StartTicks = c.StartTicks}));
    const TProcessList list = Snapshot(proc);
    ASSERT_EQ(list.Count(), 1);
    // The text starts with a line break, so element 0 is empty. Started is element 5, after Name,
    // ExeName, User name and Domain.
    EXPECT_EQ(list.GetInfoStr(0).split(u'\n').value(5).toStdString(), c.Started);
  }
}

TEST(ProcessList, UserNameIsEmptyWhenTheAccountIsUnknown) {
  TFakeProc proc;
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 3, .Uid = "0"}));
  // A large UID the test takes to have no account, and a UID that is not a number, both give an
  // empty user name.
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 4, .Uid = "3999999999"}));
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 5, .Uid = "garbage"}));

  const TProcessList list = Snapshot(proc);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0).UserName, "root");
  EXPECT_EQ(list.Items(1).UserName, "");
  EXPECT_EQ(list.Items(2).UserName, "");
}

TEST(ProcessList, ExistsFindsTheFirstRecordByExactNameOrPid) {
  TFakeProc proc;
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 9, .Exe = "/bin/dup"}));
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 5, .Exe = "/usr/bin/dup"}));
  ASSERT_NO_FATAL_FAILURE(proc.Add({.Pid = 12, .Exe = "/bin/Other"}));
  const TProcessList list = Snapshot(proc);

  qsizetype index = -1;
  // Both /bin/dup and /usr/bin/dup are named "dup". The first in PID order is PID 5 at index 0,
  // though it was added second. Matching is exact and case-sensitive, and an empty name finds
  // nothing.
  EXPECT_TRUE(list.Exists(QStringLiteral("dup"), &index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.Items(index).ProcessID, 5u);
  EXPECT_FALSE(list.Exists(QStringLiteral("Dup")));
  EXPECT_FALSE(list.Exists(QStringLiteral("other")));
  EXPECT_FALSE(list.Exists(QString()));
  // Looked up by PID, the index is the record's place in the list: PID 9 comes second.
  EXPECT_TRUE(list.Exists(9u, &index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Exists(6u));
}

// The snapshot's process list comes from a fake tree whose PID is that of a real process, so
// the test can play a PID that was reused after the snapshot.
TEST(ProcessList, TerminateLeavesAProcessAloneThatIsNoLongerTheListedOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString program = dir.filePath(QStringLiteral("tkSleeper"));
  ASSERT_NO_FATAL_FAILURE(CopySleepProgram(program));
  TSleeper sleeper(program);
  // The listed record borrows the sleeper's real PID with start ticks 1000. The gone record's PID,
  // the largest signed 32-bit value, stands for a process that has ended.
  const TFakeProcess listed = {.Pid = sleeper.Pid(), .Exe = "/bin/tkSleeper", .StartTicks = 1000};
  const TFakeProcess gone = {.Pid = 2147483647, .Exe = "/bin/tkGone"};
  TFakeProc proc;
  ASSERT_NO_FATAL_FAILURE(proc.Add(listed));
  ASSERT_NO_FATAL_FAILURE(proc.Add(gone));
  const TProcessList list = Snapshot(proc);

  // The tree now says the PID started at 2000, not at the 1000 the snapshot saw, so the list
  // treats it as another process and refuses by PID and by name. A gone PID and an unlisted one
  // fail as well.
  ASSERT_NO_FATAL_FAILURE(proc.SetStartTicks(listed, 2000));
  EXPECT_FALSE(list.TerminateProcess(sleeper.Pid()));
  EXPECT_FALSE(list.TerminateProcess(QStringLiteral("tkSleeper")));
  EXPECT_FALSE(list.TerminateProcess(gone.Pid));
  EXPECT_FALSE(list.TerminateProcess(getpid())) << "not in the list";

  // With the start time matching again, terminate by name reaches the real sleeper, which then
  // ends by a signal.
  ASSERT_NO_FATAL_FAILURE(proc.SetStartTicks(listed, 1000));
  EXPECT_TRUE(list.TerminateProcess(QStringLiteral("tkSleeper")));
  EXPECT_TRUE(sleeper.WaitKilled());
}

TEST(ProcessList, RealSnapshotStartsWithPidOneAndHoldsThisProcess) {
  // With no root given, the list reads the running system, where PID 1 and this test process must
  // both appear.
  TProcessList list;
  list.Refresh();
  ASSERT_GT(list.Count(), 1);
  EXPECT_EQ(list.Items(0).ProcessID, 1u);

  qsizetype index = -1;
  ASSERT_TRUE(list.Exists(static_cast<quint32>(getpid()), &index));
  const TProcess& self = list.Items(index);
  // The name is the executable's file name, so it equals the test binary's file name.
  EXPECT_EQ(self.Name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_EQ(self.ParentProcessID, static_cast<quint32>(getppid()));
  EXPECT_GT(self.MemoryUsage, 0u);
  EXPECT_GE(self.ThreadCount, 1u);
  EXPECT_FALSE(self.UserName.isEmpty());
}

}  // namespace
