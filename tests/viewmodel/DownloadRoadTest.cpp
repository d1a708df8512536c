#include <gtest/gtest.h>

#include "device/KestrelTestSupport.h"
#include "foundation/Hex.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/ManualTimer.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;
using namespace std::chrono_literals;
namespace F = SerialMeterFrames;
namespace Key = RouterKey;

constexpr std::uint8_t H = 0x53;
const QString KnownDeviceIDCode = "0B0C0F" + QString(32, '1');

// ACount glucose readings an hour apart, the newest first as the meter sends them; reading i is
// the same in every meter made here, so a longer memory holds the shorter one's readings.
std::vector<TBytes> Records(int ACount) {
  std::vector<TBytes> records;
  for (int i = ACount - 1; i >= 0; --i) {
    F::TReading reading;
    reading.Year = 2020;
    reading.Month = 6;
    reading.Day = 1 + i / 24;
    reading.Hour = i % 24;
    reading.Value = 80 + 10 * i;
    reading.Event = i % 2 == 0 ? 16 : 32;
    records.push_back(F::Record(H, 0x30, reading));
  }
  return records;
}

TSerialMeterScript Meter(int ACount, const TBytes& AIDCode = TBytes(16, 0x11)) {
  TSerialMeterScript script;
  script.IDCode = AIDCode;
  script.Records = Records(ACount);
  return script;
}

// Whether the host wrote an identifier or a date into the meter.
bool WroteIntoMeter(const TSerialMeterSim& ASim) {
  const TBytesList frames = ASim.Received();
  return std::any_of(frames.begin(), frames.end(), [](const TBytes& AFrame) {
    return AFrame.size() > 3 && (AFrame[3] == F::HostWriteID || AFrame[3] == F::HostWriteDate);
  });
}

// The whole road of the program without a window: the real serial transport over a
// pseudo-terminal where the simulator plays the meter, the facade with the program's transport
// factory, the main view model, the download dialog's view model, and a database file.
class DownloadRoadTest : public TVmFixture {
 protected:
  void SetUp() override {
    TVmFixture::SetUp();
    Create(std::make_unique<TDeviceSocketFactory>());
    Dialog = std::make_unique<TvmDeviceDownloadMgrDlg>(nullptr, TManualTimer::Create(DialogTimer));
    qputenv("TK_KESTREL_LIBRARY", TK_KESTREL_SIM);
    Main->DeviceFind();
  }
  void TearDown() override {
    Dialog.reset();
    TVmFixture::TearDown();
    qunsetenv("TK_KESTREL_LIBRARY");
  }

  // The cable of the meter is plugged in: the facade connects it.
  std::unique_ptr<TSerialMeterSim> Attach(TSerialMeterScript AScript) {
    auto sim = std::make_unique<TSerialMeterSim>(std::move(AScript));
    Devices->Plug(FakeBridge(sim->PortName()));
    return sim;
  }
  void Detach(const TSerialMeterSim& ASim) { Devices->Unplug(FakeBridge(ASim.PortName()).SysPath); }

  // The card reader is plugged in with a meter of a stored user on it, holding 20 readings. The
  // program's reader session runs over the simulated reader library, on its own worker thread.
  void PlugReaderWithMeter(TKestrelSim& AReader) {
    const KestrelSimMeter meter = SimMeter(0x0E, TDateTime::Now());
    AddUser(BytesToHex(TBytes(std::begin(meter.Id), std::end(meter.Id))) +
            BytesToHex(TBytes(std::begin(meter.IdCode), std::end(meter.IdCode))));
    AReader.SetMeter(meter);
    AReader.SetRecords(SimRecords(20, TDateTime::Now().AddMilliseconds(-3'600'000)));
    AReader.LaySIC4310();
    Devices->Plug(FakeReader());
  }

