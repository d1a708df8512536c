/*
 * Checks TPageList, which groups dated readings into pages that each span a fixed number of
 * calendar days, counted back from the newest reading's day. Readings are added with an index, a
 * moment and a value, and Clac builds the pages. Count, Items, Index and MaxValue then read the
 * result. First, Prior, Next and Last move the current page, and OnChange counts both moves and
 * changes of the page length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "viewmodel/PageList.h"

namespace {

struct TAt {
  int Day;
  int Hour;
  int Minute;
};

// Builds a moment as a day offset from 2021-03-01 plus the hour and minute in milliseconds. For
// example, {1, 12, 0} is 2021-03-02 12:00, and negative offsets reach back before 1899-12-30.
TDateTime Moment(const TAt& AAt) {
  return TDateTime::Encode(2021, 3, 1)
      .AddDays(AAt.Day)
      .AddMilliseconds((AAt.Hour * 60 + AAt.Minute) * 60'000LL);
}

// The readings' indexes page by page, oldest page first, each page newest first.
std::vector<std::vector<int>> Pages(const TPageList& AList) {
  // Each page keeps only the reading indexes, so a case can state its expected pages as plain
  // numbers.
  std::vector<std::vector<int>> pages;
  for (int p = 0; p < AList.Count(); ++p) {
    pages.emplace_back();
    for (const TPageItem& item : AList.Items(p)) pages.back().push_back(item.Index);
  }
  return pages;
}

TEST(PageListTest, CutsTheReadingsIntoPagesOfNDaysEndingOnTheNewestDay) {
  struct TCase {
    const char* Name;
    int Days;
    std::vector<TAt> Readings;
    std::vector<std::vector<int>> Pages;
  };
  // Pages end on the newest day. With 14 days over days 1, 2, 15 and 16, the last page covers days
  // 3 to 16 and holds 15 and 16, and the earlier page holds 1 and 2. Listed newest first, that
  // gives {1, 0} and {3, 2}. Likewise, with 7 days ending on day 7, a reading at 23:59 of day 0
  // falls on an earlier page even though it is minutes away.
  const TCase cases[] = {
      {"14 days over days 1, 2, 15, 16",
       14,
       {{1, 12, 0}, {2, 12, 0}, {15, 12, 0}, {16, 12, 0}},
       {{1, 0}, {3, 2}}},
      {"7 days over days 0, 6, 7, 13",
       7,
       {{0, 12, 0}, {6, 12, 0}, {7, 12, 0}, {13, 12, 0}},
       {{1, 0}, {3, 2}}},
      {"one day shares a page", 1, {{4, 0, 0}, {4, 8, 30}, {4, 23, 59}}, {{2, 1, 0}}},
      {"23:59 of day 0 and 00:01 of day 7 part", 7, {{0, 23, 59}, {7, 0, 1}}, {{0}, {1}}},
      {"00:01 of day 1 and 23:59 of day 7 share", 7, {{1, 0, 1}, {7, 23, 59}}, {{1, 0}}},
      // Day -44256 is 1899-12-30, where the stored day numbers change sign.
      {"days before 1899-12-30 part alike", 7, {{-44262, 23, 59}, {-44255, 0, 1}}, {{0}, {1}}},
      {"days before 1899-12-30 share alike", 7, {{-44261, 0, 1}, {-44255, 23, 59}}, {{1, 0}}},
      {"a gap of many pages leaves no empty page", 7, {{0, 9, 0}, {100, 9, 0}}, {{0}, {1}}},
      {"one reading", 90, {{5, 5, 5}}, {{0}}},
      {"no reading", 7, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageList list;
    list.SetDaysCount(c.Days);
    // The capacity is set before any Add, and Clac runs only after the last Add, so pages are
    // built once from the full set.
    list.SetCapacity(static_cast<int>(c.Readings.size()));
    for (std::size_t i = 0; i < c.Readings.size(); ++i)
      list.Add(TPageItem::Create(static_cast<int>(i), Moment(c.Readings[i]), 0));
    list.Clac();
    EXPECT_EQ(Pages(list), c.Pages);
    // After Clac the current page is page 0.
    EXPECT_EQ(list.Index(), 0);
  }
}

TEST(PageListTest, KeepsEachPagesHighestValueAndMovesOnlyWithinThePages) {
  TPageList list;
  list.SetDaysCount(7);
  const double values[] = {120, 250, 80, 95};
  const TAt at[] = {{0, 8, 0}, {1, 8, 0}, {20, 8, 0}, {21, 8, 0}};
  // Days 0 and 1 form the first page, with a highest value of 250. Days 20 and 21 form the second
  // page, with 95.
  for (int i = 0; i < 4; ++i) list.Add(TPageItem::Create(i, Moment(at[i]), values[i]));
  list.Clac();
  int changes = 0;
  list.OnChange = [&] { ++changes; };

  ASSERT_EQ(list.Count(), 2);
  EXPECT_DOUBLE_EQ(list.MaxValue(), 250);
  list.Last();
  EXPECT_EQ(list.Index(), 1);
  EXPECT_DOUBLE_EQ(list.MaxValue(), 95);
  // Next and Last on the last page, and then Prior and First on the first, do not move. Only the
  // Last from page 0 and the first Prior count, which gives 2.
  list.Next();
  list.Last();
  EXPECT_EQ(changes, 1);
  list.Prior();
  list.Prior();
  list.First();
  EXPECT_EQ(list.Index(), 0);
  EXPECT_EQ(changes, 2);

  // A new length is announced once; the same length again is quiet.
  list.SetDaysCount(30);
  list.SetDaysCount(30);
  EXPECT_EQ(changes, 3);
  list.Clac();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_DOUBLE_EQ(list.MaxValue(), 250);
}

}  // namespace
