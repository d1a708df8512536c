/*
 * Handles points in time held as a day-number double and converts them through one integer
 * millisecond line. ToMilliseconds and FromMilliseconds map between the two. Encoding goes through
 * civil-day arithmetic, decoding goes through QDate from the 1899-12-30 epoch, and comparisons use
 * the millisecond values. Now reads a replaceable clock under a mutex, and TFixedClock installs
 * one for its lifetime.
 */
#include "foundation/DateTime.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <mutex>

#include "foundation/Exceptions.h"

namespace {

const QDate& Epoch() {
  static const QDate epoch(1899, 12, 30);
  return epoch;
}

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

// Days since 1970-01-01 in the proleptic Gregorian calendar, as QDate counts them: computed,
// because every stored reading's date is encoded through here when a user's readings load.
constexpr std::int64_t DaysFromCivil(int AYear, int AMonth, int ADay) {
  // The year is counted from March, so the leap day falls at its end. For 1970-01-01: year 1969,
  // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080 − 719468 = 0.
  const int year = AYear - (AMonth <= 2 ? 1 : 0);
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (AMonth > 2 ? AMonth - 3 : AMonth + 9) + 2) / 5 + ADay - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097LL + dayOfEra - 719468;
}

constexpr int DaysInMonth(int AYear, int AMonth) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
  return AMonth == 2 && leap ? 29 : days[AMonth - 1];
}

// Works out to −25569, the days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t EpochDay = DaysFromCivil(1899, 12, 30);

std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
  std::int64_t q = A / B;
  // Rounds toward minus infinity where C++ division truncates: FloorDiv(−1, MSecsPerDay) is −1,
  // not 0, so a millisecond before day 0 belongs to day −1.
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}

}  // namespace

TDateTime TDateTime::Now() {
  {
    std::lock_guard guard(ClockLock());
    // The installed clock runs with the non-recursive lock held, so it must not call Now or
    // SetClock itself.
    if (Clock()) return Clock()();
  }
  return FromQDateTime(QDateTime::currentDateTime());
}

void TDateTime::SetClock(std::function<TDateTime()> AClock) {
  std::lock_guard guard(ClockLock());
  Clock() = std::move(AClock);
}

bool TDateTime::TryEncode(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec,
                          TDateTime& AResult) {
  // The month is range-checked before DaysInMonth indexes its table with it; seconds stop at 59.
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonth(AYear, AMonth))
    return false;
  if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMSec < 0 ||
      AMSec > 999)
    return false;
  const std::int64_t day = DaysFromCivil(AYear, AMonth, ADay) - EpochDay;
  const std::int64_t msOfDay = ((AHour * 60LL + AMin) * 60LL + ASec) * 1000LL + AMSec;
  AResult = FromMilliseconds(day * MSecsPerDay + msOfDay);
  return true;
}

TDateTime TDateTime::Encode(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec,
                            int AMSec) {
  TDateTime result;
  if (!TryEncode(AYear, AMonth, ADay, AHour, AMin, ASec, AMSec, result))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return result;
}

// Every comparison and sort of readings runs through here, so it stays free of library calls:
// the casts truncate as std::trunc does, and the fraction's milliseconds, never negative, round
// half up exactly as std::llround would (the difference to the truncated value is exact).
std::int64_t TDateTime::ToMilliseconds() const {
  const auto day = static_cast<std::int64_t>(FValue);
  const double fraction = std::fabs(FValue - static_cast<double>(day)) * MSecsPerDay;
  auto ms = static_cast<std::int64_t>(fraction);
  if (fraction - static_cast<double>(ms) >= 0.5) ++ms;
  // For −1.25: day −1, and fraction 0.25 gives 21600000, so −86400000 + 21600000 = −64800000.
  return day * MSecsPerDay + ms;
}

