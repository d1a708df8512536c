#pragma once

#include <QString>
#include <functional>
#include <mutex>

#include "foundation/StringList.h"

// The device-information list of one link ("Model", "ID", "IDCode", "Cnt", ...). The NFC worker
// writes to it while the UI thread reads, so every access takes the list's own lock.
class TDeviceInfos {
 public:
  QString GetString(const QString& AName) const;
  // 0 when the name is absent or its value is not a number.
  int GetInteger(const QString& AName) const;
  bool Exists(const QString& AName) const;
  // The empty value removes the name.
  void SetString(const QString& AName, const QString& AValue);
  void Clear();
  TStringList Copy() const;
  // Runs AUpdate on the list under the lock, so a reader sees all of its changes or none.
  void Update(const std::function<void(TStringList&)>& AUpdate);

 private:
  mutable std::mutex FLock;
  TStringList FList;
};
