/*
 * Checks the bytes the Kestrel packet factories build for FeliCa and SIC4310 meters, and the
 * errors they raise. Small helpers fill a TKestrelPacket of each kind with the keys its frame
 * needs. A parameterised suite passes each packet to the factory that
 * TKestrelGlucosePacketFactoryProvider::Assign picks for a tag, then compares the hex of Build
 * against a whole expected frame. Further tests cover the tag-independent polling and clear-flag
 * frames, the kinds the FeliCa factory refuses, and values that cannot fit their fields. They also
 * cover how Assign keeps or replaces a factory, and the command and time-out codes of each kind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "device/nfc/KestrelPacketFactory.h"
#include "foundation/Hex.h"

namespace {

using enum TKestrelPacketKind;
namespace Key = KestrelPacketKey;

// The eight-byte FeliCa card identifier that every FeliCa frame repeats right after its command
// byte; the SIC4310 frames never carry it.
const QString IDm = QStringLiteral("0102030405060708");
// Sixteen bytes that appear unchanged after the identifier and its 13 bytes of zero padding in
// both write-identifier frames.
const QString IDCode = QStringLiteral("00112233445566778899AABBCCDDEEFF");
const QString SIC4310Head = QStringLiteral("4310112233445566") + QStringLiteral("01000B");

// Hex text for ABytes zero bytes, so Zeros(13) is 26 '0' characters: the padding that fills a
// 16-byte block after a three-byte identifier.
QString Zeros(int ABytes) {
  return QString(2 * ABytes, QLatin1Char('0'));
}

// A measurement read of records AFirst through ALast, both included. IntervalRange is their count,
// so Read(25, 48) asks for 24 records, and the frame carries 0x0019 and 0x0030 as big-endian
// words.
TKestrelPacket Read(int AFirst, int ALast) {
  TKestrelPacket packet(dpkReadMeasurement);
  packet.SetInteger(Key::IntervalRange, ALast - AFirst + 1);
  packet.SetInteger(Key::StrIdx, AFirst);
  packet.SetInteger(Key::EndIdx, ALast);
  packet.SetString(Key::NfcIDm, IDm);
  return packet;
}

// MsgCmd 16 and DataCmd 64 become the 0x10 and 0x40 that close the device-information request body
// 0206021040.
TKestrelPacket DvcInfo() {
  TKestrelPacket packet(dpkReadDvcInfo);
  packet.SetInteger(Key::MsgCmd, 16);
  packet.SetInteger(Key::DataCmd, 64);
  packet.SetString(Key::NfcIDm, IDm);
  return packet;
}

// DvcID must be three bytes of hex; a two-byte one is refused in
// ValuesThatDoNotFitTheFrameAreRefused.
TKestrelPacket WriteID() {
  TKestrelPacket packet(dpkWriteIDCode);
  packet.SetString(Key::DvcID, QStringLiteral("0B0C0E"));
  packet.SetString(Key::DvcIDCode, IDCode);
  packet.SetString(Key::NfcIDm, IDm);
  return packet;
}

// Only the year, month, day, hour and minute reach the frame as 1A01090705; the seconds and
// milliseconds of this value are dropped.
TKestrelPacket WriteDate() {
  TKestrelPacket packet(dpkWriteDateTime);
  packet.SetString(Key::DvcDateTime, QStringLiteral("2026-01-09 07:05:59.000"));
  packet.SetString(Key::NfcIDm, IDm);
  return packet;
}

// A packet of AKind with no keys set, for kinds whose frame needs none or that a factory must
// reject.
TKestrelPacket Plain(TKestrelPacketKind AKind) {
  return TKestrelPacket(AKind);
}

// On SIC4310 this becomes enable byte 01 with HypoValue 70 as 46, then enable byte 00 with
// HyperValue 300 as 012C, padded out to the block.
TKestrelPacket WritePreference() {
  TKestrelPacket packet(dpkWriteDvcPreference);
  packet.SetBool(Key::HypoEnable, true);
  packet.SetInteger(Key::HypoValue, 70);
  packet.SetBool(Key::HyperEnable, false);
  packet.SetInteger(Key::HyperValue, 300);
  return packet;
}

// A raw 16-byte block that the SIC4310 factory emits as its whole frame, with no header or
// trailer.
TKestrelPacket WriteBlock() {
  TKestrelPacket packet(dpkWrite);
  packet.SetString(Key::Block, QStringLiteral("00000004000118087276000000070100"));
  return packet;
}

// One row of the frame table. Packet is a function so each run builds a fresh packet, and Name
// becomes the gtest case name.
struct TFrameCase {
  const char* Name;
  TNFCTag Tag;
  std::function<TKestrelPacket()> Packet;
  QString Frame;
};

class KestrelFrameTest : public ::testing::TestWithParam<TFrameCase> {};

// Assign fills the empty unique_ptr with a factory for the tag. Even ntNone leaves one there whose
// Build returns no bytes, which NoTagBuildsNothing relies on.
TEST_P(KestrelFrameTest, BuildsTheExactBytes) {
  std::unique_ptr<TKestrelGlucosePacketFactory> factory;
  TKestrelGlucosePacketFactoryProvider::Assign(GetParam().Tag, factory);
  EXPECT_EQ(BytesToHex(factory->Build(GetParam().Packet())), GetParam().Frame);
}

// Every FeliCa frame is 50 LEN command IDm 01 00 0B blocks time-out, every SIC4310 frame
// 41 B3 LEN command 43 10 11 22 33 44 55 66 01 00 0B blocks AA C0. A FeliCa read asks for at least
// three blocks in its first byte and for the blocks its records fill (two per block) in its third.
INSTANTIATE_TEST_SUITE_P(
    BothTags, KestrelFrameTest,
    ::testing::Values(
        TFrameCase{"FeliCaDeviceInformation", TNFCTag::ntFelica, DvcInfo,
                   "501206" + IDm + "01000B" + "0206021040" + "C0"},
        TFrameCase{
            "FeliCaRecords25To48", TNFCTag::ntFelica, [] { return Read(25, 48); },
            QStringLiteral("50 14 06 01 02 03 04 05 06 07 08 01 00 0B 0C 06 0C 00 19 00 30 C0")
                .remove(QLatin1Char(' '))},
        TFrameCase{"FeliCaOneRecord", TNFCTag::ntFelica, [] { return Read(49, 49); },
                   "501406" + IDm + "01000B" + "03060100310031" + "C0"},
        TFrameCase{"FeliCaTwoRecords", TNFCTag::ntFelica, [] { return Read(49, 50); },
                   "501406" + IDm + "01000B" + "03060100310032" + "C0"},
        TFrameCase{"FeliCaThreeRecords", TNFCTag::ntFelica, [] { return Read(1, 3); },
                   "501406" + IDm + "01000B" + "03060200010003" + "C0"},
        TFrameCase{"FeliCa24Records", TNFCTag::ntFelica, [] { return Read(1, 24); },
                   "501406" + IDm + "01000B" + "0C060C00010018" + "C0"},
        TFrameCase{"FeliCaWriteIdentifier", TNFCTag::ntFelica, WriteID,
                   "503208" + IDm + "01000B" + "0208024000" + "0B0C0E" + Zeros(13) + IDCode + "F0"},
        TFrameCase{"FeliCaWriteDate", TNFCTag::ntFelica, WriteDate,
                   "503208" + IDm + "01000B" + "0208024100" + "1A01090705" + Zeros(27) + "F0"},
        TFrameCase{"SIC4310DeviceInformation", TNFCTag::ntSIC4310, DvcInfo,
                   "41B31306" + SIC4310Head + "0206021040" + "AAC0"},
        TFrameCase{"SIC4310Preferences", TNFCTag::ntSIC4310,
                   [] { return Plain(dpkReadDvcPreference); },
                   "41B31306" + SIC4310Head + "0206021041" + "AAC0"},
        TFrameCase{"SIC4310Records1To6", TNFCTag::ntSIC4310, [] { return Read(1, 6); },
                   "41B31506" + SIC4310Head + "03060200010006" + "AAC0"},
        TFrameCase{"SIC4310Records397To400", TNFCTag::ntSIC4310, [] { return Read(397, 400); },
                   "41B31506" + SIC4310Head + "030602018D0190" + "AAC0"},
        TFrameCase{
            "SIC4310WriteIdentifier", TNFCTag::ntSIC4310, WriteID,
            "41B33308" + SIC4310Head + "0208024000" + "0B0C0E" + Zeros(13) + IDCode + "AAC0"},
        TFrameCase{"SIC4310WriteDate", TNFCTag::ntSIC4310, WriteDate,
                   "41B33308" + SIC4310Head + "0208024100" + "1A01090705" + Zeros(27) + "AAC0"},
        TFrameCase{"SIC4310WritePreferences", TNFCTag::ntSIC4310, WritePreference,
                   "41B33308" + SIC4310Head + "0208024101" + "014600012C" + Zeros(27) + "AAC0"},
        TFrameCase{"SIC4310BlockRead", TNFCTag::ntSIC4310, [] { return Plain(dpkRead); }, ""},
        TFrameCase{"SIC4310BlockWrite", TNFCTag::ntSIC4310, WriteBlock,
                   "00000004000118087276000000070100"},
        TFrameCase{"NoTagBuildsNothing", TNFCTag::ntNone, DvcInfo, ""}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Polling is static and gives the same frame from the base factory and the SIC4310 one, so polling
// needs no tag to be known yet.
TEST(KestrelFrameTest, PollingAndClearFlagAreTheSameForEveryTag) {
  EXPECT_EQ(BytesToHex(TKestrelGlucosePacketFactory::Polling()), "50060012FC0000C0");
  EXPECT_EQ(BytesToHex(TSIC4310GlucosePacketFactory::Polling()), "50060012FC0000C0");
  EXPECT_EQ(BytesToHex(TFLCGlucosePacketFactory::ClearFlag()), "41B4FFC0");
}

// Each of these kinds makes the FeliCa factory throw ECanNotFindFLCBuildProcess, with the kind's
// name in its message. Reaching ADD_FAILURE means Build returned instead of throwing.
TEST(KestrelFrameTest, FeliCaRefusesTheKindsItDoesNotTake) {
  const TFLCGlucosePacketFactory factory;
  for (const TKestrelPacketKind kind :
       {dpkRead, dpkWrite, dpkReadDvcPreference, dpkWriteDvcPreference}) {
    TKestrelPacket packet(kind);
    packet.SetString(Key::NfcIDm, IDm);
    try {
      factory.Build(packet);
      ADD_FAILURE() << KestrelPacketKindToStr(kind).toStdString();
    } catch (const ECanNotFindFLCBuildProcess& E) {
      EXPECT_EQ(E.Message(), "Packet \"" + KestrelPacketKindToStr(kind) +
                                 "\" can not find Bytes FLC build process. ");
    }
  }
}

// A frame that would carry a shifted or cut field is never built, so never written to a meter.
TEST(KestrelFrameTest, ValuesThatDoNotFitTheFrameAreRefused) {
  // Each broken packet starts from a valid one and changes a single value. The changed values are
  // a two-byte DvcID, an empty ID code, an empty IDm, a record count of zero, and an end index of
  // 70000, which does not fit the two bytes a frame gives it.
  const TFLCGlucosePacketFactory felica;
  const TSIC4310GlucosePacketFactory sic4310;
  TKestrelPacket shortID = WriteID();
  shortID.SetString(Key::DvcID, QStringLiteral("0B0C"));
  TKestrelPacket noIDCode = WriteID();
  noIDCode.SetString(Key::DvcIDCode, QString());
  TKestrelPacket noIDm = DvcInfo();
  noIDm.SetString(Key::NfcIDm, QString());
  TKestrelPacket noRecords = Read(1, 1);
  noRecords.SetInteger(Key::IntervalRange, 0);
  TKestrelPacket beyondWord = Read(1, 1);
  beyondWord.SetInteger(Key::EndIdx, 70000);
  EXPECT_THROW(felica.Build(shortID), EKestrelPacketValue);
  EXPECT_THROW(sic4310.Build(noIDCode), EKestrelPacketValue);
  EXPECT_THROW(felica.Build(noIDm), EKestrelPacketValue);
  EXPECT_THROW(felica.Build(noRecords), EKestrelPacketValue);
  EXPECT_THROW(sic4310.Build(beyondWord), EKestrelPacketValue);
}

// Assign replaces the factory only when the tag changes to a real one. ntNone and a repeat of the
// same tag keep the very same object, compared by address, while ntFelica swaps in a
// TFLCGlucosePacketFactory.
TEST(KestrelFrameTest, TheFactoryOfTheLastTagStaysWhileNoTagIsFound) {
  std::unique_ptr<TKestrelGlucosePacketFactory> factory;
  TKestrelGlucosePacketFactoryProvider::Assign(TNFCTag::ntSIC4310, factory);
  TKestrelGlucosePacketFactory* sic4310 = factory.get();
  TKestrelGlucosePacketFactoryProvider::Assign(TNFCTag::ntNone, factory);
  EXPECT_EQ(factory.get(), sic4310);
  TKestrelGlucosePacketFactoryProvider::Assign(TNFCTag::ntSIC4310, factory);
  EXPECT_EQ(factory.get(), sic4310);
  TKestrelGlucosePacketFactoryProvider::Assign(TNFCTag::ntFelica, factory);
  EXPECT_NE(dynamic_cast<TFLCGlucosePacketFactory*>(factory.get()), nullptr);
}

// These match the frame table: command byte 0x06 and time-out 0xC0 for the reads, 0x08 and 0xF0
// for the writes. Id holds the kind's ordinal, which is 1 for dpkWrite.
TEST(KestrelPacketKindTest, CodesAndNames) {
  EXPECT_EQ(CommandCode(dpkReadMeasurement), 0x06);
  EXPECT_EQ(TimeoutCode(dpkReadDvcPreference), 0xC0);
  EXPECT_EQ(CommandCode(dpkWriteDateTime), 0x08);
  EXPECT_EQ(TimeoutCode(dpkWriteIDCode), 0xF0);
  EXPECT_EQ(TKestrelPacket(dpkWriteDvcPreference).GetKind(), dpkWriteDvcPreference);
  EXPECT_EQ(TKestrelPacket(dpkWrite).GetInteger(Key::Id), 1);
}

// dpkRead has no command code and dpkWrite no time-out code. GetKind turns the stored Id back into
// a kind and throws EParamOverflow for 8, which lies past the last kind;
// KestrelPacketKindFromInteger does the same for -1.
TEST(KestrelPacketKindTest, KindsWithoutCodesAndUnknownOrdinalsRaise) {
  try {
    CommandCode(dpkRead);
    ADD_FAILURE();
  } catch (const ECommandCodeNotExists& E) {
    EXPECT_EQ(E.Message(), "KestrelPacketKind \"dpkRead\" does not support CommandCode.");
  }
  try {
    TimeoutCode(dpkWrite);
    ADD_FAILURE();
  } catch (const ETimeoutCodeNotExists& E) {
    EXPECT_EQ(E.Message(), "KestrelPacketKind \"dpkWrite\" does not support TimeoutCode.");
  }
  TKestrelPacket packet(dpkRead);
  packet.SetInteger(Key::Id, 8);
  try {
    packet.GetKind();
    ADD_FAILURE();
  } catch (const EParamOverflow& E) {
    EXPECT_EQ(E.Message(), "Avalue is large then dpkWriteDvcPreference");
  }
  EXPECT_THROW(KestrelPacketKindFromInteger(-1), EParamOverflow);
}

}  // namespace
