/*
 * Checks how the database decides which readings of a meter download are new and stores them.
 * Stored reads one device's rows back as counted "date value event" texts, so checks compare
 * multisets rather than row order, and Days builds the dated runs that the tests download. One
 * test pins down LastestIdxFromGlucosePacket, which finds the device's remembered run inside a
 * download. The others drive DevicePacketSync through repeated downloads, devices lacking a user
 * or an ID, and injected database failures.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <vector>

#include "ModelTestSupport.h"

namespace {

using tk_test::TReading;
using tk_test::TReadingList;

class SyncTest : public tk_test::TDataFolderFixture {
 protected:
  // The device's stored readings as "date value event" texts, counted.
  QMap<QString, int> Stored(const TDevice& ADevice) const {
    // Opens the data folder's database file directly, apart from the TDB under test.
    TSqliteDatabase db(File("db.s3db"), 1000);
    TSqliteStatement s(db, "SELECT date, value, event FROM glucoses WHERE deviceId = ?1");
    s.Bind(1, static_cast<std::int64_t>(ADevice.ID()));
    QMap<QString, int> result;
    // Equal rows add to one key, so a reading stored twice counts 2.
    while (s.Step())
      ++result[QStringLiteral("%1 %2 %3")
                   .arg(s.ColumnText(0))
                   .arg(s.ColumnInt64(1))
                   .arg(s.ColumnInt64(2))];
    return result;
  }
  static QMap<QString, int> Expected(std::initializer_list<TReading> AReadings) {
    QMap<QString, int> result;
    for (const TReading& r : AReadings)
      ++result[QStringLiteral("%1 %2 %3").arg(r.Date).arg(r.Value).arg(r.Event)];
    return result;
  }
};

// Readings one day apart at 08:00, values 100 + day.
std::vector<TReading> Days(int AFirst, int ALast, int AEvent = 0) {
  // Readings only point at their date texts, so the texts are kept here for the rest of the run;
  // the store grows with every call and is never cleared.
  static std::vector<QByteArray> texts;
  std::vector<TReading> readings;
  for (int d = AFirst; d <= ALast; ++d) {
    texts.push_back(
        QStringLiteral("2020-03-%1 08:00:00.000").arg(d, 2, 10, QLatin1Char('0')).toLatin1());
    // Days(1, 5) gives 2020-03-01 with value 101 up to 2020-03-05 with value 105, all at 08:00.
    readings.push_back(TReading{texts.back().constData(), 100 + d, AEvent});
  }
  return readings;
}

// The expected index is where the run's first item sits plus the run's length. "run in the middle"
// starts at index 1 with two items, giving 3. "run reaching past the end" starts at index 4,
// giving 6 even though the list holds only five readings. A differing value or event inside the
// download gives 0.
TEST_F(SyncTest, LastestIdxFollowsTheRememberedRun) {
  TDB db(Folder());
  TReadingList five;
  five.Set(Days(1, 5));
  // Each item is a reading's date and time to the minute, followed by its value and two event
  // digits, so "20200303080099900" is day 3 with value 999 rather than 103.
  const struct {
    const char* LastValues;
    int Expected;
    const char* What;
  } cases[] = {
      {"", 0, "first synchronisation"},
      {"20200304080010400,20200305080010500", 5, "run at the end"},
      {"20200302080010200,20200303080010300", 3, "run in the middle"},
      {"20200305080010500,20200306080010600", 6, "run reaching past the end"},
      {"20200302080010200,20200303080099900", 0, "value differs"},
      {"20200302080010201,20200303080010300", 0, "event differs"},
      {"20190101080010200", 0, "first item not in the download"},
      {"garbage,20200304080010400,20200305080010500", 5, "an item that is no date is skipped"},
      {"x,y", 0, "no item is a date"},
  };
  for (const auto& c : cases) {
    TDevice device;
    device.SetLastValues(c.LastValues);
    EXPECT_EQ(db.LastestIdxFromGlucosePacket(&device, five), c.Expected) << c.What;
  }
  // No device, or an empty download, gives 0.
  EXPECT_EQ(db.LastestIdxFromGlucosePacket(nullptr, five), 0);
  TReadingList empty;
  TDevice device;
  device.SetLastValues("20200304080010400");
  EXPECT_EQ(db.LastestIdxFromGlucosePacket(&device, empty), 0);
  // The same remembered date at two positions: the later matching one wins.
  TReadingList twice{{"2020-03-01 08:00:00.000", 101, 0},
                     {"2020-03-01 08:00:00.000", 101, 0},
                     {"2020-03-02 08:00:00.000", 102, 0}};
  device.SetLastValues("20200301080010100");
  // Both day-1 readings match; the later one, at index 1, plus one item gives 2.
  EXPECT_EQ(db.LastestIdxFromGlucosePacket(&device, twice), 2);
}

// Each step checks the rows it added, that the device then remembers the download's own LastValues
// text, and that every downloaded reading is stored at least as often as it came. In the wrapped
// case days 3 to 5 are already stored, so downloading days 3 to 9 adds four rows.
TEST_F(SyncTest, DownloadsStoreExactlyTheReadingsTheDeviceLacks) {
  struct TStep {
    std::vector<TReading> Download;
    int NewRows;
  };
  // Each case: downloads in order, with the rows each one adds; afterwards the device holds the
  // union of the downloads counted as a multiset.
  const struct {
    const char* What;
    std::vector<TStep> Steps;
  } cases[] = {
      {"first download, then the same again", {{Days(1, 5), 5}, {Days(1, 5), 0}}},
      {"the meter added two readings", {{Days(1, 5), 5}, {Days(1, 7), 2}}},
      {"the meter memory wrapped: old readings gone, the remembered first item too",
       {{Days(1, 5), 5}, {Days(3, 9), 4}}},
      {"events of 100 and more do not survive the remembered text",
       {{Days(1, 5, 100), 5}, {Days(1, 6, 100), 1}}},
      {"values over 999 do not survive the remembered text",
       {{{{"2020-03-01 08:00:00.000", 1200, 0}, {"2020-03-02 08:00:00.000", 1300, 0}}, 2},
        {{{"2020-03-01 08:00:00.000", 1200, 0},
          {"2020-03-02 08:00:00.000", 1300, 0},
          {"2020-03-03 08:00:00.000", 90, 0}},
         1}}},
      {"a clock correction brings readings dated before the remembered run",
       {{Days(10, 14), 5},
        {[] {
           // Days 1 to 3 come before the stored run of days 10 to 14 and add three rows.
           auto d = Days(1, 3);
           auto rest = Days(10, 14);
           d.insert(d.end(), rest.begin(), rest.end());
           return d;
         }(),
         3}}},
      {"readings held on days far apart are found on each of them",
       {{[] {
           auto d = Days(1, 2);
           auto rest = Days(20, 21);
           d.insert(d.end(), rest.begin(), rest.end());
           return d;
         }(),
         4},
        {[] {
           // Adds day 3, day 11 and day 22 to the stored days 1, 2, 20 and 21: three rows.
           auto d = Days(1, 3);
           for (auto more : {Days(11, 11), Days(20, 22)})
             d.insert(d.end(), more.begin(), more.end());
           return d;
         }(),
         3}}},
      {"two equal readings in one download are both kept",
       {{{{"2020-03-01 08:00:00.000", 120, 0}, {"2020-03-01 08:00:00.000", 120, 0}}, 2},
        {{{"2020-03-01 08:00:00.000", 120, 0},
          {"2020-03-01 08:00:00.000", 120, 0},
          {"2020-03-01 08:00:00.000", 120, 0}},
         1}}},
      {"readings with seconds match by their own time",
       {{{{"2020-03-01 08:00:30.000", 120, 0}}, 1}, {{{"2020-03-01 08:00:30.000", 120, 0}}, 0}}},
  };
  for (const auto& c : cases) {
    // Removing the database and laying the folder out again keeps one case's rows out of the next.
    QFile::remove(File("db.s3db"));
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), Folder());
    TDB db(Folder());
    auto device = AddUserWithDevice(db);
    ASSERT_TRUE(device);
    QMap<QString, int> expected;
    for (const TStep& step : c.Steps) {
      TReadingList list;
      list.Set(step.Download);
      // The added count sums each key's growth; a key absent before counts from 0.
      const auto before = Stored(*device);
      ASSERT_TRUE(db.DevicePacketSync(*device, list)) << c.What;
      const auto after = Stored(*device);
      int added = 0;
      for (auto it = after.begin(); it != after.end(); ++it)
        added += it.value() - before.value(it.key());
      EXPECT_EQ(added, step.NewRows) << c.What;
      EXPECT_EQ(device->LastValues(), list.LastValues()) << c.What;
      // The device must now hold every reading of the download at least as often as it came.
      QMap<QString, int> download;
      for (const TReading& r : step.Download)
        ++download[QStringLiteral("%1 %2 %3").arg(r.Date).arg(r.Value).arg(r.Event)];
      for (auto it = download.begin(); it != download.end(); ++it) {
        EXPECT_GE(after.value(it.key()), it.value()) << c.What << " " << it.key().toStdString();
        // The largest count per reading, not the sum, forms the expected union: a reading
        // downloaded again must not be stored again.
        expected[it.key()] = std::max(expected.value(it.key()), it.value());
      }
    }
    EXPECT_EQ(Stored(*device), expected) << c.What;
  }
}

// The second sync brings nothing new, yet it must move SyncDate to the set clock, both on the
// object and in the stored record. "20200301080010100" is day 1 at 08:00 with value 101 and event
// 0.
TEST_F(SyncTest, SyncUpdatesLastValuesAndSyncDateEvenWithNothingNew) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  TReadingList list;
  list.Set(Days(1, 3));
  db.DevicePacketSync(*device, list);
  FClock.Set(TDateTime::Encode(2020, 7, 1, 9, 0, 0, 5));
  db.DevicePacketSync(*device, list);
  EXPECT_EQ(device->SyncDate(), "2020-07-01 09:00:00.005");
  std::unique_ptr<TDevice> stored;
  db.DeviceExists("ID0001CODE", stored);
  EXPECT_EQ(stored->SyncDate(), "2020-07-01 09:00:00.005");
  EXPECT_EQ(stored->LastValues(), "20200301080010100,20200302080010200,20200303080010300");
  EXPECT_EQ(Stored(*device).size(), 3);
}

// The stored row uses dots in its time, yet it must count as the day-1 reading, so only day 2 is
// added.
TEST_F(SyncTest, StoredReadingsWithAnotherTimeSeparatorAreNotStoredAgain) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  Sql(QStringLiteral(
          "INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%1, %2, 101, 0, "
          "'2020-03-01 08.00.00.000')")
          .arg(device->UserID())
          .arg(device->ID()));
  TReadingList list;
  list.Set(Days(1, 2));
  db.DevicePacketSync(*device, list);
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 2);
}

TEST_F(SyncTest, ADeviceWithoutAUserStoresNothing) {
  TDB db(Folder());
  TDevice device;
  TReadingList list;
  list.Set(Days(1, 2));
  EXPECT_FALSE(db.DevicePacketSync(device, list));
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM devices"), 0);
  EXPECT_EQ(device.LastValues(), "");
}

// The never-stored device must get an ID above 0 during the sync, and both readings are stored
// under that ID.
TEST_F(SyncTest, ADeviceNeverStoredGetsItsKeyBeforeItsReadings) {
  TDB db(Folder());
  TUser user;
  db.Update(user);
  TDevice device;
  device.SetUserID(user.ID());
  device.SetDeviceIDCode("NEW");
  TReadingList list;
  list.Set(Days(1, 2));
  ASSERT_TRUE(db.DevicePacketSync(device, list));
  EXPECT_GT(device.ID(), 0);
  EXPECT_EQ(
      Scalar("SELECT count(*) FROM glucoses WHERE deviceId = " + QString::number(device.ID())), 2);
}

// The first trigger aborts the device update, the second the insert of day 5's reading. Either way
// the sync throws and no reading of days 3 to 6 is kept. The object keeps the first sync's
// remembered text and SyncDate even though the clock moved.
TEST_F(SyncTest, AFailedSyncStoresNothingAndKeepsTheDevicesMemory) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  TReadingList first;
  first.Set(Days(1, 2));
  db.DevicePacketSync(*device, first);
  const QString lastValues = device->LastValues();
  const QString syncDate = device->SyncDate();
  FClock.Set(TDateTime::Encode(2021, 1, 1));
  for (const char* trigger :
       {"CREATE TRIGGER fail BEFORE UPDATE ON devices BEGIN SELECT RAISE(ABORT, 'injected'); END",
        "CREATE TRIGGER fail BEFORE INSERT ON glucoses WHEN NEW.value = 105 BEGIN SELECT "
        "RAISE(ABORT, 'injected'); END"}) {
    Sql(trigger);
    TReadingList second;
    second.Set(Days(1, 6));
    EXPECT_THROW(db.DevicePacketSync(*device, second), EDatabaseError);
    EXPECT_EQ(device->LastValues(), lastValues);
    EXPECT_EQ(device->SyncDate(), syncDate);
    EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 2);
    Sql("DROP TRIGGER fail");
    // The next download stores what the failed one did not, once.
    ASSERT_TRUE(db.DevicePacketSync(*device, second));
    EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 6);
    // Removing days 3 to 6 and restoring the device, also in the database, returns to the state
    // after the first sync before the next trigger.
    Sql("DELETE FROM glucoses WHERE value > 102");
    device->SetLastValues(lastValues);
    device->SetSyncDate(syncDate);
    db.Update(*device);
  }
}

}  // namespace
