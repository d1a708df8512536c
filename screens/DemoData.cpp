#include "DemoData.h"

#include <QStringList>
#include <array>
#include <memory>

#include "device/OvoModel.h"
#include "foundation/DateTime.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/MeasurementList.h"

namespace {

// Readings made here rather than converted from a meter's packets.
class TDemoReadings : public TMeasurementList {
 public:
  explicit TDemoReadings(TDatas ADatas) { Assign(std::move(ADatas)); }

 protected:
  void Convert(const TBytesList&, int, TDatas&) override {}
};

struct TDemoUser {
  const char* FirstName;
  const char* LastName;
  const char* Email;
  int Gender;
  const char* Birthdate;
  const char* DiabeticSince;
  const char* IDCode;  // empty: no device
  int Seed;
};

// Four readings a day: fasting, after breakfast, before dinner, at night; now and then a control
// solution test, a Lo and a Hi reading.
TDemoReadings::TDatas Readings(int ASeed) {
  constexpr std::array<int, 4> events{16, 32, 16, 0};
  constexpr std::array<int, 4> hours{7, 9, 18, 22};
  const TDateTime today = TDateTime::Today();
  TDemoReadings::TDatas datas;
  for (int day = 89; day >= 0; --day) {
    for (int slot = 0; slot < 4; ++slot) {
      const int n = (day * 7 + slot * 13 + ASeed) % 97;
      int value = 70 + (n * 37 + slot * 29 + ASeed) % 190;
      int event = events[static_cast<std::size_t>(slot)];
      if (n == 5) value = 5;
      if (n == 11) value = 650;
      if (n == 17) event = 2;
      TStringList record;
      record.SetString(QStringLiteral("Date"),
                       DateTimeToIsoStr(today.AddDays(-day).AddMilliseconds(
                           (hours[static_cast<std::size_t>(slot)] * 60 + n % 50) * 60'000LL)));
      record.SetInteger(QStringLiteral("Value"), value);
      record.SetInteger(QStringLiteral("Event"), event);
      datas.push_back(std::move(record));
    }
  }
  return datas;
}

}  // namespace

void DemoDataLay(TDB& ADB) {
  const TDemoUser users[] = {
      {"민준", "김", "minjun.kim@example.org", 1, "1968-03-14 00:00:00.000",
       "2009-06-01 00:00:00.000", "QX41DEMO0001", 3},
      {"Emma", "Virtanen", "emma.virtanen@example.org", 0, "1990-11-02 00:00:00.000",
       "2015-02-20 00:00:00.000", "QX74DEMO0002", 11},
      {"伟", "王", "wei.wang@example.org", 1, "1955-07-30 00:00:00.000", "", "QX53DEMO0003", 29},
      {"Giulia", "Rossi", "", 0, "", "", "", 0},
  };
  const int models[] = {static_cast<int>(TOvoModel::QX41), static_cast<int>(TOvoModel::QX74),
                        static_cast<int>(TOvoModel::QX53)};
  int modelIndex = 0;
  for (const TDemoUser& demo : users) {
    TUser user;
    user.SetFirstName(QString::fromUtf8(demo.FirstName));
    user.SetLastName(QString::fromUtf8(demo.LastName));
    user.SetEmail(QString::fromUtf8(demo.Email));
    user.SetGender(demo.Gender);
    user.SetBirthdate(QString::fromUtf8(demo.Birthdate));
    user.SetDiabeticSince(QString::fromUtf8(demo.DiabeticSince));
    user.SetHeight(QStringLiteral("172"));
    user.SetWeight(QStringLiteral("68"));
    user.SetHypo(70);
    user.SetHyper(180);
    if (*demo.IDCode) {
      auto device = std::make_unique<TDevice>();
      device->SetDeviceIDCode(QString::fromUtf8(demo.IDCode));
      device->SetModel(models[modelIndex++]);
      user.Devices().push_back(std::move(device));
    }
    ADB.UserUpdate(user);
    if (!*demo.IDCode) continue;
    std::unique_ptr<TDevice> device;
    if (ADB.DeviceExists(QString::fromUtf8(demo.IDCode), device))
      ADB.DevicePacketSync(*device, TDemoReadings(Readings(demo.Seed)));
  }
}
