/*
 * Checks how TIntervalCounter splits an inclusive index range into chunks of a set size, each with
 * a start index, end index and record count. SetInterval must be called before Init, and the chunk
 * counts must add up to GetRange.
 */
#include <gtest/gtest.h>

#include "device/nfc/IntervalCounter.h"

namespace {

// One plan: chunk size, inclusive range, and the expected (start, end) of each chunk.
struct TPlanCase {
  int Interval;
  int Begin;
  int End;
  std::vector<std::pair<int, int>> Intervals;
};

class KestrelIntervalCounterTest : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(KestrelIntervalCounterTest, SplitsTheRecordsIntoIntervals) {
  TIntervalCounter counter;
  counter.SetInterval(GetParam().Interval);
  counter.Init(GetParam().Begin, GetParam().End);
  std::vector<std::pair<int, int>> intervals;
  int records = 0;
  for (int i = 0; i < counter.GetCount(); ++i) {
    intervals.emplace_back(counter.GetStrIdx(i), counter.GetEndIdx(i));
    // Adds up the chunk sizes so the total can be checked against the whole range.
    records += counter.GetIntervalRange(i);
  }
  EXPECT_EQ(intervals, GetParam().Intervals);
  EXPECT_EQ(records, counter.GetRange());
}

INSTANTIATE_TEST_SUITE_P(Plans, KestrelIntervalCounterTest,
                         ::testing::Values(TPlanCase{24, 1, 50, {{1, 24}, {25, 48}, {49, 50}}},
                                           TPlanCase{6, 1, 6, {{1, 6}}},
                                           TPlanCase{6, 1, 1, {{1, 1}}},
                                           TPlanCase{6, 1, 13, {{1, 6}, {7, 12}, {13, 13}}},
                                           TPlanCase{24, 5, 5, {{5, 5}}}));

TEST(KestrelIntervalCounterTest, FourHundredRecordsOfASIC4310Tag) {
  TIntervalCounter counter;
  counter.SetInterval(6);
  counter.Init(1, 400);
  // 400 records in chunks of 6 make 66 full chunks plus one of 4, so 67 in all; the last starts at
  // 66 × 6 + 1 = 397.
  EXPECT_EQ(counter.GetCount(), 67);
  EXPECT_EQ(counter.GetIntervalRange(65), 6);
  EXPECT_EQ(counter.GetStrIdx(66), 397);
  EXPECT_EQ(counter.GetIntervalRange(66), 4);
}

TEST(KestrelIntervalCounterTest, RefusesEmptyOrReversedRanges) {
  TIntervalCounter counter;
  // Init before any interval is set throws the zero-interval error.
  EXPECT_THROW(counter.Init(1, 10), EIntervalAssignedByZero);
  EXPECT_THROW(counter.SetInterval(0), EIntervalAssignedByZero);
  EXPECT_THROW(counter.SetInterval(-6), EIntervalAssignedByNegative);
  counter.SetInterval(6);
  EXPECT_THROW(counter.Init(1, 0), ERangeParamsAssignedByZero);
  EXPECT_THROW(counter.Init(-1, 4), ERangeParamsAssignedByNegative);
  try {
    counter.Init(5, 4);
    ADD_FAILURE();
  } catch (const ERangeParamsOutOfRange& E) {
    EXPECT_EQ(E.Message(), "AEnd parameter is always greater then or equal to ABegin parameter");
  }
  counter.Init(1, 6);
  // Init(1, 6) makes a single chunk, so index 1 is out of range.
  EXPECT_THROW(counter.GetStrIdx(1), EArgumentOutOfRangeException);
}

}  // namespace
