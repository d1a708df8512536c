/*
 * Keeps the devices an enumerator reports in one flat list that ClearAndSearch rebuilds class by
 * class. GetDevices and both Exists overloads read that list by the same index, so a device's
 * index is its place in the whole list.
 */
#include "platform/WinDeviceList.h"

#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "platform/UdevEnumerator.h"

TWinDeviceList::TWinDeviceList() : TWinDeviceList(std::make_shared<TUdevEnumerator>()) {}

TWinDeviceList::TWinDeviceList(std::shared_ptr<IDeviceEnumerator> AEnumerator)
    : FEnumerator(std::move(AEnumerator)) {}

const TWinDevice& TWinDeviceList::GetDevices(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    throw EArgumentOutOfRangeException(
        Format("Device index %d out of range (%d devices)", {AIndex, GetCount()}));
  return FList[static_cast<std::size_t>(AIndex)];
}

bool TWinDeviceList::Exists(const TFuncExistDevice& AFunc) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (AFunc(FList[static_cast<std::size_t>(i)], i)) return true;
  }
  return false;
}

bool TWinDeviceList::Exists(TDeviceKind AKind, const TFuncExistDevice& AFunc) const {
  // The index passed to AFunc stays the one in the whole list. With two ports searched before
  // dkUSB, the first USB device gets index 2, not 0.
  return Exists([&](const TWinDevice& ADevice, int AIndex) {
    return ADevice.Kind == AKind && AFunc(ADevice, AIndex);
  });
}

void TWinDeviceList::ClearAndSearch(std::initializer_list<TDeviceKind> AKinds) {
  FList.clear();
  for (const TDeviceKind kind : AKinds) {
    std::vector<TWinDevice> found = FEnumerator->Enumerate(kind);
    FList.insert(FList.end(), std::make_move_iterator(found.begin()),
                 std::make_move_iterator(found.end()));
  }
}
