#pragma once

#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include "foundation/DateTime.h"

// One reading as the date navigator pages it: its index in the host's reading set, its time and
// its value as plotted.
struct TPageItem {
  int Index = 0;
  TDateTime Date;
  double Value = 0;

  static TPageItem Create(int AIndex, TDateTime ADate, double AValue) {
    return TPageItem{AIndex, ADate, AValue};
  }
  TPageItem Duplicate() const { return *this; }
};

// The readings of a set cut into pages of N calendar days. Every page ends on the day of its
// newest reading; the newest page ends on the day of the newest reading of the set. Page 0 is
// the oldest; within a page the items stand newest first. Pages are never empty.
class TPageList {
 public:
  // One page: a run of the buffer's readings seen newest first. It stands on the buffer, not on
  // copies: a set holds tens of thousands of readings and is cut anew on every change.
  class TPage {
   public:
    using const_iterator = std::reverse_iterator<std::span<const TPageItem>::iterator>;

    explicit TPage(std::span<const TPageItem> AOldestFirst) : FItems(AOldestFirst) {}
    const_iterator begin() const { return FItems.rbegin(); }
    const_iterator end() const { return FItems.rend(); }
    // The newest and the oldest item.
    const TPageItem& front() const { return FItems.back(); }
    const TPageItem& back() const { return FItems.front(); }
    std::size_t size() const { return FItems.size(); }
    std::span<const TPageItem> OldestFirst() const { return FItems; }

   private:
    std::span<const TPageItem> FItems;
  };

  // The page lengths the track bar offers, in days.
  static constexpr int PagePeriods[] = {7, 14, 30, 90};

  // Runs when the page length or the current page changes.
  std::function<void()> OnChange;

  // The items must come oldest first.
  void Add(const TPageItem& AItem) { FBuffer.push_back(AItem); }
  // Empties the readings, and so the pages cut from them, and makes room for AValue of them.
  void SetCapacity(int AValue);
  int Capacity() const { return static_cast<int>(FBuffer.size()); }

  int PagePeriod() const { return FPagePeriod; }
  void SetDaysCount(int AValue);
  int Index() const { return FIndex; }
  void SetIndex(int AValue);

  int Count() const { return static_cast<int>(FList.size()); }
  TPage Items(int AIndex) const;
  TPage CurrentItem() const { return Items(FIndex); }
  // The highest value of the current page.
  double MaxValue() const { return FMaxValues.at(static_cast<std::size_t>(FIndex)); }

  void First();
  void Prior();
  void Next();
  void Last();

  // Cuts the readings into pages anew; the oldest page becomes current, without notice.
  void Clac();
  void Clear();

 private:
  // Where a page's readings lie in FBuffer.
  struct TRun {
    std::size_t First;
    std::size_t Count;
  };

  std::vector<TPageItem> FBuffer;
  std::vector<TRun> FList;
  std::vector<double> FMaxValues;
  int FPagePeriod = 14;
  int FIndex = 0;
};
