/*
 * Converts colours to and from settings text. Names come from one table, searched front to back in
 * both directions. Any other value is written as "$" and eight hex digits. StringToColor tries a
 * name first and an integer text second, and throws EConvertError when neither fits.
 */
#include "foundation/Colors.h"

#include <array>

#include "foundation/Exceptions.h"

namespace {

struct TColorName {
  TColor Color;
  const char* Name;
};

// Sets the top byte to FFh: SystemColor(5) is FF000005h, which is negative as the signed TColor.
constexpr TColor SystemColor(int AIndex) {
  return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(AIndex));
}

// The named colours that settings texts may hold, in the order the names are looked up.
constexpr std::array<TColorName, 52> ColorNames{{
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {SystemColor(10), "clActiveBorder"},
    {SystemColor(2), "clActiveCaption"},
    {SystemColor(12), "clAppWorkSpace"},
    {SystemColor(1), "clBackground"},
    {SystemColor(15), "clBtnFace"},
    {SystemColor(20), "clBtnHighlight"},
    {SystemColor(16), "clBtnShadow"},
    {SystemColor(18), "clBtnText"},
    {SystemColor(9), "clCaptionText"},
    {0x20000000, "clDefault"},
    {SystemColor(27), "clGradientActiveCaption"},
    {SystemColor(28), "clGradientInactiveCaption"},
    {SystemColor(17), "clGrayText"},
    {SystemColor(13), "clHighlight"},
    {SystemColor(14), "clHighlightText"},
    {SystemColor(26), "clHotLight"},
    {SystemColor(11), "clInactiveBorder"},
    {SystemColor(3), "clInactiveCaption"},
    {SystemColor(19), "clInactiveCaptionText"},
    {SystemColor(24), "clInfoBk"},
    {SystemColor(23), "clInfoText"},
    {SystemColor(4), "clMenu"},
    {SystemColor(30), "clMenuBar"},
    {SystemColor(29), "clMenuHighlight"},
    {SystemColor(7), "clMenuText"},
    {0x1FFFFFFF, "clNone"},
    {SystemColor(0), "clScrollBar"},
    {SystemColor(21), "cl3DDkShadow"},
    {SystemColor(22), "cl3DLight"},
    {SystemColor(5), "clWindow"},
    {SystemColor(6), "clWindowFrame"},
    {SystemColor(8), "clWindowText"},
}};

// The text is trimmed first, then takes one optional sign and either "$" or "0x" hex or plain
// decimal digits. A magnitude above FFFFFFFFh fails, and a negative value wraps to 32 bits, so
// "-1" gives FFFFFFFFh, stored as TColor -1.
bool TryStrToColorNumber(const QString& AText, TColor& AColor) {
  QString text = AText.trimmed();
  bool negative = false;
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
    negative = text.startsWith(QLatin1Char('-'));
    text.remove(0, 1);
  }
  bool ok = false;
  qint64 value = 0;
  if (text.startsWith(QLatin1Char('$')))
    value = text.mid(1).toLongLong(&ok, 16);
  else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = text.mid(2).toLongLong(&ok, 16);
  else if (!text.isEmpty() && text.at(0).isDigit())
    value = text.toLongLong(&ok, 10);
  if (!ok || value > 0xFFFFFFFFLL) return false;
  AColor = static_cast<TColor>(static_cast<std::uint32_t>(negative ? -value : value));
  return true;
}

}  // namespace

bool ColorToIdent(TColor AColor, QString& AIdent) {
  // The first table entry holding the value gives the name.
  for (const TColorName& entry : ColorNames)
    if (entry.Color == AColor) {
      AIdent = QLatin1String(entry.Name);
      return true;
    }
  return false;
}

bool IdentToColor(const QString& AIdent, TColor& AColor) {
  for (const TColorName& entry : ColorNames)
    if (AIdent.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
      AColor = entry.Color;
      return true;
    }
  return false;
}

QString ColorToString(TColor AColor) {
  QString name;
  if (ColorToIdent(AColor, name)) return name;
  // The colour is read as unsigned 32 bits before printing, so a negative TColor prints its
  // wrapped value: -1 gives "$FFFFFFFF" and 00030201h gives "$00030201".
  return QLatin1Char('$') + QString::number(static_cast<std::uint32_t>(AColor), 16)
                                .toUpper()
                                .rightJustified(8, QLatin1Char('0'));
}

TColor StringToColor(const QString& AText) {
  TColor color = 0;
  // Every text ColorToString makes reads back here to the same value: names through the table, "$"
  // forms through the hex branch ("$FFFFFFFF" back to -1).
  if (IdentToColor(AText, color) || TryStrToColorNumber(AText, color)) return color;
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}
