#include "ProcessList.h"

#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

const QString kLineEnd = QStringLiteral("\n");

// Beyond any boot time or uptime; keeps the millisecond arithmetic below from overflowing.
constexpr qint64 kMaxSeconds = 100'000'000'000;

// The fields of /proc/<pid>/stat that a record needs.
struct TStatEntry {
  QString StatusName;
  quint32 ParentProcessID = 0;
  qint32 Priority = 0;
  quint32 ThreadCount = 0;
  quint64 StartTicks = 0;
  quint64 ResidentPages = 0;
};

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The name in parentheses may itself hold blanks and parentheses, so the fields start after
// the last closing one.
std::optional<TStatEntry> ParseStat(const QByteArray& stat) {
  const qsizetype open = stat.indexOf('(');
  const qsizetype close = stat.lastIndexOf(')');
  if (open < 0 || close < open) return std::nullopt;
  const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
  // fields[0] is the state, field 3 in the numbering of proc(5).
  const auto field = [&fields](int number) { return fields.value(number - 3); };

  TStatEntry entry;
  entry.StatusName = QFile::decodeName(stat.mid(open + 1, close - open - 1));
  bool ok[5] = {};
  entry.ParentProcessID = field(4).toUInt(&ok[0]);
  entry.Priority = field(18).toInt(&ok[1]);
  entry.ThreadCount = field(20).toUInt(&ok[2]);
  entry.StartTicks = field(22).toULongLong(&ok[3]);
  entry.ResidentPages = field(24).toULongLong(&ok[4]);
  if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) return std::nullopt;
  return entry;
}

std::optional<qint64> ReadBootTime(const QString& procRoot) {
  for (const QByteArray& line : ReadFile(procRoot + QStringLiteral("/stat")).split('\n')) {
    if (!line.startsWith("btime ")) continue;
    bool ok = false;
    const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
    if (ok && seconds >= 0 && seconds < kMaxSeconds) return seconds;
  }
  return std::nullopt;
}

