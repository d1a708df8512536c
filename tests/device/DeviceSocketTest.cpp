/*
 * Checks how the device facade picks, connects and drops its link as fake cables and readers come
 * and go, and how it relays a meter's exchanges. Create builds the facade over a
 * TFakeSocketFactory and a discovery that shares Devices, so Plug and Unplug drive the facade's
 * change handling directly. The factory holds only weak pointers, so a null Comport() or Kestrel()
 * means the facade holds no such transport. SerialMeter plays a connected meter through the fake
 * transport in the order Begin, Identity, Ask. The last fixture runs the real NFC socket over the
 * simulated reader, with its worker stepped by hand.
 */
#include <gtest/gtest.h>

#include "device/DeviceSocket.h"
#include "device/nfc/KestrelDll.h"
#include "device/DeviceTestSupport.h"
#include "device/FakeSocket.h"
#include "device/KestrelTestSupport.h"
#include "device/serial/CP210xComportSocket.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"

namespace {

namespace F = SerialMeterFrames;
using S = TPacketScenario;
using enum TDvcChipset;

// Both bytes go into every serial record built here; QX62 is also the model number given in
// identities, which the facade reports as TOvoModel::QX62.
constexpr std::uint8_t H = 0x53;
constexpr std::uint8_t QX62 = 0x30;

// Builds the info list as a transport reports it; the ID is fixed, so the facade's DeviceIDCode
// comes out as "0B0C0F" followed by AIDCode.
TStringList Identity(std::uint8_t AModel, const QString& AIDCode, int ACount = 2) {
  TStringList info;
  info.SetInteger("Model", AModel);
  info.SetInteger("Cnt", ACount);
  info.SetString("ID", "0B0C0F");
  info.SetString("IDCode", AIDCode);
  return info;
}

// One serial record for the meter to send, with the reading's minute and value.
TBytes GlucoseRecord(int AMinute, int AValue) {
  F::TReading reading;
  reading.Minute = AMinute;
  reading.Value = AValue;
  return F::Record(H, QX62, reading);
}

// The facade over fake devices and fake transports.
class DeviceSocketTest : public ::testing::Test {
 protected:
  // The facade takes ownership of the factory, and the raw pointer stays valid only while Socket
  // lives; DeviceChanges counts each change the facade reports.
  void Create() {
    auto factory = std::make_unique<TFakeSocketFactory>();
    Factory = factory.get();
    Socket = std::make_unique<TDeviceSocket>(std::move(factory), FakeDiscovery(Devices));
    Socket->SetOnDeviceChange([this] { ++DeviceChanges; });
  }
  // lock() gives null once the facade has let its transport go, since the factory keeps only weak
  // references.
  std::shared_ptr<TFakeSocket> Comport() const { return Factory->Comport.lock(); }
  std::shared_ptr<TFakeSocket> Kestrel() const { return Factory->Kestrel.lock(); }

  // A serial meter connected and identified, the download plan answering AAnswer.
  std::shared_ptr<TFakeSocket> SerialMeter(std::uint8_t AModel, S AAnswer = S::psReadMeasurements) {
    // The cable is plugged before Create so the facade's discovery finds it when it is built.
    Devices->Plug(FakeBridge());
    Create();
    Socket->Init(false);
    // The handler must be set before Ask, or the scenario request would find no handler and run
    // nothing.
    Socket->SetOnScenarioReq([AAnswer](S& AScenario) { AScenario = AAnswer; });
    auto transport = Comport();
    transport->Begin();
    transport->Identity(Identity(AModel, QString(32, '1')));
    transport->Ask();
    return transport;
  }

