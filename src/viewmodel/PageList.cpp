#include "viewmodel/PageList.h"

#include <algorithm>

void TPageList::SetCapacity(int AValue) {
  FBuffer.clear();
  Clear();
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

TPageList::TPage TPageList::Items(int AIndex) const {
  const TRun& run = FList.at(static_cast<std::size_t>(AIndex));
  return TPage(std::span<const TPageItem>(FBuffer).subspan(run.First, run.Count));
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
// its day lies within N - 1 days (whole 24-hour periods, either way) of that page's newest
// reading; otherwise it opens the next older page. For readings in ascending order this is the
// least number of N-day windows. The days that join a page are a run of whole days, so each page
// turns them into bounds on the readings' milliseconds once.
void TPageList::Clac() {
  Clear();
  FIndex = 0;
  if (FBuffer.empty()) return;
  std::vector<TRun> runs;
  std::vector<double> maxValues;
  const std::int64_t window =
      static_cast<std::int64_t>(std::max(FPagePeriod, 1)) * TDateTime::MSecsPerDay;
  // The page being filled takes the moments in [from, to).
  std::int64_t from = 0;
  std::int64_t to = 0;
  for (std::size_t i = FBuffer.size(); i-- > 0;) {
    const TPageItem& item = FBuffer[i];
    const std::int64_t moment = item.Date.ToMilliseconds();
    if (runs.empty() || moment < from || moment >= to) {
      runs.push_back(TRun{i, 0});
      maxValues.push_back(0);
      // Older days join while newest - day < window, newer ones while day - newest < window.
      from = TDateTime::DayStartOf(moment - window) + TDateTime::MSecsPerDay;
      to = TDateTime::DayStartOf(moment + window - 1) + TDateTime::MSecsPerDay;
    }
    runs.back().First = i;
    ++runs.back().Count;
    maxValues.back() = std::max(maxValues.back(), item.Value);
  }
  // Built newest first; page 0 is the oldest.
  FList.assign(runs.rbegin(), runs.rend());
  FMaxValues.assign(maxValues.rbegin(), maxValues.rend());
}
