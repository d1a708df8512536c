#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "foundation/Types.h"

// ADividend / ADivisor, rounded up when the remainder is positive.
int DivCeil(int ADividend, int ADivisor);

QString BytesToHex(std::span<const std::uint8_t> AData);
// The ACount bytes from AStart as hex; raises EArgumentOutOfRangeException past the end.
QString BytesToHexRange(std::span<const std::uint8_t> AData, int AStart, int ACount);
// Pairs of hex digits to bytes; a trailing odd digit is ignored; raises EConvertError on a
// non-digit.
TBytes HexToBytes(const QString& AText);
QString HexToStr(const QString& AText);
// The low 8 bits of every character as two hex digits.
QString StrToHex(const QString& AText);
std::uint16_t SwapWord(std::uint16_t AValue);
// ALen bytes from AOffset as 8-bit text; raises EArgumentOutOfRangeException past the end.
QString BufferToStr(std::span<const std::uint8_t> ABuffer, int AOffset, int ALen);
