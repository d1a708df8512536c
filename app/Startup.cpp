/*
 * Start-up steps that `main` calls in turn: enter the per-user data folder, keep a single running
 * copy through the instance lock, apply the Fusion look, and end every event loop when an end
 * signal arrives.
 */
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <cerrno>
#include <cstring>

#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "platform/InstanceLock.h"
#include "model/DataFolder.h"
#include "platform/Processes.h"

void EnterDataFolder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/TarvelKivra";
  // The folder is created first, so that `setCurrent` can only fail for other reasons. `errno` is
  // read straight after that failure.
  MakeDataFolder(folder);
  if (!QDir::setCurrent(folder))
    throw Exception(Format("Cannot use the data folder %s: %s",
                           {folder, QString::fromLocal8Bit(std::strerror(errno))}));
}

void KeepSingleRunningCopy(TInstanceLock& ALock) {
  if (ALock.TryAcquire()) return;
  KillProcess(ProgramExeName, true, false);
  // A copy that could not be ended keeps the lock; this one then runs without it.
  ALock.TryAcquire();
}

void ApplyStyleLight(QApplication& AApplication) {
  QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
  // `QStyleFactory::create` returns null for a style that is not available.
  if (!style) {
    qWarning("The style \"Light\" (Fusion) is not available; the default look stays.");
    return;
  }
  AApplication.setStyle(style);
  AApplication.setPalette(style->standardPalette());
}

void EndOnSignal() {
  QCoreApplication::exit(0);
}
