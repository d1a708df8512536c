/*
 * Checks how the Kestrel parsers decode a meter's answers and how KestrelAnswerFault judges an
 * answer's length. TKestrelGlucosePacketParserFactory::Build picks a parser by tag, and the
 * SIC4310 parser reads every field one byte later than the FeliCa one, as its Shift. DeviceInfo
 * and DevicePreference write the decoded fields into a TStringList and return whether they
 * decoded; a refused answer leaves the list untouched. KestrelAnswerFault takes a tag, the packet
 * sent and the answer, and returns empty text when the answer has the length that packet needs.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/nfc/KestrelPacketParser.h"
#include "foundation/Hex.h"

namespace {

// A device-information answer: the header (14 bytes, one more on SIC4310), then header byte,
// model byte, clock, record count, four unread bytes, identifier and identifier code.
TBytes DeviceInfoAnswer(int AShift, const TBytes& AClock = Bytes({0x1A, 0x05, 0x1F, 0x17, 0x3B}),
                        std::uint8_t AModel = 0x51) {
  // 0xEE fills the header so that no expected field can come out of it by chance; with AShift 1
  // the header is 15 bytes.
  TBytes answer(14 + AShift, 0xEE);
  // 0x53 decodes as Header=83, and the default model 0x51 decodes as Model=81.
  answer.insert(answer.end(), {0x53, AModel});
  answer.insert(answer.end(), AClock.begin(), AClock.end());
  // 0x012C is the record count of 300, the four zero bytes are skipped, and AB 0C 01 is the
  // identifier. With the 16 identifier-code bytes, the whole answer is 46 bytes at shift 0.
  answer.insert(answer.end(), {0x01, 0x2C, 0x00, 0x00, 0x00, 0x00, 0xAB, 0x0C, 0x01});
  // The identifier code runs F0 through FF, so each byte's place in the decoded hex is plain to
  // see.
  for (int i = 0; i < 16; ++i) answer.push_back(static_cast<std::uint8_t>(0xF0 + i));
  return answer;
}

TEST(KestrelParserTest, DecodesTheIdentityInOrder) {
  for (const int shift : {0, 1}) {
    std::unique_ptr<TKestrelGlucosePacketParser> parser;
    TKestrelGlucosePacketParserFactory::Build(shift ? TNFCTag::ntSIC4310 : TNFCTag::ntFelica,
                                              parser);
    TStringList infos;
    // The five clock bytes end at the minute, so the decoded seconds are zero. Chipset comes from
    // the tag and ProductName from the model byte, after the decoded fields in this order.
    ASSERT_TRUE(parser->DeviceInfo(DeviceInfoAnswer(shift), infos));
    EXPECT_EQ(infos.Lines(),
              QStringList({"Header=83", "Model=81", "Date=2026-05-31 23:59:00.000", "Cnt=300",
                           "ID=AB0C01", "IDCode=F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF",
                           shift ? "Chipset=SIC4310" : "Chipset=Felica", "ProductName=QX70"}));
  }
}

// Length is the size the answer is cut or padded to; Decoded says whether DeviceInfo must accept
// it.
struct TLengthCase {
  TNFCTag Tag;
  int Length;
  bool Decoded;
};

class KestrelParserLengthTest : public ::testing::TestWithParam<TLengthCase> {};

// Too short an answer changes nothing: the list keeps the meter read before.
TEST_P(KestrelParserLengthTest, DecodesOnlyWholeAnswers) {
  // Building the answer from the parser's own Shift gives a whole answer of 46 bytes on FeliCa and
  // 47 on SIC4310, which the cases then trim by one byte.
  std::unique_ptr<TKestrelGlucosePacketParser> parser;
  TKestrelGlucosePacketParserFactory::Build(GetParam().Tag, parser);
  TBytes answer = DeviceInfoAnswer(parser->Shift());
  answer.resize(static_cast<std::size_t>(GetParam().Length), 0x00);
  TStringList infos;
  infos.SetString(QStringLiteral("ID"), QStringLiteral("0B0C0E"));
  EXPECT_EQ(parser->DeviceInfo(answer, infos), GetParam().Decoded);
  EXPECT_EQ(infos.GetString(QStringLiteral("ID")), GetParam().Decoded ? "AB0C01" : "0B0C0E");
  // A decoded answer replaces ID and brings the list to its eight keys; a refused one keeps only
  // the single ID set above.
  EXPECT_EQ(infos.Count(), GetParam().Decoded ? 8 : 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, KestrelParserLengthTest,
                         ::testing::Values(TLengthCase{TNFCTag::ntFelica, 46, true},
                                           TLengthCase{TNFCTag::ntFelica, 45, false},
                                           TLengthCase{TNFCTag::ntFelica, 0, false},
                                           TLengthCase{TNFCTag::ntSIC4310, 47, true},
                                           TLengthCase{TNFCTag::ntSIC4310, 46, false}));

// The three clocks give a 30th of February, a 13th month and hour 24. Each makes DeviceInfo return
// false before any key is added.
TEST(KestrelParserTest, AClockThatNamesNoMomentLeavesTheListAsItWas) {
  const TFLCGlucosePacketParser parser;
  for (const TBytes& clock :
       {Bytes({0x1A, 0x02, 0x1E, 0x00, 0x00}), Bytes({0x1A, 0x0D, 0x01, 0x00, 0x00}),
        Bytes({0x1A, 0x01, 0x01, 0x18, 0x00})}) {
    TStringList infos;
    EXPECT_FALSE(parser.DeviceInfo(DeviceInfoAnswer(0, clock), infos));
    EXPECT_TRUE(infos.IsEmpty());
  }
}

// Model 0x13 is not in the catalogue, so the product name falls back to omNone while Model still
// shows the byte as 19.
TEST(KestrelParserTest, AModelByteOutsideTheCatalogueIsNamedOmNone) {
  const TFLCGlucosePacketParser parser;
  TStringList infos;
  ASSERT_TRUE(parser.DeviceInfo(DeviceInfoAnswer(0, Bytes({0x1A, 0x01, 0x01, 0, 0}), 0x13), infos));
  EXPECT_EQ(infos.GetString(QStringLiteral("ProductName")), "omNone");
  EXPECT_EQ(infos.GetString(QStringLiteral("Model")), "19");
}

// ntNone leaves the existing parser object in place, just as the packet factory provider keeps its
// factory.
TEST(KestrelParserTest, NoTagKeepsTheParser) {
  std::unique_ptr<TKestrelGlucosePacketParser> parser =
      std::make_unique<TSIC4310GlucosePacketParser>();
  const TKestrelGlucosePacketParser* before = parser.get();
  TKestrelGlucosePacketParserFactory::Build(TNFCTag::ntNone, parser);
  EXPECT_EQ(parser.get(), before);
}

// This answer puts the hypo flag at offset 17, its value at 18, the hyper flag at 19 and a
// big-endian hyper value at 20 and 21. Here 0x02 reads as False and 0x01 as True.
TEST(KestrelParserTest, AlarmPreferences) {
  const TSIC4310GlucosePacketParser parser;
  TBytes answer(22, 0x00);
  answer[17] = 0x02;
  answer[18] = 70;
  answer[19] = 0x01;
  answer[20] = 0x01;
  answer[21] = 0x2C;
  TStringList infos;
  infos.SetInteger(QStringLiteral("Model"), 0x13);
  // With Model 0x13 in the list, both parsers return false and decode no preferences.
  EXPECT_FALSE(parser.DevicePreference(answer, infos));
  EXPECT_FALSE(TFLCGlucosePacketParser().DevicePreference(answer, infos));

  infos.SetInteger(QStringLiteral("Model"), 0x51);
  ASSERT_TRUE(parser.DevicePreference(answer, infos));
  // mid(1) skips the Model line set above; the bytes 0x01 0x2C give the value 300.
  EXPECT_EQ(infos.Lines().mid(1), QStringList({"HypoEnable=False", "HypoValue=70",
                                               "HyperEnable=True", "HyperValue=300"}));
  // One byte short: the SIC4310 parser throws here rather than returning false, and its message
  // sets the 22 expected bytes against the 21 given.
  answer.pop_back();
  try {
    parser.DevicePreference(answer, infos);
    ADD_FAILURE();
  } catch (const EPreferencePacketLengthNotMatched& E) {
    EXPECT_EQ(E.Message(), "Expect: 22, Length: 21");
  }
}

// A measurement answer: the header with its block count last, then the blocks it announces.
TBytes MeasurementAnswer(int AShift, int AAnnounced, int ACarried) {
  // The block count sits at offset 13 + AShift. AAnnounced and ACarried differ only in the fault
  // cases, and each carried block is 16 bytes of 0x11.
  TBytes answer(13 + AShift, 0x00);
  answer.push_back(static_cast<std::uint8_t>(AAnnounced));
  answer.resize(answer.size() + 16 * static_cast<std::size_t>(ACarried), 0x11);
  return answer;
}

// Records is the IntervalRange of the packet sent; Fits says whether KestrelAnswerFault must
// return empty text.
struct TAnswerCase {
  const char* Name;
  TNFCTag Tag;
  TKestrelPacketKind Kind;
  int Records;
  TBytes Answer;
  bool Fits;
};

class KestrelAnswerFaultTest : public ::testing::TestWithParam<TAnswerCase> {};

TEST_P(KestrelAnswerFaultTest, ChecksTheLengthAnAnswerMustHave) {
  TKestrelPacket packet(GetParam().Kind);
  packet.SetInteger(KestrelPacketKey::IntervalRange, GetParam().Records);
  EXPECT_EQ(KestrelAnswerFault(GetParam().Tag, packet, GetParam().Answer).isEmpty(),
            GetParam().Fits);
}

// Two records fill one block, so 24 records need 12 blocks, announced and carried.
// SIC4310CountedAsFeliCa puts the count at the FeliCa offset, so the SIC4310 check reads it one
// byte later, inside block data. A write kind is not length-checked, so even an empty answer fits.
INSTANTIATE_TEST_SUITE_P(
    Answers, KestrelAnswerFaultTest,
    ::testing::Values(
        TAnswerCase{"FeliCaIdentity", TNFCTag::ntFelica, TKestrelPacketKind::dpkReadDvcInfo, 0,
                    TBytes(46), true},
        TAnswerCase{"FeliCaIdentityShort", TNFCTag::ntFelica, TKestrelPacketKind::dpkReadDvcInfo, 0,
                    TBytes(45), false},
        TAnswerCase{"SIC4310IdentityShort", TNFCTag::ntSIC4310, TKestrelPacketKind::dpkReadDvcInfo,
                    0, TBytes(46), false},
        TAnswerCase{"TwelveBlocksFor24Records", TNFCTag::ntFelica,
                    TKestrelPacketKind::dpkReadMeasurement, 24, MeasurementAnswer(0, 12, 12), true},
        TAnswerCase{"OneBlockForTwoRecords", TNFCTag::ntSIC4310,
                    TKestrelPacketKind::dpkReadMeasurement, 2, MeasurementAnswer(1, 1, 1), true},
        TAnswerCase{"NoBlockCount", TNFCTag::ntFelica, TKestrelPacketKind::dpkReadMeasurement, 1,
                    TBytes(13), false},
        TAnswerCase{"FewerBlocksThanAnnounced", TNFCTag::ntFelica,
                    TKestrelPacketKind::dpkReadMeasurement, 2, MeasurementAnswer(0, 2, 1), false},
        TAnswerCase{"SIC4310CountedAsFeliCa", TNFCTag::ntSIC4310,
                    TKestrelPacketKind::dpkReadMeasurement, 6, MeasurementAnswer(0, 3, 3), false},
        TAnswerCase{"FewerBlocksThanTheRecordsNeed", TNFCTag::ntFelica,
                    TKestrelPacketKind::dpkReadMeasurement, 24, MeasurementAnswer(0, 3, 3), false},
        TAnswerCase{"WritesAreNotMeasured", TNFCTag::ntFelica, TKestrelPacketKind::dpkWriteDateTime,
                    0, TBytes(), true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
