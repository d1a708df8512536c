#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/DeviceEnumerator.h"
#include "platform/WinDevice.h"

// True stops a search over the list; AIndex is the device's place in the whole list.
using TFuncExistDevice = std::function<bool(const TWinDevice& ADevice, int AIndex)>;

// The present devices of the classes last searched, kept as found until the next search. Stands
// for the SetupAPI device list; the devices come from udev, or from a fake enumerator in tests.
class TWinDeviceList {
 public:
  // Searches udev.
  TWinDeviceList();
  explicit TWinDeviceList(std::shared_ptr<IDeviceEnumerator> AEnumerator);

  int GetCount() const { return static_cast<int>(FList.size()); }
  // Raises EArgumentOutOfRangeException for an index outside the list.
  const TWinDevice& GetDevices(int AIndex) const;

  // Calls AFunc for each device in list order until it returns true; true when it did.
  bool Exists(const TFuncExistDevice& AFunc) const;
  // The same over the devices of one class only.
  bool Exists(TDeviceKind AKind, const TFuncExistDevice& AFunc) const;

  // Empties the list, then appends the present devices of each class in the order given. A class
  // that cannot be read raises EOSError; the devices found before it stay listed.
  void ClearAndSearch(std::initializer_list<TDeviceKind> AKinds);
  void Clear() { FList.clear(); }

 private:
  std::shared_ptr<IDeviceEnumerator> FEnumerator;
  std::vector<TWinDevice> FList;
};
