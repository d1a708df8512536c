/*
 * Runs whole Kestrel NFC sessions against a simulated reader library and checks the events,
 * downloads and info values they produce. The fixture builds a TKestrelSocket over the simulator
 * path with a stepped worker, and a TNfcPlan records the socket's events and downloads. Tests run
 * worker passes until a condition holds. They lay, lift or swap meters on the simulator, inject
 * faults into given stages, and move the fixed clock to check when a meter is read, when its clock
 * is set, and when a failed exchange keeps nothing. The last two tests build a socket with no
 * fixture and check the errors raised when the library cannot be loaded or the reader cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/KestrelTestSupport.h"
#include "foundation/TextDate.h"

namespace {

// IDm and OtherIDm differ only in their last byte, which is enough for the session to see a
// different card.
const TBytes IDm = Bytes({0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07});
const TBytes OtherIDm = Bytes({0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x19});
// FeliCa offsets of the identity answer's month byte and of a measurement answer's block count.
constexpr int MonthOffset = 17;
// Fault arguments pack an offset and a byte as offset << 8 | byte, as in the ksfPatch cases below.
constexpr int BlockCountOffset = 13;

// Whole sessions over the simulated reader through the real binding, the worker run pass by pass
// on the test thread, and the session driven as the main view model and the facade drive it.
class KestrelSessionTest : public ::testing::Test {
 protected:
  // The socket takes Workers.Make(), so its worker runs only when a test calls Pass. Plan is given
  // the socket and collects what it reports as event text and download lists.
  void SetUp() override {
    Socket = std::make_shared<TKestrelSocket>(
        QStringLiteral(TK_KESTREL_SIM), std::make_shared<TTestUiDispatcher>(), Workers.Make());
    Plan = std::make_unique<TNfcPlan>(*Socket);
  }

  // With ARejectSameDvcID false, the session takes the same meter again on each turn, as
  // WithoutTheSameMeterRuleEveryIdentityIsTaken shows.
  void Connect(bool ARejectSameDvcID = true) {
    const TStringList settings = ReaderSettings(ARejectSameDvcID);
    Socket->Connect(&settings);
  }

  // A FeliCa meter with ACount readings and a clock that agrees with the computer's.
  void LayFelica(std::uint8_t AId, int ACount, const TBytes& AIDm = IDm) {
    // The records start an hour before now, so all of them are older than the meter's clock.
    Sim.SetMeter(SimMeter(AId, TDateTime::Now()));
    Sim.SetRecords(SimRecords(ACount, TDateTime::Now().AddMilliseconds(-3'600'000)));
    Sim.LayFelica(AIDm);
  }

  // Runs passes until ADone holds; false when it still does not after AMaxPasses.
  template <typename F>
  bool RunUntil(F ADone, int AMaxPasses = 5000) {
    // ADone is checked before each pass, so no pass runs if it already holds; the last call gives
    // the result after the final pass.
    for (int i = 0; i < AMaxPasses && !ADone(); ++i) Workers.Worker->Pass();
    return ADone();
  }
  bool RunUntilEvent(const QString& AEvent, int ACount = 1) {
    // ACount is a total count of that event, not a number of new ones.
    return RunUntil([&] { return Plan->Count(AEvent) >= ACount; });
  }
  bool RunPollTurns(int ACount) {
    // Each poll turn starts with a Begin event, so waiting for ACount more Begins than there are
    // now runs ACount turns.
    return RunUntilEvent(QStringLiteral("Begin"), Plan->Count("Begin") + ACount);
  }
  QString Info(const char* AName) const { return Socket->GetInfoStrs(QString::fromLatin1(AName)); }

  // Tests move this clock with Clock.Set and read it back through TDateTime::Now().
  TFixedClock Clock{TDateTime::Encode(2026, 3, 10, 10, 0, 20)};
  // Captures log output so tests can check the errors and messages written.
  TLogCapture Log;
  TKestrelSim Sim;
  TSteppedWorkerFactory Workers;
  std::shared_ptr<TKestrelSocket> Socket;
  std::unique_ptr<TNfcPlan> Plan;
};

// Intervals is the number of measurement reads the records need: 24 records per FeliCa read and 6
// per SIC4310 read.
struct TDownloadCase {
  const char* Name;
  TNFCTag Tag;
  int Records;
  int Intervals;
};

class KestrelDownloadTest : public KestrelSessionTest,
                            public ::testing::WithParamInterface<TDownloadCase> {};

TEST_P(KestrelDownloadTest, ReadsTheMeterIntervalByInterval) {
  const TDownloadCase& c = GetParam();
  // The records are newest first from the given start, so the download must reverse them.
  const std::vector<TBytes> records = SimRecords(c.Records, TDateTime::Encode(2026, 3, 10, 9, 0));
  Sim.SetMeter(SimMeter(0x0E, TDateTime::Now()));
  Sim.SetRecords(records);
  if (c.Tag == TNFCTag::ntFelica)
    Sim.LayFelica(IDm);
  else
    Sim.LaySIC4310();
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));

  // Progress(1,N) announces N intervals, and each Progress(0,i) reports one interval done; the
  // identity is sent only once, before the download.
  QStringList expected{"Begin",
                       "Scenario(psReadDvcInfo)",
                       "SendingID",
                       "End(psReadDvcInfo,1)",
                       "Scenario(psReadMeasurements)",
                       QStringLiteral("Progress(1,%1)").arg(c.Intervals)};
  for (int i = 1; i <= c.Intervals; ++i) expected << QStringLiteral("Progress(0,%1)").arg(i);
  expected << "End(psReadMeasurements,1)"
           << "Scenario(psNone)";
  EXPECT_EQ(Plan->Events.join(' '), expected.join(' '));
  // No date is written because the meter clock was set from Now().
  EXPECT_EQ(Sim.Counter(kscMeasurementReads), c.Intervals);
  EXPECT_EQ(Sim.Counter(kscDateWrites), 0);

  // The meter keeps its newest reading first; the download comes out oldest first, whole.
  const TKestrelGlucoseList& readings = *Plan->Downloads[0];
  ASSERT_EQ(readings.GetCount(), c.Records);
  for (int i = 0; i < c.Records; ++i) {
    // Reading i is record Records-1-i, so the first reading is the meter's oldest record.
    const TBytes& record = records[static_cast<std::size_t>(c.Records - 1 - i)];
    const TStringList& reading = readings.GetDatas(i);
    // A record is five clock bytes, a big-endian value in bytes 5 and 6, and an event byte at 7.
    // The reading's date is compared after re-encoding it into those five bytes.
    EXPECT_EQ(TKestrelGlucosePacketFactory::DatePacketFmt(reading.GetDateTime("Date")),
              TBytes(record.begin(), record.begin() + 5));
    EXPECT_EQ(reading.GetInteger("Value"), record[5] << 8 | record[6]);
    EXPECT_EQ(reading.GetInteger("Event"), record[7]);
  }
  QStringList last;
  // The expected text lists the five newest records, oldest first, each as date, hour, minutes, a
  // three-digit value and a two-digit event. It encodes record i at 9 - i o'clock with value 60 +
  // 7i mod 300 and event (i mod 3) * 16.
  for (int i = 4; i >= 0; --i)
    last << QString::asprintf("20260310%.2d00%.3d%.2d", 9 - i, 60 + (i * 7) % 300, (i % 3) * 16);
  EXPECT_EQ(readings.LastValues(), last.join(','));

  EXPECT_EQ(Info("NFCTag"), c.Tag == TNFCTag::ntFelica ? "ntFelica" : "ntSIC4310");
  // A SIC4310 meter leaves NfcIDm empty, which matches SIC4310 frames carrying no IDm.
  EXPECT_EQ(Info("NfcIDm"), c.Tag == TNFCTag::ntFelica ? "012E4C0000000007" : "");
  EXPECT_EQ(Info("Chipset"), c.Tag == TNFCTag::ntFelica ? "Felica" : "SIC4310");
  EXPECT_EQ(Info("Cnt"), QString::number(c.Records));
  EXPECT_EQ(Info("ID"), "0B0C0E");
  EXPECT_EQ(Info("LostRfSignal"), "False");
}

// 50 FeliCa records take reads of 24, 24 and 2, so three reads. 400 SIC4310 records take 66 reads
// of 6 and one of 4, so 67 in all.
INSTANTIATE_TEST_SUITE_P(Tags, KestrelDownloadTest,
                         ::testing::Values(TDownloadCase{"FeliCa50", TNFCTag::ntFelica, 50, 3},
                                           TDownloadCase{"SIC4310With400", TNFCTag::ntSIC4310, 400,
                                                         67}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

struct TClockCase {
  const char* Name;
  int SecondsAfterTheMeter;
  bool WritesTheDate;
};

class KestrelClockTest : public KestrelSessionTest,
                         public ::testing::WithParamInterface<TClockCase> {};

// LayFelica sets the meter clock from Now, then SetMeter moves it to meterClock, so the gap is
// exactly SecondsAfterTheMeter. When the gap is over 61 seconds either way, the session writes the
// date instead of downloading.
TEST_P(KestrelClockTest, AClockOffByMoreThan61SecondsGetsTheDateInsteadOfARead) {
  const TDateTime meterClock = TDateTime::Encode(2026, 3, 10, 10, 0);
  Clock.Set(meterClock.AddMilliseconds(1000LL * GetParam().SecondsAfterTheMeter));
  LayFelica(0x0E, 30);
  Sim.SetMeter(SimMeter(0x0E, meterClock));
  Connect();
  ASSERT_TRUE(RunUntil([&] {
    return Plan->Count("End(psWriteDate,1)") + Plan->Count("End(psReadMeasurements,1)") > 0;
  }));
  if (GetParam().WritesTheDate) {
    EXPECT_EQ(Sim.Counter(kscDateWrites), 1);
    EXPECT_EQ(Sim.Counter(kscMeasurementReads), 0);
    // After the write, the meter holds the computer's time to the minute, and the info list's Date
    // follows it.
    const KestrelSimMeter meter = Sim.Meter();
    EXPECT_EQ(TBytes(meter.Clock, meter.Clock + 5),
              TKestrelGlucosePacketFactory::DatePacketFmt(TDateTime::Now()));
    EXPECT_EQ(Info("Date"), DateTimeToIsoStr(TDateTime::Now()));
  } else {
    EXPECT_EQ(Sim.Counter(kscDateWrites), 0);
    EXPECT_EQ(Plan->Downloads.size(), 1u);
  }
}

// A gap of exactly 61 seconds still counts as in step; 62 seconds behind or ahead does not.
INSTANTIATE_TEST_SUITE_P(Differences, KestrelClockTest,
                         ::testing::Values(TClockCase{"Exactly61", 61, false},
                                           TClockCase{"Behind62", 62, true},
                                           TClockCase{"Ahead62", -62, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A meter left on the reader keeps answering; it is neither read again nor, once its clock reads
// as stale, given a date.
TEST_F(KestrelSessionTest, AMeterLeftOnTheReaderIsReadOnce) {
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  // Five minutes on, the meter's clock lags by more than 61 seconds. The later identity reads end
  // as failed, at least three of them, so neither a read nor a date write follows.
  Clock.Set(TDateTime::Now().AddMilliseconds(5 * 60'000));
  ASSERT_TRUE(RunPollTurns(4));
  EXPECT_EQ(Plan->Downloads.size(), 1u);
  EXPECT_EQ(Plan->Count("SendingID"), 1);
  EXPECT_GE(Plan->Count("End(psReadDvcInfo,0)"), 3);
  // 30 records take two FeliCa reads of 24 and 6, both from the first download.
  EXPECT_EQ(Sim.Counter(kscMeasurementReads), 2);
  EXPECT_EQ(Sim.Counter(kscDateWrites), 0);
}

TEST_F(KestrelSessionTest, AnotherMeterLaidOnIsRead) {
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  // A different IDm and identifier count as a new meter even with the same-meter rule on; SimMeter
  // with 0x0F shows as ID 0B0C0F.
  LayFelica(0x0F, 7, OtherIDm);
  ASSERT_TRUE(RunUntil([&] { return Plan->Downloads.size() == 2; }));
  EXPECT_EQ(Plan->Downloads[1]->GetCount(), 7);
  EXPECT_EQ(Info("ID"), "0B0C0F");
  EXPECT_EQ(Info("NfcIDm"), BytesToHex(OtherIDm));
}

TEST_F(KestrelSessionTest, AMeterLiftedAndLaidBackIsReadAgain) {
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  // Lifting the meter drops the RF signal and clears the tag, after which the same IDm counts as
  // new when laid back.
  Sim.Lift();
  ASSERT_TRUE(RunPollTurns(1));
  EXPECT_EQ(Info("LostRfSignal"), "True");
  EXPECT_EQ(Info("NFCTag"), "ntNone");
  Sim.LayFelica(IDm);
  ASSERT_TRUE(RunUntil([&] { return Plan->Downloads.size() == 2; }));
  EXPECT_EQ(Plan->Downloads[1]->GetCount(), 30);
}

TEST_F(KestrelSessionTest, WithoutTheSameMeterRuleEveryIdentityIsTaken) {
  LayFelica(0x0E, 3);
  // Without the rule, the single meter on the reader is downloaded again and again; two downloads
  // show it.
  Connect(false);
  ASSERT_TRUE(RunUntil([&] { return Plan->Downloads.size() == 2; }));
}

TEST_F(KestrelSessionTest, ATagRemovedMidReadEndsTheExchangeAsFailedAndKeepsNothing) {
  Sim.SetMeter(SimMeter(0x0E, TDateTime::Now()));
  Sim.SetRecords(SimRecords(20, TDateTime::Encode(2026, 3, 10, 9, 0)));
  Sim.LaySIC4310();
  // The fault removes the tag at the second measurement read, index 1; 20 SIC4310 records would
  // need four reads.
  Sim.SetFault(ksfRemoveTag, kstgMeasurement, 1);
  Connect();
  ASSERT_TRUE(RunUntilEvent("End(psReadMeasurements,0)"));
  EXPECT_EQ(Plan->Count("Progress(0,1)"), 1);
  EXPECT_EQ(Plan->Count("Progress(0,2)"), 0);
  // GetBytes is empty, so nothing from the finished first interval is kept.
  EXPECT_TRUE(Socket->GetBytes().empty());
  ASSERT_TRUE(RunPollTurns(2));
  EXPECT_TRUE(Plan->Downloads.empty());
  // Two reads: the first whole, the second cut off by the removal, and none in the two turns after
  // it.
  EXPECT_EQ(Sim.Counter(kscMeasurementReads), 2);
  EXPECT_EQ(Info("LostRfSignal"), "True");
}

struct TAnswerFaultCase {
  const char* Name;
  int Fault;
  int Arg;
};

class KestrelMeasurementFaultTest : public KestrelSessionTest,
                                    public ::testing::WithParamInterface<TAnswerFaultCase> {};

// A second interval that fails or comes back short or malformed fails the whole download.
TEST_P(KestrelMeasurementFaultTest, ABadIntervalFailsTheDownload) {
  // 50 FeliCa records need three reads, and the fault hits the second of them.
  LayFelica(0x0E, 50);
  Sim.SetFault(GetParam().Fault, kstgMeasurement, 1, GetParam().Arg);
  Connect();
  ASSERT_TRUE(RunUntilEvent("End(psReadMeasurements,0)"));
  EXPECT_TRUE(Socket->GetBytes().empty());
  EXPECT_TRUE(Plan->Downloads.empty());
  EXPECT_EQ(Plan->Count("End(psReadMeasurements,1)"), 0);
  EXPECT_EQ(Sim.Counter(kscMeasurementReads), 2);
  EXPECT_FALSE(Log.Errors().isEmpty());
}

// 40 bytes falls far short of the 12 blocks that 24 records need. The patches announce 0x30
// blocks, more than arrive, or 2 blocks, fewer than 24 records need.
INSTANTIATE_TEST_SUITE_P(Faults, KestrelMeasurementFaultTest,
                         ::testing::Values(TAnswerFaultCase{"Failed", ksfFail, 0},
                                           TAnswerFaultCase{"Short", ksfShort, 40},
                                           TAnswerFaultCase{"MoreBlocksAnnounced", ksfPatch,
                                                            BlockCountOffset << 8 | 0x30},
                                           TAnswerFaultCase{"FewerBlocksThanRecords", ksfPatch,
                                                            BlockCountOffset << 8 | 0x02},
                                           TAnswerFaultCase{"Overlong", ksfOverlong, 1}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

class KestrelIdentityFaultTest : public KestrelSessionTest,
                                 public ::testing::WithParamInterface<TAnswerFaultCase> {};

// The next meter's identity cannot be read while the list still holds the last meter's count and
// a clock that by now reads as minutes off: the exchange fails, so no date is written into the
// meter on the reader on the strength of another meter's clock.
TEST_P(KestrelIdentityFaultTest, AnUnreadableIdentityFailsTheExchange) {
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  Clock.Set(TDateTime::Now().AddMilliseconds(5 * 60'000));
  LayFelica(0x0F, 7, OtherIDm);
  // Fault index 0 hits the very next identity read, the first for the new meter.
  Sim.SetFault(GetParam().Fault, kstgDeviceInfo, 0, GetParam().Arg);
  ASSERT_TRUE(RunUntilEvent("End(psReadDvcInfo,0)"));
  EXPECT_EQ(Info("ID"), "0B0C0E");
  // SendingID stays at one, so the failed identity is never passed on.
  EXPECT_EQ(Plan->Count("SendingID"), 1);

  // The fault covers only read 0, so the next turn reads the new meter normally. Its clock was
  // laid at the moved Now, so no date write is needed.
  ASSERT_TRUE(RunUntil([&] { return Plan->Downloads.size() == 2; }));
  EXPECT_EQ(Info("ID"), "0B0C0F");
  EXPECT_EQ(Sim.Counter(kscDateWrites), 0);
}

// The parser rejects month 13 at MonthOffset, and 45 bytes is one byte short of a FeliCa identity
// answer.
INSTANTIATE_TEST_SUITE_P(Faults, KestrelIdentityFaultTest,
                         ::testing::Values(TAnswerFaultCase{"NoSuchMonth", ksfPatch,
                                                            MonthOffset << 8 | 13},
                                           TAnswerFaultCase{"Short", ksfShort, 45},
                                           TAnswerFaultCase{"Failed", ksfFail, 0}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The list shows the meter's identifier only once the meter may take it; a refused one leaves
// both the meter and the list as they were.
TEST_F(KestrelSessionTest, AnIdentifierIsListedOnlyWhenTheMeterCanTakeIt) {
  // An identifier and code offered through OnDeviceIDReq, and whether the meter must end up with
  // them.
  struct TCase {
    const char* ID;
    QString IDCode;
    bool Written;
  };
  // A five-digit identifier and a code with a non-hex G are refused; only the third case is
  // written.
  const TCase cases[] = {
      {"0B0C0", QString(32, 'A'), false},
      {"0B0C0E", QString(31, 'A') + "G", false},
      {"0B0C0E", QString(32, 'A'), true},
  };
  LayFelica(0x0E, 3);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ID);
    // Earlier ends with the same result are counted first, so the wait below needs exactly one
    // more.
    const int ended = Plan->Count(QStringLiteral("End(psWriteID,%1)").arg(c.Written));
    bool asked = false;
    // The handler asks for psWriteID once and psNone after that, so each case makes a single write
    // attempt.
    Socket->SetOnScenario([&](TPacketScenario& AScenario) {
      AScenario = asked ? TPacketScenario::psNone : TPacketScenario::psWriteID;
      asked = true;
    });
    Socket->SetOnDeviceIDReq([&](QString& AID, QString& AIDCode) {
      AID = c.ID;
      AIDCode = c.IDCode;
    });
    // Records each End event into the plan, where RunUntilEvent counts it.
    Socket->SetOnEndTrans([&](TPacketScenario AScenario, bool ASuccess, const TBytes&) {
      Plan->Events
          << QStringLiteral("End(%1,%2)").arg(PacketScenarioToStr(AScenario)).arg(ASuccess);
    });
    ASSERT_TRUE(RunUntilEvent(QStringLiteral("End(psWriteID,%1)").arg(c.Written), ended + 1));
    EXPECT_EQ(Info("ID"), QString(c.Written ? c.ID : "0B0C0E"));
    EXPECT_EQ(Info("IDCode") == c.IDCode, c.Written);
    // kscIdWrites counts over the whole test, so it stays 0 through the two refusals and reaches 1
    // on the third case.
    EXPECT_EQ(Sim.Counter(kscIdWrites), c.Written ? 1 : 0);
  }
}

TEST_F(KestrelSessionTest, TheFirstConnectNeedsTheReaderSettings) {
  // Connect needs a settings list: null throws EInfosNotAssigned, and a list lacking Beep throws
  // EInfosKeyValueNotExists, both before the worker starts.
  EXPECT_THROW(Socket->Connect(nullptr), EInfosNotAssigned);
  TStringList noBeep;
  noBeep.SetBool("RejectSameDvcID", true);
  try {
    Socket->Connect(&noBeep);
    ADD_FAILURE();
  } catch (const EInfosKeyValueNotExists& E) {
    EXPECT_EQ(E.Message(), "AInfos Key/Value is not exists.");
  }
  EXPECT_FALSE(Workers.Worker->Started());
  EXPECT_FALSE(Socket->GetListen());
  Connect();
  EXPECT_TRUE(Workers.Worker->Started());
  EXPECT_TRUE(Socket->GetListen());
  // Once connected, the infos hold exactly the three reader settings.
  EXPECT_EQ(Socket->GetInfos().Copy().Lines(),
            QStringList({"Beep=False", "RejectSameDvcID=True", "UseRFRefresh=False"}));
}

// The reads queued when the link went down are dropped: on resuming, whatever then lies on the
// reader is searched for afresh.
TEST_F(KestrelSessionTest, ADisconnectedLinkIgnoresTheReaderUntilItIsConnected) {
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunUntilEvent("Scenario(psReadMeasurements)"));
  // Disconnecting during the download stops listening; passes still run but pause, and no new poll
  // turn begins.
  Socket->Disconnect();
  EXPECT_FALSE(Socket->GetListen());
  for (int i = 0; i < 5; ++i) Workers.Worker->Pass();
  EXPECT_GE(Workers.Worker->PausedPasses, 1);
  EXPECT_EQ(Plan->Count("Begin"), 1);

  Connect();
  // After reconnecting, the interrupted download is not resumed, and no measurement read happens
  // in two turns.
  ASSERT_TRUE(RunPollTurns(2));
  EXPECT_EQ(Sim.Counter(kscMeasurementReads), 0);
  LayFelica(0x0F, 7, OtherIDm);
  ASSERT_TRUE(RunUntil([&] { return !Plan->Downloads.empty(); }));
  EXPECT_EQ(Plan->Downloads[0]->GetCount(), 7);
}

TEST_F(KestrelSessionTest, WithoutAScenarioHandlerNothingIsSent) {
  // With no scenario handler, the session logs the missing handler and never asks the meter for
  // its identity.
  Socket->SetOnScenario(nullptr);
  LayFelica(0x0E, 30);
  Connect();
  ASSERT_TRUE(RunPollTurns(3));
  EXPECT_TRUE(Log.Contains("Event handler \"TKestrelScoket.OnScenarioReq\" is not assigned"));
  EXPECT_EQ(Sim.Counter(kscDeviceInfoReads), 0);
}

// The library path does not exist, so construction throws and logs that the NFC link is off.
TEST(KestrelSessionLoadTest, WithoutTheLibraryThereIsNoNFCLinkAndTheLogSaysWhy) {
  const TLogCapture log;
  EXPECT_THROW(std::make_shared<TKestrelSocket>(QStringLiteral("/nonexistent/libDualCardDll.so"),
                                                std::make_shared<TTestUiDispatcher>()),
               EKestrelDllLoadFailed);
  EXPECT_TRUE(log.Contains("the NFC link is off"));
}

TEST(KestrelSessionLoadTest, AReaderThatDoesNotOpenFailsTheSession) {
  TKestrelSim sim;
  // The simulator fails its init-port stage, so construction throws EKestrelDllInitFailed and no
  // port is counted as opened.
  sim.SetFault(ksfFail, kstgInitPort);
  try {
    std::make_shared<TKestrelSocket>(QStringLiteral(TK_KESTREL_SIM),
                                     std::make_shared<TTestUiDispatcher>());
    ADD_FAILURE();
  } catch (const EKestrelDllInitFailed& E) {
    EXPECT_EQ(E.Message(), "KestrelDll initailization filed");
  }
  EXPECT_EQ(sim.Counter(kscOpenPorts), 0);
}

}  // namespace
