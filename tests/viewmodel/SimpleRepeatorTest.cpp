/*
 * Checks TSimpleRepeator over THcpSequence steps: a plan of unique items with a cursor that moves
 * only onto positions that exist. Requests for a missing item or an out-of-range index leave the
 * cursor where it is.
 */
#include <gtest/gtest.h>

#include "viewmodel/HcpSequence.h"
#include "viewmodel/SimpleRepeator.h"

namespace {

using S = THcpSequence;

TEST(SimpleRepeatorTest, CursorMovesOnlyOntoItemsThatExist) {
  TSimpleRepeator<S> plan;
  plan.Init({S::hsNone, S::hsReadDvcInfo, S::hsReadMeasure});
  EXPECT_EQ(plan.Current(), S::hsNone);

  plan.SetPosBy(S::hsWriteDate);  // not in the plan
  EXPECT_EQ(plan.Current(), S::hsNone);
  EXPECT_FALSE(plan.TryPosBy(S::hsWriteID));
  EXPECT_TRUE(plan.TryPosBy(S::hsReadDvcInfo));
  EXPECT_EQ(plan.PosByIdx(), 1);

  plan.SetPosByIdx(3);  // equal to Count
  EXPECT_EQ(plan.PosByIdx(), 1);
  EXPECT_FALSE(plan.Eof());
  EXPECT_EQ(plan.Next(), S::hsReadMeasure);
  EXPECT_TRUE(plan.Eof());
  EXPECT_EQ(plan.Next(), S::hsReadMeasure);  // never past the last item
}

TEST(SimpleRepeatorTest, AddKeepsItemsUniqueAndReportsCountMinusOne) {
  TSimpleRepeator<S> plan;
  plan.Init({S::hsNone, S::hsReadDvcInfo, S::hsReadMeasure});
  plan.SetPosBy(S::hsReadDvcInfo);
  // Add answers Count minus one both when the item is already there (2) and after appending it
  // (3).
  EXPECT_EQ(plan.Add(S::hsNone), 2);  // present: nothing changes
  EXPECT_EQ(plan.Count(), 3);
  EXPECT_EQ(plan.Current(), S::hsReadDvcInfo);
  EXPECT_EQ(plan.Add(S::hsWriteDate), 3);
  // Remove answers the removed item's index, or -1 when the item is absent.
  EXPECT_EQ(plan.Remove(S::hsNone), 0);
  EXPECT_EQ(plan.Remove(S::hsNone), -1);
  EXPECT_EQ(plan.PosByIdx(), 1);  // the cursor is not adjusted
  // Removing index 0 shifted the items down, so cursor index 1 now holds hsReadMeasure.
  EXPECT_EQ(HcpSequenceToStr(plan.Current()), "hsReadMeasure");
}

}  // namespace