  // One transfer of the meter, until the road has notified AKey once more.
  bool Transfer(TSerialMeterSim& ASim, const char* AKey) {
    const int before = Recorder->Count(AKey);
    ASim.Start();
    return WaitUntil([&] { return Recorder->Count(AKey) > before; });
  }

  std::unique_ptr<TvmDeviceDownloadMgrDlg> Dialog;
  TManualTimer* DialogTimer = nullptr;
};

TEST_F(DownloadRoadTest, AKnownMeterIsStoredOnceAndShownFromTheDatabase) {
  const int user = AddUser(KnownDeviceIDCode);
  auto sim = Attach(Meter(3));
  Recorder->Events.clear();
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseTimeLineDraw));
  EXPECT_EQ(Recorder->Events.join(' '),
            QStringList({"enDeviceDownloadMeasure(1,3)", "enDeviceDownloadMeasure(0,1)",
                         "enDeviceDownloadMeasure(0,2)", "enDeviceDownloadMeasure(0,3)",
                         "enDeviceDataConvert(1,3)", "enDeviceDataConvert(0,1)",
                         "enDeviceDataConvert(0,2)", "enDeviceDataConvert(0,3)",
                         QStringLiteral("enUserAssigned(%1)").arg(user), "enGlucoseFromUser(3)",
                         "enGlucoseTimeLineDraw"})
                .join(' '));
  EXPECT_EQ(StoredReadings(), 3);
  EXPECT_EQ(Dialog->StatusText(), TvmDeviceDownloadMgrDlg::FinishedText);
  ASSERT_EQ(Main->Glucoses()->Kind(), TGlucoseSourceKind::gskStored);
  EXPECT_EQ(Main->Glucoses()->GetDate(0), "2020-06-01 00:00:00.000");
  EXPECT_EQ(Main->Glucoses()->GetValue(2), 100);

  // The same memory again stores nothing new.
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseTimeLineDraw));
  EXPECT_EQ(StoredReadings(), 3);

  // The meter has measured three times since.
  Detach(*sim);
  sim = Attach(Meter(6));
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseTimeLineDraw));
  EXPECT_EQ(StoredReadings(), 6);
  EXPECT_EQ(Recorder->Events.last(2).join(' '), "enGlucoseFromUser(6) enGlucoseTimeLineDraw");
  EXPECT_FALSE(WroteIntoMeter(*sim));
}

TEST_F(DownloadRoadTest, AnUnknownMeterIsShownUnstoredWithTheIdentityItCameFrom) {
  auto sim = Attach(Meter(3));
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseTimeLineDraw));
  EXPECT_EQ(StoredReadings(), 0);
  EXPECT_EQ(Recorder->Road().last(2).join(' '), "enGlucoseFromDevice(3) enGlucoseTimeLineDraw");
  // The dialog does not call it a synchronisation, and stays to be read.
  EXPECT_EQ(Dialog->StatusText(), TvmDeviceDownloadMgrDlg::UnstoredText);
  EXPECT_TRUE(Dialog->CloseEnabled());
  EXPECT_FALSE(Dialog->CloseTimerActive());
  const auto first = std::dynamic_pointer_cast<TGlucoseDownloadAdater>(Main->Glucoses());
  ASSERT_TRUE(first);

  // Another meter read later leaves what was shown of the first as it was.
  Detach(*sim);
  sim = Attach(Meter(5, TBytes(16, 0x22)));
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseTimeLineDraw));
  EXPECT_EQ(Main->Glucoses()->GetCount(), 5);
  EXPECT_EQ(first->DeviceInfo().GetString("ID") + first->DeviceInfo().GetString("IDCode"),
            KnownDeviceIDCode);
  EXPECT_EQ(first->Packets()->GetCount(), 3);
  EXPECT_EQ(first->GetCount(), 3);
}

