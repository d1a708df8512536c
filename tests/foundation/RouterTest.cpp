/*
 * Checks TRouter, which dispatches keyed notifications to subscribed procedures and keyed requests
 * to a single registered function, passing data through one shared value slot. Notify runs
 * before-procedures first, then subscribers in subscription order, and reaches subscribers added
 * during the dispatch. Excute runs any guard and the request and ANDs their results, clearing a
 * payload it was given once it returns. GetValue reads the slot by type, reads zero when the slot
 * is empty, and throws EInvalidCast on a type mismatch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "foundation/Types.h"

namespace {

class RouterTest : public ::testing::Test {
 protected:
  TRouter FRouter;
  std::vector<QString> FCalls;

  // Each call builds a new TProc, so only reusing the returned object counts as a duplicate.
  TProc Recorder(const QString& AName) {
    return MakeProc([this, AName] { FCalls.push_back(AName); });
  }
};

TEST_F(RouterTest, SubscribersRunInSubscriptionOrderAndDuplicatesAreKeptOnce) {
  const TProc first = Recorder("first");
  FRouter.On(RouterKey::enUserSelect, first);
  FRouter.On(RouterKey::enUserSelect, Recorder("second"));
  // The same proc again is ignored, so first runs once for this key.
  FRouter.On(RouterKey::enUserSelect, first);
  FRouter.On({QString(RouterKey::enUserAssigned), QString(RouterKey::enUserUpdated)}, first);

  FRouter.Notify(RouterKey::enUserSelect);
  FRouter.Notify(RouterKey::enUserUpdated);
  FRouter.Notify(RouterKey::enUserAssigned);
  FRouter.Notify(RouterKey::enDeviceChange);  // nobody listens

  // enUserSelect gives first and second, enUserUpdated and enUserAssigned give first each, and
  // enDeviceChange gives nothing.
  EXPECT_EQ(FCalls, (std::vector<QString>{"first", "second", "first", "first"}));
}

TEST_F(RouterTest, BeforeProceduresRunFirstAndRemovedHandlersNoLonger) {
  const TProc later = Recorder("later");
  FRouter.On(RouterKey::enUserDelted, later);
  FRouter.OnBefore(RouterKey::enUserDelted, Recorder("before"));
  FRouter.Notify(RouterKey::enUserDelted);
  // Removing by key and proc drops only that subscriber; the before-procedure still runs.
  FRouter.RemoveHandler(RouterKey::enUserDelted, later);
  FRouter.Notify(RouterKey::enUserDelted);
  EXPECT_EQ(FCalls, (std::vector<QString>{"before", "later", "before"}));
}

TEST_F(RouterTest, HandlerSubscribedDuringDispatchIsReachedInTheSameDispatch) {
  // Many subscriptions from inside the walk make the list reallocate under it.
  FRouter.On(RouterKey::enPreferencesChanged, MakeProc([this] {
               FCalls.push_back("outer");
               for (int i = 0; i < 64; ++i)
                 FRouter.On(RouterKey::enPreferencesChanged, MakeProc([] {}));
               // Subscribed after 64 others, late must still run in this same dispatch.
               FRouter.On(RouterKey::enPreferencesChanged, Recorder("late"));
             }));
  FRouter.Notify(RouterKey::enPreferencesChanged);
  EXPECT_EQ(FCalls, (std::vector<QString>{"outer", "late"}));
}

TEST_F(RouterTest, NestedPayloadReplacesTheSlotForLaterSubscribers) {
  std::vector<int> seen;
  FRouter.On(RouterKey::enUserAssigned, MakeProc([&] {
               seen.push_back(FRouter.GetValue<int>());
               // The nested payload 7 replaces 3 in the slot, so the second subscriber reads 7.
               FRouter.Notify<int>(RouterKey::enUserUpdated, 7);
             }));
  FRouter.On(RouterKey::enUserAssigned, MakeProc([&] { seen.push_back(FRouter.GetValue<int>()); }));
  FRouter.Notify<int>(RouterKey::enUserAssigned, 3);
  EXPECT_EQ(seen, (std::vector<int>{3, 7}));

  // A notification without payload leaves the slot as it was.
  FRouter.On(RouterKey::enGlucoseTimeLineDraw,
             MakeProc([&] { seen.push_back(FRouter.GetValue<int>()); }));
  FRouter.Notify(RouterKey::enGlucoseTimeLineDraw);
  EXPECT_EQ(seen.back(), 7);
}

TEST_F(RouterTest, PayloadOfAnotherTypeRaisesAndEmptySlotReadsZero) {
  // An empty slot reads as a default value: zero, or a TProgressInfo whose Total is false.
  EXPECT_EQ(FRouter.GetValue<int>(), 0);
  EXPECT_FALSE(FRouter.GetValue<TProgressInfo>().Total);
  FRouter.Notify<TPeriod>(RouterKey::enGlucoseChartPeriodChange,
                          TPeriod::Create(TDateTime(1), TDateTime(2)));
  try {
    FRouter.GetValue<int>();
    FAIL() << "no error";
  } catch (const EInvalidCast& e) {
    // The slot holds a TPeriod, so reading it as int throws.
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  EXPECT_TRUE(FRouter.GetValue<TPeriod>().Equal(TPeriod::Create(TDateTime(1), TDateTime(2))));
}

struct TBorrowed {
  int Id = 5;
};

TEST_F(RouterTest, BorrowedObjectPayloadIsGoneAfterItsRequest) {
  TBorrowed* during = nullptr;
  FRouter.On(RouterKey::enUserEditDlgOpen, MakeFunc([&] {
               during = FRouter.GetValue<TBorrowed*>();
               return true;
             }));
  {
    TBorrowed user;
    // The pointer is in the slot only while the handler runs.
    EXPECT_TRUE(FRouter.Excute<TBorrowed*>(RouterKey::enUserEditDlgOpen, &user));
    EXPECT_EQ(during, &user);
  }
  // After the request the slot is cleared, so no pointer to the destroyed object remains.
  EXPECT_EQ(FRouter.GetValue<TBorrowed*>(), nullptr);
}

TEST_F(RouterTest, AnswerHandedBackThroughTheSlotSurvivesTheRequest) {
  FRouter.On(RouterKey::enUserListSelectDlgOpen, [&] {
    // A value the handler sets itself is not cleared when the request returns.
    FRouter.SetValue<int>(42);
    return true;
  });
  ASSERT_TRUE(FRouter.Excute(RouterKey::enUserListSelectDlgOpen));
  EXPECT_EQ(FRouter.GetValue<int>(), 42);
}

TEST_F(RouterTest, RequestAnswersAndDuplicateRegistrationRaises) {
  bool answer = false;
  FRouter.On(RouterKey::enUserEditDlgOpen, [&] { return answer; });
  EXPECT_FALSE(FRouter.Excute(RouterKey::enUserEditDlgOpen));
  answer = true;
  EXPECT_TRUE(FRouter.Excute(RouterKey::enUserEditDlgOpen));

  try {
    FRouter.On(RouterKey::enUserEditDlgOpen, [] { return false; });
    FAIL() << "no error";
  } catch (const ERouterMethodIDAlreadyExists& e) {
    // Only one function per key; the message names the key, and the first registration stays.
    EXPECT_EQ(e.Message(), "[enUserEditDlgOpen]Method ID is already exists");
  }
  EXPECT_TRUE(FRouter.Excute(RouterKey::enUserEditDlgOpen));  // the first function still answers

  // Removing by key alone frees the key for a new function.
  FRouter.RemoveHandler(RouterKey::enUserEditDlgOpen);
  FRouter.On(RouterKey::enUserEditDlgOpen, [] { return false; });
  EXPECT_FALSE(FRouter.Excute(RouterKey::enUserEditDlgOpen));
}

TEST_F(RouterTest, GuardAndRequestBothRunAndAreAnded) {
  int requests = 0;
  FRouter.OnBefore(RouterKey::enHeadFootSettingDlgOpen, [] { return false; });
  FRouter.On(RouterKey::enHeadFootSettingDlgOpen, [&] {
    ++requests;
    return true;
  });
  // The guard's false does not stop the request from running; the result is the AND of both.
  EXPECT_FALSE(FRouter.Excute(RouterKey::enHeadFootSettingDlgOpen));
  EXPECT_EQ(requests, 1);
  // A key with no function returns false.
  EXPECT_FALSE(
      FRouter.Excute(RouterKey::enGlucoseExportDlgOpen));  // unanswered: not a confirmation
}

TEST_F(RouterTest, ExceptionInSubscriberStopsTheDispatchAndKeepsThePayload) {
  FRouter.On(RouterKey::enUserSelect, MakeProc([] { throw Exception("boom"); }));
  FRouter.On(RouterKey::enUserSelect, Recorder("after"));
  // The first subscriber's exception ends the dispatch, so after never runs and the payload 9
  // stays in the slot.
  EXPECT_THROW(FRouter.Notify<int>(RouterKey::enUserSelect, 9), Exception);
  EXPECT_TRUE(FCalls.empty());
  EXPECT_EQ(FRouter.GetValue<int>(), 9);
}

}  // namespace
