#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/GlucoseAdapter.h"
#include "model/ModelTestSupport.h"

namespace tk_test {

// A router key as the router takes it.
inline QString Key(const char* AKey) {
  return QLatin1String(AKey);
}

// What the main view model sends for a user picked in the list.
inline void ShowUser(int AUserID) {
  Router().Notify(Key(RouterKey::enUserAssigned), AUserID);
  Router().Notify(Key(RouterKey::enGlucoseFromUser),
                  IGlucoseAdaterPtr(std::make_shared<TGlucoseDbAdater>(AUserID)));
  Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
}

// What it sends for a meter's readings without a user.
inline void ShowDevice(std::initializer_list<TReading> AReadings) {
  Router().Notify(Key(RouterKey::enGlucoseFromDevice),
                  IGlucoseAdaterPtr(std::make_shared<TGlucosePacketAdater>(
                      std::make_shared<TReadingList>(AReadings))));
  Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
}

}  // namespace tk_test
