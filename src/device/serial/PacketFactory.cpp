/*
 * Builds the host's answer frames and keeps them as hex text. Frame lays out the header, 10h, a
 * length, the message, the data, an xor check and AAh. Build covers the two fixed answers, while
 * BuildWriteDate and BuildWriteID frame values from the caller. Packet wraps the bytes with their
 * kind, and Bytes turns the text back into bytes for writing.
 */
#include "device/serial/PacketFactory.h"

#include <array>

#include "device/DeviceIDGenerator.h"
#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "foundation/Hex.h"

namespace {

constexpr std::uint8_t HostMark = 0x10;
constexpr std::uint8_t FrameEnd = 0xAA;
constexpr std::uint8_t MsgWriteDate = 0x41;
constexpr std::uint8_t MsgWriteID = 0x40;
// The write frames announce a fixed length whatever their data holds.
constexpr std::uint8_t LenWriteDate = 0x13;
constexpr std::uint8_t LenWriteID = 0x16;

// Indexed by the enum's value, so the names must stay in TCP210xPacketKind's declaration order.
constexpr std::array<const char*, 8> KindNames{"cpNone",      "cpSearched", "cpTestData",
                                               "cpWriteDate", "cpWriteID",  "cpUpdated",
                                               "cpReceived",  "cpEndComm"};

TBytes Frame(std::uint8_t AHeader, std::uint8_t ALen, std::uint8_t AMsg, const TBytes& AData) {
  // Sized once: growing a four-byte vector by a range made g++ 12 warn of a copy out of bounds
  // (-Warray-bounds) in its own reallocation code.
  TBytes frame;
  frame.reserve(AData.size() + 6);
  frame.push_back(AHeader);
  frame.push_back(HostMark);
  frame.push_back(ALen);
  frame.push_back(AMsg);
  frame.insert(frame.end(), AData.begin(), AData.end());
  // The check starts from the message byte and xors in each data byte, leaving the header, 10h and
  // length out. For the search answer, 10h xor 40h = 50h, giving H 10 04 10 40 50 AA.
  std::uint8_t check = AMsg;
  for (const std::uint8_t b : AData) check ^= b;
  frame.push_back(check);
  frame.push_back(FrameEnd);
  return frame;
}

TPacket Packet(TCP210xPacketKind AKind, const TBytes& AFrame) {
  return TPacket{AKind, BytesToHex(AFrame)};
}

}  // namespace

QString CP210xPacketKindToStr(TCP210xPacketKind AKind) {
  // at throws std::out_of_range for a value outside the eight names; mid(2) drops the "cp".
  return QString::fromLatin1(KindNames.at(static_cast<std::size_t>(AKind))).mid(2);
}

TBytes TPacket::Bytes() const {
  return HexToBytes(Data);
}

TBytes TPacketValue::CP210xSearched(std::uint8_t AHeader) {
  return Frame(AHeader, 0x04, 0x10, {0x40});
}

TBytes TPacketValue::CP210xReceived(std::uint8_t AHeader) {
  return Frame(AHeader, 0x04, 0x10, {0x60});
}

TPacket TCP210xPacketFactory::Build(TCP210xPacketKind AKind, std::uint8_t AHeader) {
  switch (AKind) {
    case TCP210xPacketKind::cpSearched:
      return Packet(AKind, TPacketValue::CP210xSearched(AHeader));
    case TCP210xPacketKind::cpReceived:
      return Packet(AKind, TPacketValue::CP210xReceived(AHeader));
    case TCP210xPacketKind::cpWriteDate:
    case TCP210xPacketKind::cpWriteID:
      // These kinds need a date or an identifier, which only BuildWriteDate and BuildWriteID take.
      throw EArgumentException(
          Format(QStringLiteral("Packet %s needs its values"), {CP210xPacketKindToStr(AKind)}));
    default:
      return TPacket{AKind, QString()};
  }
}

TPacket TCP210xPacketFactory::BuildWriteDate(std::uint8_t AHeader, TDateTime ADateTime) {
  int y, m, d, h, n, s, z;
  ADateTime.Decode(y, m, d, h, n, s, z);
  // Seconds and milliseconds are dropped. The text is DATE, a four-digit year, then month, day,
  // hour and minute in two digits each: sixteen characters.
  const QString text = Format(QStringLiteral("DATE%.4d%.2d%.2d%.2d%.2d"), {y, m, d, h, n});
  return Packet(TCP210xPacketKind::cpWriteDate,
                Frame(AHeader, LenWriteDate, MsgWriteDate, HexToBytes(StrToHex(text))));
}

TPacket TCP210xPacketFactory::BuildWriteID(std::uint8_t AHeader, const QString& AID,
                                           const QString& AIDCode) {
  // The check runs before any frame is built, so a refused identifier produces no packet and the
  // exception goes to the caller.
  if (!IsWritableDeviceID(AID, AIDCode))
    throw EArgumentException(
        Format(QStringLiteral("Device identifier \"%s\", \"%s\" is not 6 and 32 hex digits"),
               {AID, AIDCode}));
  return Packet(TCP210xPacketKind::cpWriteID,
                Frame(AHeader, LenWriteID, MsgWriteID, HexToBytes(AID + AIDCode)));
}
