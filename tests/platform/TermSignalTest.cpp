#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A copy that is asked to end while it is busy (here: never reaching an event loop) still ends
// within its deadline, by the exit code it was given, and not by the signal.
TEST(TermSignalTest, AProcessAskedToEndEndsByItsDeadlineWhateverItDoes) {
  const struct {
    int Signal;
    int ExitCode;
  } cases[] = {{SIGTERM, 0}, {SIGINT, 0}, {SIGTERM, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Signal);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TTermSignal endSignal([] {}, 1);
      if (c.ExitCode != 0) TTermSignal::SetForcedExitCode(c.ExitCode);
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(99);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, c.Signal), 0);
    int status = 0;
    // Far beyond its one-second deadline, even on a busy machine: a copy that never ends fails
    // here instead of holding the suite.
    if (!WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the process asked to end was still running 30 s later";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
  }
}

}  // namespace
