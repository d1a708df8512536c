/*
 * Drives a loopback CP210x socket with meter frames built by SerialMeterFrames, then checks what
 * the session writes back, which callbacks fire and in what order, which records and device infos
 * it keeps, and what it logs. Each test feeds frames through Socket.Feed in the order a meter
 * sends them: a search, an identity carrying the record count, the records, then an end frame. The
 * fixture's scenario callback hands back Answer, so a test picks the session's branch by setting
 * Answer before the identity arrives. Socket.Written gathers every reply, and tests clear it to
 * see only the replies to later frames.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/serial/PacketFactory.h"
#include "foundation/Hex.h"
#include "sim/SerialMeterFrames.h"

namespace {

namespace F = SerialMeterFrames;
using S = TPacketScenario;

// Header byte for every frame and expected reply; the info list shows it in decimal, so 0x53
// appears as Type=83.
constexpr std::uint8_t H = 0x53;
// Default model byte, listed in decimal as Model=48.
constexpr std::uint8_t M = 0x30;

// The three ID bytes are listed as ID=0B0C0F, and the 16 bytes of 0x11 are listed as an IDCode of
// 32 '1' characters, two hex digits per byte.
TBytes Identity(int ACount, std::uint8_t AModel = M) {
  return F::Identity(H, AModel, ACount, Bytes({0x0B, 0x0C, 0x0F}), TBytes(16, 0x11));
}

// The reading's other fields keep their defaults, so two calls with the same day and value give
// equal frames, as the re-sent record test relies on.
TBytes Glucose(int ADay, int AValue) {
  F::TReading reading;
  reading.Day = ADay;
  reading.Value = AValue;
  return F::Record(H, M, reading);
}

// Records what the session reports, in order.
class SerialSessionTest : public ::testing::Test {
 protected:
  // Every callback appends a short tag to Events, so a test compares the whole sequence as one
  // space-joined string.
  void SetUp() override {
    Socket.SetOnBeginTrans([this] { Events << "Begin"; });
    Socket.SetOnSendingID([this] { Events << "SendingID"; });
    // The session passes its scenario by reference and takes whatever the callback leaves in it,
    // here the fixture's Answer.
    Socket.SetOnScenario([this](S& AScenario) { AScenario = Answer; });
    Socket.SetOnMeasureProgress([this](bool ATotal, std::int64_t AValue) {
      Events << QStringLiteral("Progress(%1,%2)").arg(ATotal).arg(AValue);
    });
    // The end callback also checks that the bytes it is handed are empty, until a test rebinds it.
    Socket.SetOnEndTrans([this](S AScenario, bool ASuccess, const TBytes& ABytes) {
      Events << QStringLiteral("End(%1,%2)").arg(PacketScenarioToStr(AScenario)).arg(ASuccess);
      EXPECT_TRUE(ABytes.empty());
    });
  }

  // Drops the first written packet, the reply to the search, and so needs at least one packet in
  // Written.
  TBytesList WrittenAfterSearch() const {
    return TBytesList(Socket.Written.begin() + 1, Socket.Written.end());
  }

  TLogCapture Log;
  TLoopbackCP210xSocket Socket;
  QStringList Events;
  // Scenario handed back at each identity; a download of measurements unless a test changes it.
  S Answer = S::psReadMeasurements;
};

TEST_F(SerialSessionTest, DownloadAnswersEveryFrameAndCollectsTheRecords) {
  const TBytesList records{Glucose(3, 120), Glucose(2, 170), Glucose(1, 426)};
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(3));
  for (const TBytes& record : records) Socket.Feed(record);
  Socket.Feed(F::End(H, M));

  const TBytes searched = TPacketValue::CP210xSearched(H),
               received = TPacketValue::CP210xReceived(H);
  // The search gets the searched reply, and the identity and each of the three records get a
  // received reply; the end frame gets none, so there are five writes.
  EXPECT_EQ(Socket.Written, (TBytesList{searched, received, received, received, received}));
  // Progress(1,3) reports the total announced by the identity, then Progress(0,n) counts each
  // record as it arrives; the end reports success for the scenario in force.
  EXPECT_EQ(Events.join(' '),
            "Begin SendingID Progress(1,3) Progress(0,1) Progress(0,2) Progress(0,3) "
            "End(psReadMeasurements,1)");
  // Records are kept whole and in arrival order.
  EXPECT_EQ(Socket.GetBytes(), records);
  EXPECT_EQ(Socket.GetInfos().Copy().Lines(),
            (QStringList{"Chipset=CP210x", "Type=83", "Model=48", "Cnt=3", "ID=0B0C0F",
                         "IDCode=" + QString(32, '1'), "ProductName=QX62"}));
  EXPECT_EQ(Socket.GetInfoInts("Cnt"), 3);
  // Log lines are tagged with the direction and the scenario name, followed by the frame in hex.
  EXPECT_TRUE(Log.Contains("[rcv.psReadMeasurements]" + BytesToHex(records[1])));
  EXPECT_TRUE(Log.Contains("[snd.psReadMeasurements]" + BytesToHex(received)));
  EXPECT_TRUE(Log.Errors().isEmpty());
}

TEST_F(SerialSessionTest, TheScenarioAnswerDecidesWhatTheIdentityGets) {
  Socket.SetOnDeviceIDReq([](QString& AID, QString& AIDCode) {
    AID = "0A0B0C";
    AIDCode = QString(32, 'E');
  });
  Socket.SetOnDateTimeReq([](TDateTime& ADate) { ADate = TDateTime::Encode(2024, 6, 28, 14, 5); });
  struct TCase {
    S Answer;
    TBytesList Sent;
    QString ID;
  };
  // A read acknowledges the identity, a write of the ID sends the built write-ID packet and lists
  // the new ID, a write of the date sends the write-date packet, and reading device info or psNone
  // sends nothing.
  const TCase cases[] = {
      {S::psReadMeasurements, {TPacketValue::CP210xReceived(H)}, "0B0C0F"},
      {S::psWriteID,
       {TCP210xPacketFactory::BuildWriteID(H, "0A0B0C", QString(32, 'E')).Bytes()},
       "0A0B0C"},
      {S::psWriteDate,
       {TCP210xPacketFactory::BuildWriteDate(H, TDateTime::Encode(2024, 6, 28, 14, 5)).Bytes()},
       "0B0C0F"},
      {S::psReadDvcInfo, {}, "0B0C0F"},
      {S::psNone, {}, "0B0C0F"},
  };
  for (const TCase& c : cases) {
    Answer = c.Answer;
    Socket.Written.clear();
    Socket.Feed(F::Search(H, M));
    // A count of zero keeps each round to the identity alone, so the next round's search starts
    // cleanly.
    Socket.Feed(Identity(0));
    EXPECT_EQ(WrittenAfterSearch(), c.Sent) << PacketScenarioToStr(c.Answer).toStdString();
    EXPECT_EQ(Socket.GetInfoStrs("ID"), c.ID);
  }

  // Without a scenario callback the session sends nothing after the search reply and still lists
  // the identity.
  Socket.SetOnScenario(nullptr);
  Socket.SetOnDeviceIDReq(nullptr);
  Socket.Written.clear();
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(0));
  EXPECT_EQ(WrittenAfterSearch(), TBytesList{});
  EXPECT_EQ(Socket.GetInfoStrs("Model"), "48");
}

TEST_F(SerialSessionTest, ARefusedIdentifierIsNeitherSentNorListed) {
  // An ID one character short, an ID code with a non-hex character, and an ID code one character
  // too long.
  const std::pair<QString, QString> refused[] = {
      {"0B0C0", QString(32, 'A')},
      {"0B0C0F", QString(31, 'A') + "G"},
      {"0B0C0F", QString(33, 'A')},
  };
  Answer = S::psWriteID;
  for (const auto& [id, idCode] : refused) {
    SCOPED_TRACE(id.toStdString() + " " + idCode.toStdString());
    Socket.SetOnDeviceIDReq([&](QString& AID, QString& AIDCode) {
      AID = id;
      AIDCode = idCode;
    });
    Socket.Written.clear();
    Socket.Feed(F::Search(H, M));
    Socket.Feed(Identity(0));
    // Nothing is written, and the meter's own ID and ID code stay listed.
    EXPECT_EQ(WrittenAfterSearch(), TBytesList{});
    EXPECT_EQ(Socket.GetInfoStrs("ID"), "0B0C0F");
    EXPECT_EQ(Socket.GetInfoStrs("IDCode"), QString(32, '1'));
  }
}

TEST_F(SerialSessionTest, ASearchDuringATransferFailsIt) {
  // The meter gave up (switched off, timed out) or searched twice before the host answered: the
  // transfer under way ends as failed before the new one begins, and a finished one does not.
  Socket.Feed(F::Search(H, M));
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(2));
  Socket.Feed(Glucose(1, 100));
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(0));
  Socket.Feed(F::End(H, M));
  Socket.Feed(F::Search(H, M));
  // Second search: the open transfer fails with no scenario yet. Third search, after one of two
  // records: the download fails. End frame: success. Last search: only Begin, since the previous
  // transfer had finished.
  EXPECT_EQ(Events.join(' '),
            "Begin End(psNone,0) Begin SendingID Progress(1,2) Progress(0,1) "
            "End(psReadMeasurements,0) Begin SendingID Progress(1,0) End(psReadMeasurements,1) "
            "Begin");
}

TEST_F(SerialSessionTest, AnIdentityStartsTheTransferAfresh) {
  // The tag set beforehand must be gone after the identity, so the identity replaces the whole
  // list instead of adding to it.
  Socket.GetInfos().SetString("NFCTag", "ntFelica");
  // No search yet: the host echoes header 0.
  Socket.Feed(Identity(0));
  EXPECT_EQ(Socket.Written, TBytesList{TPacketValue::CP210xReceived(0)});
  EXPECT_FALSE(Socket.GetInfos().Exists("NFCTag"));
  // Seven entries, the same keys as in the download test.
  EXPECT_EQ(Socket.GetInfos().Copy().Count(), 7);

  // An identity one byte short is dropped: the list keeps the meter before.
  TBytes shortIdentity = Identity(0, 0x20);
  // Erasing one byte makes the frame one byte short; model 0x20 would change the listed product,
  // so an unchanged product name shows the frame was dropped.
  shortIdentity.erase(shortIdentity.begin() + 20);
  Socket.Written.clear();
  Socket.Feed(shortIdentity);
  EXPECT_EQ(Socket.Written, TBytesList{});
  EXPECT_EQ(Socket.GetInfoStrs("ProductName"), "QX62");
  EXPECT_TRUE(Log.Errors().contains("ABytes Length is not match"));
}

TEST_F(SerialSessionTest, RecordsThatDoNotFitTheirModelAreDroppedUnanswered) {
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(2));
  Socket.Written.clear();
  Events.clear();

  TBytes shortRecord = Glucose(1, 100);
  // The whole glucose record is 19 bytes; erasing one leaves the 18 named in the error.
  shortRecord.erase(shortRecord.begin() + 12);
  F::TReading reading;
  // A default reading under model 0x51, which the session has no serial record layout for.
  const TBytes noSerialRecord = F::Record(H, 0x51, reading);
  Socket.Feed(shortRecord);
  Socket.Feed(noSerialRecord);
  EXPECT_EQ(Socket.Written, TBytesList{});
  // Neither frame is counted or answered, and no progress is reported.
  EXPECT_EQ(Socket.GetBytesCount(), 0);
  EXPECT_TRUE(Events.isEmpty());
  // Each drop is logged with the frame's bytes, so the log shows what the meter sent.
  EXPECT_EQ(
      Log.Errors(),
      (QStringList{"Record frame dropped: 18 bytes, the record of model 30 needs 19",
                   BytesToHex(shortRecord), "Record frame dropped: model 51 has no serial record",
                   BytesToHex(noSerialRecord)}));

  // The meter sends the record again after its time-out; this time it is whole.
  Socket.Feed(Glucose(1, 100));
  // Only the whole copy is stored, and its progress counts it as the first record.
  EXPECT_EQ(Socket.GetBytes(), TBytesList{Glucose(1, 100)});
  EXPECT_EQ(Events.join(' '), "Progress(0,1)");
}

TEST_F(SerialSessionTest, LipidRecordsAreCheckedByTheirKind) {
  // Header and model of a meter whose records come in more than one kind.
  constexpr std::uint8_t LH = 0x73, LM = 0x50;
  Socket.Feed(F::Search(LH, LM));
  Socket.Feed(F::Identity(LH, LM, 3, TBytes(3, 0), TBytes(16, 0)));
  F::TReading multi;
  F::TReading multiWithoutGlucose;
  multiWithoutGlucose.WithoutGlucose = true;
  F::TReading single;
  single.LipidMessage = 0x22;
  TBytes shortSingle = F::Record(LH, LM, single);
  // Removing two bytes leaves the single-kind record too short for its kind, so it is dropped.
  shortSingle.erase(shortSingle.begin() + 20, shortSingle.begin() + 22);
  Socket.Feed(F::Record(LH, LM, multi));
  Socket.Feed(F::Record(LH, LM, multiWithoutGlucose));
  Socket.Feed(shortSingle);
  // Both multi-kind records are kept, with and without glucose, because each is checked against
  // its own kind's length.
  EXPECT_EQ(Socket.GetBytes(),
            (TBytesList{F::Record(LH, LM, multi), F::Record(LH, LM, multiWithoutGlucose)}));
  Socket.Feed(F::End(LH, LM));
  // The dropped record does not fail the transfer.
  EXPECT_TRUE(Events.endsWith("End(psReadMeasurements,1)"));
}

TEST_F(SerialSessionTest, AWriteConfirmationIsAcknowledgedOnlyInAWrite) {
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(1));
  Socket.Written.clear();
  Socket.Feed(F::WriteConfirm(H, M));
  // During a read the confirmation gets no reply.
  EXPECT_EQ(Socket.Written, TBytesList{});

  Answer = S::psWriteDate;
  Socket.SetOnDateTimeReq([](TDateTime& ADate) { ADate = TDateTime::Encode(2024, 1, 2, 3, 4); });
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(1));
  Socket.Written.clear();
  Socket.Feed(F::WriteConfirm(H, M));
  Socket.Feed(F::End(H, M));
  // During a date write the confirmation gets the one received reply; the end frame adds none.
  EXPECT_EQ(Socket.Written, TBytesList{TPacketValue::CP210xReceived(H)});
  EXPECT_TRUE(Events.endsWith("End(psWriteDate,1)"));
}

TEST_F(SerialSessionTest, CallbacksMayReplaceThemselvesOrCloseTheLink) {
  // The facade binds its callbacks anew while it handles the end of a download.
  QString seen;
  // The callback unbinds itself and then reads its captured 64-character string, so the check
  // passes only if that string stays readable after the unbind.
  Socket.SetOnEndTrans([this, &seen, text = QString(64, 'x')](S, bool, const TBytes&) {
    Socket.SetOnEndTrans(nullptr);
    seen = text;
  });
  // An end frame with no transfer under way still reaches the end callback.
  Socket.Feed(F::End(H, M));
  EXPECT_EQ(seen, QString(64, 'x'));

  // A link closed by the begin of a transfer answers nothing more.
  Socket.SetOnBeginTrans([this] { Socket.Disconnect(); });
  Socket.Feed(F::Search(H, M));
  Socket.Feed(Identity(0));
  // Nothing has been written since the start of the test, so the search and the identity after the
  // disconnect got no reply.
  EXPECT_EQ(Socket.Written, TBytesList{});
}

}  // namespace
