#pragma once

#include <ostream>

#include "platform/WinDevice.h"

// Lets a failed comparison show the records.
inline void PrintTo(const TWinDevice& ADevice, std::ostream* AOut) {
  *AOut << "{" << qPrintable(ADevice.SysPath) << ", kind " << static_cast<int>(ADevice.Kind)
        << ", \"" << qPrintable(ADevice.DeviceDesc) << "\", \"" << qPrintable(ADevice.FriendlyName)
        << "\", \"" << qPrintable(ADevice.PortName) << "\"}";
}
