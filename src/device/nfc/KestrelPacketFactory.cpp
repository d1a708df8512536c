/*
 * Turns a command into the bytes sent for the tag kind in the field. TPacketBuilder gathers the
 * bytes. The base factory gives shared data blocks and range-checked values, and builds nothing
 * itself. The FeliCa factory wraps a block section in a 50h-led frame whose second byte is the
 * length. The SIC4310 factory wraps one in a 41h B3h frame with fixed identifier bytes. The
 * provider swaps the factory only when the tag kind needs another type.
 */
#include "device/nfc/KestrelPacketFactory.h"

#include "foundation/Format.h"
#include "foundation/Hex.h"

namespace {

using enum TKestrelPacketKind;

// Leads every FeliCa frame, the polling frame too; the byte after it counts the rest. In the
// polling frame, 06h counts the six bytes that follow it.
constexpr std::uint8_t FeliCaPrefix = 0x50;
constexpr std::size_t IDmSize = 8;
constexpr std::size_t IDSize = 3;
constexpr std::size_t IDCodeSize = 16;
// Two 16-byte blocks. DateTimeData pads its 5 date bytes with 27 zeros to reach it.
constexpr std::size_t WriteDataSize = 32;
// FeliCa: the reads' block count byte never goes below this, whatever the records need.
constexpr int MinimumReadBlocks = 3;

// Requires the exact length, so no frame carries a short or long identifier. For example, an IDm
// of 16 hex digits gives the 8 bytes IDmSize needs, while 14 digits raise EKestrelPacketValue.
TBytes HexValue(const TKestrelPacket& APacket, const QString& AKey, std::size_t ASize) {
  TBytes bytes = HexToBytes(APacket.GetString(AKey));
  if (bytes.size() != ASize)
    throw EKestrelPacketValue(
        Format(QStringLiteral("%s must hold %d bytes, not %d"), {AKey, ASize, bytes.size()}));
  return bytes;
}

// Replaces AFactory only when it is null or not a TFactory. Because dynamic_cast also matches
// subclasses, asking for the base type keeps any factory there is, which is how ntNone keeps the
// last tag's factory.
template <typename TFactory>
void Keep(std::unique_ptr<TKestrelGlucosePacketFactory>& AFactory) {
  if (!dynamic_cast<TFactory*>(AFactory.get())) AFactory = std::make_unique<TFactory>();
}

}  // namespace

TPacketBuilder& TPacketBuilder::Append(std::uint8_t AByte) {
  FPacket.push_back(AByte);
  return *this;
}

TPacketBuilder& TPacketBuilder::Append(std::span<const std::uint8_t> ABytes) {
  FPacket.insert(FPacket.end(), ABytes.begin(), ABytes.end());
  return *this;
}

TPacketBuilder& TPacketBuilder::Append(std::initializer_list<std::uint8_t> ABytes) {
  FPacket.insert(FPacket.end(), ABytes.begin(), ABytes.end());
  return *this;
}

TPacketBuilder& TPacketBuilder::AppendWord(std::uint16_t AValue) {
  // For example, 300 (012Ch) appends 01h and then 2Ch.
  return Append({static_cast<std::uint8_t>(AValue >> 8), static_cast<std::uint8_t>(AValue & 0xFF)});
}

TPacketBuilder& TPacketBuilder::AppendZeros(std::size_t ACount) {
  FPacket.insert(FPacket.end(), ACount, 0);
  return *this;
}

TBytes TKestrelGlucosePacketFactory::Polling() {
  return {FeliCaPrefix, 0x06, 0x00, 0x12, 0xFC, 0x00, 0x00, 0xC0};
}

TBytes TKestrelGlucosePacketFactory::ClearFlag() {
  return {0x41, 0xB4, 0xFF, 0xC0};
}

// Gives an empty frame for every kind, which is all that is built while no tag is known.
TBytes TKestrelGlucosePacketFactory::Build(const TKestrelPacket&) const {
  return {};
}

TBytes TKestrelGlucosePacketFactory::DatePacketFmt(TDateTime ADate) {
  int year, month, day, hour, minute, second, msec;
  ADate.Decode(year, month, day, hour, minute, second, msec);
  // Seconds and milliseconds are decoded but dropped. Only the year's last two digits are kept.
  return {static_cast<std::uint8_t>(year % 100), static_cast<std::uint8_t>(month),
          static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
          static_cast<std::uint8_t>(minute)};
}

