/*
 * Simulates device presence for tests. Plug and Unplug change an in-memory device list and report
 * to each registered observer that watches the device's kind, while Enumerate filters the list by
 * kind. Observers register themselves with the shared TFakeDevices on construction and unregister
 * on destruction.
 */
#include "platform/FakeDevices.h"

#include <algorithm>

std::vector<TWinDevice> TFakeDevices::Enumerate(TDeviceKind AKind) {
  std::vector<TWinDevice> found;
  std::copy_if(FDevices.begin(), FDevices.end(), std::back_inserter(found),
               [&](const TWinDevice& ADevice) { return ADevice.Kind == AKind; });
  return found;
}

void TFakeDevices::Plug(const TWinDevice& ADevice) {
  const auto same = std::find_if(FDevices.begin(), FDevices.end(), [&](const TWinDevice& ADev) {
    return ADev.SysPath == ADevice.SysPath;
  });
  // A device already known by its system path is replaced rather than added twice, and it is still
  // reported as arriving again.
  if (same == FDevices.end())
    FDevices.push_back(ADevice);
  else
    *same = ADevice;
  Notify(ADevice, &TFakeDeviceObserver::Arrived);
}

void TFakeDevices::Unplug(const QString& ASysPath) {
  const auto known = std::find_if(FDevices.begin(), FDevices.end(),
                                  [&](const TWinDevice& ADev) { return ADev.SysPath == ASysPath; });
  // An unknown path is ignored without any report.
  if (known == FDevices.end()) return;
  // The record is copied before the erase, so observers receive it as it was when plugged.
  const TWinDevice device = *known;
  FDevices.erase(known);
  Notify(device, &TFakeDeviceObserver::Removed);
}

void TFakeDevices::Notify(const TWinDevice& ADevice,
                          void (TDeviceObserver::*AEvent)(const TWinDevice&) const) const {
  // By index: a handler may make another observer.
  for (std::size_t i = 0; i < FObservers.size(); ++i) {
    const TFakeDeviceObserver* observer = FObservers[i];
    if (observer->FKinds.contains(ADevice.Kind)) (observer->*AEvent)(ADevice);
  }
}

TFakeDeviceObserver::TFakeDeviceObserver(std::shared_ptr<TFakeDevices> ADevices)
    : FDevices(std::move(ADevices)) {
  FDevices->FObservers.push_back(this);
}

TFakeDeviceObserver::~TFakeDeviceObserver() {
  std::erase(FDevices->FObservers, this);
}

bool TFakeDeviceObserver::AddNotifycation(TDeviceKind AKind) {
  // dkNone is refused, as a system refusal would be. Other kinds go into a set, so adding the same
  // kind twice is harmless.
  if (AKind == TDeviceKind::dkNone) return false;
  FKinds.insert(AKind);
  return true;
}
