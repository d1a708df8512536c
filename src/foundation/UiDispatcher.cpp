/*
 * Runs worker calls on the UI thread through one shared queue. Synchronize either runs the call at
 * once on the UI thread, or queues a job, wakes the UI side and blocks until the job is done or
 * the dispatcher is cancelled. RunPending drains the queue on the UI thread, stores each job's
 * exception and notifies the waiters. The Qt subclass posts RunPending into the event loop and
 * raises the first failure of a run there.
 */
#include "foundation/UiDispatcher.h"

#include <QMetaObject>
#include <utility>

TQueuedUiDispatcher::TQueuedUiDispatcher() : FUiThread(std::this_thread::get_id()) {}

TQueuedUiDispatcher::~TQueuedUiDispatcher() {
  Cancel();
}

// A call made from the UI thread runs inline, since waiting on a queue that only this thread
// drains would block for ever.
bool TQueuedUiDispatcher::Synchronize(std::function<void()> ACall) {
  if (IsUiThread()) {
    ACall();
    return true;
  }
  auto job = std::make_shared<TJob>();
  job->Call = std::move(ACall);
  {
    std::lock_guard guard(FLock);
    if (FCancelled) return false;
    FQueue.push_back(job);
  }
  Wake();
  std::unique_lock lock(FLock);
  // Done and FCancelled are set under FLock by RunPending and Cancel, and the predicate reads them
  // under the same lock, so no notification is missed.
  FChanged.wait(lock, [&] { return job->Done || FCancelled; });
  // A Cancel that wakes the worker before its job finished gives false, even when the UI thread
  // had already taken the job and runs it afterwards.
  if (!job->Done) return false;
  if (job->Error) std::rethrow_exception(job->Error);
  return true;
}

void TQueuedUiDispatcher::Cancel() {
  {
    std::lock_guard guard(FLock);
    FCancelled = true;
    FQueue.clear();
  }
  FChanged.notify_all();
}

void TQueuedUiDispatcher::Reset() {
  std::lock_guard guard(FLock);
  FCancelled = false;
}

int TQueuedUiDispatcher::RunPending() {
  int count = 0;
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::lock_guard guard(FLock);
      if (FQueue.empty()) return count;
      job = FQueue.front();
      FQueue.pop_front();
    }
    std::exception_ptr error;
    try {
      job->Call();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard guard(FLock);
      job->Error = error;
      job->Done = true;
    }
    FChanged.notify_all();
    if (error) CallFailed(error);
    ++count;
  }
}

TQtUiDispatcher::TQtUiDispatcher() : FContext(std::make_unique<QObject>()) {}

TQtUiDispatcher::~TQtUiDispatcher() {
  Cancel();
  FContext.reset();
}

void TQtUiDispatcher::Wake() {
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        RunPending();
        if (std::exception_ptr failed = std::exchange(FFailed, nullptr))
          std::rethrow_exception(failed);
      },
      Qt::QueuedConnection);
}

void TQtUiDispatcher::CallFailed(std::exception_ptr AError) {
  if (!FFailed) FFailed = AError;
}
