#pragma once

#include <QSocketNotifier>
#include <QString>
#include <map>
#include <memory>

#include "platform/DeviceObserver.h"
#include "platform/Udev.h"
#include "platform/UdevEnumerator.h"

// Reports ports and USB devices being attached and removed, from a udev monitor read in the event
// loop of the thread that created it. Stands for the hidden window that received the Windows
// device broadcasts.
class TWinDeviceObserver : public TDeviceObserver {
 public:
  explicit TWinDeviceObserver(TDeviceRecognition ARecognition = {});

  // Watches the class and records the devices of it present now. False when udev refuses the
  // watch; raises EOSError when the present devices cannot be read.
  bool AddNotifycation(TDeviceKind AKind) override;

 private:
  bool CreateMonitor();
  // Starts receiving, or applies a filter added while receiving.
  bool Listen();
  void Receive();
  void Handle(udev_device* ADevice);

  TDeviceRecognition FRecognition;
  TUdev FUdev;
  TUdevMonitor FMonitor;
  // Declared after the monitor, so it stops reading before the monitor goes.
  std::unique_ptr<QSocketNotifier> FNotifier;
  // The record of each present device of the watched classes, by sysfs path.
  std::map<QString, TWinDevice> FDevices;
};
