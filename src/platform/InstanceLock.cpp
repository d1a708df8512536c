#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

TInstanceLock::TInstanceLock(const QString& AFileName) : FFileName(AFileName) {}

TInstanceLock::~TInstanceLock() {
  if (FHandle >= 0) ::close(FHandle);
}

bool TInstanceLock::TryAcquire() {
  if (FHeld) return true;
  if (FHandle < 0) {
    // Not inherited by programs this copy starts, which would otherwise keep the lock alive;
    // no symbolic link followed, since /tmp is shared with other users.
    FHandle = ::open(QFile::encodeName(FFileName).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FHandle < 0) return false;
  }
  int result;
  do {
    result = ::flock(FHandle, LOCK_EX | LOCK_NB);
  } while (result < 0 && errno == EINTR);
  FHeld = result == 0;
  return FHeld;
}

QString TInstanceLock::DefaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QStringLiteral("/tmp") : runtime;
}
