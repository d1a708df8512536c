#pragma once

#include <signal.h>

#include <QSocketNotifier>
#include <functional>
#include <memory>

// Turns SIGTERM and SIGINT into a call on the thread that created it, once its event loop runs,
// so that a program asked to end goes through its normal shut-down. One exists at a time; the
// previous handlers come back when it is destroyed.
//
// With AEndWithinSeconds, a process asked to end ends within that time whatever it is doing (a
// start-up that has not reached its event loop yet, a long piece of work, a slow shut-down): the
// one that asked waits only so long before it kills. The forced end exits with the code given to
// SetForcedExitCode, 0 unless set. The handlers then stay until the process is gone, and so does
// a deadline once asked.
class TTermSignal {
 public:
  explicit TTermSignal(std::function<void()> AOnSignal, unsigned AEndWithinSeconds = 0);
  ~TTermSignal();

  static void SetForcedExitCode(int ACode);
  // Holds the end signals back until a TTermSignal is created, which then takes one that came
  // meanwhile: a copy asked to end while it starts ends through it, not by the signal's default.
  static void HoldUntilHandled();
  TTermSignal(const TTermSignal&) = delete;
  TTermSignal& operator=(const TTermSignal&) = delete;

 private:
  void Received();

  std::function<void()> FOnSignal;
  std::unique_ptr<QSocketNotifier> FNotifier;
  struct sigaction FPreviousTerm {};
  struct sigaction FPreviousInt {};
  struct sigaction FPreviousAlarm {};
};
