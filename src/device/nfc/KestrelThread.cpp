/*
 * Drives the card reader from one worker: each Pass takes a single step, in this order: a queued
 * wait, the pause, one queued command, or else a tag search. A command is exchanged through the
 * reader library. A failure flushes the queue. The result is handed to the UI thread through the
 * dispatcher while the worker waits. A search tries FeliCa, then SIC4310, reports what it found
 * and switches the packet factory to that tag. The queues and the pause, stop and signal flags are
 * shared with the UI thread under FLock, and FChanged wakes a waiting worker.
 */
#include "device/nfc/KestrelThread.h"

#include <chrono>

#include "device/nfc/KestrelPacketParser.h"
#include "foundation/Format.h"
#include "foundation/Hex.h"
#include "foundation/Log.h"

namespace {

constexpr int BuzzTime = 50;
constexpr std::uint64_t FlushWait = 100;
constexpr std::uint64_t AfterSuccessWait = 1;
constexpr std::uint64_t NoTagWait = 10;
// The IDm is the 8 bytes from offset 3 of the polling answer, so an answer needs at least 11
// bytes.
constexpr std::size_t IDmOffset = 3;
constexpr std::size_t IDmSize = 8;

constexpr QLatin1String NfcIDm{"NfcIDm"};

}  // namespace

TKestrelWorker::TKestrelWorker(TKestrelDll& ADll, std::shared_ptr<IUiDispatcher> ADispatcher,
                               TKestrelThreadEvents AEvents)
    : FDispatcher(std::move(ADispatcher)), FDll(ADll), FEvents(std::move(AEvents)) {
  // Gives FFactory the factory for no tag, so Exchange has one even before the first search.
  TKestrelGlucosePacketFactoryProvider::Assign(TNFCTag::ntNone, FFactory);
  if (!FDll.InitPort()) {
    Log().Error(Format(QStringLiteral("Card reader port did not open [%d]: %s"),
                       {FDll.ErCode(), FDll.ErMsg()}));
    throw EKestrelDllInitFailed(QStringLiteral("KestrelDll initailization filed"));
  }
  Log().Msg(Format(QStringLiteral("Card reader version: %s"), {FDll.Version()}));
}

TKestrelWorker::~TKestrelWorker() {
  if (FDll.PortOpen()) FDll.Close();
}

void TKestrelWorker::Start(bool ABeep, bool ARfRefresh) {
  FBeep = ABeep;
  FRfRefresh = ARfRefresh;
  FStarted = true;
}

void TKestrelWorker::Stop() {
  {
    std::lock_guard lock(FLock);
    FTerminated = true;
    // Setting FSignalled as well cuts a WaitFor short at once; WaitWhilePaused already wakes on
    // FTerminated.
    FSignalled = true;
  }
  FChanged.notify_all();
}

void TKestrelWorker::Add(std::unique_ptr<TKestrelPacket> AItem) {
  std::lock_guard lock(FLock);
  FQueue.push_back(std::move(AItem));
}

void TKestrelWorker::Sleep(std::uint64_t AInterval) {
  std::lock_guard lock(FLock);
  FWaitQueue.push_back(AInterval);
}

void TKestrelWorker::SetPause(bool AValue) {
  {
    std::lock_guard lock(FLock);
    FPause = AValue;
    // Only resuming signals, so a wait in progress ends early when listening resumes; pausing lets
    // it run out.
    if (!AValue) FSignalled = true;
  }
  FChanged.notify_all();
}

bool TKestrelWorker::Pause() const {
  std::lock_guard lock(FLock);
  return FPause;
}

bool TKestrelWorker::Terminated() const {
  std::lock_guard lock(FLock);
  return FTerminated;
}

void TKestrelWorker::Pass() {
  // Waits come first, so the pause after a flush or success passes before the next command or
  // search.
  if (const std::optional<std::uint64_t> wait = TakeWait()) {
    WaitFor(*wait);
    // Only the oldest wait counts; the ones queued behind it have passed with it.
    DropWaits();
  } else if (Pause()) {
    WaitWhilePaused();
  } else if (std::unique_ptr<TKestrelPacket> packet = TakePacket()) {
    Send(std::move(packet));
  } else {
    MakeConnection();
  }
}

