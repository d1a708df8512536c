#include <gtest/gtest.h>

#include <signal.h>

#include "foundation/Exceptions.h"
#include "platform/TermSignal.h"
#include "platform/TestWait.h"

namespace {

TEST(TermSignalTest, EndSignalsReachTheEventLoopAndTheOldHandlersComeBack) {
  struct sigaction before {};
  ::sigaction(SIGTERM, nullptr, &before);
  {
    int calls = 0;
    TTermSignal endSignal([&calls] { ++calls; });
    EXPECT_THROW(TTermSignal second([] {}), Exception);

    ::raise(SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return calls == 1; }));
    ::raise(SIGINT);
    EXPECT_TRUE(WaitUntil([&] { return calls == 2; }));
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
