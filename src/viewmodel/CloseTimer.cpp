/*
 * Backs the close timer with a single-shot QTimer and keeps the pending callback beside it. Start
 * replaces the callback and restarts the countdown, and Stop cancels both.
 */
#include "viewmodel/CloseTimer.h"

#include <QObject>
#include <QTimer>

namespace {

class TQtCloseTimer : public ICloseTimer {
 public:
  explicit TQtCloseTimer(int AIntervalMs) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(AIntervalMs);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
      // The handler may start the timer again: it runs on its own copy.
      const auto onTimer = std::move(FOnTimer);
      // A moved-from std::function is left in an unspecified state, so it is cleared; a later
      // timeout without a new Start then does nothing.
      FOnTimer = nullptr;
      if (onTimer) onTimer();
    });
  }

  void Start(std::function<void()> AOnTimer) override {
    FOnTimer = std::move(AOnTimer);
    FTimer.start();
  }
  void Stop() override {
    FTimer.stop();
    FOnTimer = nullptr;
  }
  bool Active() const override { return FTimer.isActive(); }

 private:
  QTimer FTimer;
  std::function<void()> FOnTimer;
};

}  // namespace

std::unique_ptr<ICloseTimer> CreateCloseTimer(int AIntervalMs) {
  return std::make_unique<TQtCloseTimer>(AIntervalMs);
}
