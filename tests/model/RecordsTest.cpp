/*
 * Tests the record types without a database: the comma-separated last-values text of a device and
 * how each item is parsed, building a device from device information, which fields Assign leaves
 * untouched, constructing a glucose reading with and without an owning user, and how a user picks
 * the latest sync date. Every record is built in memory. Only the TFixedClock in the last test
 * reaches outside, fixing what counts as now.
 */
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "model/DBRecords.h"

namespace {

// An empty text gives 0, an empty item between two commas counts, and a trailing comma adds
// nothing.
TEST(RecordsTest, LastValueCountSplitsAtEveryComma) {
  const struct {
    const char* Text;
    int Count;
  } cases[] = {
      {"", 0},
      {"20160305070909516", 1},
      {"20160305070909516,20160306090009512", 2},
      {"20160305070909516,,20160306090009512", 3},
      {"20160305070909516,20160306090009512,", 2},
  };
  for (const auto& c : cases) {
    TDevice device;
    device.SetLastValues(c.Text);
    EXPECT_EQ(device.LastValueCount(), c.Count) << c.Text;
  }
}

TEST(RecordsTest, LastValueItemParsesByPosition) {
  TDevice device;
  device.SetLastValues("20160305080799903,20160305070909516");
  // Items are zero-based, so 1 is the second.
  const TLastValue item = device.LastValue(1);
  // Worked: "20160305070909516" splits into the 12-digit date-time 201603050709, value 095 and
  // event 16.
  EXPECT_EQ(item.DateTime, "201603050709");
  EXPECT_EQ(item.Value, 95);
  EXPECT_EQ(item.Event, 16);
  // The comparison works to the second: a difference of one second fails just as one of a minute
  // does.
  EXPECT_TRUE(LastValueDateEquals(item, TDateTime::Encode(2016, 3, 5, 7, 9)));
  EXPECT_FALSE(LastValueDateEquals(item, TDateTime::Encode(2016, 3, 5, 7, 9, 1)));
  EXPECT_FALSE(LastValueDateEquals(item, TDateTime::Encode(2016, 3, 5, 7, 10)));

  // Non-numeric value and event digits become 0, while the "x" in the date makes
  // LastValueDateEquals throw and TryLastValueDate return false.
  const TLastValue bad = TLastValue::Create("2016030x0709abcde");
  EXPECT_EQ(bad.Value, 0);
  EXPECT_EQ(bad.Event, 0);
  EXPECT_THROW(LastValueDateEquals(bad, TDateTime::Encode(2016, 3, 5)), EConvertError);
  TDateTime date;
  EXPECT_FALSE(TryLastValueDate(bad, date));
  // Capped at 999; an event of three digits is read from its first two.
  const TLastValue wide = TLastValue::Create("201603031000999100");
  EXPECT_EQ(wide.Value, 999);
  EXPECT_EQ(wide.Event, 10);
}

TEST(RecordsTest, DeviceFromDeviceInformation) {
  TStringList info;
  info.SetString("Type", "7");
  info.SetString("Model", "20");
  info.SetString("ID", "ABC123");
  // Type becomes Kind, the second argument becomes the user ID, and the record ID stays 0.
  TDevice device(info, 5);
  EXPECT_EQ(device.UserID(), 5);
  EXPECT_EQ(device.Kind(), 7);
  EXPECT_EQ(device.Model(), 20);
  EXPECT_EQ(device.DeviceIDCode(), "ABC123");
  EXPECT_EQ(device.ID(), 0);
  info.SetString("IDCode", "XY");
  info.SetString("Model", "junk");
  const TDevice second(info, 5);
  // An IDCode entry is appended to ID, and a Model that does not parse gives 0.
  EXPECT_EQ(second.DeviceIDCode(), "ABC123XY");
  EXPECT_EQ(second.Model(), 0);
}

TEST(RecordsTest, AssignKeepsKeyUserLastValuesAndSerial) {
  TDevice source;
  source.SetKind(1);
  source.SetModel(2);
  source.SetDeviceIDCode("S");
  source.SetSyncDate("2020-01-01 00:00:00.000");
  source.SetLastValues("x");
  source.SetSerialNo("sn");
  TDevice target;
  target.SetID(9);
  target.SetUserID(3);
  target.SetLastValues("keep");
  target.SetSerialNo("mine");
  // Assign copies kind, model, ID code and sync date but keeps the target's ID, user ID, last
  // values and serial number.
  target.Assign(source);
  EXPECT_EQ(target.Kind(), 1);
  EXPECT_EQ(target.Model(), 2);
  EXPECT_EQ(target.DeviceIDCode(), "S");
  EXPECT_EQ(target.SyncDate(), "2020-01-01 00:00:00.000");
  EXPECT_EQ(target.ID(), 9);
  EXPECT_EQ(target.UserID(), 3);
  EXPECT_EQ(target.LastValues(), "keep");
  EXPECT_EQ(target.SerialNo(), "mine");
}

TEST(RecordsTest, GlucoseConstructorsAndOwner) {
  TStringList record;
  record.SetString("Date", "2016-03-05 07:09:00.000");
  record.SetString("Value", "95");
  record.SetString("Event", "16");
  TDevice device;
  device.SetID(4);
  device.SetUserID(8);
  // The user and device IDs come from the device; value, event and date are parsed from the
  // record's texts.
  const TGlucose reading(device, record);
  EXPECT_EQ(reading.UserID(), 8);
  EXPECT_EQ(reading.DeviceID(), 4);
  EXPECT_EQ(reading.Value(), 95);
  EXPECT_EQ(reading.Event(), 16);
  EXPECT_EQ(reading.GetDateTime(), TDateTime::Encode(2016, 3, 5, 7, 9));

  TUser user;
  user.SetID(12);
  TGlucose owned(&user, 4, record);
  EXPECT_EQ(owned.Owner(), &user);
  EXPECT_EQ(owned.UserID(), 12);
  // Passing null leaves the earlier owner and its user ID in place.
  owned.SetOwner(nullptr);
  EXPECT_EQ(owned.Owner(), &user);
  EXPECT_EQ(owned.UserID(), 12);
}

TEST(RecordsTest, LastSyncDateTakesTheLatestSetDate) {
  const TFixedClock clock(TDateTime::Encode(2021, 1, 1));
  TUser user;
  TDateTime date;
  EXPECT_FALSE(user.LastSyncDate(date));
  // With no devices the call returns false and sets the date to 1 January of year 100.
  EXPECT_EQ(date, TDateTime::Encode(100, 1, 1));
  user.Devices().push_back(std::make_unique<TDevice>());
  // A device whose sync date was never set does not count.
  EXPECT_FALSE(user.LastSyncDate(date));
  user.Devices().push_back(std::make_unique<TDevice>());
  user.Devices().back()->SetSyncDate("2019-05-01 10:00:00.000");
  user.Devices().push_back(std::make_unique<TDevice>());
  user.Devices().back()->SetSyncDate("2019-06-01 10:00:00.000");
  EXPECT_TRUE(user.LastSyncDate(date));
  EXPECT_EQ(date, TDateTime::Encode(2019, 6, 1, 10));
  // A sync date that does not parse counts as now.
  user.Devices().back()->SetSyncDate("garbage");
  EXPECT_TRUE(user.LastSyncDate(date));
  // The clock fixed at 2021-01-01 stands in as now.
  EXPECT_EQ(date, TDateTime::Encode(2021, 1, 1));
}

}  // namespace
