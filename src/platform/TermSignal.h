#pragma once

#include <signal.h>

#include <QSocketNotifier>
#include <functional>
#include <memory>

// Turns SIGTERM and SIGINT into a call on the thread that created it, once its event loop runs,
// so that a program asked to end goes through its normal shut-down. One exists at a time; the
// previous handlers come back when it is destroyed.
class TTermSignal {
 public:
  explicit TTermSignal(std::function<void()> AOnSignal);
  ~TTermSignal();
  TTermSignal(const TTermSignal&) = delete;
  TTermSignal& operator=(const TTermSignal&) = delete;

 private:
  void Received();

  std::function<void()> FOnSignal;
  std::unique_ptr<QSocketNotifier> FNotifier;
  struct sigaction FPreviousTerm {};
  struct sigaction FPreviousInt {};
};
