#pragma once

#include <QString>

class QApplication;
class TInstanceLock;

// The name every copy of the program runs under: what a new copy ends the others by.
inline const QString ProgramExeName = QStringLiteral("TarvelKivra");
// The lock that marks a running copy.
inline const QString RunningCopyLockName = QStringLiteral("TarvelKivra1.3");

// Makes the per-user data folder ($XDG_DATA_HOME/TarvelKivra) the working directory, creating it
// when missing: the program reads its database and configuration from there. Raises when that
// cannot be done.
void EnterDataFolder();

// Only one copy runs: when another holds ALock, every other running copy is ended and ALock is
// taken, so that a copy started later finds it held too. Ending a copy never stops start-up.
void KeepSingleRunningCopy(TInstanceLock& ALock);

// The look "Light": Qt's Fusion style with its light palette, whatever the desktop's colours.
// Without that style a warning is written and the default look stays.
void ApplyStyleLight(QApplication& AApplication);

// What the end signals do: every event loop ends, also one that runs before the main loop (the box
// of a failed start-up, the login prompt), which then ends as closed. quit() alone would wait for
// the main loop.
void EndOnSignal();
