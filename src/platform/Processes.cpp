#include "platform/Processes.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>
// The C library of Debian 12 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>

namespace {

// The executable's file name; a binary replaced while it runs is still known by its name.
std::optional<QString> ExeNameOf(pid_t APid) {
  const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(APid));
  std::array<char, PATH_MAX> target{};
  const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  QString path = QFile::decodeName(QByteArray(target.data(), length));
  const QLatin1String deleted(" (deleted)");
  if (path.endsWith(deleted)) path.chop(deleted.size());
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool SameName(const std::optional<QString>& AName, const QString& AExeName) {
  return AName && AName->compare(AExeName, Qt::CaseInsensitive) == 0;
}

// Waits until the process behind APidFd has ended, at most AWaitMs.
bool WaitEnded(int APidFd, int AWaitMs) {
  pollfd ended{APidFd, POLLIN, 0};
  int result;
  do {
    result = ::poll(&ended, 1, AWaitMs);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

// Ends one process; true when it has ended.
bool EndProcess(pid_t APid, const QString& AExeName) {
  const int pidFd = ::pidfd_open(APid, 0);
  if (pidFd < 0) return false;
  bool ended = false;
  // The id may have been reused between the snapshot and the opening; the handle is bound to
  // the process it opened, so checking the name again now is final.
  if (SameName(ExeNameOf(APid), AExeName) && ::pidfd_send_signal(pidFd, SIGTERM, nullptr, 0) == 0) {
    ended = WaitEnded(pidFd, KillProcessWaitMs);
    if (!ended && ::pidfd_send_signal(pidFd, SIGKILL, nullptr, 0) == 0)
      ended = WaitEnded(pidFd, KillProcessWaitMs);
  }
  ::close(pidFd);
  return ended;
}

}  // namespace

std::vector<TProcessEntry> ProcessSnapshot() {
  std::vector<pid_t> pids;
  for (const QString& name :
       QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const int pid = name.toInt(&isPid);
    if (isPid && pid > 0) pids.push_back(pid);
  }
  std::sort(pids.begin(), pids.end());
  std::vector<TProcessEntry> entries;
  for (const pid_t pid : pids) {
    if (auto exeName = ExeNameOf(pid)) entries.push_back({pid, *exeName});
  }
  return entries;
}

bool KillProcess(const QString& AExeName, bool AAll, bool AIncludeSelf) {
  bool result = false;
  const pid_t self = ::getpid();
  for (const TProcessEntry& entry : ProcessSnapshot()) {
    if (!SameName(entry.ExeName, AExeName)) continue;
    if (!AIncludeSelf && entry.Pid == self) continue;
    result = EndProcess(entry.Pid, AExeName);
    if (!AAll) break;
  }
  return result;
}