  // Declared first, so the capture is installed before the facade is built and removed only after
  // the facade is destroyed.
  TLogCapture Log;
  std::shared_ptr<TFakeDevices> Devices = std::make_shared<TFakeDevices>();
  TFakeSocketFactory* Factory = nullptr;
  std::unique_ptr<TDeviceSocket> Socket;
  int DeviceChanges = 0;
};

TEST_F(DeviceSocketTest, LinksComeAndGoAndOnlyInitConnects) {
  Create();
  EXPECT_EQ(Socket->Drv(), dcNone);

  // The same cable plugged twice is one link, so only one change is reported.
  Devices->Plug(FakeBridge());
  Devices->Plug(FakeBridge());
  EXPECT_EQ(DeviceChanges, 1);
  EXPECT_EQ(Socket->Drv(), dcCP210x);
  // Finding a link does not connect it; no transport exists until Init.
  EXPECT_FALSE(Comport());

  Socket->Init(false);
  ASSERT_TRUE(Comport());
  EXPECT_EQ(Comport()->ConnectedWith.Lines(), QStringList{"Comport=/dev/ttyUSB0"});
  EXPECT_TRUE(Socket->Enabled());

  // A reader plugged in while the cable is listed is ignored; pulled out again, it must not take
  // the live cable with it.
  Devices->Plug(FakeReader());
  Devices->Unplug(FakeReader().SysPath);
  EXPECT_EQ(DeviceChanges, 1);
  EXPECT_EQ(Socket->Drv(), dcCP210x);
  EXPECT_EQ(Comport()->Disconnects, 0);
  EXPECT_TRUE(Socket->Enabled());

  // Another cable going changes nothing either.
  Devices->Plug(FakeBridge("/dev/ttyUSB1"));
  Devices->Unplug(FakeBridge("/dev/ttyUSB1").SysPath);
  EXPECT_TRUE(Socket->Enabled());

  Devices->Plug(FakeReader());
  // A weak copy is taken so the test can see whether unplugging frees the transport the facade
  // held.
  const std::weak_ptr<TFakeSocket> cable = Factory->Comport;
  EXPECT_EQ(cable.lock()->Disconnects, 0);
  Devices->Unplug(FakeBridge().SysPath);
  EXPECT_TRUE(cable.expired());
  // The link moved from the cable to the reader, so a second change is reported.
  EXPECT_EQ(DeviceChanges, 2);
  // The reader is still there and is the link to connect now.
  EXPECT_EQ(Socket->Drv(), dcFelica);
  EXPECT_EQ(Socket->DeviceList(), QStringList{"Kestrel"});

  Socket->Init(true);
  ASSERT_TRUE(Kestrel());
  EXPECT_EQ(Kestrel()->ConnectedWith.Lines(), (QStringList{"Beep=True", "RejectSameDvcID=True"}));
  EXPECT_EQ(Socket->Drv(), dcFelica);
}

// With both present the facade chooses the reader, and Init connects only that one.
TEST_F(DeviceSocketTest, EachLinkGoingEndsOnlyItsOwnTransport) {
  Devices->Plug(FakeBridge());
  Devices->Plug(FakeReader());
  Create();
  Socket->FindDevices();
  EXPECT_EQ(Socket->Drv(), dcFelica);
  Socket->Init(false);
  ASSERT_TRUE(Kestrel());
  ASSERT_FALSE(Comport());

  // The cable going leaves the reader's link alone.
  Devices->Unplug(FakeBridge().SysPath);
  EXPECT_TRUE(Kestrel());
  EXPECT_EQ(Socket->Drv(), dcFelica);
  // Losing a device that is not the live link reports no change.
  EXPECT_EQ(DeviceChanges, 0);

  // With the cable back, the reader going hands over to the cable.
  Devices->Plug(FakeBridge());
  // A cable coming back does not displace a connected reader.
  EXPECT_EQ(Socket->Drv(), dcFelica);
  Devices->Unplug(FakeReader().SysPath);
  EXPECT_FALSE(Kestrel());
  EXPECT_EQ(Socket->Drv(), dcCP210x);
  EXPECT_EQ(DeviceChanges, 1);
  Socket->Init(false);
  ASSERT_TRUE(Comport());
  EXPECT_EQ(Comport()->ConnectedWith.GetString("Comport"), "/dev/ttyUSB0");
}

// The factory throws the init failure when asked for a reader transport, so Init falls back to the
// cable and logs the message.
TEST_F(DeviceSocketTest, AReaderThatCannotBeUsedLeavesTheCable) {
  Devices->Plug(FakeBridge());
  Devices->Plug(FakeReader());
  Create();
  Factory->KestrelFails = [] { throw EKestrelDllInitFailed("The reader's port did not open"); };
  Socket->Init(false);
  EXPECT_FALSE(Kestrel());
  ASSERT_TRUE(Comport());
  EXPECT_EQ(Socket->Drv(), dcCP210x);
  EXPECT_TRUE(Log.Contains("The reader's port did not open"));
}

// A load failure leaves no link at all, unlike the init failure above, which falls back to the
// cable.
TEST_F(DeviceSocketTest, AReaderWithoutItsLibraryIsNoLink) {
  Devices->Plug(FakeReader());
  Create();
  Socket->FindDevices();
  EXPECT_EQ(Socket->Drv(), dcFelica);
  Factory->KestrelFails = [] { throw EKestrelDllLoadFailed("libDualCardDll.so is missing"); };
  Socket->Init(false);
  EXPECT_FALSE(Kestrel());
  EXPECT_EQ(Socket->Drv(), dcNone);
  EXPECT_FALSE(Socket->Enabled());

  // A cable plugged in afterwards is the link.
  Devices->Plug(FakeBridge());
  EXPECT_EQ(Socket->Drv(), dcCP210x);
  Socket->Init(false);
  ASSERT_TRUE(Comport());
  EXPECT_EQ(Socket->Drv(), dcCP210x);
}

// Without a reader the library is never loaded, so its own messages never come: the log says
// why the NFC link is off, once until a reader is seen again.
TEST_F(DeviceSocketTest, NoReaderPresentIsLoggedOnceWithTheLibraryNotLoaded) {
  // Counts only the log lines that begin with the absence message, so the once-only rule can be
  // checked across several Init calls.
  const QString absent = "No card reader is present";
  const auto said = [&] {
    return std::count_if(Log.Lines().begin(), Log.Lines().end(),
                         [&](const QString& ALine) { return ALine.startsWith(absent); });
  };
  Devices->Plug(FakeBridge());
  Create();
  Socket->Init(false);
  // A second Init with still no reader must not repeat the message.
  Socket->Init(false);
  EXPECT_EQ(said(), 1);
  EXPECT_TRUE(Log.Contains("[NfcReader] UsbIds"));
  EXPECT_TRUE(Log.Contains("the card-reader library \"" + KestrelLibraryFileName() + "\" is not loaded"));
  ASSERT_TRUE(Comport());

  Devices->Plug(FakeReader());
  Socket->Init(false);
  EXPECT_EQ(said(), 1);
  // Once a reader has been seen and lost again, the next Init logs the absence once more, raising
  // the count to 2.
  Devices->Unplug(FakeReader().SysPath);
  Socket->Init(false);
  EXPECT_EQ(said(), 2);
}

TEST_F(DeviceSocketTest, ADownloadIsConvertedBeforeItsEndIsRelayed) {
  const auto meter = SerialMeter(QX62);
  EXPECT_EQ(Socket->Scenario(), S::psReadMeasurements);
  EXPECT_EQ(Socket->Model(), TOvoModel::QX62);
  EXPECT_EQ(Socket->DeviceIDCode(), "0B0C0F" + QString(32, '1'));
  // Each progress call is stored as a pair of total flag and value: first the total (true, 2),
  // last the position reached (false, 2) for the two records.
  std::vector<std::pair<bool, std::int64_t>> converted;
  Socket->SetOnConvertProgress(
      [&](bool ATotal, std::int64_t AValue) { converted.emplace_back(ATotal, AValue); });
  int readingsAtEnd = -1;
  bool success = false;
  // The count is read inside the end handler, which proves the converted list exists before the
  // end is relayed.
  Socket->SetOnEndTrans([&](S, bool ASuccess, const TBytes&) {
    success = ASuccess;
    readingsAtEnd = Socket->Packets() ? Socket->Packets()->GetCount() : -1;
  });
  // Records arrive with minute 2 before minute 1; both must be in the list.
  meter->Packet(GlucoseRecord(2, 120));
  meter->Packet(GlucoseRecord(1, 130));
  meter->End(true);
  EXPECT_TRUE(success);
  EXPECT_EQ(readingsAtEnd, 2);
  ASSERT_FALSE(converted.empty());
  EXPECT_EQ(converted.front(), std::make_pair(true, std::int64_t{2}));
  EXPECT_EQ(converted.back(), std::make_pair(false, std::int64_t{2}));
  // The list is handed on; it keeps no tie to the facade.
  EXPECT_FALSE(Socket->Packets()->GetOnProgress());

  // An identity read replaces nothing.
  const IMeasurementListPtr download = Socket->Packets();
  Socket->SetOnScenarioReq([](S& AScenario) { AScenario = S::psReadDvcInfo; });
  meter->Ask();
  meter->End(true);
  EXPECT_EQ(Socket->Packets(), download);

  // Without a scenario handler every exchange runs nothing.
  Socket->SetOnScenarioReq(nullptr);
  // Ask hands back what the request left in the scenario, psNone here.
  EXPECT_EQ(meter->Ask(), S::psNone);
}

TEST_F(DeviceSocketTest, ADownloadThatDoesNotConvertEndsAsFailed) {
  // A model that has no serial converter.
  const auto meter = SerialMeter(0x51);
  std::optional<bool> success;
  Socket->SetOnEndTrans([&](S, bool ASuccess, const TBytes&) { success = ASuccess; });
  meter->Packet(GlucoseRecord(1, 120));
  meter->End(true);
  // The transport reports success, but the facade relays failure and holds no list.
  EXPECT_EQ(success, false);
  EXPECT_FALSE(Socket->Packets());
  EXPECT_TRUE(Log.Contains("The download could not be converted"));
}

TEST_F(DeviceSocketTest, IDAssignedTellsAMeterIdentifierFromTheFactoryOne) {
  struct TCase {
    std::uint8_t Model;
    QString IDCode;
    bool Assigned;
  };
  // For QX62 an all-'A' code is not assigned but one differing last character is; for model 0x40
  // all 'F' is not and all 'A' is; models 0x50 and 0x99 are not assigned even with an all-'1'
  // code.
  const TCase cases[] = {
      {QX62, QString(32, '1'), true},       {QX62, QString(32, 'A'), false},
      {QX62, QString(31, 'A') + 'B', true}, {0x40, QString(32, 'F'), false},
      {0x40, QString(32, 'A'), true},       {0x50, QString(32, '1'), false},
      {0x99, QString(32, '1'), false},
  };
  const auto meter = SerialMeter(QX62);
  // One transport serves every case; Identity replaces the whole list each time, so no case sees
  // the previous one's fields.
  for (const TCase& c : cases) {
    meter->Identity(Identity(c.Model, c.IDCode));
    EXPECT_EQ(Socket->IDAssigned(), c.Assigned) << c.Model << ' ' << c.IDCode.toStdString();
  }
  // A list with a model but no ID or IDCode is not assigned.
  TStringList noIdentity;
  noIdentity.SetInteger("Model", QX62);
  meter->Identity(noIdentity);
  EXPECT_FALSE(Socket->IDAssigned());
}

TEST_F(DeviceSocketTest, RequestsReachTheTransportAndCanBeWithdrawn) {
  const auto meter = SerialMeter(QX62, S::psWriteID);
  QString id, idCode;
  // With no handler set, the request fails and the strings are left untouched.
  EXPECT_FALSE(meter->AskID(id, idCode));
  Socket->SetOnDeviceIDReq([](QString& AID, QString& AIDCode) {
    AID = "0A0B0C";
    AIDCode = QString(32, 'E');
  });
  EXPECT_TRUE(meter->AskID(id, idCode));
  EXPECT_EQ(id, "0A0B0C");
  // Clearing the handler withdraws the request path again.
  Socket->SetOnDeviceIDReq(nullptr);
  EXPECT_FALSE(meter->AskID(id, idCode));
}

// The real serial transport over the meter simulator.
TEST_F(DeviceSocketTest, ATransportRemovedInsideItsOwnCallbackLivesUntilTheCallbackReturns) {
  TSerialMeterScript script;
  for (int i = 0; i < 3; ++i) script.Records.push_back(GlucoseRecord(i, 100 + i));
  TSerialMeterSim sim(script);
  // Keeps a weak pointer to the serial transport it makes, so the test can see when the facade
  // frees it.
  struct TSerialFactory final : IDeviceSocketFactory {
    ISocketPtr CreateComportSocket() override {
      auto socket = std::make_shared<TCP210xComportSocket>();
      Made = socket;
      return socket;
    }
    ISocketPtr CreateKestrelSocket() override { return nullptr; }
    std::weak_ptr<TCP210xComportSocket> Made;
  };
  auto factory = std::make_unique<TSerialFactory>();
  TSerialFactory* made = factory.get();
  Devices->Plug(FakeBridge(sim.PortName()));
  Socket = std::make_unique<TDeviceSocket>(std::move(factory), FakeDiscovery(Devices));
  Socket->FindDevices();
  Socket->Init(false);
  Socket->SetOnScenarioReq([](S& AScenario) { AScenario = S::psReadMeasurements; });
  // The cable is pulled while the download dialog handles a record.
  Socket->SetOnMeasureProgress([&](bool ATotal, std::int64_t) {
    if (!ATotal) Devices->Unplug(FakeBridge(sim.PortName()).SysPath);
  });
  sim.Start();
  // Runs the event loop until the transport is freed, or fails after the default timeout.
  ASSERT_TRUE(WaitUntil([&] { return made->Made.expired(); }));
  EXPECT_EQ(Socket->Drv(), dcNone);
  EXPECT_FALSE(Socket->Enabled());
}

// The NFC branch over the simulated card reader, its worker stepped by the test.
class DeviceSocketNfcTest : public DeviceSocketTest {
 protected:
  // Builds the real NFC socket over the simulator library, with a stepped worker so the test
  // decides when the worker runs.
  struct TReaderFactory final : IDeviceSocketFactory {
    explicit TReaderFactory(TSteppedWorkerFactory& AWorkers) : Workers(AWorkers) {}
    ISocketPtr CreateComportSocket() override { return std::make_shared<TFakeSocket>(); }
    ISocketPtr CreateKestrelSocket() override {
      return std::make_shared<TKestrelSocket>(
          QStringLiteral(TK_KESTREL_SIM), std::make_shared<TTestUiDispatcher>(), Workers.Make());
    }
    TSteppedWorkerFactory& Workers;
  };

