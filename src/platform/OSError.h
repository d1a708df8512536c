#pragma once

#include "foundation/Exceptions.h"

// A call into the operating system failed.
TK_DECLARE_EXCEPTION(EOSError, Exception);

// Raises EOSError with the system's text for AErrorCode (an errno value).
[[noreturn]] void RaiseLastOSError(int AErrorCode);
