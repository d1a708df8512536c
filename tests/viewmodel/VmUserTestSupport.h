#pragma once

#include <QStringList>
#include <memory>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/ModelTestSupport.h"

namespace tk_test {

// One device of a stored test user.
struct TTestDevice {
  const char* IDCode;
  int Model = 0;
  const char* SyncDate = "";
  const char* SerialNo = "";
};

// Writes down the user keys that pass the router, each with its id payload, in order.
class TUserRouterRecorder {
 public:
  TUserRouterRecorder() {
    using namespace RouterKey;
    for (const char* key : {enUserAssigned, enUserSelect, enUserUpdated})
      Router().On(QLatin1String(key), [this, key] {
        Events << QStringLiteral("%1(%2)").arg(QLatin1String(key)).arg(Router().GetValue<int>());
      });
    for (const char* key : {enUserDelted, enGlucoseReportDlgBegin, enGlucoseReportDlgOpen})
      Router().On(QLatin1String(key), [this, key] { Events << QLatin1String(key); });
  }

  QStringList Events;
};

// The database and localisation services over a data folder, with users the test stores.
class TUserFixture : public TServicesRunningFixture {
 protected:
  void SetUp() override {
    TServicesRunningFixture::SetUp();
    Recorder = std::make_unique<TUserRouterRecorder>();
  }
  void TearDown() override {
    Recorder.reset();
    TServicesRunningFixture::TearDown();
  }

  // Stores a user with its devices and AReadings readings on the first device; the user's id.
  int AddUser(const QString& AFirst, const QString& ALast,
              std::initializer_list<TTestDevice> ADevices = {}, int AReadings = 0) {
    TUser user;
    user.SetFirstName(AFirst);
    user.SetLastName(ALast);
    user.SetHypo(70);
    user.SetHyper(200);
    for (const TTestDevice& d : ADevices) {
      auto device = std::make_unique<TDevice>();
      device->SetDeviceIDCode(QString::fromLatin1(d.IDCode));
      device->SetModel(d.Model);
      device->SetSyncDate(QString::fromLatin1(d.SyncDate));
      device->SetSerialNo(QString::fromLatin1(d.SerialNo));
      user.Devices().push_back(std::move(device));
    }
    FDB->UserUpdate(user);
    for (int i = 0; i < AReadings; ++i)
      Sql(QStringLiteral("INSERT INTO glucoses (UserID, DeviceID, Date, Value, Event) VALUES "
                         "(%1, %2, '2020-06-01 08:%3:00.000', 100, 0)")
              .arg(user.ID())
              .arg(user.Devices().front()->ID())
              .arg(i, 2, 10, QLatin1Char('0')));
    return user.ID();
  }

  // Switches the services to a language with its own date format.
  void Language(int ACode, int ADateFormat) {
    FDB->Option().SetLanguage(ACode);
    FDB->Option().SetDateFormat(ADateFormat);
    FI18n->LocalInfosAssign();
  }

  std::unique_ptr<TUserRouterRecorder> Recorder;
};

}  // namespace tk_test
