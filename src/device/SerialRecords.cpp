/*
 * Reads meter frames at checked offsets. Each record type copies a fixed number of bytes out of
 * its frame into its own array through TMeterRecord::Load, and its getters then read words
 * big-endian and dates as five bytes through BigEndianWord and MeterDateTime, which raise rather
 * than read past the array. Only the lipid record varies in size. FrameSize spots the 26-byte
 * multi frame by its Length and Message bytes, and LoadFrom moves that frame's fields into the
 * 28-byte layout, so the getters need one set of offsets. RecordFrameLength picks the length a
 * frame needs from its model byte.
 */
#include "device/SerialRecords.h"

#include <algorithm>
#include <cmath>

#include "device/OvoModel.h"
#include "foundation/Format.h"
#include "foundation/Hex.h"

namespace {

constexpr std::uint8_t LipidMultiMessage = 0x21;
// A multi record without its glucose word announces 23 bytes after the length byte.
constexpr std::uint8_t LipidMultiNoGlucoseLength = 23;
constexpr std::size_t LipidShortFrameSize = 26;
// Event, checksum and end byte close every lipid frame.
constexpr std::size_t LipidTrailerSize = 3;

// Raises when the ACount bytes from AOffset do not fit. For example, a word at offset 18 of a
// 19-byte record needs bytes 18 and 19, and 18 + 2 = 20 > 19 raises.
void CheckOffset(TByteSpan ABytes, std::size_t AOffset, std::size_t ACount) {
  if (AOffset + ACount > ABytes.size())
    throw EArgumentOutOfRangeException(
        Format(QStringLiteral("%d bytes at offset %d lie outside a record of %d bytes"),
               {ACount, AOffset, ABytes.size()}));
}

}  // namespace

std::uint16_t BigEndianWord(TByteSpan ABytes, std::size_t AOffset) {
  CheckOffset(ABytes, AOffset, 2);
  // High byte first: the bytes 01h 2Ch give 300.
  return static_cast<std::uint16_t>(ABytes[AOffset] << 8 | ABytes[AOffset + 1]);
}

TDateTime MeterDateTime(TByteSpan ABytes, std::size_t AOffset) {
  CheckOffset(ABytes, AOffset, 5);
  // Year byte 0 is 2000, and seconds and milliseconds are always zero.
  const int year = 2000 + ABytes[AOffset];
  const int month = ABytes[AOffset + 1];
  const int day = ABytes[AOffset + 2];
  const int hour = ABytes[AOffset + 3];
  const int minute = ABytes[AOffset + 4];
  TDateTime result;
  // TryEncode rejects fields that name no moment, such as month byte 0 or 13 or hour byte 24. The
  // record's date then raises EMeasureDate instead of yielding an invalid value.
  if (!TDateTime::TryEncode(year, month, day, hour, minute, 0, 0, result))
    throw EMeasureDate(
        Format(QStringLiteral("Measurement date %.4d-%.2d-%.2d %.2d:%.2d does not exist"),
               {year, month, day, hour, minute}));
  return result;
}

TPacketHeader TPacketHeader::LoadFrom(TByteSpan ABytes) {
  if (ABytes.size() < Size)
    throw Exception(QStringLiteral("ABytes Length is shoter then TPacketHeader"));
  return TPacketHeader{ABytes[0], ABytes[1], ABytes[2], ABytes[3]};
}

TPacketSendingID TPacketSendingID::LoadFrom(TByteSpan ABytes) {
  // Longer input raises here and Load raises for shorter input, so only exactly Size bytes load.
  if (ABytes.size() > Size) throw Exception(QStringLiteral("ABytes Length is not match"));
  return Load<TPacketSendingID>(ABytes, Size, QStringLiteral("ABytes Length is not match"));
}

QString TPacketSendingID::IDText() const {
  return BytesToHexRange(FBytes, 6, 3);
}

QString TPacketSendingID::IDCodeText() const {
  return BytesToHexRange(FBytes, 9, 16);
}

TQX62Measure TQX62Measure::LoadFrom(TByteSpan ABytes) {
  return Load<TQX62Measure>(ABytes, Size,
                            QStringLiteral("ABytes Length is shoter then TQX62Measure"));
}

int TQX62Measure::Tempreature() const {
  // Low byte at 15, high byte at 16: the bytes 19h 00h give 25.
  const int stored = Byte(15) | Byte(16) << 8;
  if ((Setting() & 0x04) == 0) return stored;
  // With the bit set, the stored value is taken as Celsius and returned in tenths of Fahrenheit:
  // 25 gives (25 × 1.8 + 32) × 10 = 770, floored to an int.
  return static_cast<int>(std::floor((stored * 1.8 + 32) * 10));
}

TWT12Measure TWT12Measure::LoadFrom(TByteSpan ABytes) {
  return Load<TWT12Measure>(ABytes, Size,
                            QStringLiteral("ABytes Length is shoter then TWT12Measure"));
}