  void SetUp() override {
    // The reader is plugged before the facade is built so discovery finds it.
    Devices->Plug(FakeReader());
    Socket = std::make_unique<TDeviceSocket>(std::make_unique<TReaderFactory>(Workers),
                                             FakeDiscovery(Devices));
    // The plan the main view model walks: identity, then the readings.
    Socket->SetOnBeginTrans([this] { Step = S::psReadDvcInfo; });
    Socket->SetOnSendingID([this] { Step = S::psReadMeasurements; });
    Socket->SetOnScenarioReq([this](S& AScenario) {
      AScenario = Step;
      Step = S::psNone;
    });
    // Only the end of the readings download sets Ended; the identity exchange's end is ignored.
    Socket->SetOnEndTrans([this](S AScenario, bool ASuccess, const TBytes&) {
      if (AScenario == S::psReadMeasurements) Ended = ASuccess;
    });
  }

  // Steps the worker at most 5000 times; a download that never ends counts as failed.
  bool Download() {
    Socket->Init(false);
    for (int i = 0; i < 5000 && !Ended; ++i) Workers.Worker->Pass();
    return Ended.value_or(false);
  }

  TFixedClock Clock{TDateTime::Encode(2026, 3, 10, 10, 0, 20)};
  TKestrelSim Sim;
  TSteppedWorkerFactory Workers;
  S Step = S::psNone;
  std::optional<bool> Ended;
};

TEST_F(DeviceSocketNfcTest, DownloadsOfBothTagKindsConvertWhole) {
  for (const TNFCTag tag : {TNFCTag::ntFelica, TNFCTag::ntSIC4310}) {
    SCOPED_TRACE(NFCTagToStr(tag).toStdString());
    // Another meter each time: the same one would be refused while it stays on the reader.
    Sim.SetMeter(SimMeter(tag == TNFCTag::ntFelica ? 0x0E : 0x1E, TDateTime::Now()));
    // Each run lays 30 records, and the check below expects the 30th entry to carry the 09:00
    // start given here.
    Sim.SetRecords(SimRecords(30, TDateTime::Encode(2026, 3, 10, 9, 0)));
    if (tag == TNFCTag::ntFelica)
      Sim.LayFelica(Bytes({1, 0x2E, 0x4C, 0, 0, 0, 0, 7}));
    else
      Sim.LaySIC4310();
    // Cleared per tag kind, or the second run would stop at once on the first run's result.
    Ended.reset();
    ASSERT_TRUE(Download());
    EXPECT_TRUE(DvcChipsetIn(Socket->Drv(), {dcFelica, dcSIC4310}));
    EXPECT_EQ(Socket->Model(), TOvoModel::QX38);
    EXPECT_TRUE(Socket->IDAssigned());
    ASSERT_TRUE(Socket->Packets());
    ASSERT_EQ(Socket->Packets()->GetCount(), 30);
    EXPECT_EQ(Socket->Packets()->GetDatas(29).GetString("Date"), "2026-03-10 09:00:00.000");
    EXPECT_EQ(Socket->Packets()->GetDatas(29).GetInteger("Value"), 60);
    // Removing the tag lets the next run lay a new one.
    Sim.Lift();
  }
}

}  // namespace
