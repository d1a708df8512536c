/*
 * Decodes a meter's device-information and alarm-setting answers into a name=value list. It also
 * judges whether an answer is long enough for the command it answers. Offsets are FeliCa
 * positions; SIC4310 answers add a shift of one, taken from the parser's FShift or, in
 * KestrelAnswerFault, from the tag kind, so that check needs no parser. DeviceInfo runs the same
 * length check itself before reading.
 */
#include "device/nfc/KestrelPacketParser.h"

#include "device/OvoModel.h"
#include "foundation/Format.h"
#include "foundation/Hex.h"
#include "foundation/TextDate.h"

namespace {

// FeliCa offsets; a SIC4310 answer adds the parser's shift to each.
constexpr std::size_t BlockCountOffset = 13;
constexpr std::size_t HeaderOffset = 14;
constexpr std::size_t ModelOffset = 15;
constexpr std::size_t DateOffset = 16;
constexpr std::size_t CntOffset = 21;
// Three bytes, ending where the code at 30 begins.
constexpr std::size_t IDOffset = 27;
constexpr std::size_t IDCodeOffset = 30;
// The 16-byte code starting at 30 ends at 46.
constexpr std::size_t DeviceInfoSize = 46;
constexpr std::size_t BlockSize = 16;
constexpr std::size_t RecordSize = 8;

// SIC4310 only: its last field, a word at 20, ends at 22.
constexpr std::size_t PreferenceSize = 22;

int ShiftOf(TNFCTag ATag) {
  return ATag == TNFCTag::ntSIC4310 ? 1 : 0;
}

// For SIC4310 the need is 47 bytes, so a 46-byte answer is refused.
QString DeviceInfoFault(std::size_t AShift, TByteSpan AAnswer) {
  if (AAnswer.size() >= DeviceInfoSize + AShift) return {};
  return Format(QStringLiteral("Device information answer of %d bytes, %d expected"),
                {AAnswer.size(), DeviceInfoSize + AShift});
}

// The checks run in order: the header through the block count, then the announced blocks, then
// room for the records asked. For FeliCa with 5 records and 3 announced blocks, the answer needs
// 14 + 48 = 62 bytes, and 48 bytes hold the 40 the records need.
QString MeasurementFault(std::size_t AShift, const TKestrelPacket& APacket, TByteSpan AAnswer) {
  const std::size_t first = HeaderOffset + AShift;
  if (AAnswer.size() < first)
    return Format(QStringLiteral("Measurement answer of %d bytes has no header"), {AAnswer.size()});
  const std::size_t blocks = AAnswer[BlockCountOffset + AShift];
  if (AAnswer.size() < first + blocks * BlockSize)
    return Format(QStringLiteral("Measurement answer of %d bytes announces %d blocks"),
                  {AAnswer.size(), blocks});
  const int records = APacket.GetInteger(KestrelPacketKey::IntervalRange);
  // A negative record count counts as none. With 3 blocks, up to 6 records pass.
  if (blocks * BlockSize < static_cast<std::size_t>(std::max(records, 0)) * RecordSize)
    return Format(QStringLiteral("Measurement answer of %d blocks cannot hold %d records"),
                  {blocks, records});
  return {};
}

}  // namespace

bool TKestrelGlucosePacketParser::DeviceInfo(TByteSpan ABytes, TStringList& ADvcInfos) const {
  const std::size_t shift = static_cast<std::size_t>(FShift);
  if (!DeviceInfoFault(shift, ABytes).isEmpty()) return false;
  TDateTime date;
  // The date is decoded before anything is written, so a date that raises EMeasureDate leaves
  // ADvcInfos as it was.
  try {
    date = MeterDateTime(ABytes, DateOffset + shift);
  } catch (const EMeasureDate&) {
    return false;
  }
  const std::uint8_t model = ABytes[ModelOffset + shift];
  ADvcInfos.SetInteger(QStringLiteral("Header"), ABytes[HeaderOffset + shift]);
  ADvcInfos.SetInteger(QStringLiteral("Model"), model);
  ADvcInfos.SetString(QStringLiteral("Date"), DateTimeToIsoStr(date));
  ADvcInfos.SetInteger(QStringLiteral("Cnt"), BigEndianWord(ABytes, CntOffset + shift));
  ADvcInfos.SetString(QStringLiteral("ID"), BytesToHexRange(ABytes, IDOffset + shift, 3));
  ADvcInfos.SetString(QStringLiteral("IDCode"), BytesToHexRange(ABytes, IDCodeOffset + shift, 16));
  ADvcInfos.SetString(QStringLiteral("Chipset"), FChipset);
  ADvcInfos.SetString(QStringLiteral("ProductName"), OvoModelToStr(ModelByteToOvoModel(model)));
  return true;
}

// FeliCa and base parsers report no alarm settings.
bool TKestrelGlucosePacketParser::DevicePreference(TByteSpan, TStringList&) const {
  return false;
}

bool TKestrelGlucosePacketParser::PreferenceSupport(const TStringList& ADvcInfos) {
  const int model = ADvcInfos.GetInteger(QStringLiteral("Model"));
  // The range is checked before the cast, so a Model outside 0 to 255 is unsupported rather than
  // wrapped.
  return model >= 0 && model <= 0xFF &&
         PreferenceModels().Contains(ModelByteToOvoModel(static_cast<std::uint8_t>(model)));
}

bool TSIC4310GlucosePacketParser::DevicePreference(TByteSpan ABytes, TStringList& ADvcInfos) const {
  // An unsupported model returns before the length check. Bytes 17 to 21 then hold the hypo flag,
  // the hypo byte, the hyper flag and the hyper word. A flag is set only when it is exactly 01h.
  if (!PreferenceSupport(ADvcInfos)) return false;
  if (ABytes.size() < PreferenceSize)
    throw EPreferencePacketLengthNotMatched(
        Format(QStringLiteral("Expect: %d, Length: %d"), {PreferenceSize, ABytes.size()}));
  ADvcInfos.SetBool(QStringLiteral("HypoEnable"), ABytes[17] == 0x01);
  ADvcInfos.SetInteger(QStringLiteral("HypoValue"), ABytes[18]);
  ADvcInfos.SetBool(QStringLiteral("HyperEnable"), ABytes[19] == 0x01);
  ADvcInfos.SetInteger(QStringLiteral("HyperValue"), BigEndianWord(ABytes, 20));
  return true;
}

void TKestrelGlucosePacketParserFactory::Build(
    TNFCTag ANFCTag, std::unique_ptr<TKestrelGlucosePacketParser>& AParser) {
  // Each call makes a new parser for a known tag, even one of the same type. ntNone leaves AParser
  // untouched.
  if (ANFCTag == TNFCTag::ntFelica) AParser = std::make_unique<TFLCGlucosePacketParser>();
  if (ANFCTag == TNFCTag::ntSIC4310) AParser = std::make_unique<TSIC4310GlucosePacketParser>();
}

QString KestrelAnswerFault(TNFCTag ATag, const TKestrelPacket& APacket, TByteSpan AAnswer) {
  const std::size_t shift = static_cast<std::size_t>(ShiftOf(ATag));
  // Only device-information and measurement answers are checked; every other kind passes.
  switch (APacket.GetKind()) {
    case TKestrelPacketKind::dpkReadDvcInfo:
      return DeviceInfoFault(shift, AAnswer);
    case TKestrelPacketKind::dpkReadMeasurement:
      return MeasurementFault(shift, APacket, AAnswer);
    default:
      return {};
  }
}
