#pragma once

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(EIntervalCounter, Exception);
TK_DECLARE_EXCEPTION(EIntervalAssignedByZero, EIntervalCounter);
TK_DECLARE_EXCEPTION(EIntervalAssignedByNegative, EIntervalCounter);
TK_DECLARE_EXCEPTION(ERangeParamsAssignedByZero, EIntervalCounter);
TK_DECLARE_EXCEPTION(ERangeParamsAssignedByNegative, EIntervalCounter);
TK_DECLARE_EXCEPTION(ERangeParamsOutOfRange, EIntervalCounter);

// Splits the records FMin to FMax (1-based, inclusive) into intervals of FInterval records, the
// last one taking what is left. Intervals are numbered from 0.
class TIntervalCounter {
 public:
  int GetRange() const { return FMax - FMin + 1; }
  int GetCount() const { return FGetIntervalCnt; }
  int GetStrIdx(int AInterval) const;
  int GetEndIdx(int AInterval) const;
  int GetIntervalRange(int AInterval) const {
    return GetEndIdx(AInterval) - GetStrIdx(AInterval) + 1;
  }
  int GetInterval() const { return FInterval; }
  void SetInterval(int AValue);
  // Set the interval first; raises for a range that is empty, negative or reversed.
  void Init(int ABegin, int AEnd);

 private:
  void CheckInterval(int AInterval) const;

  int FGetIntervalCnt = 0;
  int FInterval = 0;
  int FMin = 0;
  int FMax = 0;
};
