/*
 * Collects glucose readings one at a time into figures by meal slot, by target range and by
 * weekday, and derives the deviations and weekday averages in a separate pass. Clear sets the
 * range and resets everything. Add is called once per reading. Calc must follow the last Add
 * before any standard deviation or TDayInfos average is read, since Add only gathers the values.
 * Range totals and averages are derived on demand from the three TItem counters. The first and
 * last reading times read as the current time until a reading moves them.
 */
#include "model/GlucoseAnalyser.h"

#include <algorithm>
#include <cmath>

#include "model/GlucoseCommon.h"

QString TAnalyserColHelper::ToString(TAnalyserCol ACol) {
  // The names follow the enum order, so the enum's integer value indexes this array directly.
  static const char* const names[] = {"Kind", "Avg",   "Min",   "Max",  "SD",
                                      "Hypo", "Other", "Hyper", "Count"};
  return QLatin1String(names[static_cast<int>(ACol)]);
}

// Makes two passes in long double: the mean first, then the squared distances from it, divided by
// n - 1. Example: {100, 120} gives a mean of 110, squares of 200, a variance of 200 and a result
// of about 14.14.
float SampleStdDev(const std::vector<float>& AValues) {
  const std::size_t n = AValues.size();
  // With fewer than two values, n - 1 would be zero.
  if (n < 2) return 0;
  long double sum = 0;
  for (const float v : AValues) sum += v;
  const long double mean = sum / static_cast<long double>(n);
  long double squares = 0;
  for (const float v : AValues) squares += (v - mean) * (v - mean);
  const float variance = static_cast<float>(squares / static_cast<long double>(n - 1));
  return static_cast<float>(std::sqrt(static_cast<double>(variance)));
}

void TDayInfos::Init() {
  FValues.clear();
  FMin = NoMinimum;
  // StdDev and Avg are not reset here; they keep the last Calc's results until Calc runs again.
  Max = Sum = Hypo = Hyper = Other = 0;
}

void TDayInfos::Add(int AValue) {
  FValues.push_back(static_cast<float>(AValue));
  Sum += AValue;
  FMin = std::min(FMin, AValue);
  Max = std::max(Max, AValue);
}

void TDayInfos::Calc() {
  StdDev = SampleStdDev(FValues);
  // The division truncates: a Sum of 250 over 3 values gives 83. The Sum == 0 test also covers the
  // empty case, so there is no division by zero.
  Avg = Sum == 0 || FValues.empty()
            ? 0
            : static_cast<int>(Sum / static_cast<std::int64_t>(FValues.size()));
}

TDateTime TLogAnalysis::Largest() {
  // This is a sentinel. FStartOfDay starts at it, so GetStartOfDay can tell an unset bound by
  // equality.
  static const TDateTime largest = TDateTime::Encode(9999, 12, 31, 23, 59, 59, 999);
  return largest;
}

TDateTime TLogAnalysis::Smallest() {
  static const TDateTime smallest = TDateTime::Encode(100, 1, 1);
  return smallest;
}

void TLogAnalysis::Clear(int AHypo, int AHyper) {
  FTotalSdtDev.clear();
  FPreStdDev.clear();
  FPostStdDev.clear();
  FOtherStdDev.clear();
  for (TDayInfos& day : FDays) day.Init();
  FStartOfDay = Largest();
  FEndOfDay = Smallest();
  // An unset bound reads as the current time (GetStartOfDay, GetEndOfDay), so a reading moves it
  // only past that time. Read once: the clock is a system call.
  FStartMs = FEndMs = TDateTime::Now().ToMilliseconds();
  // An empty day interval makes the first reading always fall outside it, so its weekday is always
  // computed.
  FDayFrom = FDayTo = 0;
  FMin = FPreMealMin = FPostMealMin = FOtherMin = NoMinimum;
  Max = PreMealMax = PostMealMax = OtherMax = 0;
  FHypo = AHypo;
  FHyper = AHyper;
  Hypo.Clear();
  Hyper.Clear();
  Others.Clear();
  CSCnt = 0;
}

std::size_t TLogAnalysis::WeekdayOf(TDateTime ADate) {
  // DayOfWeek counts from Sunday (1); the days here count from Monday.
  return static_cast<std::size_t>((ADate.DayOfWeek() + 5) % 7);
}

