#pragma once

#include "platform/WinDevice.h"

// Reports devices being attached and removed, on the UI thread. A device's record on removal is
// the one it arrived with (or was present with when the watch began): once a device is gone,
// the system no longer knows its texts.
class TDeviceObserver {
 public:
  virtual ~TDeviceObserver() = default;

  // Starts reporting arrivals and removals of devices of AKind; false when the system refuses.
  virtual bool AddNotifycation(TDeviceKind AKind) = 0;

  // Called when set. They should not raise: the system's observer logs and drops what they
  // raise, since an exception must not cross the event loop.
  TNotifyDevice OnArrived;
  TNotifyDevice OnRemoved;

 protected:
  void Arrived(const TWinDevice& ADevice) const;
  void Removed(const TWinDevice& ADevice) const;
};
