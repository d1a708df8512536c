#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/GlucoseAdapter.h"

namespace {

using tk_test::TReadingList;

TEST(PacketAdapterTest, PresentsTheDownloadOldestFirst) {
  auto list = std::make_shared<TReadingList>(
      TReadingList{{"2020-01-02 08:00:00.000", 120, 16}, {"2020-01-01 08:00:00.000", 110, 32}});
  const TGlucosePacketAdater source(list);
  ASSERT_EQ(source.GetCount(), 2);
  EXPECT_EQ(source.Kind(), TGlucoseSourceKind::gskDevice);
  EXPECT_EQ(source.GetValue(0), 110);
  EXPECT_EQ(source.GetEvent(0), 32);
  EXPECT_EQ(source.GetDate(0), "2020-01-01 08:00:00.000");
  EXPECT_EQ(source.GetDateTime(1), TDateTime::Encode(2020, 1, 2, 8));
  EXPECT_THROW(source.GetValue(2), EArgumentOutOfRangeException);
  EXPECT_THROW(source.GetDateTime(-1), EArgumentOutOfRangeException);
}

TEST(PacketAdapterTest, EmptyAndIncompleteRecords) {
  const TGlucosePacketAdater empty(std::make_shared<TReadingList>());
  EXPECT_EQ(empty.GetCount(), 0);
  auto list = std::make_shared<TReadingList>();
  TStringList record;
  record.SetString("Date", "2020-01-01 08:00:00.000");
  record.PriorityS("Value", "");
  list->Assign({record});
  const TGlucosePacketAdater source(list);
  EXPECT_EQ(source.GetValue(0), 0);
  EXPECT_EQ(source.GetEvent(0), 0);
}

TEST(PacketAdapterTest, SharesTheListWithoutOwningItAlone) {
  auto list = std::make_shared<TReadingList>(TReadingList{{"2020-01-01 08:00:00.000", 1, 0}});
  std::weak_ptr<IMeasurementList> watch = list;
  auto source = std::make_shared<TGlucosePacketAdater>(list);
  list.reset();
  EXPECT_FALSE(watch.expired());
  source.reset();
  EXPECT_TRUE(watch.expired());
}

class DbAdapterTest : public tk_test::TDataFolderFixture {};

TEST_F(DbAdapterTest, ListsTheUsersReadingsOldestFirst) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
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
  EXPECT_EQ(source->GetDate(2), "2020-01-03 08.00.00.000");
  EXPECT_EQ(source->GetDateTime(2), TDateTime::Encode(2020, 1, 3, 8));
  EXPECT_THROW(source->GetValue(3), EArgumentOutOfRangeException);
  const auto* stored = static_cast<const TGlucoseDbAdater*>(source.get());
  ASSERT_NE(stored->User(), nullptr);
  EXPECT_EQ(stored->User()->Devices().size(), 1u);
}

TEST_F(DbAdapterTest, AUserWithoutARowGivesAnEmptySource) {
  TDB db(Folder());
  TGlucoseDbAdater source(4711);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_EQ(source.User(), nullptr);
  EXPECT_THROW(source.GetDate(0), EArgumentOutOfRangeException);
}

}  // namespace
