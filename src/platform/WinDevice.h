#pragma once

#include <QString>
#include <functional>

// The device classes the program looks in; the numbers are the device kinds of an arrival.
// dkPorts: serial ports (ttys that belong to a device); dkUSB: USB devices (not their interfaces).
enum class TDeviceKind { dkNone = 0, dkPorts = 1, dkUSB = 2 };

// What the program reads of one device: the texts the Windows registry held for it, composed
// from what udev knows.
struct TWinDevice {
  // The device's sysfs path: what tells two devices apart while they are present.
  QString SysPath;
  TDeviceKind Kind = TDeviceKind::dkNone;
  QString DeviceDesc;
  QString FriendlyName;
  // A port's device node ("/dev/ttyUSB0"), where Windows had the COM port name; empty for other
  // devices. FriendlyName ends with it in brackets, as Windows ends it with "(COM3)".
  QString PortName;

  // The name a device is listed under: its friendly name, else its description.
  QString Name() const { return FriendlyName.isEmpty() ? DeviceDesc : FriendlyName; }
  bool operator==(const TWinDevice&) const = default;
};

using TNotifyDevice = std::function<void(const TWinDevice& ADevice)>;