TBytes TKestrelGlucosePacketFactory::IDCodeData(const TKestrelPacket& APacket) {
  TPacketBuilder data;
  data.Append(HexValue(APacket, KestrelPacketKey::DvcID, IDSize))
      .AppendZeros(WriteDataSize - IDSize - IDCodeSize)
      .Append(HexValue(APacket, KestrelPacketKey::DvcIDCode, IDCodeSize));
  return data.Bytes();
}

TBytes TKestrelGlucosePacketFactory::DateTimeData(const TKestrelPacket& APacket) {
  const TBytes date = DatePacketFmt(APacket.GetDateTime(KestrelPacketKey::DvcDateTime));
  TPacketBuilder data;
  data.Append(date).AppendZeros(WriteDataSize - date.size());
  return data.Bytes();
}

std::uint8_t TKestrelGlucosePacketFactory::ByteValue(const TKestrelPacket& APacket,
                                                     const QString& AKey) {
  const int value = APacket.GetInteger(AKey);
  // The range is checked before narrowing, so 256 raises rather than wrapping to 0.
  if (value < 0 || value > 0xFF)
    throw EKestrelPacketValue(Format(QStringLiteral("%s %d does not fit a byte"), {AKey, value}));
  return static_cast<std::uint8_t>(value);
}

std::uint16_t TKestrelGlucosePacketFactory::WordValue(const TKestrelPacket& APacket,
                                                      const QString& AKey) {
  const int value = APacket.GetInteger(AKey);
  if (value < 0 || value > 0xFFFF)
    throw EKestrelPacketValue(Format(QStringLiteral("%s %d does not fit a word"), {AKey, value}));
  return static_cast<std::uint16_t>(value);
}

TBytes TFLCGlucosePacketFactory::BlockSection(const TKestrelPacket& APacket) {
  TPacketBuilder section;
  // Only dpkReadDvcInfo, dpkReadMeasurement, dpkWriteIDCode and dpkWriteDateTime have a FeliCa
  // block section.
  switch (APacket.GetKind()) {
    case dpkReadDvcInfo:
      section.Append({0x02, 0x06, 0x02})
          .Append(ByteValue(APacket, KestrelPacketKey::MsgCmd))
          .Append(ByteValue(APacket, KestrelPacketKey::DataCmd));
      break;
    case dpkReadMeasurement: {
      // Two 8-byte records share a 16-byte block.
      const int blocks = DivCeil(APacket.GetInteger(KestrelPacketKey::IntervalRange), 2);
      // A zero or negative range yields no block, and more than 255 blocks cannot fit the count
      // byte. Both raise before anything is appended.
      if (blocks < 1 || blocks > 0xFF)
        throw EKestrelPacketValue(Format(QStringLiteral("Interval of %d records cannot be read"),
                                         {APacket.GetInteger(KestrelPacketKey::IntervalRange)}));
      // Only the first byte is raised to MinimumReadBlocks; the third keeps the real count. For a
      // 1-record interval, the section starts 03h 06h 01h, then the two index words.
      section.Append(static_cast<std::uint8_t>(std::max(MinimumReadBlocks, blocks)))
          .Append(0x06)
          .Append(static_cast<std::uint8_t>(blocks))
          .AppendWord(WordValue(APacket, KestrelPacketKey::StrIdx))
          .AppendWord(WordValue(APacket, KestrelPacketKey::EndIdx));
      break;
    }
    case dpkWriteIDCode:
      section.Append({0x02, 0x08, 0x02, 0x40, 0x00}).Append(IDCodeData(APacket));
      break;
    case dpkWriteDateTime:
      section.Append({0x02, 0x08, 0x02, 0x41, 0x00}).Append(DateTimeData(APacket));
      break;
    // dpkRead, dpkWrite, dpkReadDvcPreference and dpkWriteDvcPreference end here.
    default:
      throw ECanNotFindFLCBuildProcess(
          Format(QStringLiteral("Packet \"%s\" can not find Bytes FLC build process. "),
                 {KestrelPacketKindToStr(APacket.GetKind())}));
  }
  return section.Bytes();
}

