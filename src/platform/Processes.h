#pragma once

#include <sys/types.h>

#include <QString>
#include <vector>

// How long KillProcess waits for each process it ends.
inline constexpr int KillProcessWaitMs = 2000;

// A running process: its id and the file name (without folder) of its executable.
struct TProcessEntry {
  pid_t Pid = 0;
  QString ExeName;
};

// The running processes whose executable can be read, in ascending process id. Processes of
// other users, kernel threads and processes that have ended have none and are left out: they
// could not be ended from here anyway.
std::vector<TProcessEntry> ProcessSnapshot();

// Ends running processes whose executable file name equals AExeName, ignoring letter case.
// AAll false stops after the first process it acted on; AIncludeSelf false skips the calling
// process. Each is asked to end (SIGTERM, so a copy of the program shuts down cleanly) and,
// when it has not ended after KillProcessWaitMs, forced (SIGKILL) and waited for again.
// Returns whether the last process acted on has ended; false when none matched.
bool KillProcess(const QString& AExeName, bool AAll, bool AIncludeSelf);
