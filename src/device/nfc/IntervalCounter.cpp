/*
 * Computes the first and last record index of each numbered interval from the range and interval
 * size set by Init. Every index query checks the interval number first.
 */
#include "device/nfc/IntervalCounter.h"

#include "foundation/Format.h"

namespace {

const char* const IntervalZero = "AInterval can not assigned by zero";

}  // namespace

int TIntervalCounter::GetStrIdx(int AInterval) const {
  CheckInterval(AInterval);
  // Interval 1 of the range 1..25 with size 10 starts at 1 × 10 + 1 = 11.
  return AInterval * FInterval + FMin;
}

int TIntervalCounter::GetEndIdx(int AInterval) const {
  CheckInterval(AInterval);
  // The last interval ends at FMax, so with 1..25 and size 10 interval 2 covers 21..25 while
  // interval 1 ends at 20.
  return AInterval == FGetIntervalCnt - 1 ? FMax : (AInterval + 1) * FInterval + FMin - 1;
}

void TIntervalCounter::SetInterval(int AValue) {
  if (AValue == 0) throw EIntervalAssignedByZero(QString::fromLatin1(IntervalZero));
  if (AValue < 0)
    throw EIntervalAssignedByNegative(QStringLiteral("AInterval cannot assigned by negative"));
  FInterval = AValue;
}

void TIntervalCounter::Init(int ABegin, int AEnd) {
  if (ABegin == 0 || AEnd == 0)
    throw ERangeParamsAssignedByZero(
        QStringLiteral("ABegin or AEnd params can not assigned by zero"));
  if (ABegin < 0 || AEnd < 0)
    throw ERangeParamsAssignedByNegative(
        QStringLiteral("ABegin or AEnd params can not assigned by negative"));
  if (AEnd < ABegin)
    throw ERangeParamsOutOfRange(
        QStringLiteral("AEnd parameter is always greater then or equal to ABegin parameter"));
  // Without an interval size, the count below would divide by zero.
  if (FInterval == 0) throw EIntervalAssignedByZero(QString::fromLatin1(IntervalZero));
  FMin = ABegin;
  FMax = AEnd;
  // Widened so that range + FInterval - 1 cannot overflow int. The ceiling division gives (25 + 9)
  // / 10 = 3 intervals for 1..25.
  const long long range = static_cast<long long>(AEnd) - ABegin + 1;
  FGetIntervalCnt = static_cast<int>((range + FInterval - 1) / FInterval);
}

void TIntervalCounter::CheckInterval(int AInterval) const {
  // Before Init the count is 0, so every interval number raises.
  if (AInterval < 0 || AInterval >= FGetIntervalCnt)
    throw EArgumentOutOfRangeException(
        Format(QStringLiteral("Interval %d outside 0 to %d"), {AInterval, FGetIntervalCnt - 1}));
}