TBytes TFLCGlucosePacketFactory::Build(const TKestrelPacket& APacket) const {
  const TKestrelPacketKind kind = APacket.GetKind();
  // The section is built before CommandCode runs, so a kind without a FeliCa section raises
  // ECanNotFindFLCBuildProcess, the block operations included.
  const TBytes blocks = BlockSection(APacket);
  TPacketBuilder body;
  body.Append(CommandCode(kind))
      .Append(HexValue(APacket, KestrelPacketKey::NfcIDm, IDmSize))
      .Append({0x01, 0x00, 0x0B})
      .Append(blocks)
      .Append(TimeoutCode(kind));
  TPacketBuilder frame;
  // The length byte counts the body. For a 1-record read, the section is 7 bytes and the body is
  // 1+8+3+7+1 = 20, so the frame is 50h 14h and then 20 bytes.
  frame.Append(FeliCaPrefix)
      .Append(static_cast<std::uint8_t>(body.Bytes().size()))
      .Append(body.Bytes());
  return frame.Bytes();
}

TBytes TSIC4310GlucosePacketFactory::CommandFrame(std::uint8_t ACommand,
                                                  std::span<const std::uint8_t> ABlockSection) {
  TPacketBuilder frame;
  // The length byte is 14 plus the section: the command byte, 8 fixed bytes, 3 fixed bytes and the
  // closing AAh C0h make 1+8+3+2 = 14. The 41h B3h lead is left out, so a 5-byte section gives 19.
  frame.Append({0x41, 0xB3})
      .Append(static_cast<std::uint8_t>(14 + ABlockSection.size()))
      .Append(ACommand)
      .Append({0x43, 0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66})
      .Append({0x01, 0x00, 0x0B})
      .Append(ABlockSection)
      .Append({0xAA, 0xC0});
  return frame.Bytes();
}

TBytes TSIC4310GlucosePacketFactory::Build(const TKestrelPacket& APacket) const {
  TPacketBuilder section;
  switch (APacket.GetKind()) {
    case dpkRead:
      // dpkRead gives an empty frame. dpkWrite's frame is the Block value's bytes as they stand.
      return {};
    case dpkWrite:
      return HexToBytes(APacket.GetString(KestrelPacketKey::Block));
    case dpkReadDvcInfo:
      return CommandFrame(0x06, section.Append({0x02, 0x06, 0x02, 0x10, 0x40}).Bytes());
    case dpkReadDvcPreference:
      return CommandFrame(0x06, section.Append({0x02, 0x06, 0x02, 0x10, 0x41}).Bytes());
    case dpkReadMeasurement:
      // Unlike FeliCa, the count byte here is fixed at 03h and IntervalRange is not read.
      section.Append({0x03, 0x06, 0x02})
          .AppendWord(WordValue(APacket, KestrelPacketKey::StrIdx))
          .AppendWord(WordValue(APacket, KestrelPacketKey::EndIdx));
      return CommandFrame(0x06, section.Bytes());
    case dpkWriteIDCode:
      return CommandFrame(
          0x08, section.Append({0x02, 0x08, 0x02, 0x40, 0x00}).Append(IDCodeData(APacket)).Bytes());
    case dpkWriteDateTime:
      return CommandFrame(
          0x08,
          section.Append({0x02, 0x08, 0x02, 0x41, 0x00}).Append(DateTimeData(APacket)).Bytes());
    case dpkWriteDvcPreference:
      // The two flags, the hypo byte and the hyper word make 5 bytes, so 27 zeros bring the data
      // to 32.
      section.Append({0x02, 0x08, 0x02, 0x41, 0x01})
          .Append(APacket.GetBool(KestrelPacketKey::HypoEnable) ? 0x01 : 0x00)
          .Append(ByteValue(APacket, KestrelPacketKey::HypoValue))
          .Append(APacket.GetBool(KestrelPacketKey::HyperEnable) ? 0x01 : 0x00)
          .AppendWord(WordValue(APacket, KestrelPacketKey::HyperValue))
          .AppendZeros(WriteDataSize - 5);
      return CommandFrame(0x08, section.Bytes());
  }
  // Reached only for a value that is none of the eight named kinds.
  return {};
}

void TKestrelGlucosePacketFactoryProvider::Assign(
    TNFCTag ANFCTag, std::unique_ptr<TKestrelGlucosePacketFactory>& AFactory) {
  // A null AFactory gets a new factory in every branch, the base one for ntNone.
  switch (ANFCTag) {
    case TNFCTag::ntFelica:
      Keep<TFLCGlucosePacketFactory>(AFactory);
      break;
    case TNFCTag::ntSIC4310:
      Keep<TSIC4310GlucosePacketFactory>(AFactory);
      break;
    case TNFCTag::ntNone:
      Keep<TKestrelGlucosePacketFactory>(AFactory);
      break;
  }
}