// The date-time value 0, shown for a start time that cannot be known.
QDateTime ZeroDateTime() {
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime TicksToLocalDateTime(std::optional<qint64> bootTime, quint64 ticks) {
  const quint64 ticksPerSecond = static_cast<quint64>(sysconf(_SC_CLK_TCK));
  if (!bootTime || ticksPerSecond == 0 || ticks / ticksPerSecond >= quint64(kMaxSeconds)) {
    return ZeroDateTime();
  }
  const qint64 sinceBoot = static_cast<qint64>(ticks / ticksPerSecond * 1000 +
                                               ticks % ticksPerSecond * 1000 / ticksPerSecond);
  return QDateTime::fromMSecsSinceEpoch(*bootTime * 1000 + sinceBoot, Qt::LocalTime);
}

// ISO date and 24-hour time: the same text on every machine, whatever its locale settings.
QString FormatStarted(const QDateTime& started) {
  return started.time() == QTime(0, 0) ? started.toString(QStringLiteral("yyyy-MM-dd"))
                                       : started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString UserNameOf(uid_t uid) {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int rc = 0;
  while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  return rc == 0 && found ? QFile::decodeName(found->pw_name) : QString();
}

quint32 OwnProcessID() {
  return static_cast<quint32>(getpid());
}

template <typename Predicate>
bool FindFirst(const QList<TProcess>& list, Predicate matches, qsizetype* atIndex) {
  const auto it = std::find_if(list.cbegin(), list.cend(), matches);
  if (it == list.cend()) return false;
  if (atIndex) *atIndex = it - list.cbegin();
  return true;
}

}  // namespace

TProcessList::TProcessList(QString procRoot) : FProcRoot(std::move(procRoot)) {}

void TProcessList::Refresh() {
  Clear();
  const std::optional<qint64> bootTime = ReadBootTime(FProcRoot);
  const quint64 pageSize = static_cast<quint64>(sysconf(_SC_PAGESIZE));

  QList<quint32> pids;
  for (const QString& entry : QDir(FProcRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const quint32 pid = entry.toUInt(&ok);
    if (ok && pid > 0) pids.append(pid);
  }
  std::sort(pids.begin(), pids.end());

  for (const quint32 pid : pids) {
    const std::optional<TStatEntry> stat = ParseStat(ReadFile(ProcPath(pid, "stat")));
    if (!stat) continue;  // ended since the directory was read
    TProcess process;
    process.ExeName = GetProcessExeName(pid);
    process.Name = GetProcessName(pid, process.ExeName, stat->StatusName);
    process.UserName = GetProcessUser(pid);
    process.StartDateTime = TicksToLocalDateTime(bootTime, stat->StartTicks);
    process.MemoryUsage = stat->ResidentPages * pageSize;
    process.ProcessID = pid;
    process.ThreadCount = stat->ThreadCount;
    process.ParentProcessID = stat->ParentProcessID;
    process.PriClassBase = stat->Priority;
    process.StartTicks = stat->StartTicks;
    FList.append(process);
  }
}

bool TProcessList::Exists(quint32 APID, qsizetype* atIndex) const {
  return FindFirst(
      FList, [APID](const TProcess& p) { return p.ProcessID == APID; }, atIndex);
}

bool TProcessList::Exists(const QString& Name, qsizetype* atIndex) const {
  return FindFirst(
      FList, [&Name](const TProcess& p) { return p.Name == Name; }, atIndex);
}

bool TProcessList::TerminateProcess(quint32 APId) const {
  qsizetype index = 0;
  if (APId == OwnProcessID() || !Exists(APId, &index)) return false;
  const int pidfd = pidfd_open(static_cast<pid_t>(APId), 0);
  if (pidfd < 0) return false;
  // The pidfd holds on to whichever process had the PID when it was opened. If the start time
  // read after that is still the snapshot's, the snapshot's process held the PID all along, so
  // the pidfd is that process and not a later one that reused the PID.
  quint64 ticks = 0;
  const bool same = ReadStartTicks(APId, ticks) && ticks == FList.at(index).StartTicks;
  const bool ended = same && pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) == 0;
  close(pidfd);
  return ended;
}

bool TProcessList::TerminateProcess(const QString& Name) const {
  qsizetype index = 0;
  const quint32 own = OwnProcessID();
  return FindFirst(
             FList, [&](const TProcess& p) { return p.Name == Name && p.ProcessID != own; },
             &index) &&
         TerminateProcess(FList.at(index).ProcessID);
}

QString TProcessList::GetInfoStr(qsizetype Index) const {
  const TProcess& p = FList.at(Index);
  const QString lines[] = {
      QStringLiteral("Name = ") + p.Name,
      QStringLiteral("ExeName = ") + p.ExeName,
      QStringLiteral("User name = ") + p.UserName,
      QStringLiteral("Domain = ") + p.Domain,
      QStringLiteral("Started = ") + FormatStarted(p.StartDateTime),
      QStringLiteral("Memory usage = %1 bytes").arg(p.MemoryUsage),
      QStringLiteral("Usage = %1").arg(p.Usage),
      QStringLiteral("Process ID = %1").arg(p.ProcessID),
      QStringLiteral("Default heap ID = %1").arg(p.DefaultHeapID),
      QStringLiteral("Module ID = %1").arg(p.ModuleID),
      QStringLiteral("Threads = %1").arg(p.ThreadCount),
      QStringLiteral("Parent process ID = %1").arg(p.ParentProcessID),
      QStringLiteral("Priority base class = %1").arg(p.PriClassBase),
  };
  QString text;
  for (const QString& line : lines) text += kLineEnd + line;
  return text + kLineEnd;
}

bool TProcessList::Exist(const QString& AName) {
  TProcessList list;
  list.Refresh();
  return list.Exists(AName);
}

bool TProcessList::ExistThenTerminate(const QString& AName) {
  TProcessList list;
  list.Refresh();
  return list.Exists(AName) && list.TerminateProcess(AName);
}

QString TProcessList::InfoStr(const QString& AName) {
  TProcessList list;
  list.Refresh();
  qsizetype index = 0;
  return list.Exists(AName, &index) ? list.GetInfoStr(index) : QString();
}

QString TProcessList::GetProcessExeName(quint32 pid) const {
  const QByteArray link = QFile::encodeName(ProcPath(pid, "exe"));
  std::array<char, PATH_MAX> target{};
  const ssize_t length = readlink(link.constData(), target.data(), target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return {};
  QByteArray path(target.data(), length);
  // A program whose file was replaced while it runs (an update) shows as "<path> (deleted)";
  // it is still that program.
  static constexpr char kDeleted[] = " (deleted)";
  if (path.endsWith(kDeleted) && access(path.constData(), F_OK) != 0) {
    path.chop(sizeof kDeleted - 1);
  }
  return QFile::decodeName(path);
}

// The executable's file name where the link can be read (not for other users' processes
// without privileges, nor kernel threads), else the file name in the command line's first
// word, else the kernel's name, which is cut at 15 characters.
QString TProcessList::GetProcessName(quint32 pid, const QString& exeName,
                                     const QString& statusName) const {
  if (!exeName.isEmpty()) return exeName.section(u'/', -1);
  const QByteArray commandLine = ReadFile(ProcPath(pid, "cmdline"));
  const QByteArray argv0 = commandLine.left(commandLine.indexOf('\0'));
  const QByteArray fileName = argv0.mid(argv0.lastIndexOf('/') + 1);
  return fileName.isEmpty() ? statusName : QFile::decodeName(fileName);
}

// The effective user, the one whose rights the process has.
QString TProcessList::GetProcessUser(quint32 pid) const {
  for (const QByteArray& line : ReadFile(ProcPath(pid, "status")).split('\n')) {
    if (!line.startsWith("Uid:")) continue;
    const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
    bool ok = false;
    const uint uid = ids.value(1).toUInt(&ok);
    return ok ? UserNameOf(uid) : QString();
  }
  return {};
}

bool TProcessList::ReadStartTicks(quint32 pid, quint64& ticks) const {
  const std::optional<TStatEntry> stat = ParseStat(ReadFile(ProcPath(pid, "stat")));
  if (stat) ticks = stat->StartTicks;
  return stat.has_value();
}

QString TProcessList::ProcPath(quint32 pid, const char* entry) const {
  return QStringLiteral("%1/%2/%3").arg(FProcRoot, QString::number(pid), QLatin1String(entry));
}
