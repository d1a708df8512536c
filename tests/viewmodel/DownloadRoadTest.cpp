#include <gtest/gtest.h>

#include "foundation/Hex.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"
#include "viewmodel/GlucoseDownloadAdater.h"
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
// factory, the main view model, and a database file.
class DownloadRoadTest : public TVmFixture {
 protected:
  void SetUp() override {
    TVmFixture::SetUp();
    Create(std::make_unique<TDeviceSocketFactory>());
    Main->DeviceFind();
  }

  // The cable of the meter is plugged in: the facade connects it.
  std::unique_ptr<TSerialMeterSim> Attach(TSerialMeterScript AScript) {
    auto sim = std::make_unique<TSerialMeterSim>(std::move(AScript));
    Devices->Plug(FakeBridge(sim->PortName()));
    return sim;
  }
  void Detach(const TSerialMeterSim& ASim) { Devices->Unplug(FakeBridge(ASim.PortName()).SysPath); }

  // One transfer of the meter, until the road has notified AKey once more.
  bool Transfer(TSerialMeterSim& ASim, const char* AKey) {
    const int before = Recorder->Count(AKey);
    ASim.Start();
    return WaitUntil([&] { return Recorder->Count(AKey) > before; });
  }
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
