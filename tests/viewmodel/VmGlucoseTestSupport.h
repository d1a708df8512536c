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

// The database and localisation services over a data folder, with the option's target range at 70
// to 180: the range a meter's readings are judged by while no user is shown.
class TGlucoseFixture : public TServicesRunningFixture {
 protected:
  void SetUp() override {
    TServicesRunningFixture::SetUp();
    FDB->Option().SetHypo(70);
    FDB->Option().SetHyper(180);
  }
};

}  // namespace tk_test
