/*
 * Maps each command kind to its name and to its FeliCa command and time-out bytes, and stores a
 * command's kind under "id". All of these go by the kind's ordinal. The name table is indexed by
 * it, and read or write is judged by position from dpkWriteIDCode on, so the enum and the table
 * must keep one order.
 */
#include "device/nfc/KestrelPacket.h"

#include <array>

#include "foundation/Format.h"

namespace {

// Indexed by the kind's ordinal, so the entries follow the enum's order.
// KestrelPacketKindFromInteger also takes its upper bound from this size, so a new kind needs a
// new name here.
constexpr std::array<const char*, 8> KindNames{"dpkRead",
                                               "dpkWrite",
                                               "dpkReadDvcInfo",
                                               "dpkReadDvcPreference",
                                               "dpkReadMeasurement",
                                               "dpkWriteIDCode",
                                               "dpkWriteDateTime",
                                               "dpkWriteDvcPreference"};

bool IsBlockOperation(TKestrelPacketKind AKind) {
  return AKind == TKestrelPacketKind::dpkRead || AKind == TKestrelPacketKind::dpkWrite;
}

// Counts on the enum order: dpkWriteIDCode, dpkWriteDateTime and dpkWriteDvcPreference are writes.
// The callers exclude dpkRead and dpkWrite before asking.
bool IsWrite(TKestrelPacketKind AKind) {
  return AKind >= TKestrelPacketKind::dpkWriteIDCode;
}

}  // namespace

QString KestrelPacketKindToStr(TKestrelPacketKind AKind) {
  return QString::fromLatin1(KindNames.at(static_cast<std::size_t>(AKind)));
}

TKestrelPacketKind KestrelPacketKindFromInteger(int AValue) {
  if (AValue < 0 || AValue >= static_cast<int>(KindNames.size()))
    throw EParamOverflow(
        Format(QStringLiteral("Avalue is large then %s"),
               {KestrelPacketKindToStr(TKestrelPacketKind::dpkWriteDvcPreference)}));
  return static_cast<TKestrelPacketKind>(AValue);
}

// The block check comes first, so dpkWrite raises instead of getting the read byte 06h. For
// example, dpkWriteDateTime gives 08h and dpkReadMeasurement gives 06h.
std::uint8_t CommandCode(TKestrelPacketKind AKind) {
  if (IsBlockOperation(AKind))
    throw ECommandCodeNotExists(
        Format(QStringLiteral("KestrelPacketKind \"%s\" does not support CommandCode."),
               {KestrelPacketKindToStr(AKind)}));
  return IsWrite(AKind) ? 0x08 : 0x06;
}

std::uint8_t TimeoutCode(TKestrelPacketKind AKind) {
  if (IsBlockOperation(AKind))
    throw ETimeoutCodeNotExists(
        Format(QStringLiteral("KestrelPacketKind \"%s\" does not support TimeoutCode."),
               {KestrelPacketKindToStr(AKind)}));
  return IsWrite(AKind) ? 0xF0 : 0xC0;
}

TKestrelPacket::TKestrelPacket(TKestrelPacketKind AKind) {
  // The kind is kept as its ordinal, so GetKind can rebuild it only while the enum keeps its
  // order.
  SetInteger(KestrelPacketKey::Id, static_cast<int>(AKind));
}

TKestrelPacketKind TKestrelPacket::GetKind() const {
  return KestrelPacketKindFromInteger(GetInteger(KestrelPacketKey::Id));
}