void TKestrelWorker::BuzzPlay() {
  if (FBeep) FDll.BuzzerPlay(BuzzTime);
}

void TKestrelWorker::WaitFor(std::uint64_t AMilliseconds) {
  std::unique_lock lock(FLock);
  FChanged.wait_for(lock, std::chrono::milliseconds(AMilliseconds),
                    [this] { return FSignalled || FTerminated; });
}

void TKestrelWorker::WaitWhilePaused() {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [this] { return !FPause || FTerminated; });
}

std::optional<std::uint64_t> TKestrelWorker::TakeWait() {
  std::lock_guard lock(FLock);
  if (FWaitQueue.empty()) return std::nullopt;
  // Reset as each wait is taken, so a signal given before this wait began cannot end it early.
  FSignalled = false;
  const std::uint64_t wait = FWaitQueue.front();
  FWaitQueue.pop_front();
  return wait;
}

void TKestrelWorker::DropWaits() {
  std::lock_guard lock(FLock);
  FWaitQueue.clear();
}

std::unique_ptr<TKestrelPacket> TKestrelWorker::TakePacket() {
  std::lock_guard lock(FLock);
  if (FQueue.empty()) return nullptr;
  std::unique_ptr<TKestrelPacket> packet = std::move(FQueue.front());
  FQueue.pop_front();
  return packet;
}

bool TKestrelWorker::QueueEmpty() const {
  std::lock_guard lock(FLock);
  return FQueue.empty();
}

// Shared, so the hand-over lambda can hold the packet while the UI callback reads it; the answer
// is copied only on success.
void TKestrelWorker::Send(std::shared_ptr<TKestrelPacket> APacket) {
  bool success = false;
  try {
    success = Exchange(*APacket);
  } catch (const std::exception& E) {
    Log().Error(Format(QStringLiteral("NFC command not sent: %s"), {QString::fromUtf8(E.what())}));
  }
  if (!success) QueueFlush();
  bool handed = true;
  if (FEvents.OnRcv)
    handed = HandOver([this, APacket, success, answer = success ? FDll.Answer() : TBytes()] {
      FEvents.OnRcv(*APacket, success, answer);
    });
  // A failed command or a refused or cancelled hand-over skips the 1 ms pause and the queue-empty
  // report; the failure already queued the flush wait.
  if (success && handed) OnQueryEmptyExcute();
}

bool TKestrelWorker::Exchange(TKestrelPacket& APacket) {
  // Taken before OnSndPacketBefore runs, so the switch below uses the kind the packet was queued
  // with. Read needs only the block number; Write sends the frame to a block; every other kind
  // goes through Polling.
  const TKestrelPacketKind kind = APacket.GetKind();
  if (FEvents.OnSndPacketBefore) FEvents.OnSndPacketBefore(APacket);
  const TBytes frame = FFactory->Build(APacket);
  if (FEvents.OnSnd) FEvents.OnSnd(APacket, frame);
  bool done = false;
  switch (kind) {
    case TKestrelPacketKind::dpkRead:
      done = FDll.Read(APacket.GetInteger(KestrelPacketKey::BlockNo));
      break;
    case TKestrelPacketKind::dpkWrite:
      done = FDll.Write(APacket.GetInteger(KestrelPacketKey::BlockNo), frame);
      break;
    default:
      done = FDll.Polling(frame);
  }
  if (!done) {
    Log().Error(Format(QStringLiteral("NFC %s failed [%d]: %s"),
                       {KestrelPacketKindToStr(kind), FDll.ErCode(), FDll.ErMsg()}));
    return false;
  }
  const QString fault = KestrelAnswerFault(FTag, APacket, FDll.Answer());
  if (!fault.isEmpty()) {
    Log().Error(fault, FDll.Answer());
    return false;
  }
  return true;
}

