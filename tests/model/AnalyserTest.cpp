/*
 * Tests for TLogAnalysis, which collects readings with Add between Clear and Calc. It then reports
 * counts, averages, extremes and standard deviations, split by range against the two bounds given
 * to Clear, by meal slot from the event and by weekday. Control-solution readings are counted
 * apart and left out of the totals, extremes and weekday counts. The clock is fixed so that the
 * end of the analysed span is known.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/GlucoseAnalyser.h"

namespace {

// Readings are placed one day apart from this Monday, so the n-th reading of a case falls on the
// n-th weekday.
const TDateTime Monday = TDateTime::Encode(2020, 6, 1, 8);  // a Monday, before "now"

struct TCase {
  const char* What;
  std::vector<std::pair<int, int>> Readings;  // value, event; one day apart from Monday
  int TotalCnt, TotalAvg, Min, Max, CSCnt;
  int HypoCnt, InsideCnt, HyperCnt;
  int PreCnt, PostCnt, OtherCnt;
  // The sample deviation, divided by n-1: for 100 and 101 it is sqrt(0.5), about 0.7071.
  float TotalStdDev;
};

TEST(AnalyserTest, StatisticsOfReadingSets) {
  const TFixedClock clock(TDateTime::Encode(2021, 1, 1));
  // Averages are cut to whole numbers: 100 and 101 give 100, and the four limit readings sum to
  // 540 and give 135. The values 70 and 200 equal the bounds and count as inside, while 69 falls
  // below and 201 above.
  const TCase cases[] = {
      {"empty", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
      {"control solution only", {{100, 2}, {120, 18}}, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0.0f},
      {"one reading", {{123, 0}}, 1, 123, 123, 123, 0, 0, 1, 0, 0, 0, 1, 0.0f},
      {"integer average", {{100, 0}, {101, 0}}, 2, 100, 100, 101, 0, 0, 2, 0, 0, 0, 2, 0.70710677f},
      {"limits count as inside",
       {{70, 16}, {200, 32}, {69, 0}, {201, 48}},
       4,
       135,
       69,
       201,
       0,
       1,
       2,
       1,
       2,
       1,
       1,
       75.6351f},
  };
  TLogAnalysis a;
  for (const TCase& c : cases) {
    // Clear takes the lower and upper bound and resets every figure, so one analyser serves all
    // cases.
    a.Clear(70, 200);
    int day = 0;
    for (const auto& [value, event] : c.Readings) a.Add(value, event, Monday.AddDays(day++));
    a.Calc();
    EXPECT_EQ(a.TotalCnt(), c.TotalCnt) << c.What;
    EXPECT_EQ(a.TotalAvg(), c.TotalAvg) << c.What;
    EXPECT_EQ(a.GetMin(), c.Min) << c.What;
    EXPECT_EQ(a.Max, c.Max) << c.What;
    EXPECT_EQ(a.CSCnt, c.CSCnt) << c.What;
    EXPECT_EQ(a.Hypo.TotalCnt(), c.HypoCnt) << c.What;
    EXPECT_EQ(a.Others.TotalCnt(), c.InsideCnt) << c.What;
    EXPECT_EQ(a.Hyper.TotalCnt(), c.HyperCnt) << c.What;
    EXPECT_EQ(a.PreMealTotalCnt(), c.PreCnt) << c.What;
    EXPECT_EQ(a.PostMealTotalCnt(), c.PostCnt) << c.What;
    EXPECT_EQ(a.OtherTotalCnt(), c.OtherCnt) << c.What;
    // Each counted reading falls in exactly one meal slot and on exactly one weekday, so both
    // splits sum to TotalCnt.
    EXPECT_EQ(a.PreMealTotalCnt() + a.PostMealTotalCnt() + a.OtherTotalCnt(), a.TotalCnt())
        << c.What;
    int days = 0;
    for (const TDay d :
         {TDay::Mon, TDay::Tue, TDay::Wed, TDay::Thu, TDay::Fri, TDay::Sat, TDay::Sun})
      days += a.GetDayOf(d).Cnt();
    EXPECT_EQ(days, a.TotalCnt()) << c.What;
    EXPECT_NEAR(a.TotalStdDev, c.TotalStdDev, 1e-3) << c.What;
  }
}

TEST(AnalyserTest, MealSlotsWeekdaysAndBounds) {
  const TDateTime now = TDateTime::Encode(2021, 1, 1);
  const TFixedClock clock(now);
  TLogAnalysis a;
  a.Clear(70, 180);
  a.Add(60, 48, Monday);              // pre-meal wins over post-meal, below
  a.Add(200, 32, Monday.AddDays(1));  // post-meal, above, Tuesday
  a.Add(100, 4, Monday.AddDays(6));   // other, inside, Sunday
  a.Add(110, 0, Monday.AddDays(6));
  a.Calc();
  EXPECT_EQ(a.Hypo.PreMealCnt, 1);
  EXPECT_EQ(a.Hypo.PreMeal, 60);
  EXPECT_EQ(a.Hyper.PostMealCnt, 1);
  EXPECT_EQ(a.Others.OtherCnt, 2);
  // The two other-slot readings, 100 and 110, average 105.
  EXPECT_EQ(a.OhterTotalAvg(), 105);
  EXPECT_EQ(a.GetPrealMin(), 60);
  EXPECT_EQ(a.PreMealMax, 60);
  EXPECT_EQ(a.GetPostMealMin(), 200);
  EXPECT_EQ(a.GetOtherMin(), 100);
  EXPECT_EQ(a.OtherMax, 110);
  EXPECT_EQ(a.GetMon().Hypo, 1);
  EXPECT_EQ(a.GetTue().Hyper, 1);
  EXPECT_EQ(a.GetSun().Other, 2);
  EXPECT_EQ(a.GetSun().Avg, 105);
  EXPECT_EQ(a.GetSun().Min(), 100);
  // Sunday's readings of 100 and 110 have a sample deviation of sqrt(50), about 7.071.
  EXPECT_NEAR(a.GetSun().StdDev, 7.0710678f, 1e-4);
  // A weekday without readings gives 0 as its minimum.
  EXPECT_EQ(a.GetWed().Min(), 0);
  // GetDateTimeOf returns the weekday record itself, so the addresses are the same.
  EXPECT_EQ(&a.GetDateTimeOf(Monday.AddDays(6)), &a.GetSun());
  // The start is the earliest reading added.
  EXPECT_EQ(a.GetStartOfDay(), Monday);
  EXPECT_EQ(a.GetEndOfDay(), now);  // every reading lies in the past
  a.Add(100, 0, TDateTime::Encode(2022, 1, 1));
  // A reading after now moves the end to that reading.
  EXPECT_EQ(a.GetEndOfDay(), TDateTime::Encode(2022, 1, 1));
  a.Clear(70, 180);
  // With no readings after Clear, the start falls back to now, and Max and the minimum to 0.
  EXPECT_EQ(a.GetStartOfDay(), now);
  EXPECT_EQ(a.Max, 0);
  EXPECT_EQ(a.GetMin(), 0);
}

// Damaged stored values add up in the sums without overflow: their means stay exact.
TEST(AnalyserTest, SumsOfHugeValuesKeepTheirMean) {
  // The sums must be 64-bit: three times the largest int is 6442450941, and 30000 times 99999 is
  // 2999970000, both beyond the int range.
  const TFixedClock clock(TDateTime::Encode(2021, 1, 1));
  struct TCase {
    const char* What;
    int Value;
    int Count;  // all on one Monday, all pre-meal
  };
  const TCase cases[] = {
      {"largest int", std::numeric_limits<int>::max(), 3},
      {"many five-digit values", 99999, 30000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TLogAnalysis a;
    a.Clear(70, 180);
    for (int i = 0; i < c.Count; ++i) a.Add(c.Value, 16, Monday);
    a.Calc();
    // Both values lie above 180, and event 16 puts them in the pre-meal slot, so the whole sum
    // lands in Hyper.PreMeal.
    EXPECT_EQ(a.Hyper.PreMeal, static_cast<std::int64_t>(c.Value) * c.Count);
    EXPECT_EQ(a.TotalAvg(), c.Value);
    EXPECT_EQ(a.PreMealTotalAvg(), c.Value);
    EXPECT_EQ(a.GetMon().Avg, c.Value);
    EXPECT_EQ(a.GetMon().Sum, static_cast<std::int64_t>(c.Value) * c.Count);
    EXPECT_EQ(a.GetMon().Cnt(), c.Count);
  }
}

// Before 1899-12-30 the stored day numbers run backwards while the time of day runs forwards.
TEST(AnalyserTest, ReadingsCountOnTheirWeekdayBeforeAndAfterDayZero) {
  const TFixedClock clock(TDateTime::Encode(2021, 1, 1));
  struct TWeekdayCase {
    TDateTime At;
    TDay Day;
  };
  const TWeekdayCase cases[] = {
      {TDateTime::Encode(1899, 12, 30), TDay::Sat},
      {TDateTime::Encode(1899, 12, 29, 6), TDay::Fri},
      {TDateTime::Encode(1899, 12, 29, 23, 59, 59, 999), TDay::Fri},
      {TDateTime::Encode(1899, 12, 24, 0, 0, 0, 1), TDay::Sun},
      {TDateTime::Encode(1899, 12, 31, 12), TDay::Sun},
      {TDateTime::Encode(1800, 1, 1, 12), TDay::Wed},
      {TDateTime::Encode(2020, 6, 1, 23, 59), TDay::Mon},
  };
  for (const TWeekdayCase& c : cases) {
    SCOPED_TRACE(c.At.Value());
    TLogAnalysis a;
    a.Clear(70, 180);
    // 1899-12-29 06:00 is stored as -1.25, and 23:59:59.999 of that day near -1.99999. Both must
    // count as Friday, day -1, so the weekday comes from the whole-day part and not from rounding
    // down to the day before.
    a.Add(100, 0, c.At);
    EXPECT_EQ(a.GetDayOf(c.Day).Cnt(), 1);
    EXPECT_EQ(&a.GetDateTimeOf(c.At), &a.GetDayOf(c.Day));
    // With a single reading, the start of the span is that reading itself.
    EXPECT_EQ(a.GetStartOfDay(), c.At);
  }
}

TEST(AnalyserTest, ColumnNames) {
  // Each column has a display name; the helpers count 9 columns and 4 rows.
  EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acKind), "Kind");
  EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acSD), "SD");
  EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acCount), "Count");
  EXPECT_EQ(TAnalyserColHelper::Count(), 9);
  EXPECT_EQ(TAnalyserRowHelper::Count(), 4);
}

}  // namespace
