#pragma once

#include <QDateTime>
#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>

// A point in time as a day number: whole days since 1899-12-30, the time of day as the fraction.
// Before that day the whole part counts backwards while the fraction still runs forward
// (-1.25 is 1899-12-29 06:00), as every stored value of the program assumes.
class TDateTime {
 public:
  static constexpr std::int64_t MSecsPerDay = 86'400'000;

  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double AValue) : FValue(AValue) {}

  constexpr double Value() const { return FValue; }

  // The current local date and time, from the clock set by SetClock (the system clock by default).
  static TDateTime Now();
  static TDateTime Today() { return Now().DateOf(); }
  // Replaces the clock that Now reads; an empty function restores the system clock.
  static void SetClock(std::function<TDateTime()> AClock);

  static bool TryEncode(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec,
                        TDateTime& AResult);
  // Raises EConvertError on an impossible date or time.
  static TDateTime Encode(int AYear, int AMonth, int ADay, int AHour = 0, int AMin = 0,
                          int ASec = 0, int AMSec = 0);

  void Decode(int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec,
              int& AMSec) const;
  int Year() const;
  int Month() const;
  int Day() const;
  // 1 = Sunday .. 7 = Saturday.
  int DayOfWeek() const;

  TDateTime DateOf() const;
  TDateTime TimeOf() const;
  // The last millisecond of this value's day.
  TDateTime EndOfDay() const;

  // Milliseconds on one continuous time line; two values are the same moment when these agree.
  std::int64_t ToMilliseconds() const;
  static TDateTime FromMilliseconds(std::int64_t AMilliseconds);
  // The first millisecond of the day of a moment given in milliseconds, also before day 0.
  static std::int64_t DayStartOf(std::int64_t AMilliseconds);

  TDateTime AddDays(double ADays) const;
  TDateTime AddMilliseconds(std::int64_t AMilliseconds) const;

  // Local time, as QDateTime sees it.
  QDateTime ToQDateTime() const;
  static TDateTime FromQDateTime(const QDateTime& AValue);

  friend bool operator==(const TDateTime& A, const TDateTime& B) {
    return A.ToMilliseconds() == B.ToMilliseconds();
  }
  friend std::strong_ordering operator<=>(const TDateTime& A, const TDateTime& B) {
    return A.ToMilliseconds() <=> B.ToMilliseconds();
  }

 private:
  double FValue = 0;
};

// Holds the clock at a fixed time for as long as it lives (tests).
class TFixedClock {
 public:
  explicit TFixedClock(TDateTime ANow);
  ~TFixedClock();
  TFixedClock(const TFixedClock&) = delete;
  TFixedClock& operator=(const TFixedClock&) = delete;
  void Set(TDateTime ANow) { FNow = ANow.Value(); }

 private:
  std::atomic<double> FNow;
};
