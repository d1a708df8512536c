#pragma once

#include <functional>
#include <memory>

// The one-shot timer by which a device dialog closes itself once its work is done. Behind an
// interface so that tests fire it by hand instead of waiting for it.
class ICloseTimer {
 public:
  virtual ~ICloseTimer() = default;
  // (Re)starts the timer; AOnTimer runs once when it elapses, unless Stop comes first.
  virtual void Start(std::function<void()> AOnTimer) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

// How long a finished dialog stays on screen.
inline constexpr int CloseTimerInterval = 1500;

// A timer of the Qt event loop.
std::unique_ptr<ICloseTimer> CreateCloseTimer(int AIntervalMs = CloseTimerInterval);
