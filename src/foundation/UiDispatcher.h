#pragma once

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Hands calls from a worker thread to the UI thread and waits for them. Cancel releases every
// waiting worker and refuses later calls, so a worker being stopped never waits on a hand-over
// that the UI thread can no longer run (it may itself be waiting for that worker).
class IUiDispatcher {
 public:
  virtual ~IUiDispatcher() = default;
  // Runs ACall on the UI thread and returns after it ran (true), or at once when cancelled (false).
  // An exception raised by ACall is raised again here.
  virtual bool Synchronize(std::function<void()> ACall) = 0;
  virtual void Cancel() = 0;
  // Accepts calls again after a Cancel.
  virtual void Reset() = 0;
};

// The queue and the waiting that both dispatchers share; they differ only in who runs the queue.
class TQueuedUiDispatcher : public IUiDispatcher {
 public:
  TQueuedUiDispatcher();
  ~TQueuedUiDispatcher() override;

  bool Synchronize(std::function<void()> ACall) override;
  void Cancel() override;
  void Reset() override;

  // Runs every queued call on the calling thread, which stands for the UI thread.
  // Returns the number of calls run.
  int RunPending();

 protected:
  // Asks the UI thread to call RunPending soon; called with no lock held.
  virtual void Wake() {}
  // Called on the UI thread with the exception of a call, after its worker was given it.
  virtual void CallFailed(std::exception_ptr /*AError*/) {}
  bool IsUiThread() const { return std::this_thread::get_id() == FUiThread; }

 private:
  struct TJob {
    std::function<void()> Call;
    bool Done = false;
    std::exception_ptr Error;
  };

  std::thread::id FUiThread;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::shared_ptr<TJob>> FQueue;
  bool FCancelled = false;
};

// Tests: the test thread is the UI thread and pumps the queue with RunPending.
using TTestUiDispatcher = TQueuedUiDispatcher;

// The program: the queue runs in the Qt event loop of the thread that created the dispatcher.
// A call's exception goes on to the event loop too, whose owner shows it to the user; the worker
// has it as well. Destroy it only after every worker that uses it has ended (Cancel lets them end).
class TQtUiDispatcher : public TQueuedUiDispatcher {
 public:
  TQtUiDispatcher();
  ~TQtUiDispatcher() override;

 protected:
  void Wake() override;
  void CallFailed(std::exception_ptr AError) override;

 private:
  // The first failure of a run; the others are the worker's to report.
  std::exception_ptr FFailed;
  // Queued calls die with it, so a wake-up never reaches a dispatcher that is gone.
  std::unique_ptr<QObject> FContext;
};
