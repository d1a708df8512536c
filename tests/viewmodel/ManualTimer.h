#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "viewmodel/CloseTimer.h"

namespace tk_test {

// A close timer that elapses only when the test says so.
class TManualTimer : public ICloseTimer {
 public:
  // The timer for a view model to own, and a handle on it for the test.
  static std::unique_ptr<ICloseTimer> Create(TManualTimer*& AHandle) {
    auto timer = std::make_unique<TManualTimer>();
    AHandle = timer.get();
    return timer;
  }

  void Start(std::function<void()> AOnTimer) override {
    FOnTimer = std::move(AOnTimer);
    ++Starts;
  }
  void Stop() override { FOnTimer = nullptr; }
  bool Active() const override { return static_cast<bool>(FOnTimer); }

  // Elapses, when running.
  void Fire() {
    const auto onTimer = std::exchange(FOnTimer, nullptr);
    if (onTimer) onTimer();
  }

  int Starts = 0;

 private:
  std::function<void()> FOnTimer;
};

}  // namespace tk_test
