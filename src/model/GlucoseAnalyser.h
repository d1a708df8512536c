#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/DateTime.h"
#include "model/I18nCommon.h"

enum class TAnalyserRow { arPreMeal, arPostMeal, arOther, arTotal };
struct TAnalyserRowHelper {
  static constexpr int Count() { return 4; }
};

enum class TAnalyserCol { acKind, acAvg, acMin, acMax, acSD, acHypo, acOther, acHyper, acCount };
struct TAnalyserColHelper {
  static constexpr int Count() { return 9; }
  // The value's name without its prefix: the analysis grid's field name.
  static QString ToString(TAnalyserCol ACol);
};

enum class TPeriodType { awTotal, awChart };
struct TPeriodTypeHelper {
  static TPeriodType Create(int AValue) { return static_cast<TPeriodType>(AValue); }
  static bool Equals(TPeriodType A, TPeriodType B) { return A == B; }
  static int ToInteger(TPeriodType AValue) { return static_cast<int>(AValue); }
};

// A minimum before any value was seen, and how a minimum reads: 0 while none was seen.
inline constexpr int NoMinimum = 65535;
constexpr int MinimumOrZero(int AMin) {
  return AMin >= NoMinimum ? 0 : AMin;
}

// Sample standard deviation: 0 below two values; variance and result in single precision.
float SampleStdDev(const std::vector<float>& AValues);

// The figures of one weekday.
class TDayInfos {
 public:
  TDayInfos() { Init(); }
  void Init();
  void Add(int AValue);
  void Calc();
  int Min() const { return MinimumOrZero(FMin); }
  int Cnt() const { return static_cast<int>(FValues.size()); }

  float StdDev = 0;
  int Avg = 0;
  // 64 bits: any count of stored int values adds up without overflow.
  std::int64_t Sum = 0;
  int Max = 0;
  int Other = 0;
  int Hypo = 0;
  int Hyper = 0;

 private:
  int FMin = NoMinimum;
  std::vector<float> FValues;
};

// Statistics of one set of readings against a target range [Hypo, Hyper] (inclusive): average,
// minimum, maximum, standard deviation and counts below, inside and above, by meal slot and by
// weekday. Control-solution readings are only counted.
class TLogAnalysis {
 public:
  // The sums in 64 bits: a damaged stored value or many large ones must not overflow them.
  struct TItem {
    std::int64_t PreMeal = 0;
    int PreMealCnt = 0;
    std::int64_t PostMeal = 0;
    int PostMealCnt = 0;
    std::int64_t Other = 0;
    int OtherCnt = 0;

    void Clear() { *this = TItem{}; }
    std::int64_t Total() const { return PreMeal + PostMeal + Other; }
    int TotalCnt() const { return PreMealCnt + PostMealCnt + OtherCnt; }
  };

  TLogAnalysis() { Clear(0, 0); }

  void Clear(int AHypo, int AHyper);
  void Add(int AValue, int AEvent, TDateTime ADate);
  void Calc();

  int GetMin() const { return MinimumOrZero(FMin); }
  int GetPrealMin() const { return MinimumOrZero(FPreMealMin); }
  int GetPostMealMin() const { return MinimumOrZero(FPostMealMin); }
  int GetOtherMin() const { return MinimumOrZero(FOtherMin); }

  int TotalCnt() const { return Hypo.TotalCnt() + Hyper.TotalCnt() + Others.TotalCnt(); }
  int TotalAvg() const { return Avg(Hypo.Total() + Hyper.Total() + Others.Total(), TotalCnt()); }
  int PreMealTotalCnt() const { return Hypo.PreMealCnt + Hyper.PreMealCnt + Others.PreMealCnt; }
  int PreMealTotalAvg() const {
    return Avg(Hypo.PreMeal + Hyper.PreMeal + Others.PreMeal, PreMealTotalCnt());
  }
  int PostMealTotalCnt() const { return Hypo.PostMealCnt + Hyper.PostMealCnt + Others.PostMealCnt; }
  int PostMealTotalAvg() const {
    return Avg(Hypo.PostMeal + Hyper.PostMeal + Others.PostMeal, PostMealTotalCnt());
  }
  int OtherTotalCnt() const { return Hypo.OtherCnt + Hyper.OtherCnt + Others.OtherCnt; }
  int OhterTotalAvg() const {
    return Avg(Hypo.Other + Hyper.Other + Others.Other, OtherTotalCnt());
  }

  const TDayInfos& GetDayOf(TDay ADay) const { return FDays[static_cast<std::size_t>(ADay)]; }
  const TDayInfos& GetDateTimeOf(TDateTime ADate) const;
  const TDayInfos& GetMon() const { return GetDayOf(TDay::Mon); }
  const TDayInfos& GetTue() const { return GetDayOf(TDay::Tue); }
  const TDayInfos& GetWed() const { return GetDayOf(TDay::Wed); }
  const TDayInfos& GetThr() const { return GetDayOf(TDay::Thu); }
  const TDayInfos& GetFri() const { return GetDayOf(TDay::Fri); }
  const TDayInfos& GetSat() const { return GetDayOf(TDay::Sat); }
  const TDayInfos& GetSun() const { return GetDayOf(TDay::Sun); }

  // The earliest (latest) reading time, or the current time while no reading moved the bound.
  TDateTime GetStartOfDay() const;
  TDateTime GetEndOfDay() const;
  int CntOfDay() const;

  int Max = 0;
  int PreMealMax = 0;
  int PostMealMax = 0;
  int OtherMax = 0;
  TItem Hypo;
  TItem Hyper;
  TItem Others;
  int CSCnt = 0;
  float TotalStdDev = 0;
  float PreMealStdDev = 0;
  float PostMealStdDev = 0;
  float OtherStdDev = 0;

 private:
  // The mean of int values lies within int.
  static int Avg(std::int64_t ASum, int ACount) {
    return ASum > 0 && ACount > 0 ? static_cast<int>(ASum / ACount) : 0;
  }
  static TDateTime Largest();
  static TDateTime Smallest();
  // The index in FDays of a date's weekday.
  static std::size_t WeekdayOf(TDateTime ADate);

  int FHypo = 0;
  int FHyper = 0;
  int FMin = NoMinimum;
  int FPreMealMin = NoMinimum;
  int FPostMealMin = NoMinimum;
  int FOtherMin = NoMinimum;
  TDateTime FStartOfDay;
  TDateTime FEndOfDay;
  // What a reading is compared with: the bound's milliseconds, or the time of Clear while unset.
  std::int64_t FStartMs = 0;
  std::int64_t FEndMs = 0;
  // The day [FDayFrom, FDayTo) of the last reading, in milliseconds, and its index in FDays.
  std::int64_t FDayFrom = 0;
  std::int64_t FDayTo = 0;
  std::size_t FWeekday = 0;
  std::vector<float> FTotalSdtDev;
  std::vector<float> FPreStdDev;
  std::vector<float> FPostStdDev;
  std::vector<float> FOtherStdDev;
  std::array<TDayInfos, 7> FDays;  // Monday first
};
