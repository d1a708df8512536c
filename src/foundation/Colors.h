#pragma once

#include <QString>
#include <cstdint>

// A colour as the number 00BBGGRR, red in the lowest byte; system colours have the top byte FF.
using TColor = std::int32_t;

namespace Colors {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
}  // namespace Colors

// The colour's name ("clWhite") when it has one, else "$" and eight hex digits ("$00030201").
QString ColorToString(TColor AColor);
// A colour name (letter case ignored) or an integer text ("$00030201", "0x...", decimal);
// raises EConvertError on anything else.
TColor StringToColor(const QString& AText);
bool ColorToIdent(TColor AColor, QString& AIdent);
bool IdentToColor(const QString& AIdent, TColor& AColor);
