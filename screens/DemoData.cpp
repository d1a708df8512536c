#include "DemoData.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Hex.h"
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

// A meter as a download stores it: the model byte, and the identity "ID" followed by "IDCode".
// An NFC meter carries its serial number inside the identity; a serial meter's is typed in by
// the user and kept beside it.
struct TDemoDevice {
  std::uint8_t Header;  // of a serial meter's identity frame; an NFC meter has none
  std::uint8_t Model;
  const char* ID;
  const char* IDCode;
  const char* SerialNo;  // empty: read from the identity
  bool Readings;         // false: an older meter whose readings went with another program
};

struct TDemoUser {
  const char* FirstName;
  const char* LastName;
  const char* Email;
  int Gender;
  const char* Birthdate;
  const char* DiabeticSince;
  std::vector<TDemoDevice> Devices;
  int Seed;
};

// An NFC meter's identity code: its 12-character serial number in hex, then a running number.
QString NfcIDCode(const char* ASerialNo, const char* ATail) {
  return StrToHex(QLatin1String(ASerialNo)) + QLatin1String(ATail);
}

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
  const QByteArray minjun = NfcIDCode("TK2104A03917", "00000001").toLatin1();
  const QByteArray wei = NfcIDCode("TB5307C11482", "00000003").toLatin1();
  const TDemoUser users[] = {
      {"민준",
       "김",
       "minjun.kim@example.org",
       1,
       "1968-03-14 00:00:00.000",
       "2009-06-01 00:00:00.000",
       {{0, 0x31, "0B0C0E", minjun.constData(), "", true},
        {0x53, 0x21, "0B0C0F", "5E0A1C7730D94B2E8F61A4C2D9B03E57", "DX0913264", false}},
       3},
      {"Emma",
       "Virtanen",
       "emma.virtanen@example.org",
       0,
       "1990-11-02 00:00:00.000",
       "2015-02-20 00:00:00.000",
       {{0x53, 0x30, "0B0C0F", "A3F4096B2C1D4E8F9B7A6C5D4E3F2A10", "GD3318270", true}},
       11},
      {"伟",
       "王",
       "wei.wang@example.org",
       1,
       "1955-07-30 00:00:00.000",
       "",
       {{0, 0x26, "0B0C0E", wei.constData(), "", true}},
       29},
      {"Giulia", "Rossi", "", 0, "", "", {}, 0},
  };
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
    for (const TDemoDevice& meter : demo.Devices) {
      TStringList info;
      if (meter.Header != 0) info.SetInteger(QStringLiteral("Type"), meter.Header);
      info.SetInteger(QStringLiteral("Model"), meter.Model);
      info.SetString(QStringLiteral("ID"), QLatin1String(meter.ID));
      info.SetString(QStringLiteral("IDCode"), QLatin1String(meter.IDCode));
      auto device = std::make_unique<TDevice>(info, 0);
      device->SetSerialNo(QLatin1String(meter.SerialNo));
      user.Devices().push_back(std::move(device));
    }
    ADB.UserUpdate(user);
    for (const TDemoDevice& meter : demo.Devices) {
      std::unique_ptr<TDevice> device;
      if (meter.Readings &&
          ADB.DeviceExists(QLatin1String(meter.ID) + QLatin1String(meter.IDCode), device))
        ADB.DevicePacketSync(*device, TDemoReadings(Readings(demo.Seed)));
    }
  }
}
