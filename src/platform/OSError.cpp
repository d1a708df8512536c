/*
 * Turns an errno value into an EOSError whose message carries the code and the system's text for
 * it.
 */
#include "platform/OSError.h"

#include <cstring>

#include "foundation/Format.h"

void RaiseLastOSError(int AErrorCode) {
  throw EOSError(Format("System Error.  Code: %d.\n%s",
                        {AErrorCode, QString::fromLocal8Bit(std::strerror(AErrorCode))}));
}
