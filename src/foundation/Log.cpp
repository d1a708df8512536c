#include "foundation/Log.h"

#include <mutex>

#include "foundation/LogSink.h"

namespace {

std::shared_ptr<ILog> SilentLog() {
  static const std::shared_ptr<ILog> silent = std::make_shared<TLogFile>();
  return silent;
}

std::shared_ptr<ILog>& Current() {
  static std::shared_ptr<ILog> current = SilentLog();
  return current;
}

std::mutex& CurrentLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

ILog& Log() {
  // The logger is installed at start-up and replaced only at shut-down or by tests; the
  // lock keeps a replacement from racing a call made from the NFC worker.
  std::lock_guard guard(CurrentLock());
  return *Current();
}

void SetLog(std::shared_ptr<ILog> ALog) {
  std::lock_guard guard(CurrentLock());
  Current() = ALog ? std::move(ALog) : SilentLog();
}
