#pragma once

#include <QLatin1String>
#include <QString>
#include <cstdint>

#include "foundation/Exceptions.h"
#include "foundation/StringList.h"

// One command to an NFC meter; the ordinal is stored in the command and must not change.
enum class TKestrelPacketKind {
  dpkRead,
  dpkWrite,
  dpkReadDvcInfo,
  dpkReadDvcPreference,
  dpkReadMeasurement,
  dpkWriteIDCode,
  dpkWriteDateTime,
  dpkWriteDvcPreference,
};

TK_DECLARE_EXCEPTION(EKestrelPacketKindHelper, Exception);
TK_DECLARE_EXCEPTION(ECommandCodeNotExists, EKestrelPacketKindHelper);
TK_DECLARE_EXCEPTION(ETimeoutCodeNotExists, EKestrelPacketKindHelper);
TK_DECLARE_EXCEPTION(EParamOverflow, EKestrelPacketKindHelper);

QString KestrelPacketKindToStr(TKestrelPacketKind AKind);
// 0 to 7; any other value raises EParamOverflow.
TKestrelPacketKind KestrelPacketKindFromInteger(int AValue);
// The FeliCa command byte (06h reads, 08h writes); the two block operations have none and raise.
std::uint8_t CommandCode(TKestrelPacketKind AKind);
// The FeliCa time-out byte (C0h reads, F0h writes); the two block operations have none and raise.
std::uint8_t TimeoutCode(TKestrelPacketKind AKind);

// The keys a command carries besides its kind.
namespace KestrelPacketKey {
inline constexpr QLatin1String Id{"id"};
inline constexpr QLatin1String BlockNo{"BlockNo"};
inline constexpr QLatin1String Block{"Block"};
inline constexpr QLatin1String MsgCmd{"MsgCmd"};
inline constexpr QLatin1String DataCmd{"DataCmd"};
inline constexpr QLatin1String IntervalIdx{"IntervalIdx"};
inline constexpr QLatin1String IntervalRange{"IntervalRange"};
inline constexpr QLatin1String StrIdx{"StrIdx"};
inline constexpr QLatin1String EndIdx{"EndIdx"};
inline constexpr QLatin1String DvcID{"DvcID"};
inline constexpr QLatin1String DvcIDCode{"DvcIDCode"};
inline constexpr QLatin1String DvcDateTime{"DvcDateTime"};
inline constexpr QLatin1String NfcIDm{"NfcIDm"};
inline constexpr QLatin1String HypoEnable{"HypoEnable"};
inline constexpr QLatin1String HypoValue{"HypoValue"};
inline constexpr QLatin1String HyperEnable{"HyperEnable"};
inline constexpr QLatin1String HyperValue{"HyperValue"};
}  // namespace KestrelPacketKey

// One command as a name=value list: its kind under "id", and the values its frame is built from.
class TKestrelPacket : public TStringList {
 public:
  explicit TKestrelPacket(TKestrelPacketKind AKind);
  // Raises EParamOverflow when "id" holds no kind.
  TKestrelPacketKind GetKind() const;
};
