/*
 * Checks TvmGlucoseAnalyser, which builds a table of readings by meal slot and by weekday:
 * average, minimum, maximum, SD and counts below, inside and above target. The rows first cover
 * the whole set of readings, then the announced chart period once period type 1 is chosen. Rows 0
 * to 3 come from GetCells and weekday rows from GetCellDayStrs. Readings are shown through the
 * glucose fixture, and chart periods and report events arrive through the Router.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "foundation/RouterKeys.h"
#include "model/GlucoseCommon.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseTestSupport.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;

// Column indexes of the table. Row starts at Avg, so inside a Row list a column sits at its index
// minus one.
enum TCol { Kind, Avg, Min, Max, SD, Hypo, Other, Hyper, Count };

class VmGlucoseAnalyserTest : public TGlucoseFixture {
 protected:
  void SetUp() override {
    TGlucoseFixture::SetUp();
    Vm = std::make_unique<TvmGlucoseAnalyser>();
  }
  void TearDown() override {
    Vm.reset();
    TGlucoseFixture::TearDown();
  }

  static void AnnounceChartPeriod(TDateTime AMin, TDateTime AMax) {
    Router().Notify(Key(RouterKey::enGlucoseChartPeriodChange), TPeriod::Create(AMin, AMax));
  }
  // One row of the table, columns Avg to Count.
  QStringList Row(int ARow) const {
    QStringList cells;
    for (int col = Avg; col <= Count; ++col)
      cells << (ARow < 4 ? Vm->GetCells(ARow, col) : Vm->GetCellDayStrs(ARow - 4, col));
    return cells;
  }

  std::unique_ptr<TvmGlucoseAnalyser> Vm;
};

// 2020-06-08 is a Monday, 2020-06-14 a Sunday.
TEST_F(VmGlucoseAnalyserTest, TableByMealSlotAndWeekdayMondayFirst) {
  ShowDevice({{"2020-06-08 07:00:00.000", 60, 16},
              {"2020-06-08 13:00:00.000", 200, 32},
              {"2020-06-10 20:00:00.000", 100, 0},
              {"2020-06-14 09:00:00.000", 120, 16},
              {"2020-06-14 10:00:00.000", 300, 2}});
  EXPECT_EQ(Vm->GetCSCnt(), 1);
  EXPECT_EQ(Vm->GetCells(0, Kind), "Pre-meal");
  EXPECT_EQ(Vm->GetCells(3, Kind), "Total");
  // Row 0 averages 60 and 120 to 90. Its SD divides by n minus one: the squared deviations 900 and
  // 900 give sqrt(1800 / 1) = 42.4. For the total row, 60, 200, 100 and 120 average 120 and give
  // sqrt(10400 / 3) = 58.9.
  EXPECT_EQ(Row(0), QStringList({"90", "60", "120", "42.4", "1", "1", "0", "2"}));
  EXPECT_EQ(Row(1), QStringList({"200", "200", "200", "0.0", "0", "0", "1", "1"}));
  EXPECT_EQ(Row(2), QStringList({"100", "100", "100", "0.0", "0", "1", "0", "1"}));
  EXPECT_EQ(Row(3), QStringList({"120", "60", "200", "58.9", "1", "2", "1", "4"}));
  // Monday, Wednesday and Sunday rows; the control-solution test counts in none.
  EXPECT_EQ(Row(4), QStringList({"130", "60", "200", "99.0", "1", "0", "1", "2"}));
  EXPECT_EQ(Row(6).last(), "1");
  EXPECT_EQ(Row(10), QStringList({"120", "120", "120", "0.0", "0", "1", "0", "1"}));
  for (int day : {1, 3, 4, 5}) EXPECT_EQ(Row(4 + day).last(), "0") << day;
  EXPECT_EQ(Vm->GetCellDayStrs(0, Kind), "Mon");
  EXPECT_EQ(Vm->GetCellDayStrs(6, Kind), "Sun");
  EXPECT_EQ(Vm->GetCells(4, Kind), "");
  EXPECT_EQ(Vm->GetCellDayStrs(7, Count), "");

  FDB->Option().SetGlucoseUnit(guMmolL);
  // Switching to mmol/L divides the mg/dL figures by 18, so 120, 60, 200 and an SD of 58.9 become
  // 6.7, 3.3, 11.1 and 3.3. The counts stay the same.
  EXPECT_EQ(Row(3), QStringList({"6.7", "3.3", "11.1", "3.3", "1", "2", "1", "4"}));
}

TEST_F(VmGlucoseAnalyserTest, ControlSolutionOnlyAndEmptySetsReadAsZero) {
  struct TCase {
    const char* Name;
    std::initializer_list<TReading> Readings;
    int CS;
    const char* Total;
  };
  // Control solution tests count in the control solution total but in no cell, so a set holding
  // only them shows zeros. Because readings exist, it still has a total period.
  const TCase cases[] = {
      {"control solution only",
       {{"2020-06-08 07:00:00.000", 120, 2}, {"2020-06-09 07:00:00.000", 130, 2}},
       2,
       "2020-06-08"},
      {"no reading", {}, 0, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowDevice(c.Readings);
    EXPECT_EQ(Vm->GetCSCnt(), c.CS);
    for (int row = 0; row < Vm->GetRowCnt(); ++row)
      EXPECT_EQ(Row(row), QStringList({"0", "0", "0", "0.0", "0", "0", "0", "0"})) << row;
    if (c.Total)
      EXPECT_TRUE(Vm->PeriodTotal().has_value());
    else
      EXPECT_EQ(Vm->GetPeriodOfType(0), "-");
  }
  // No chart period was ever announced: the chart period has no text yet either.
  EXPECT_EQ(Vm->GetPeriodOfType(1), "-");
}

TEST_F(VmGlucoseAnalyserTest, GraphCountsWholeDaysOfTheChartPeriod) {
  int values = 0;
  Vm->OnValueAssigned = [&] { ++values; };
  ShowDevice({{"2020-06-07 23:59:59.999", 100, 0},
              {"2020-06-08 00:00:00.000", 101, 0},
              {"2020-06-10 23:59:00.000", 102, 0},
              {"2020-06-11 00:00:00.000", 103, 0}});
  // Period type 1 widens the chart period to whole days, from June 8 00:00 to the end of June 10.
  // That keeps 101 and 102 and drops the readings one millisecond and one minute beyond.
  AnnounceChartPeriod(TDateTime::Encode(2020, 6, 8, 12), TDateTime::Encode(2020, 6, 10, 8));
  EXPECT_EQ(Row(3).last(), "4");
  EXPECT_EQ(Vm->GetPeriodOfType(0), FI18n->DateStr(TDateTime::Encode(2020, 6, 7, 23, 59, 59, 999)) +
                                        " ~" + FI18n->DateStr(TDateTime::Encode(2020, 6, 11)));

  const int before = values;
  Vm->SetPeriodType(1);
  // Setting the same type twice assigns values only once.
  Vm->SetPeriodType(1);
  EXPECT_EQ(values, before + 1);
  EXPECT_EQ(Vm->GetPeriodType(), 1);
  EXPECT_EQ(Row(3).last(), "2");
  EXPECT_EQ(Row(3)[Min - 1], "101");
  EXPECT_EQ(Row(3)[Max - 1], "102");
  EXPECT_EQ(Vm->GetPeriodOfType(1), FI18n->DateStr(TDateTime::Encode(2020, 6, 8, 12)) + " ~" +
                                        FI18n->DateStr(TDateTime::Encode(2020, 6, 10, 8)));

  // The report asks the view for the chart period and gives the choice back afterwards.
  int begun = 0, ended = 0;
  Vm->OnExportBegin = [&] { ++begun; };
  Vm->OnExportEnd = [&] { ++ended; };
  Router().Notify(Key(RouterKey::enGlucoseReportDlgBegin));
  Router().Notify(Key(RouterKey::enGlucoseReportDlgEnd));
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
}

// The limits count as target: with 70 and 180, only 69 is below and only 181 is above. Once the
// limits are announced with a hypo of 75, 70 moves below.
TEST_F(VmGlucoseAnalyserTest, RangeOfTheSetDecidesTheClasses) {
  ShowDevice({{"2020-06-08 07:00:00.000", 69, 0},
              {"2020-06-08 08:00:00.000", 70, 0},
              {"2020-06-08 09:00:00.000", 180, 0},
              {"2020-06-08 10:00:00.000", 181, 0}});
  EXPECT_EQ(Row(3).mid(Hypo - 1, 3), QStringList({"1", "2", "1"}));
  FDB->Option().SetHypo(75);
  Router().Notify(Key(RouterKey::enPreferencesTargetGlucoseChanged));
  EXPECT_EQ(Row(3).mid(Hypo - 1, 3), QStringList({"2", "1", "1"}));
}

}  // namespace