const TDayInfos& TLogAnalysis::GetDateTimeOf(TDateTime ADate) const {
  return FDays[WeekdayOf(ADate)];
}

// Runs for every reading of a set, tens of thousands of them: the time is converted once, and
// the bounds are kept as milliseconds beside the times they came from.
void TLogAnalysis::Add(int AValue, int AEvent, TDateTime ADate) {
  const TGlucoseEventSet flags = TGlucoseEventHelper::ToSet(AEvent);
  // A control-solution reading leaves the minimum, maximum, bounds, weekdays and ranges untouched.
  if (TGlucoseEventHelper::Contains(flags, geControlSolution)) {
    ++CSCnt;
    return;
  }
  FMin = std::min(FMin, AValue);
  Max = std::max(Max, AValue);
  const std::int64_t moment = ADate.ToMilliseconds();
  if (moment < FStartMs) {
    FStartOfDay = ADate;
    FStartMs = moment;
  }
  if (moment > FEndMs) {
    FEndOfDay = ADate;
    FEndMs = moment;
  }
  // Readings come by the day: the weekday of the last one's day serves all of that day.
  if (moment < FDayFrom || moment >= FDayTo) {
    FDayFrom = TDateTime::DayStartOf(moment);
    FDayTo = FDayFrom + TDateTime::MSecsPerDay;
    FWeekday = WeekdayOf(ADate);
  }
  TDayInfos& day = FDays[FWeekday];
  day.Add(AValue);
  FTotalSdtDev.push_back(static_cast<float>(AValue));

  // These member pointers pick the sum and count of the meal slot here. The range's TItem is
  // picked below, and the two choices combine at the end.
  std::int64_t TItem::*sum;
  int TItem::*count;
  // When both meal flags are set, pre-meal wins.
  if (TGlucoseEventHelper::Contains(flags, gePreMeal)) {
    FPreMealMin = std::min(FPreMealMin, AValue);
    PreMealMax = std::max(PreMealMax, AValue);
    FPreStdDev.push_back(static_cast<float>(AValue));
    sum = &TItem::PreMeal;
    count = &TItem::PreMealCnt;
  } else if (TGlucoseEventHelper::Contains(flags, gePostMeal)) {
    FPostMealMin = std::min(FPostMealMin, AValue);
    PostMealMax = std::max(PostMealMax, AValue);
    FPostStdDev.push_back(static_cast<float>(AValue));
    sum = &TItem::PostMeal;
    count = &TItem::PostMealCnt;
  } else {
    FOtherMin = std::min(FOtherMin, AValue);
    OtherMax = std::max(OtherMax, AValue);
    FOtherStdDev.push_back(static_cast<float>(AValue));
    sum = &TItem::Other;
    count = &TItem::OtherCnt;
  }

  TItem* item;
  // With a range of 70..180: 69 counts as hypo, 70 and 180 count as in range, and 181 counts as
  // hyper.
  if (AValue < FHypo) {
    item = &Hypo;
    ++day.Hypo;
  } else if (AValue <= FHyper) {
    item = &Others;
    ++day.Other;
  } else {
    item = &Hyper;
    ++day.Hyper;
  }
  item->*sum += AValue;
  ++(item->*count);
}

void TLogAnalysis::Calc() {
  // Every figure is recomputed from all the values gathered since Clear, so repeated calls give
  // the same results.
  TotalStdDev = SampleStdDev(FTotalSdtDev);
  PreMealStdDev = SampleStdDev(FPreStdDev);
  PostMealStdDev = SampleStdDev(FPostStdDev);
  OtherStdDev = SampleStdDev(FOtherStdDev);
  for (TDayInfos& day : FDays) day.Calc();
}

TDateTime TLogAnalysis::GetStartOfDay() const {
  return FStartOfDay == Largest() ? TDateTime::Now() : FStartOfDay;
}

TDateTime TLogAnalysis::GetEndOfDay() const {
  return FEndOfDay == Smallest() ? TDateTime::Now() : FEndOfDay;
}

int TLogAnalysis::CntOfDay() const {
  // The absolute span is truncated to whole days: 36 hours gives 1, and under 24 hours gives 0.
  const std::int64_t span = GetEndOfDay().ToMilliseconds() - GetStartOfDay().ToMilliseconds();
  return static_cast<int>((span < 0 ? -span : span) / TDateTime::MSecsPerDay);
}
