#include "viewmodel/PageList.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Whole 24-hour periods between two moments, whatever their order.
std::int64_t DaysBetween(TDateTime A, TDateTime B) {
  return std::llabs(A.ToMilliseconds() - B.ToMilliseconds()) / TDateTime::MSecsPerDay;
}

}  // namespace

void TPageList::SetCapacity(int AValue) {
  FBuffer.clear();
  FBuffer.reserve(static_cast<std::size_t>(std::max(AValue, 0)));
}

void TPageList::SetDaysCount(int AValue) {
  if (AValue == FPagePeriod) return;
  FPagePeriod = AValue;
  if (const auto callback = OnChange) callback();
}

void TPageList::SetIndex(int AValue) {
  if (AValue == FIndex) return;
  FIndex = AValue;
  if (const auto callback = OnChange) callback();
}

void TPageList::First() {
  if (FIndex > 0) SetIndex(0);
}

void TPageList::Prior() {
  if (FIndex > 0) SetIndex(FIndex - 1);
}

void TPageList::Next() {
  if (FIndex < Count() - 1) SetIndex(FIndex + 1);
}

void TPageList::Last() {
  if (Count() - 1 >= FIndex) SetIndex(Count() - 1);
}

void TPageList::Clear() {
  FList.clear();
  FMaxValues.clear();
}

// One pass from the newest reading back: a reading joins the page of the newer readings while
// its day lies within N - 1 days of that page's newest reading; otherwise it opens the next
// older page. For readings in ascending order this is the least number of N-day windows.
void TPageList::Clac() {
  Clear();
  FIndex = 0;
  if (FBuffer.empty()) return;
  std::vector<TPage> pages;
  std::vector<double> maxValues;
  const std::int64_t span = std::max(FPagePeriod, 1) - 1;
  for (auto it = FBuffer.rbegin(); it != FBuffer.rend(); ++it) {
    if (pages.empty() || DaysBetween(it->Date.DateOf(), pages.back().front().Date) > span) {
      pages.emplace_back();
      maxValues.push_back(0);
    }
    pages.back().push_back(*it);
    maxValues.back() = std::max(maxValues.back(), it->Value);
  }
  // Built newest first; page 0 is the oldest.
  FList.assign(std::make_move_iterator(pages.rbegin()), std::make_move_iterator(pages.rend()));
  FMaxValues.assign(maxValues.rbegin(), maxValues.rend());
}
