#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "device/DeviceSocket.h"
#include "device/DeviceTestSupport.h"
#include "device/FakeSocket.h"
#include "device/KestrelTestSupport.h"

namespace {

using namespace std::chrono_literals;

const TBytes IDm = Bytes({0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07});

// The test thread's dispatcher, which also tells the test that a hand-over is waiting.
class TSignalledUiDispatcher final : public TQueuedUiDispatcher {
 public:
  // True when a call was handed over since the last time, within ATimeout.
  bool WaitForCall(std::chrono::milliseconds ATimeout) {
    std::unique_lock lock(FLock);
    const bool called = FCalled.wait_for(lock, ATimeout, [this] { return FCalls > 0; });
    FCalls = 0;
    return called;
  }

 protected:
  void Wake() override {
    {
      std::lock_guard lock(FLock);
      ++FCalls;
    }
    FCalled.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FCalled;
  int FCalls = 0;
};

// Ends the test program when the test hangs, instead of letting it wait forever.
class TWatchdog {
 public:
  explicit TWatchdog(std::chrono::seconds ALimit)
      : FThread([this, ALimit] {
          std::unique_lock lock(FLock);
          if (!FStopped.wait_for(lock, ALimit, [this] { return FDone; })) {
            std::fprintf(stderr, "watchdog: the test did not end within %lld s\n",
                         static_cast<long long>(ALimit.count()));
            std::abort();
          }
        }) {}
  ~TWatchdog() {
    {
      std::lock_guard lock(FLock);
      FDone = true;
    }
    FStopped.notify_all();
    FThread.join();
  }

 private:
  std::mutex FLock;
  std::condition_variable FStopped;
  bool FDone = false;
  std::thread FThread;
};

void LayFelica(TKestrelSim& ASim, int ARecords) {
  ASim.SetMeter(SimMeter(0x0E, TDateTime::Now()));
  ASim.SetRecords(SimRecords(ARecords, TDateTime::Now().AddMilliseconds(-3'600'000)));
  ASim.LayFelica(IDm);
}

// The worker on its own thread, its results handed to the test thread.
TEST(KestrelThreadTest, ReadsAMeterOnItsOwnThread) {
  const TWatchdog watchdog(120s);
  TKestrelSim sim;
  LayFelica(sim, 50);
  const auto dispatcher = std::make_shared<TSignalledUiDispatcher>();
  const auto socket = std::make_shared<TKestrelSocket>(QStringLiteral(TK_KESTREL_SIM), dispatcher);
  TNfcPlan plan(*socket);
  const TStringList settings = ReaderSettings();
  socket->Connect(&settings);
  while (plan.Downloads.empty() && dispatcher->WaitForCall(30s)) dispatcher->RunPending();
  ASSERT_EQ(plan.Downloads.size(), 1u);
  EXPECT_EQ(plan.Downloads[0]->GetCount(), 50);
  EXPECT_EQ(plan.Count("Progress(0,3)"), 1);
}

// Each session is torn down while its worker waits for the test thread, which never runs that
// hand-over: stopping must release the worker rather than wait for it. Every other round also
// pauses and resumes the link in the middle.
TEST(KestrelThreadTest, StartsAndStopsAHundredTimesWithHandOversPending) {
  const TWatchdog watchdog(300s);
  TKestrelSim sim;
  LayFelica(sim, 30);
  const auto dispatcher = std::make_shared<TSignalledUiDispatcher>();
  const TStringList settings = ReaderSettings();
  for (int round = 0; round < 100; ++round) {
    auto socket = std::make_shared<TKestrelSocket>(QStringLiteral(TK_KESTREL_SIM), dispatcher);
    const std::weak_ptr<TKestrelSocket> alive = socket;
    TNfcPlan plan(*socket);
    socket->Connect(&settings);
    ASSERT_TRUE(dispatcher->WaitForCall(30s)) << round;
    if (round % 2) {
      dispatcher->RunPending();
      socket->Disconnect();
      socket->Connect(&settings);
      ASSERT_TRUE(dispatcher->WaitForCall(30s)) << round;
    }
    socket.reset();
    EXPECT_TRUE(alive.expired()) << round;
    EXPECT_EQ(sim.Counter(kscOpenPorts), 0) << round;
  }
}

// The facade over a reader session whose worker runs on its own thread, while the UI thread binds
// the packet and request callbacks again and again: the worker reaches them through the facade.
// Run it in the ThreadSanitizer build (TK_TSAN) to see that nothing races.
TEST(KestrelThreadTest, TheFacadesCallbacksAreReboundWhileTheWorkerReadsAMeter) {
  struct TReaderFactory final : IDeviceSocketFactory {
    explicit TReaderFactory(std::shared_ptr<IUiDispatcher> ADispatcher)
        : Dispatcher(std::move(ADispatcher)) {}
    ISocketPtr CreateComportSocket() override { return std::make_shared<TFakeSocket>(); }
    ISocketPtr CreateKestrelSocket() override {
      return std::make_shared<TKestrelSocket>(QStringLiteral(TK_KESTREL_SIM), Dispatcher);
    }
    std::shared_ptr<IUiDispatcher> Dispatcher;
  };
  const TWatchdog watchdog(120s);
  TKestrelSim sim;
  LayFelica(sim, 400);
  const auto dispatcher = std::make_shared<TSignalledUiDispatcher>();
  const auto devices = std::make_shared<TFakeDevices>();
  devices->Plug(FakeReader());
  TDeviceSocket facade(std::make_unique<TReaderFactory>(dispatcher), FakeDiscovery(devices));
  TPacketScenario step = TPacketScenario::psNone;
  std::optional<bool> ended;
  facade.SetOnBeginTrans([&] { step = TPacketScenario::psReadDvcInfo; });
  facade.SetOnSendingID([&] { step = TPacketScenario::psReadMeasurements; });
  facade.SetOnScenarioReq([&](TPacketScenario& AScenario) {
    AScenario = step;
    step = TPacketScenario::psNone;
  });
  facade.SetOnEndTrans([&](TPacketScenario AScenario, bool ASuccess, const TBytes&) {
    if (AScenario == TPacketScenario::psReadMeasurements) ended = ASuccess;
  });
  std::atomic<int> sent = 0;
  facade.Init(false);
  for (int rebinds = 0; !ended; ++rebinds) {
    if (dispatcher->WaitForCall(1ms)) dispatcher->RunPending();
    facade.SetOnSndData([&sent, rebinds](const TBytes&) { sent += rebinds > 0 ? 1 : 0; });
    facade.SetOnDeviceIDReq([](QString& AID, QString&) { AID = QStringLiteral("0B0C0E"); });
    facade.SetOnDateTimeReq([](TDateTime& ADate) { ADate = TDateTime::Now(); });
  }
  facade.SetOnSndData(nullptr);
  facade.Release();
  EXPECT_TRUE(*ended);
  ASSERT_TRUE(facade.Packets());
  EXPECT_EQ(facade.Packets()->GetCount(), 400);
  EXPECT_GT(sent, 0);
}

}  // namespace
