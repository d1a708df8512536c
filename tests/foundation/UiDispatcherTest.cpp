/*
 * Tests for the dispatchers that run a worker thread's call on the UI thread. Synchronize blocks
 * the worker until the call has run and returns whether it ran, and RunPending runs the queued
 * calls on the pumping thread. Cancel releases waiting workers and refuses calls until Reset. The
 * test dispatcher is pumped by hand and the Qt one through the event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <future>
#include <thread>

#include "foundation/Exceptions.h"
#include "foundation/UiDispatcher.h"

namespace {

// Pumps the dispatcher until the condition holds; bounded so a fault fails instead of hanging.
template <typename F>
bool PumpUntil(TQueuedUiDispatcher& ADispatcher, F ACondition) {
  // Up to 200000 rounds, each with a yield, bound the wait, so a call that never arrives fails the
  // test instead of hanging it.
  for (int i = 0; i < 200000; ++i) {
    ADispatcher.RunPending();
    if (ACondition()) return true;
    std::this_thread::yield();
  }
  return false;
}

TEST(UiDispatcherTest, CallRunsOnThePumpingThreadAndWorkerWaitsForIt) {
  TTestUiDispatcher dispatcher;
  const auto ui = std::this_thread::get_id();
  std::thread::id ranOn;
  auto worker = std::async(std::launch::async, [&] {
    // The lambda runs on whichever thread calls RunPending, so ranOn must equal the test's own
    // thread.
    return dispatcher.Synchronize([&] { ranOn = std::this_thread::get_id(); });
  });
  ASSERT_TRUE(PumpUntil(dispatcher, [&] {
    return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }));
  EXPECT_TRUE(worker.get());
  EXPECT_EQ(ranOn, ui);
}

TEST(UiDispatcherTest, ExceptionReachesTheWorker) {
  TTestUiDispatcher dispatcher;
  auto worker = std::async(std::launch::async,
                           [&] { return dispatcher.Synchronize([] { throw Exception("bad"); }); });
  ASSERT_TRUE(PumpUntil(dispatcher, [&] {
    return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }));
  // The exception thrown by the call on the UI thread is carried back and rethrown by Synchronize
  // in the worker.
  EXPECT_THROW(worker.get(), Exception);
}

TEST(UiDispatcherTest, CancelReleasesAWaitingWorkerAndRefusesLaterCalls) {
  TTestUiDispatcher dispatcher;
  std::atomic<bool> ran = false;
  std::promise<void> entered;
  auto worker = std::async(std::launch::async, [&] {
    entered.set_value();
    return dispatcher.Synchronize([&] { ran = true; });
  });
  // The worker may be waiting in Synchronize or not yet inside it when Cancel runs; either way
  // Synchronize must return false without running the call.
  entered.get_future().wait();
  // Nobody pumps: the UI thread is busy stopping the worker, as at shut-down.
  dispatcher.Cancel();
  EXPECT_FALSE(worker.get());
  // After Cancel nothing is left queued: RunPending reports no call run.
  EXPECT_EQ(dispatcher.RunPending(), 0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(std::async(std::launch::async, [&] { return dispatcher.Synchronize([] {}); }).get());
  // Reset lifts the refusal, so the next call is queued and run again.
  dispatcher.Reset();
  auto again =
      std::async(std::launch::async, [&] { return dispatcher.Synchronize([&] { ran = true; }); });
  ASSERT_TRUE(PumpUntil(dispatcher, [&] { return ran.load(); }));
  EXPECT_TRUE(again.get());
}

TEST(UiDispatcherTest, QtDispatcherRunsCallsInTheEventLoop) {
  TQtUiDispatcher dispatcher;
  int value = 0;
  auto worker =
      std::async(std::launch::async, [&] { return dispatcher.Synchronize([&] { value = 7; }); });
  // No RunPending here: processing events on this thread runs the queued call.
  for (int i = 0;
       i < 200000 && worker.wait_for(std::chrono::seconds(0)) != std::future_status::ready; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(worker.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(worker.get());
  EXPECT_EQ(value, 7);
}

TEST(UiDispatcherTest, CallFromTheUiThreadRunsAtOnce) {
  TTestUiDispatcher dispatcher;
  int value = 0;
  // Called from the UI thread itself, Synchronize runs the call at once, since no other thread
  // would pump for it.
  EXPECT_TRUE(dispatcher.Synchronize([&] { value = 1; }));
  EXPECT_EQ(value, 1);
}

}  // namespace