void TKestrelWorker::OnQueryEmptyExcute() {
  Sleep(AfterSuccessWait);
  // Checked after the Sleep is queued, and only the command queue counts, so pending waits do not
  // hold back OnQueueEmpty.
  if (FEvents.OnQueueEmpty && QueueEmpty()) HandOver([this] { FEvents.OnQueueEmpty(); });
}

void TKestrelWorker::MakeConnection() {
  FTag = TNFCTag::ntNone;
  TStringList tagInfos;
  if (FRfRefresh) FDll.RFRefresh();
  // SIC4310 is tried only when FeliCa polling fails or its answer holds no IDm.
  if (PollFelica(tagInfos))
    FTag = TNFCTag::ntFelica;
  else if (SelectSIC4310())
    FTag = TNFCTag::ntSIC4310;
  if (FEvents.OnMakeConnection)
    HandOver([this, tag = FTag, tagInfos] {
      FEvents.OnMakeConnection(tag != TNFCTag::ntNone, tag, tagInfos);
    });
  TKestrelGlucosePacketFactoryProvider::Assign(FTag, FFactory);
  // Commands the UI queued during OnMakeConnection are dropped when nothing was found. QueueFlush
  // queues 100 ms ahead of the 10 ms below, and Pass waits only the oldest and drops the rest, so
  // a fruitless search is followed by a 100 ms wait.
  if (FTag == TNFCTag::ntNone) {
    QueueFlush();
    Sleep(NoTagWait);
  }
}

bool TKestrelWorker::PollFelica(TStringList& ATagInfos) {
  if (!FDll.Polling(TKestrelGlucosePacketFactory::Polling())) return false;
  const TBytes& answer = FDll.Answer();
  if (answer.size() < IDmOffset + IDmSize) {
    Log().Error(Format(QStringLiteral("Polling answer of %d bytes holds no IDm"), {answer.size()}),
                answer);
    return false;
  }
  ATagInfos.SetString(NfcIDm, BytesToHexRange(answer, IDmOffset, IDmSize));
  return true;
}

bool TKestrelWorker::SelectSIC4310() {
  return IdleReq() && FDll.AntiSelLevel() &&
         FDll.Polling(TKestrelGlucosePacketFactory::ClearFlag());
}

bool TKestrelWorker::IdleReq() {
  // The second request is sent only when the first fails.
  return FDll.IdleReq() || FDll.IdleReq();
}

void TKestrelWorker::QueueFlush() {
  {
    std::lock_guard lock(FLock);
    FQueue.clear();
  }
  Sleep(FlushWait);
}

bool TKestrelWorker::HandOver(std::function<void()> ACall) {
  try {
    return FDispatcher->Synchronize(std::move(ACall));
  } catch (const std::exception& E) {
    Log().Error(Format(QStringLiteral("NFC hand-over failed: %s"), {QString::fromUtf8(E.what())}));
    QueueFlush();
    return false;
  }
}

TKestrelThread::~TKestrelThread() {
  // Runs before the base members are destroyed, so the thread is joined while the queues and lock
  // still exist.
  Stop();
}

void TKestrelThread::Start(bool ABeep, bool ARfRefresh) {
  TKestrelWorker::Start(ABeep, ARfRefresh);
  FThread = std::thread([this] { Execute(); });
}

void TKestrelThread::Stop() {
  TKestrelWorker::Stop();
  // A worker that was never started has no thread to cancel or join.
  if (!FThread.joinable()) return;
  FDispatcher->Cancel();
  FThread.join();
  FDispatcher->Reset();
}

void TKestrelThread::Execute() {
  // Sounds once per start. An exception from a pass is logged and the loop goes on until Stop.
  BuzzPlay();
  while (!Terminated()) {
    try {
      Pass();
    } catch (const std::exception& E) {
      Log().Error(Format(QStringLiteral("NFC worker: %s"), {QString::fromUtf8(E.what())}));
    }
  }
}

std::unique_ptr<TKestrelWorker> MakeKestrelThread(TKestrelDll& ADll,
                                                  std::shared_ptr<IUiDispatcher> ADispatcher,
                                                  TKestrelThreadEvents AEvents) {
  return std::make_unique<TKestrelThread>(ADll, std::move(ADispatcher), std::move(AEvents));
}
