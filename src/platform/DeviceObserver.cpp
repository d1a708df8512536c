#include "platform/DeviceObserver.h"

// Forwards to the handler only when one is set; an unset handler means the event is ignored.
void TDeviceObserver::Arrived(const TWinDevice& ADevice) const {
  if (OnArrived) OnArrived(ADevice);
}

void TDeviceObserver::Removed(const TWinDevice& ADevice) const {
  if (OnRemoved) OnRemoved(ADevice);
}