TDateTime TDateTime::FromMilliseconds(std::int64_t AMilliseconds) {
  const std::int64_t day = FloorDiv(AMilliseconds, MSecsPerDay);
  const std::int64_t ms = AMilliseconds - day * MSecsPerDay;
  const double fraction = static_cast<double>(ms) / MSecsPerDay;
  // Reverses ToMilliseconds: −64800000 floors to day −1 with 21600000 ms left, fraction 0.25, and
  // −1 − 0.25 gives −1.25 again.
  return TDateTime(day >= 0 ? day + fraction : day - fraction);
}

void TDateTime::Decode(int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec,
                       int& AMSec) const {
  const std::int64_t total = ToMilliseconds();
  const std::int64_t day = FloorDiv(total, MSecsPerDay);
  std::int64_t ms = total - day * MSecsPerDay;
  // After the floored split ms runs from 0 to MSecsPerDay − 1, so the remainders below give a time
  // from 00:00:00.000 to 23:59:59.999.
  const QDate date = Epoch().addDays(day);
  AYear = date.year();
  AMonth = date.month();
  ADay = date.day();
  AMSec = static_cast<int>(ms % 1000);
  ms /= 1000;
  ASec = static_cast<int>(ms % 60);
  ms /= 60;
  AMin = static_cast<int>(ms % 60);
  AHour = static_cast<int>(ms / 60);
}

int TDateTime::Year() const {
  int y, m, d, h, n, s, z;
  Decode(y, m, d, h, n, s, z);
  return y;
}

int TDateTime::Month() const {
  int y, m, d, h, n, s, z;
  Decode(y, m, d, h, n, s, z);
  return m;
}

int TDateTime::Day() const {
  int y, m, d, h, n, s, z;
  Decode(y, m, d, h, n, s, z);
  return d;
}

int TDateTime::DayOfWeek() const {
  const std::int64_t day = FloorDiv(ToMilliseconds(), MSecsPerDay);
  // Day 0 (1899-12-30) was a Saturday.
  return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

std::int64_t TDateTime::DayStartOf(std::int64_t AMilliseconds) {
  return FloorDiv(AMilliseconds, MSecsPerDay) * MSecsPerDay;
}

TDateTime TDateTime::DateOf() const {
  return FromMilliseconds(DayStartOf(ToMilliseconds()));
}

TDateTime TDateTime::TimeOf() const {
  const std::int64_t total = ToMilliseconds();
  return FromMilliseconds(total - DayStartOf(total));
}

TDateTime TDateTime::EndOfDay() const {
  return FromMilliseconds(DateOf().ToMilliseconds() + MSecsPerDay - 1);
}

TDateTime TDateTime::AddDays(double ADays) const {
  // Rounded to whole milliseconds first: 0.5 days adds exactly 43200000.
  return AddMilliseconds(std::llround(ADays * MSecsPerDay));
}

TDateTime TDateTime::AddMilliseconds(std::int64_t AMilliseconds) const {
  return FromMilliseconds(ToMilliseconds() + AMilliseconds);
}

QDateTime TDateTime::ToQDateTime() const {
  int y, m, d, h, n, s, z;
  Decode(y, m, d, h, n, s, z);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime TDateTime::FromQDateTime(const QDateTime& AValue) {
  const QDate date = AValue.date();
  const QTime time = AValue.time();
  // Takes the date and wall-clock time as the value shows them in its own time spec.
  return FromMilliseconds(Epoch().daysTo(date) * MSecsPerDay + time.msecsSinceStartOfDay());
}

TFixedClock::TFixedClock(TDateTime ANow) : FNow(ANow.Value()) {
  // The clock reads the atomic FNow, so Set takes effect on the next Now from any thread. The
  // object must outlive every Now call made while it is installed.
  TDateTime::SetClock([this] { return TDateTime(FNow.load()); });
}

TFixedClock::~TFixedClock() {
  // Restores the system clock, not a clock set earlier, so two TFixedClock objects must not
  // overlap.
  TDateTime::SetClock({});
}
