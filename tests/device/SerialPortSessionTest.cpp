#include <gtest/gtest.h>

#include <optional>

#include "device/DeviceTestSupport.h"
#include "device/PacketConverter.h"
#include "device/serial/CP210xComportSocket.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"

namespace {

namespace F = SerialMeterFrames;
using S = TPacketScenario;
using namespace std::chrono_literals;

constexpr std::uint8_t H = 0x53;
constexpr std::uint8_t M = 0x30;

// ACount glucose records seven minutes apart, newest first; the values run through 170 and 426,
// whose low byte is the frame end AAh.
std::vector<TBytes> GlucoseRecords(int ACount) {
  std::vector<TBytes> records;
  const TDateTime newest = TDateTime::Encode(2024, 6, 28, 12, 0);
  for (int i = 0; i < ACount; ++i) {
    F::TReading reading;
    int second, msec;
    newest.AddMilliseconds(-std::int64_t{i} * 7 * 60'000)
        .Decode(reading.Year, reading.Month, reading.Day, reading.Hour, reading.Minute, second,
                msec);
    reading.Value = i == 1 ? 170 : 40 + (i * 193) % 560;
    reading.Event = i % 3 == 0 ? 16 : 32;
    records.push_back(F::Record(H, M, reading));
  }
  return records;
}

TSerialMeterScript Meter(int ARecords) {
  TSerialMeterScript script;
  script.Records = GlucoseRecords(ARecords);
  return script;
}

using TProgress = std::pair<bool, std::int64_t>;

// The session over a real pseudo-terminal, the meter played by the simulator.
class SerialPortSessionTest : public ::testing::Test {
 protected:
  void Open(TSerialMeterScript AScript) {
    Sim = std::make_unique<TSerialMeterSim>(std::move(AScript));
    Socket = std::make_shared<TCP210xComportSocket>();
    Socket->SetOnScenario([this](S& AScenario) { AScenario = Answer; });
    Socket->SetOnMeasureProgress(
        [this](bool ATotal, std::int64_t AValue) { Progress.emplace_back(ATotal, AValue); });
    Socket->SetOnEndTrans([this](S AScenario, bool ASuccess, const TBytes&) {
      Ended = {AScenario, ASuccess};
      if (!ASuccess) ++FailedEnds;
    });
    Connect();
  }
  void Connect() {
    TStringList infos;
    infos.SetString("Comport", Sim->PortName());
    Socket->Connect(&infos);
  }
  // Runs one transfer of the meter to its end as the host sees it: a success, or a failure that
  // closed the link. A meter that starts over fails the transfer under way and goes on.
  bool Transfer() {
    Ended.reset();
    FailedEnds = 0;
    Sim->Start();
    return WaitUntil([this] { return Ended && (Ended->second || !Socket->GetListen()); });
  }
  std::vector<TProgress> DownloadProgress(int ACount) const {
    std::vector<TProgress> expected{{true, ACount}};
    for (int i = 1; i <= ACount; ++i) expected.emplace_back(false, i);
    return expected;
  }

  TLogCapture Log;
  std::unique_ptr<TSerialMeterSim> Sim;
  std::shared_ptr<TCP210xComportSocket> Socket;
  S Answer = S::psReadMeasurements;
  std::vector<TProgress> Progress;
  std::optional<std::pair<S, bool>> Ended;
  int FailedEnds = 0;
};

TEST_F(SerialPortSessionTest, DownloadsThreeRecordsIntoReadingsInDateOrder) {
  Open(Meter(3));
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
  EXPECT_EQ(Progress, DownloadProgress(3));
  const std::vector<TBytes> records = Meter(3).Records;
  EXPECT_EQ(Socket->GetBytes(), TBytesList(records.begin(), records.end()));
  const TBytes received = F::HostReceived(H);
  EXPECT_EQ(Sim->Received(),
            (TBytesList{F::HostSearched(H), received, received, received, received}));
  EXPECT_EQ(Sim->Restarts(), 0);

  TCP210xGlucoseList readings;
  readings.LoadFromBytes(Socket->GetBytes(), 0);
  ASSERT_EQ(readings.GetCount(), 3);
  EXPECT_EQ(readings.GetDatas(0).GetString("Date"), "2024-06-28 11:46:00.000");
  EXPECT_EQ(readings.GetDatas(1).GetString("Value"), "170");
  EXPECT_EQ(readings.GetDatas(2).GetString("Date"), "2024-06-28 12:00:00.000");
}

TEST_F(SerialPortSessionTest, DownloadsAThousandRecords) {
  Open(Meter(1000));
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
  EXPECT_EQ(Progress, DownloadProgress(1000));
  const std::vector<TBytes> records = Meter(1000).Records;
  EXPECT_EQ(Socket->GetBytes(), TBytesList(records.begin(), records.end()));
  EXPECT_EQ(Sim->Restarts(), 0);
}

TEST_F(SerialPortSessionTest, ACallbackThatRunsTheEventLoopGetsEveryRecordOnceInOrder) {
  // A download dialog may show progress by running the event loop for a while; the next frames
  // then arrive while an earlier one is still being handled.
  Open(Meter(10));
  Socket->SetOnMeasureProgress([this](bool ATotal, std::int64_t AValue) {
    Progress.emplace_back(ATotal, AValue);
    QElapsedTimer pumping;
    pumping.start();
    while (pumping.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  });
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
  const std::vector<TBytes> records = Meter(10).Records;
  EXPECT_EQ(Socket->GetBytes(), TBytesList(records.begin(), records.end()));
  EXPECT_EQ(Sim->Restarts(), 0);
}

TEST_F(SerialPortSessionTest, WritesAnIdentifierAndThenTheDateOverOneOpenPort) {
  Open(Meter(2));
  const QString idCode = "00112233445566778899AABBCCDDEEFF";
  Socket->SetOnDeviceIDReq([&](QString& AID, QString& AIDCode) {
    AID = "0B0C0F";
    AIDCode = idCode;
  });
  Socket->SetOnDateTimeReq(
      [](TDateTime& ADate) { ADate = TDateTime::Encode(2024, 6, 28, 14, 5, 59); });

  Answer = S::psWriteID;
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psWriteID, true));
  const TBytes writeID =
      Bytes({0x53, 0x10, 0x16, 0x40, 0x0B, 0x0C, 0x0F, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
             0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x48, 0xAA});
  EXPECT_EQ(Sim->Received(), (TBytesList{F::HostSearched(H), writeID, F::HostReceived(H)}));
  EXPECT_EQ(Sim->IDCode(), TBytes(writeID.begin() + 7, writeID.begin() + 23));
  EXPECT_EQ(Socket->GetInfoStrs("IDCode"), idCode);

  // The facade connects again after each transfer; the open port stays as it is.
  Connect();
  Answer = S::psWriteDate;
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psWriteDate, true));
  const TBytes writeDate = Bytes({0x53, 0x10, 0x13, 0x41, 'D', 'A', 'T', 'E', '2', '0',  '2',
                                  '4',  '0',  '6',  '2',  '8', '1', '4', '0', '5', 0x5D, 0xAA});
  const TBytesList received = Sim->Received();
  EXPECT_EQ(TBytesList(received.begin() + 3, received.end()),
            (TBytesList{F::HostSearched(H), writeDate, F::HostReceived(H)}));
  EXPECT_EQ(Sim->Clock(), "202406281405");
  EXPECT_TRUE(Progress.empty());
}