TEST_F(DownloadRoadTest, AMeterWithoutIdentifierGetsOneWrittenAndThenTheDate) {
  auto sim = Attach(Meter(2, TBytes(16, 0xAA)));
  ASSERT_TRUE(Transfer(*sim, Key::enDeviceWriteIDDlgOpen));
  EXPECT_EQ(Recorder->Count(Key::enGlucoseFromDevice), 0);

  ASSERT_TRUE(Transfer(*sim, Key::enDeviceWriteID));
  const TBytes idCode = sim->IDCode();
  EXPECT_NE(idCode, TBytes(16, 0xAA));
  // What is shown carries the identifier just written, so the meter joins a user under it.
  const auto shown = std::dynamic_pointer_cast<TGlucoseDownloadAdater>(Main->Glucoses());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->DeviceInfo().GetString("IDCode"), BytesToHex(idCode));
  EXPECT_EQ(shown->GetCount(), 2);

  ASSERT_TRUE(Transfer(*sim, Key::enDeviceWriteDate));
  EXPECT_EQ(sim->Clock(), "202006151230");
  EXPECT_EQ(sim->IDCode(), idCode);

  // From now on the meter is read, under its own identifier.
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseFromDevice));
  EXPECT_EQ(sim->IDCode(), idCode);
  EXPECT_EQ(Recorder->Count(Key::enDeviceWriteIDDlgOpen), 1);
  EXPECT_EQ(Main->Sequence().Current(), THcpSequence::hsNone);
}

TEST_F(DownloadRoadTest, ACablePulledMidDownloadStoresNothingAndTheMeterIsReadAgain) {
  AddUser(KnownDeviceIDCode);
  TSerialMeterScript script = Meter(3);
  auto sim = Attach(script);
  sim->AddFault({TSerialFault::TKind::fkUnplug, 1, 0, 0ms, {}});
  sim->Start();
  ASSERT_TRUE(WaitUntil([&] { return !Socket->Enabled(); }));
  EXPECT_EQ(StoredReadings(), 0);
  EXPECT_EQ(Main->Sequence().Current(), THcpSequence::hsNone);
  EXPECT_EQ(Recorder->Count(Key::enGlucoseTimeLineDraw), 0);

  // The system reports the cable gone; plugged in again, the meter is downloaded, not written to.
  Detach(*sim);
  sim = Attach(script);
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseFromUser));
  EXPECT_EQ(StoredReadings(), 3);
  EXPECT_FALSE(WroteIntoMeter(*sim));
}

TEST_F(DownloadRoadTest, ACableGoneMidDownloadTellsTheDialogThatNothingWasStored) {
  using K = TSerialFault::TKind;
  struct TCase {
    const char* Name;
    TSerialFault Fault;
    // The system reports the cable gone while the meter stands in the middle of a record.
    bool SystemReportsFirst;
  };
  const TCase cases[] = {
      {"the line fails first", {K::fkUnplug, 1, 0, 0ms, {}}, false},
      {"the system reports it first", {K::fkPause, 1, 6, 60s, {}}, true},
  };
  std::uint8_t code = 0x11;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A meter of a user of its own for each case.
    const TBytes idCode(16, code++);
    AddUser("0B0C0F" + BytesToHex(idCode));
    const std::int64_t stored = StoredReadings();
    auto sim = Attach(Meter(3, idCode));
    sim->AddFault(c.Fault);
    Recorder->Events.clear();
    sim->Start();
    ASSERT_TRUE(WaitUntil([&] { return Recorder->Count(Key::enDeviceDownloadMeasure) >= 2; }));
    if (c.SystemReportsFirst) Detach(*sim);
    ASSERT_TRUE(WaitUntil([&] { return Dialog->Phase() == TDownloadPhase::dpBroken; }));
    EXPECT_EQ(Dialog->StatusText(), TvmDeviceDownloadMgrDlg::BrokenText);
    EXPECT_TRUE(Dialog->CloseEnabled());
    EXPECT_EQ(StoredReadings(), stored);
    EXPECT_EQ(Recorder->Count(Key::enDeviceDownloadBroken), 1);
    EXPECT_EQ(Recorder->Count(Key::enGlucoseTimeLineDraw), 0);
    if (!c.SystemReportsFirst) Detach(*sim);

    // Plugged in again, the meter is downloaded whole and the dialog starts afresh.
    sim = Attach(Meter(3, idCode));
    ASSERT_TRUE(Transfer(*sim, Key::enGlucoseFromUser));
    EXPECT_EQ(StoredReadings(), stored + 3);
    EXPECT_EQ(Dialog->StatusText(), TvmDeviceDownloadMgrDlg::FinishedText);
    DialogTimer->Fire();
    Detach(*sim);
  }
}