QString TWT12Measure::BarCode() const {
  // Every character at or below 20h counts as blank, so spaces, NULs and control bytes are trimmed
  // from both ends but kept in the middle.
  QString text = BufferToStr(FBytes, 19, 16);
  const auto blank = [](QChar c) { return c.unicode() <= 0x20; };
  while (!text.isEmpty() && blank(text.back())) text.chop(1);
  qsizetype first = 0;
  while (first < text.size() && blank(text.at(first))) ++first;
  return text.mid(first);
}

std::size_t TPlenorMeasure::FrameSize(TByteSpan AFrame) {
  // The size test keeps AFrame[2] and AFrame[3] in range. A frame shorter than the header reports
  // the full Size, so LoadFrom then raises.
  const bool shortMulti = AFrame.size() >= TPacketHeader::Size && AFrame[3] == LipidMultiMessage &&
                          AFrame[2] == LipidMultiNoGlucoseLength;
  return shortMulti ? LipidShortFrameSize : Size;
}

TPlenorMeasure TPlenorMeasure::LoadFrom(TByteSpan ABytes) {
  const std::size_t frameSize = FrameSize(ABytes);
  TPlenorMeasure result = Load<TPlenorMeasure>(
      ABytes, frameSize, QStringLiteral("ABytes Length is shoter then TPlenorMeasure"));
  if (frameSize == Size) return result;
  // The short multi record lacks the glucose word: its values sit one word early and its
  // trailer two bytes early. Both go where the 28-byte layout keeps them.
  const std::size_t body = LipidShortFrameSize - LipidTrailerSize;
  // Moves the event, checksum and end byte from 23..25 to 25..27. Load has already copied the body
  // bytes 0..22 at their own offsets.
  std::copy_n(ABytes.begin() + static_cast<std::ptrdiff_t>(body), LipidTrailerSize,
              result.FBytes.begin() + static_cast<std::ptrdiff_t>(Size - LipidTrailerSize));
  result.MoveUpMultiWords();
  return result;
}

void TPlenorMeasure::MoveUpMultiWords() {
  const auto move = [this](std::size_t ATo, std::size_t AFrom) {
    FBytes[ATo] = FBytes[AFrom];
    FBytes[ATo + 1] = FBytes[AFrom + 1];
  };
  // Words move from the highest down, so each source is read before it is overwritten. The glucose
  // word at 10..11 is then zeroed, so Glucose returns 0 for a short multi record, and byte 18 is
  // cleared too.
  move(16, 14);
  move(14, 12);
  move(12, 10);
  FBytes[10] = 0;
  FBytes[11] = 0;
  FBytes[18] = 0;
}

TPlenorTestedKind TPlenorMeasure::TestedKind() const {
  // Message bytes 20h to 24h map to a kind. Any other gives ltkNone, and every value getter below
  // then returns 0.
  switch (Message()) {
    case 0x20:
      return TPlenorTestedKind::ltkBG;
    case 0x21:
      return TPlenorTestedKind::ltkMulti;
    case 0x22:
      return TPlenorTestedKind::ltkTC;
    case 0x23:
      return TPlenorTestedKind::ltkTG;
    case 0x24:
      return TPlenorTestedKind::ltkHDL;
    default:
      return TPlenorTestedKind::ltkNone;
  }
}

int TPlenorMeasure::Glucose() const {
  const TPlenorTestedKind kind = TestedKind();
  // A single-test frame keeps its one value at offset 10. The multi layout keeps glucose at 10, TC
  // at 12, TG at 14 and HDL at 16.
  return kind == TPlenorTestedKind::ltkMulti || kind == TPlenorTestedKind::ltkBG ? Word(10) : 0;
}

int TPlenorMeasure::TC() const {
  switch (TestedKind()) {
    case TPlenorTestedKind::ltkMulti:
      return Word(12);
    case TPlenorTestedKind::ltkTC:
      return Word(10);
    default:
      return 0;
  }
}

int TPlenorMeasure::TG() const {
  switch (TestedKind()) {
    case TPlenorTestedKind::ltkMulti:
      return Word(14);
    case TPlenorTestedKind::ltkTG:
      return Word(10);
    default:
      return 0;
  }
}

int TPlenorMeasure::HDL() const {
  switch (TestedKind()) {
    case TPlenorTestedKind::ltkMulti:
      return Word(16);
    case TPlenorTestedKind::ltkHDL:
      return Word(10);
    default:
      return 0;
  }
}

std::size_t RecordFrameLength(TByteSpan AFrame) {
  // The model byte of the header decides. A frame shorter than the header cannot be sized.
  if (AFrame.size() < TPacketHeader::Size) return 0;
  const TOvoModel model = ModelByteToOvoModel(AFrame[1]);
  if (SerialMeterModels().Contains(model)) return TQX62Measure::Size;
  if (HbA1cModels().Contains(model)) return TWT12Measure::Size;
  // A lipid frame's length depends on its own Length and Message bytes, so FrameSize reads the
  // frame itself.
  if (LipidModels().Contains(model)) return TPlenorMeasure::FrameSize(AFrame);
  return 0;
}