TEST_F(SerialPortSessionTest, FaultsOfTheMeterLoseAndDuplicateNothing) {
  using K = TSerialFault::TKind;
  constexpr auto quick = TCP210xComportSocket::DefaultSilence;
  struct TCase {
    const char* Name;
    TSerialFault Fault;
    std::chrono::milliseconds Silence;
    int Restarts;
    const char* Logged;
  };
  // The first ten bytes of record 1, closed by AAh as if the rest were lost on the line.
  TBytes cut = GlucoseRecords(3)[1];
  cut.resize(10);
  cut.push_back(0xAA);
  const TCase cases[] = {
      {"short frame",
       {K::fkShortFrame, 1, 10, 0ms, {}},
       quick,
       1,
       "Record frame dropped: 11 bytes"},
      {"dropped acknowledgement", {K::fkDropAck, 1, 0, 0ms, {}}, quick, 1, nullptr},
      {"pause inside a frame", {K::fkPause, 1, 6, 100ms, {}}, quick, 0, nullptr},
      // Record 1 holds 170: its value bytes 00 AAh end the first burst, and the line stays
      // quiet for less than the silence time.
      {"data byte AAh at the end of a burst", {K::fkPause, 1, 12, 30ms, {}}, 1000ms, 0, nullptr},
      {"a cut frame right before the whole one, in the same burst",
       {K::fkGarbage, 1, 0, 0ms, cut},
       quick,
       0,
       "Record frame dropped: 11 bytes"},
      {"garbage before a record",
       {K::fkGarbage, 1, 0, 0ms, Bytes({0x01, 0x02, 0x03})},
       quick,
       1,
       "not LHeader.Header: 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSerialMeterScript script = Meter(3);
    // Well past the port's frame time-out, which a cut-off frame waits out first.
    script.Timeout = 600ms;
    Open(script);
    Socket->SetSilence(c.Silence);
    Sim->AddFault(c.Fault);
    Progress.clear();
    ASSERT_TRUE(Transfer());
    EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
    EXPECT_EQ(Socket->GetBytes(), TBytesList(script.Records.begin(), script.Records.end()));
    EXPECT_EQ(Sim->Restarts(), c.Restarts);
    // Each time the meter started over, the transfer it gave up on ended as failed.
    EXPECT_EQ(FailedEnds, c.Restarts);
    ASSERT_GE(Progress.size(), 4u);
    EXPECT_EQ(std::vector<TProgress>(Progress.end() - 4, Progress.end()), DownloadProgress(3));
    if (c.Logged) {
      EXPECT_TRUE(Log.Contains(c.Logged));
    }
  }
}

TEST_F(SerialPortSessionTest, APauseRightAfterAnInnerFrameEndByteCutsNoFrame) {
  // An unassigned meter's identity carries 19 AAh bytes in a row, and record 1 holds 170 (value
  // bytes 00 AAh); a USB bridge may pause right after any of them, for longer than the silence.
  using K = TSerialFault::TKind;
  for (const auto pause : {5ms, 25ms, 100ms}) {
    SCOPED_TRACE(pause.count());
    TSerialMeterScript script = Meter(3);
    script.ID = TBytes(3, 0xAA);
    script.IDCode = TBytes(16, 0xAA);
    Open(script);
    Sim->AddFault({K::fkIdentityPause, 0, 15, pause, {}});
    Sim->AddFault({K::fkPause, 1, 12, pause, {}});
    Progress.clear();
    ASSERT_TRUE(Transfer());
    EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
    EXPECT_EQ(Socket->GetInfoStrs("IDCode"), QString(32, 'A'));
    EXPECT_EQ(Socket->GetBytes(), TBytesList(script.Records.begin(), script.Records.end()));
    EXPECT_EQ(Progress, DownloadProgress(3));
    EXPECT_EQ(Sim->Restarts(), 0);
  }
}

TEST_F(SerialPortSessionTest, FramesHandedOverInPiecesAreFramedByTheirLengthByte) {
  // A bridge may hand a frame's first byte or two over alone and pause there, and again after a
  // data byte AAh. The identity carries one AAh in its identifier code, record 1 one in its value.
  struct TCase {
    const char* Name;
    std::vector<std::size_t> CutAfter;
  };
  const TCase cases[] = {
      {"after byte 1 and each inner AAh", {1}},
      {"after byte 2 and each inner AAh", {2}},
      {"after bytes 1 and 2 and each inner AAh", {1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSerialMeterScript script = Meter(3);
    script.IDCode[5] = 0xAA;
    script.CutAfter = c.CutAfter;
    script.CutAtInnerFrameEnd = true;
    script.CutPause = 5ms;
    Open(script);
    Progress.clear();
    ASSERT_TRUE(Transfer());
    EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, true));
    EXPECT_EQ(Socket->GetInfoStrs("IDCode"), "1111111111AA11111111111111111111");
    EXPECT_EQ(Socket->GetBytes(), TBytesList(script.Records.begin(), script.Records.end()));
    EXPECT_EQ(Progress, DownloadProgress(3));
    EXPECT_EQ(Sim->Restarts(), 0);
    EXPECT_FALSE(Log.Contains("dropped"));
  }
}

TEST_F(SerialPortSessionTest, APulledCableFailsTheTransferAndClosesTheLink) {
  Open(Meter(3));
  Sim->AddFault({TSerialFault::TKind::fkUnplug, 2, 0, 0ms, {}});
  ASSERT_TRUE(Transfer());
  EXPECT_EQ(Ended, std::make_pair(S::psReadMeasurements, false));
  EXPECT_FALSE(Socket->GetListen());
  const std::vector<TBytes> records = Meter(3).Records;
  EXPECT_EQ(Socket->GetBytes(), TBytesList(records.begin(), records.begin() + 2));
  EXPECT_TRUE(Log.Contains("is gone"));
}

TEST_F(SerialPortSessionTest, ATransportDroppedInItsOwnCallbackIsReleasedAfterIt) {
  Open(Meter(1));
  const std::weak_ptr<TCP210xComportSocket> watched = Socket;
  Socket->SetOnEndTrans([this](S, bool, const TBytes&) {
    Socket->Disconnect();
    Socket.reset();
    Ended = {S::psNone, true};
  });
  ASSERT_TRUE(Transfer());
  EXPECT_TRUE(WaitUntil([&] { return watched.expired(); }));
}

TEST_F(SerialPortSessionTest, ConnectNeedsItsSettingsAndAnExistingPort) {
  TCP210xComportSocket socket;
  try {
    socket.Connect(nullptr);
    ADD_FAILURE();
  } catch (const EArgumentNilException& E) {
    EXPECT_EQ(E.Message(), "AInfos parameter is not assigned");
  }
  TStringList infos;
  infos.SetString("Comport", "/dev/tk-no-such-port");
  EXPECT_THROW(socket.Connect(&infos), EComPort);
  EXPECT_FALSE(socket.GetListen());
}

}  // namespace
