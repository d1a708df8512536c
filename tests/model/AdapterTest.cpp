/*
 * Tests for the glucose sources, which present readings by index, oldest first. One works over a
 * downloaded packet list shared with its owner, the other over a user's stored readings in the
 * database. Both give count, value, event, date text and parsed date, and raise
 * EArgumentOutOfRangeException for an index outside 0 to count-1. The database cases run on a
 * fresh data folder from the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTestSupport.h"
#include "foundation/TextDate.h"
#include "model/GlucoseAdapter.h"

namespace {

using tk_test::TReadingList;

TEST(PacketAdapterTest, PresentsTheDownloadOldestFirst) {
  // The list is given newest first, and the source must present it oldest first, so index 0 is the
  // reading of January 1.
  auto list = std::make_shared<TReadingList>(
      TReadingList{{"2020-01-02 08:00:00.000", 120, 16}, {"2020-01-01 08:00:00.000", 110, 32}});
  const TGlucosePacketAdater source(list);
  ASSERT_EQ(source.GetCount(), 2);
  EXPECT_EQ(source.Kind(), TGlucoseSourceKind::gskDevice);
  EXPECT_EQ(source.GetValue(0), 110);
  EXPECT_EQ(source.GetEvent(0), 32);
  EXPECT_EQ(source.GetDate(0), "2020-01-01 08:00:00.000");
  EXPECT_EQ(source.GetDateTime(1), TDateTime::Encode(2020, 1, 2, 8));
  // Index 2 equals the count and -1 lies below zero; both are outside the range.
  EXPECT_THROW(source.GetValue(2), EArgumentOutOfRangeException);
  EXPECT_THROW(source.GetDateTime(-1), EArgumentOutOfRangeException);
}

TEST(PacketAdapterTest, EmptyAndIncompleteRecords) {
  const TGlucosePacketAdater empty(std::make_shared<TReadingList>());
  EXPECT_EQ(empty.GetCount(), 0);
  auto list = std::make_shared<TReadingList>();
  TStringList record;
  record.SetString("Date", "2020-01-01 08:00:00.000");
  // Value is present with empty text and Event is missing altogether; both read as 0.
  record.PriorityS("Value", "");
  list->Assign({record});
  const TGlucosePacketAdater source(list);
  EXPECT_EQ(source.GetValue(0), 0);
  EXPECT_EQ(source.GetEvent(0), 0);
}

TEST(PacketAdapterTest, SharesTheListWithoutOwningItAlone) {
  auto list = std::make_shared<TReadingList>(TReadingList{{"2020-01-01 08:00:00.000", 1, 0}});
  // The weak pointer shows whether anyone still holds the list.
  std::weak_ptr<IMeasurementList> watch = list;
  auto source = std::make_shared<TGlucosePacketAdater>(list);
  list.reset();
  // After the test drops its own pointer, the source's share keeps the list alive; only when the
  // source goes does the list expire.
  EXPECT_FALSE(watch.expired());
  source.reset();
  EXPECT_TRUE(watch.expired());
}

class DbAdapterTest : public tk_test::TDataFolderFixture {};

TEST_F(DbAdapterTest, ListsTheUsersReadingsOldestFirst) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  // The rows are inserted out of date order, and the first date has dots in the time, a form the
  // date reader accepts.
  for (const char* date :
       {"2020-01-03 08.00.00.000", "2020-01-01 08:00:00.000", "2020-01-02 08:00:00.000"})
    Sql(QStringLiteral("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%1, "
                       "%2, %3, 16, '%4')")
            .arg(device->UserID())
            .arg(device->ID())
            .arg(QString::fromLatin1(date).mid(8, 2).toInt() + 100)
            .arg(date));
  IGlucoseAdaterPtr source = std::make_shared<TGlucoseDbAdater>(device->UserID());
  ASSERT_EQ(source->GetCount(), 3);
  EXPECT_EQ(source->Kind(), TGlucoseSourceKind::gskStored);
  EXPECT_EQ(source->GetValue(0), 101);
  EXPECT_EQ(source->GetValue(2), 103);
  EXPECT_EQ(source->GetEvent(1), 16);
  // The date text comes back as stored, dots and all, while GetDateTime parses it.
  EXPECT_EQ(source->GetDate(2), "2020-01-03 08.00.00.000");
  EXPECT_EQ(source->GetDateTime(2), TDateTime::Encode(2020, 1, 3, 8));
  EXPECT_THROW(source->GetValue(3), EArgumentOutOfRangeException);
}

// The source reads only what it shows, row by row: it must show what the user's readings loaded
// whole and sorted by their own dates show, with downloads stored out of order, moments shared
// by several readings (kept in stored order), a value stored as text and a date that does not
// parse and is not ASCII, and without the readings of another user.
TEST_F(DbAdapterTest, ShowsWhatTheUsersReadingsLoadedWholeShow) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  auto other = AddUserWithDevice(db, "ID0002CODE");
  const auto add = [this](const TDevice& ADevice, const QString& ADate, const QString& AValue,
                          int AEvent) {
    Sql(QStringLiteral("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%1, "
                       "%2, %3, %4, '%5')")
            .arg(ADevice.UserID())
            .arg(ADevice.ID())
            .arg(AValue)
            .arg(AEvent)
            .arg(ADate));
  };
  add(*device, "2020-01-02 08:00:00.000", "120", 16);
  add(*device, "2020-01-03 08:00:00.000", "130", 0);
  add(*other, "2020-01-01 00:00:00.000", "999", 0);
  add(*device, "2020-01-01 07:00:00.000", "110", 32);
  add(*device, "2020-01-02 08.00.00.000", "121", 2);
  // A date that does not parse and holds a non-ASCII letter.
  add(*device, QStringLiteral("kein Datum \u00e4"), "90", 0);
  // The value is stored as quoted text with a leading space and must still read as 122.
  add(*device, "2020-01-02 08:00:00.000", "' 122'", 16);
  add(*device, "2020-01-01 07:00:00.000", "111", 0);

  const TGlucoseDbAdater source(device->UserID());
  // The expected order is built from the whole user loaded through TDB and sorted below by parsed
  // date.
  std::unique_ptr<TUser> whole = db.Load<TUser>(device->UserID(), true);
  ASSERT_TRUE(whole);
  std::vector<const TGlucose*> expected;
  for (const auto& reading : whole->Glucoses()) expected.push_back(reading.get());
  // Dates that do not parse go last; this fixture has one, so their order among themselves
  // does not come into it.
  std::stable_sort(expected.begin(), expected.end(), [](const TGlucose* A, const TGlucose* B) {
    TDateTime a, b;
    const bool datedA = TryIsoStrToDateTime(A->Date(), a);
    const bool datedB = TryIsoStrToDateTime(B->Date(), b);
    // A dated reading goes before an undated one and two dated ones go by moment; equal moments
    // and two undated readings compare equal, so stable_sort keeps their loaded order.
    return datedA != datedB ? datedA : datedA && a < b;
  });
  // Seven rows, not eight: the other user's reading is left out.
  ASSERT_EQ(source.GetCount(), 7);
  ASSERT_EQ(static_cast<std::size_t>(source.GetCount()), expected.size());
  for (int i = 0; i < source.GetCount(); ++i) {
    const TGlucose& reading = *expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(source.GetDate(i), reading.Date()) << i;
    EXPECT_EQ(source.GetValue(i), reading.Value()) << i;
    EXPECT_EQ(source.GetEvent(i), reading.Event()) << i;
    // Index 6 holds the undated reading, whose GetDateTime is not compared.
    if (i < 6) {
      EXPECT_EQ(source.GetDateTime(i), reading.GetDateTime()) << i;
    }
  }
  // The order itself, so that the comparison above cannot pass on a wrong sort of both.
  std::vector<int> values;
  for (int i = 0; i < source.GetCount(); ++i) values.push_back(source.GetValue(i));
  // 110 and 111 share a moment and keep their stored order, as do 120, 121 with its dotted time
  // and 122; the undated 90 comes last.
  EXPECT_EQ(values, std::vector<int>({110, 111, 120, 121, 122, 130, 90}));
  EXPECT_EQ(source.GetDate(6), QStringLiteral("kein Datum \u00e4"));
}

TEST_F(DbAdapterTest, AStoredValueThatIsNoWholeNumberIsAnError) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  Sql(QStringLiteral("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%1, %2, "
                     "'12x', 0, '2020-01-01 08:00:00.000')")
          .arg(device->UserID())
          .arg(device->ID()));
  // The error already comes from the constructor, so the rows are read when the source is made.
  EXPECT_THROW(TGlucoseDbAdater{device->UserID()}, EMappingError);
}

TEST_F(DbAdapterTest, AUserWithoutARowGivesAnEmptySource) {
  TDB db(Folder());
  // Readings left behind by a user that is gone are nobody's to show.
  Sql("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (4711, 1, 100, 0, "
      "'2020-01-01 08:00:00.000')");
  // User 4711 has no user row, so its readings are not shown and the source is empty; even index 0
  // is out of range.
  TGlucoseDbAdater source(4711);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_THROW(source.GetDate(0), EArgumentOutOfRangeException);
}

}  // namespace
