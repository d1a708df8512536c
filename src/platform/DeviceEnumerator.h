#pragma once

#include <vector>

#include "platform/WinDevice.h"

// Finds the devices present now: udev in the program, a fake in tests.
class IDeviceEnumerator {
 public:
  virtual ~IDeviceEnumerator() = default;
  // The present devices of AKind in the system's order; raises EOSError when they cannot be read.
  virtual std::vector<TWinDevice> Enumerate(TDeviceKind AKind) = 0;
};
