/*
 * Each method holds FLock for its whole call. Copy hands back a snapshot that stays readable after
 * the lock is released, and Update applies several changes under a single lock.
 */
#include "device/DeviceInfos.h"

QString TDeviceInfos::GetString(const QString& AName) const {
  const std::lock_guard lock(FLock);
  return FList.GetString(AName);
}

int TDeviceInfos::GetInteger(const QString& AName) const {
  const std::lock_guard lock(FLock);
  return FList.GetInteger(AName);
}

bool TDeviceInfos::Exists(const QString& AName) const {
  const std::lock_guard lock(FLock);
  return FList.Exists(AName);
}

void TDeviceInfos::SetString(const QString& AName, const QString& AValue) {
  const std::lock_guard lock(FLock);
  FList.SetString(AName, AValue);
}

void TDeviceInfos::Clear() {
  const std::lock_guard lock(FLock);
  FList.Clear();
}

TStringList TDeviceInfos::Copy() const {
  const std::lock_guard lock(FLock);
  return FList;
}

void TDeviceInfos::Update(const std::function<void(TStringList&)>& AUpdate) {
  const std::lock_guard lock(FLock);
  // AUpdate must not call back into this object: the mutex is not recursive, so doing so would
  // block.
  AUpdate(FList);
}
