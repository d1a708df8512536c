#pragma once

#include <libudev.h>

#include <memory>

// Owning handles of the libudev objects: each releases its reference when it goes.
struct TUdevRelease {
  void operator()(udev* AObject) const { udev_unref(AObject); }
  void operator()(udev_device* AObject) const { udev_device_unref(AObject); }
  void operator()(udev_monitor* AObject) const { udev_monitor_unref(AObject); }
};

using TUdev = std::unique_ptr<udev, TUdevRelease>;
using TUdevDevice = std::unique_ptr<udev_device, TUdevRelease>;
using TUdevMonitor = std::unique_ptr<udev_monitor, TUdevRelease>;

// A udev context; raises EOSError when none can be had.
TUdev NewUdev();
