#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "device/DeviceTypes.h"
#include "device/nfc/KestrelDll.h"
#include "device/nfc/KestrelPacket.h"
#include "device/nfc/KestrelPacketFactory.h"
#include "foundation/Exceptions.h"
#include "foundation/StringList.h"
#include "foundation/UiDispatcher.h"

TK_DECLARE_EXCEPTION(EKestrelThread, Exception);
TK_DECLARE_EXCEPTION(EKestrelDllInitFailed, EKestrelThread);

// Completes a command just before its frame is built; runs on the worker.
using TProcKestrelThreadSndPacketBefore = std::function<void(TKestrelPacket& APacket)>;
// The frame just built for a command; runs on the worker.
using TProcKestrelThreadSnd =
    std::function<void(const TKestrelPacket& APacket, const TBytes& ABytes)>;
// The result of one command; runs on the UI thread while the worker waits.
using TProcKestrelThreadRcv =
    std::function<void(const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer)>;
// The result of one tag search, with "NfcIDm" for a FeliCa tag; runs on the UI thread while the
// worker waits.
using TProcKestrelThreadMakeConnection =
    std::function<void(bool ASuccess, TNFCTag ATag, const TStringList& AInfos)>;

// The worker's callbacks. They are given once, when the worker is made, and never change while
// it runs, so the worker reads them without a lock.
struct TKestrelThreadEvents {
  TProcKestrelThreadSndPacketBefore OnSndPacketBefore;
  TProcKestrelThreadSnd OnSnd;
  TProcKestrelThreadRcv OnRcv;
  TProcKestrelThreadMakeConnection OnMakeConnection;
  // The command queue ran empty after a success; runs on the UI thread while the worker waits.
  std::function<void()> OnQueueEmpty;
};

// The one caller of the card reader. Each Pass does one step: a queued wait, the pause, one
// queued command, or else a search for a tag. Whoever owns it drives the passes: TKestrelThread
// on a thread of its own, tests one pass at a time. The UI thread queues commands and waits and
// sets the pause; it is never blocked by the worker.
class TKestrelWorker {
 public:
  // Opens the reader port; raises EKestrelDllInitFailed when it does not open.
  TKestrelWorker(TKestrelDll& ADll, std::shared_ptr<IUiDispatcher> ADispatcher,
                 TKestrelThreadEvents AEvents);
  virtual ~TKestrelWorker();
  TKestrelWorker(const TKestrelWorker&) = delete;
  TKestrelWorker& operator=(const TKestrelWorker&) = delete;

  // Takes the reader settings: sound the buzzer at the start, switch the field off and on
  // before every tag search.
  virtual void Start(bool ABeep, bool ARfRefresh);
  bool Started() const { return FStarted; }
  // Ends the passes; a wait or pause in progress ends at once.
  virtual void Stop();

  // Queues a command; the queue grows as needed.
  void Add(std::unique_ptr<TKestrelPacket> AItem);
  // Queues a wait of AInterval milliseconds for the worker; the caller does not wait.
  void Sleep(std::uint64_t AInterval);
  // While a pause is in force the worker neither sends nor searches.
  void SetPause(bool AValue);
  bool Pause() const;
  // Drops every queued command, then has the worker wait 100 ms.
  void QueueFlush();

  void Pass();

 protected:
  bool Terminated() const;
  void BuzzPlay();
  // Waits at most AMilliseconds, less when SetPause(false) or Stop signals.
  virtual void WaitFor(std::uint64_t AMilliseconds);
  virtual void WaitWhilePaused();

  std::shared_ptr<IUiDispatcher> FDispatcher;

 private:
  std::optional<std::uint64_t> TakeWait();
  void DropWaits();
  std::unique_ptr<TKestrelPacket> TakePacket();
  bool QueueEmpty() const;

  void Send(std::shared_ptr<TKestrelPacket> APacket);
  bool Exchange(TKestrelPacket& APacket);
  void OnQueryEmptyExcute();
  void MakeConnection();
  bool PollFelica(TStringList& ATagInfos);
  bool SelectSIC4310();
  bool IdleReq();
  // Runs ACall on the UI thread and waits; false when it raised (logged, queue flushed) or the
  // hand-over was cancelled because the worker is being stopped.
  bool HandOver(std::function<void()> ACall);

  TKestrelDll& FDll;
  const TKestrelThreadEvents FEvents;
  bool FStarted = false;
  bool FBeep = false;
  bool FRfRefresh = false;
  TNFCTag FTag = TNFCTag::ntNone;
  std::unique_ptr<TKestrelGlucosePacketFactory> FFactory;

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::unique_ptr<TKestrelPacket>> FQueue;
  std::deque<std::uint64_t> FWaitQueue;
  bool FPause = false;
  // The event that ends a wait early: set by SetPause(false) and Stop, reset when a wait begins.
  bool FSignalled = false;
  bool FTerminated = false;
};

// The worker on a thread of its own, for as long as it lives.
class TKestrelThread final : public TKestrelWorker {
 public:
  using TKestrelWorker::TKestrelWorker;
  ~TKestrelThread() override;

  void Start(bool ABeep, bool ARfRefresh) override;
  // Cancels the hand-overs first, since the UI thread that would run them may be the one
  // waiting here; then joins.
  void Stop() override;

 private:
  void Execute();

  std::thread FThread;
};

using TKestrelWorkerFactory = std::function<std::unique_ptr<TKestrelWorker>(
    TKestrelDll& ADll, std::shared_ptr<IUiDispatcher> ADispatcher, TKestrelThreadEvents AEvents)>;

std::unique_ptr<TKestrelWorker> MakeKestrelThread(TKestrelDll& ADll,
                                                  std::shared_ptr<IUiDispatcher> ADispatcher,
                                                  TKestrelThreadEvents AEvents);
