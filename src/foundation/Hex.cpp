/*
 * Converts between bytes, hex text and 8-bit text, with range checks on buffer slices and a
 * ceiling division. Helpers in the anonymous namespace validate offsets and single hex digits; the
 * public functions build on BytesToHex and HexToBytes.
 */
#include "foundation/Hex.h"

#include "foundation/Exceptions.h"

namespace {

// Callers reject counts of zero or less first, so only a negative start or a slice running past
// ASize raises.
void CheckRange(std::size_t ASize, int AStart, int ACount, const char* AWhat) {
  if (AStart < 0 || static_cast<std::size_t>(AStart) + static_cast<std::size_t>(ACount) > ASize)
    throw EArgumentOutOfRangeException(
        QStringLiteral("%1: %2 bytes from offset %3 lie outside a buffer of %4 bytes")
            .arg(QLatin1String(AWhat))
            .arg(ACount)
            .arg(AStart)
            .arg(ASize));
}

int HexDigit(QChar AChar, const QString& AText) {
  const char16_t c = AChar.unicode();
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal text").arg(AText));
}

}  // namespace

int DivCeil(int ADividend, int ADivisor) {
  if (ADivisor == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // The remainder only adds one when positive: 7 / 2 gives 3 remainder 1, so 4, while 6 / 2 stays
  // 3.
  return ADividend / ADivisor + (ADividend % ADivisor > 0 ? 1 : 0);
}

QString BytesToHex(std::span<const std::uint8_t> AData) {
  static constexpr char digits[] = "0123456789ABCDEF";
  // Each byte fills exactly two characters, so the uninitialised string is fully overwritten; 0xA5
  // gives 'A5'.
  QString result(static_cast<qsizetype>(AData.size() * 2), Qt::Uninitialized);
  QChar* out = result.data();
  for (const std::uint8_t b : AData) {
    *out++ = QLatin1Char(digits[b >> 4]);
    *out++ = QLatin1Char(digits[b & 0x0F]);
  }
  return result;
}

QString BytesToHexRange(std::span<const std::uint8_t> AData, int AStart, int ACount) {
  if (ACount <= 0) return {};
  CheckRange(AData.size(), AStart, ACount, "BytesToHexRange");
  return BytesToHex(
      AData.subspan(static_cast<std::size_t>(AStart), static_cast<std::size_t>(ACount)));
}

TBytes HexToBytes(const QString& AText) {
  // Integer division drops an odd last digit: 'ABC' gives one byte 0xAB, and any non-hex character
  // raises with the whole text in the message.
  TBytes result(static_cast<std::size_t>(AText.size() / 2));
  for (std::size_t k = 0; k < result.size(); ++k) {
    const auto i = static_cast<qsizetype>(2 * k);
    result[k] = static_cast<std::uint8_t>(HexDigit(AText.at(i), AText) * 16 +
                                          HexDigit(AText.at(i + 1), AText));
  }
  return result;
}

QString HexToStr(const QString& AText) {
  const TBytes bytes = HexToBytes(AText);
  return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

QString StrToHex(const QString& AText) {
  TBytes bytes;
  bytes.reserve(static_cast<std::size_t>(AText.size()));
  // Only the low 8 bits survive: U+0141 is written as '41'.
  for (const QChar c : AText) bytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
  return BytesToHex(bytes);
}

std::uint16_t SwapWord(std::uint16_t AValue) {
  // Shifting in int then truncating swaps the bytes: 0x1234 becomes 0x3412.
  return static_cast<std::uint16_t>((AValue << 8) | (AValue >> 8));
}

QString BufferToStr(std::span<const std::uint8_t> ABuffer, int AOffset, int ALen) {
  if (ALen <= 0) return {};
  CheckRange(ABuffer.size(), AOffset, ALen, "BufferToStr");
  return QString::fromLatin1(reinterpret_cast<const char*>(ABuffer.data() + AOffset), ALen);
}