TEST_F(DownloadRoadTest, ATagTakenAwayMidReadTellsTheDialogThatNothingWasStored) {
  TKestrelSim reader;
  reader.SetFault(ksfRemoveTag, kstgMeasurement, 1);
  PlugReaderWithMeter(reader);
  ASSERT_TRUE(WaitUntil([&] { return Dialog->Phase() == TDownloadPhase::dpBroken; }));
  EXPECT_EQ(Dialog->StatusText(), TvmDeviceDownloadMgrDlg::BrokenText);
  EXPECT_EQ(StoredReadings(), 0);
  EXPECT_EQ(Recorder->Count(Key::enGlucoseTimeLineDraw), 0);
}

TEST_F(DownloadRoadTest, AMeterLeftOnTheReaderIsLoggedOnceNotAtEveryTurn) {
  TKestrelSim reader;
  PlugReaderWithMeter(reader);
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Count(Key::enGlucoseFromUser) == 1; }));
  EXPECT_EQ(StoredReadings(), 20);
  // Each turn asks the meter who it is and finds the one already read: the first such turn is
  // logged, the ones after it are not.
  const auto quietOver = [&](int ACounter, int AFirst, int ALast) {
    const int start = reader.Counter(ACounter);
    if (!WaitUntil([&] { return reader.Counter(ACounter) >= start + AFirst; })) return false;
    const QStringList before = Log.Lines();
    if (!WaitUntil([&] { return reader.Counter(ACounter) >= start + ALast; })) return false;
    EXPECT_EQ(Log.Lines().mid(before.size()).join('\n'), QString());
    return true;
  };
  ASSERT_TRUE(quietOver(kscDeviceInfoReads, 2, 6));
  // Taken away, the reader finds no tag turn after turn: logged once as well.
  const qsizetype lines = Log.Lines().size();
  reader.Lift();
  ASSERT_TRUE(quietOver(kscPolls, 3, 10));
  EXPECT_GT(Log.Lines().size(), lines);
  // Laid on again, the meter is read, and logged, again.
  const qsizetype quiet = Log.Lines().size();
  reader.LaySIC4310();
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Count(Key::enGlucoseFromUser) == 2; }));
  EXPECT_GT(Log.Lines().size(), quiet);
  EXPECT_EQ(StoredReadings(), 20);
}

TEST_F(DownloadRoadTest, AMeterThatStartsOverIsReadAgainNeverWrittenTo) {
  // The host's acknowledgement is lost: the meter times out and searches again. That search
  // must not move the plan on to writing an identifier over the meter's own.
  AddUser(KnownDeviceIDCode);
  TSerialMeterScript script = Meter(3);
  script.Timeout = 300ms;
  auto sim = Attach(script);
  sim->AddFault({TSerialFault::TKind::fkDropAck, 1, 0, 0ms, {}});
  ASSERT_TRUE(Transfer(*sim, Key::enGlucoseFromUser));
  EXPECT_EQ(sim->Restarts(), 1);
  EXPECT_FALSE(WroteIntoMeter(*sim));
  EXPECT_EQ(sim->IDCode(), TBytes(16, 0x11));
  EXPECT_EQ(StoredReadings(), 3);
}

}  // namespace
