#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "foundation/DateTime.h"

class TObject;

// Raw bytes of one meter frame.
using TBytes = std::vector<std::uint8_t>;

// The raw packets of one meter session, in arrival order.
class TBytesList : public std::vector<TBytes> {
 public:
  using std::vector<TBytes>::vector;
  TBytesList Copy() const { return *this; }
};

// A date range: the first and the last day of a period.
struct TPeriod {
  TDateTime Min;
  TDateTime Max;

  static TPeriod Create(TDateTime AMin, TDateTime AMax) { return TPeriod{AMin, AMax}; }
  // Whole days: from the start of Min's day to the last millisecond of Max's day.
  bool Contain(TDateTime AValue) const {
    return Min.DateOf() <= AValue && AValue <= Max.EndOfDay();
  }
  bool Equal(const TPeriod& AValue) const { return Min == AValue.Min && Max == AValue.Max; }
};

// One progress step; Total marks the announcement of the number of steps.
struct TProgressInfo {
  bool Total = false;
  std::int64_t Value = 0;

  static TProgressInfo Create(bool ATotal, std::int64_t AValue) {
    return TProgressInfo{ATotal, AValue};
  }
};

using TProcError = std::function<void(TObject* Sender, int ErCode, const QString& ErMsg)>;
using TProcProgress = std::function<void(bool Total, std::int64_t Value)>;
