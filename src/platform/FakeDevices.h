#pragma once

#include <QString>
#include <memory>
#include <set>
#include <vector>

#include "platform/DeviceEnumerator.h"
#include "platform/DeviceObserver.h"

class TFakeDeviceObserver;

// Devices for tests of the code that watches them: what is plugged in is what the enumerator
// finds, and each plug and unplug reaches at once the observers made over it that watch its kind.
class TFakeDevices : public IDeviceEnumerator {
 public:
  TFakeDevices() = default;
  TFakeDevices(const TFakeDevices&) = delete;
  TFakeDevices& operator=(const TFakeDevices&) = delete;

  std::vector<TWinDevice> Enumerate(TDeviceKind AKind) override;

  // Attaches a device; one with the same SysPath is replaced.
  void Plug(const TWinDevice& ADevice);
  // Removes the device of ASysPath, reporting the record it was plugged with; an unknown path
  // changes nothing.
  void Unplug(const QString& ASysPath);

 private:
  friend class TFakeDeviceObserver;

  void Notify(const TWinDevice& ADevice,
              void (TDeviceObserver::*AEvent)(const TWinDevice&) const) const;

  std::vector<TWinDevice> FDevices;
  std::vector<TFakeDeviceObserver*> FObservers;
};

class TFakeDeviceObserver : public TDeviceObserver {
 public:
  explicit TFakeDeviceObserver(std::shared_ptr<TFakeDevices> ADevices);
  ~TFakeDeviceObserver() override;
  TFakeDeviceObserver(const TFakeDeviceObserver&) = delete;
  TFakeDeviceObserver& operator=(const TFakeDeviceObserver&) = delete;

  bool AddNotifycation(TDeviceKind AKind) override;

 private:
  friend class TFakeDevices;

  std::shared_ptr<TFakeDevices> FDevices;
  std::set<TDeviceKind> FKinds;
};
