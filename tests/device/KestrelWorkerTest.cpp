/*
 * Drives one NFC worker pass by pass over the simulated reader and checks what its searches,
 * exchanges, waits and hand-overs report. The fixture turns the worker's connection and packet
 * events into the Searches and Results vectors. Tests lay tags or faults on the simulator, queue
 * packets, call Pass, and then assert on those vectors, the recorded waits and the simulator's
 * counters. The optional OnSearch and OnResult hooks run inside a hand-over, so a test can act
 * from within it or make it throw.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/KestrelTestSupport.h"

namespace {

using enum TKestrelPacketKind;

// The tag id laid on the simulator and written into each packet; a search reports it as
// "012E4C0000000007".
const TBytes IDm = Bytes({0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07});

struct TSearch {
  bool Success;
  TNFCTag Tag;
  QString NfcIDm;
};

struct TResult {
  TKestrelPacketKind Kind;
  bool Success;
  TBytes Answer;
};

// One worker over the simulated reader, run pass by pass on the test thread, which is also the
// UI thread its hand-overs go to.
class KestrelWorkerTest : public ::testing::Test {
 protected:
  // Sim is declared before Dll, so the simulator is opened and reset before the binding loads the
  // same library. Worker, declared after both, is destroyed before them.
  KestrelWorkerTest() {
    TKestrelThreadEvents events;
    events.OnMakeConnection = [this](bool ASuccess, TNFCTag ATag, const TStringList& AInfos) {
      Searches.push_back({ASuccess, ATag, AInfos.GetString(QStringLiteral("NfcIDm"))});
      // The search is recorded before the hook runs, so a hook that throws still leaves it in
      // Searches.
      if (OnSearch) OnSearch();
    };
    events.OnRcv = [this](const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer) {
      Results.push_back({APacket.GetKind(), ASuccess, AAnswer});
      if (OnResult) OnResult();
    };
    events.OnQueueEmpty = [this] { ++QueueEmpties; };
    Worker =
        std::make_unique<TSteppedKestrelWorker>(Dll, std::make_shared<TTestUiDispatcher>(), events);
  }

  // Queues ACount identical device-info reads, all addressed to IDm.
  void AddDvcInfo(int ACount) {
    for (int i = 0; i < ACount; ++i) {
      auto packet = std::make_unique<TKestrelPacket>(dpkReadDvcInfo);
      packet->SetInteger(KestrelPacketKey::MsgCmd, 16);
      packet->SetInteger(KestrelPacketKey::DataCmd, 64);
      packet->SetString(KestrelPacketKey::NfcIDm, BytesToHex(IDm));
      Worker->Add(std::move(packet));
    }
  }

  // A FeliCa meter on the reader, found by one search.
  void FindFelica() {
    Sim.LayFelica(IDm);
    Sim.SetMeter(SimMeter(0x0E, TDateTime::Encode(2026, 3, 10, 10, 0)));
    // One pass with a tag present is one search.
    Worker->Pass();
    ASSERT_EQ(Searches.size(), 1u);
  }

  TLogCapture Log;
  TKestrelSim Sim;
  TKestrelDll Dll{QStringLiteral(TK_KESTREL_SIM)};
  std::unique_ptr<TSteppedKestrelWorker> Worker;
  std::vector<TSearch> Searches;
  std::vector<TResult> Results;
  int QueueEmpties = 0;
  std::function<void()> OnSearch;
  std::function<void()> OnResult;
};

TEST_F(KestrelWorkerTest, TheSearchFindsEitherTag) {
  FindFelica();
  EXPECT_TRUE(Searches[0].Success);
  EXPECT_EQ(Searches[0].Tag, TNFCTag::ntFelica);
  EXPECT_EQ(Searches[0].NfcIDm, "012E4C0000000007");

  Sim.LaySIC4310();
  Worker->Pass();
  EXPECT_TRUE(Searches[1].Success);
  EXPECT_EQ(Searches[1].Tag, TNFCTag::ntSIC4310);
  EXPECT_EQ(Searches[1].NfcIDm, "");
}

// Pass one searches and fails, pass two only waits, and pass three searches again.
TEST_F(KestrelWorkerTest, AnEmptyReaderIsSearchedAgainAfterAWait) {
  Worker->Pass();
  Worker->Pass();
  Worker->Pass();
  ASSERT_EQ(Searches.size(), 2u);
  EXPECT_FALSE(Searches[0].Success);
  EXPECT_EQ(Searches[0].Tag, TNFCTag::ntNone);
  // The flush's 100 ms are waited for; the 10 ms queued behind them pass with them.
  EXPECT_EQ(Worker->Waits, std::vector<std::uint64_t>({100}));
}

TEST_F(KestrelWorkerTest, APollingAnswerTooShortForTheIDmFindsNoTag) {
  Sim.LayFelica(IDm);
  // Makes the polling answer 10 bytes long, which the log then reports.
  Sim.SetFault(ksfShort, kstgPoll, 0, 10);
  Worker->Pass();
  ASSERT_EQ(Searches.size(), 1u);
  EXPECT_FALSE(Searches[0].Success);
  EXPECT_TRUE(Log.Contains("Polling answer of 10 bytes holds no IDm"));
}

// Of three queued reads, the first fails and the other two are dropped. That leaves one result and
// one counted read, and no empty-queue call.
TEST_F(KestrelWorkerTest, AFailedCommandDropsTheRestAndIsReportedOnce) {
  FindFelica();
  AddDvcInfo(3);
  Sim.SetFault(ksfFail, kstgDeviceInfo);
  Worker->Pass();
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_FALSE(Results[0].Success);
  EXPECT_TRUE(Results[0].Answer.empty());
  EXPECT_TRUE(Log.Contains("NFC dpkReadDvcInfo failed [3]: exchange with the tag failed"));

  // The pass after a failure waits 100 ms; the next one searches again.
  Worker->Pass();
  EXPECT_EQ(Worker->Waits.back(), 100u);
  Worker->Pass();
  EXPECT_EQ(Searches.size(), 2u);
  EXPECT_EQ(Results.size(), 1u);
  EXPECT_EQ(Sim.Counter(kscDeviceInfoReads), 1);
  EXPECT_EQ(QueueEmpties, 0);
}

// The empty-queue event follows only the last successful packet, not the first.
TEST_F(KestrelWorkerTest, TheLastSuccessAsksForMore) {
  FindFelica();
  AddDvcInfo(2);
  Worker->Pass();
  EXPECT_EQ(QueueEmpties, 0);
  Worker->Pass();  // the 1 ms after a success
  Worker->Pass();
  ASSERT_EQ(Results.size(), 2u);
  EXPECT_TRUE(Results[1].Success);
  EXPECT_EQ(Results[1].Answer.size(), 46u);
  EXPECT_EQ(QueueEmpties, 1);
}

TEST_F(KestrelWorkerTest, AnAnswerShorterThanItsBlocksIsAFailedExchange) {
  FindFelica();
  Sim.SetRecords(SimRecords(24, TDateTime::Encode(2026, 3, 10, 9, 0)));
  auto packet = std::make_unique<TKestrelPacket>(dpkReadMeasurement);
  packet->SetInteger(KestrelPacketKey::IntervalRange, 24);
  packet->SetInteger(KestrelPacketKey::StrIdx, 1);
  packet->SetInteger(KestrelPacketKey::EndIdx, 24);
  packet->SetString(KestrelPacketKey::NfcIDm, BytesToHex(IDm));
  Worker->Add(std::move(packet));
  AddDvcInfo(1);
  // Cuts the measurement answer to 100 bytes, fewer than the blocks it announces.
  Sim.SetFault(ksfShort, kstgMeasurement, 0, 100);
  Worker->Pass();
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_FALSE(Results[0].Success);
  EXPECT_TRUE(Log.Contains("Measurement answer of 100 bytes announces 12 blocks"));
  Worker->Pass();
  Worker->Pass();
  EXPECT_EQ(Searches.size(), 2u);
}

// The worker survives a command it cannot build and a hand-over that raises; both fail the
// exchange and drop what was queued behind.
TEST_F(KestrelWorkerTest, ErrorsFailTheExchangeAndTheWorkerGoesOn) {
  FindFelica();
  // No build step exists for this kind on a FeliCa tag, so the packet fails without an exchange.
  Worker->Add(std::make_unique<TKestrelPacket>(dpkReadDvcPreference));
  Worker->Pass();
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_FALSE(Results[0].Success);
  EXPECT_TRUE(Log.Contains("can not find Bytes FLC build process"));
  Worker->Pass();

  // Once the hook throws, the failure is logged and the second queued read is dropped, so only one
  // read reaches the simulator.
  OnResult = [] { throw Exception(QStringLiteral("handler failed")); };
  AddDvcInfo(2);
  Worker->Pass();
  EXPECT_TRUE(Log.Contains("NFC hand-over failed: handler failed"));
  EXPECT_EQ(QueueEmpties, 0);
  Worker->Pass();
  Worker->Pass();
  EXPECT_EQ(Sim.Counter(kscDeviceInfoReads), 1);
  EXPECT_EQ(Searches.size(), 2u);
}

TEST_F(KestrelWorkerTest, APauseHoldsTheWorkerUntilItIsLifted) {
  Sim.LayFelica(IDm);
  Worker->SetPause(true);
  // A paused pass only counts itself; the polls counter stays at 0.
  Worker->Pass();
  EXPECT_EQ(Worker->PausedPasses, 1);
  EXPECT_EQ(Sim.Counter(kscPolls), 0);

  // Lifted again inside the hand-over that set it: it holds nothing afterwards.
  Worker->SetPause(false);
  // Pause is set and lifted inside the same hand-over, so later passes search normally and
  // PausedPasses stays at 1.
  OnSearch = [this] {
    Worker->SetPause(true);
    Worker->SetPause(false);
  };
  Worker->Pass();
  Worker->Pass();
  EXPECT_EQ(Worker->PausedPasses, 1);
  EXPECT_EQ(Searches.size(), 2u);
}

}  // namespace
