/*
 * Creates a udev context, raising EOSError when libudev returns none.
 */
#include "platform/Udev.h"

#include <cerrno>

#include "platform/OSError.h"

TUdev NewUdev() {
  // Cleared first, so a failure that sets no errno is reported as ENOMEM.
  errno = 0;
  TUdev context(udev_new());
  if (!context) RaiseLastOSError(errno ? errno : ENOMEM);
  return context;
}
