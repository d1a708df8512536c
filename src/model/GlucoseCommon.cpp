/*
 * Converts glucose values between whole mg/dL and one-decimal mmol/L text, parses target limits
 * typed by a user, and maps units, language codes and event flags. Only the Str variants apply the
 * Lo/Hi thresholds of 10 and 600; the plain conversions pass any value through. mmol/L text uses
 * the separator of CurrentLocaleFormat.
 */
#include "model/GlucoseCommon.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "model/I18n.h"

QString TmgdL::Value(int AmgdL) {
  return QString::number(AmgdL);
}

int TmgdL::Value(const QString& AmgdL) {
  bool ok = false;
  // Surrounding blanks are accepted. Signs and text that overflows int make ok false, and the call
  // raises.
  const int value = AmgdL.trimmed().toInt(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AmgdL));
  return value;
}

QString TmgdL::ValueStr(int AmgdL) {
  // The thresholds are exclusive: 9 gives "Lo" and 601 gives "Hi", while 10 and 600 show as
  // numbers.
  if (AmgdL < 10) return QStringLiteral("Lo");
  if (AmgdL > 600) return QStringLiteral("Hi");
  return Value(AmgdL);
}

QString TmgdL::ToMmolL(int AmgdL, QChar ADecimalSeprator) {
  const QChar own = CurrentLocaleFormat().DecimalSeparator;
  const long double q = static_cast<long double>(AmgdL) / 18.01L;
  // The text is formatted with the locale's own separator and only then swapped for the caller's,
  // so a caller can ask for '.' whatever the language.
  QString text = FloatToFixed(static_cast<double>(q), 1, own);
  if (ADecimalSeprator != own) text.replace(own, ADecimalSeprator);
  return text;
}

QString TmgdL::ToMmolL(const QString& AmgdL, QChar ADecimalSeprator) {
  return ToMmolL(Value(AmgdL), ADecimalSeprator);
}

QString TmgdL::ToMmolLStr(int AmgdL, QChar ADecimalSeprator) {
  if (AmgdL < 10) return QStringLiteral("Lo");
  if (AmgdL > 600) return QStringLiteral("Hi");
  return ToMmolL(AmgdL, ADecimalSeprator);
}

QString TmmolL::ToMgdL(const QString& AmmolL) {
  return QString::number(ToMgdLInt(AmmolL));
}

int TmmolL::ToMgdLInt(const QString& AmmolL) {
  return ToMgdLInt(StrToFloat(AmmolL, CurrentLocaleFormat()));
}

int TmmolL::ToMgdLInt(double AmmolL) {
  // Example: 3.9 + 0.05 = 3.95, and 3.95 × 18.01 = 71.1395, truncated to 71. The tiny addend keeps
  // a product that binary rounding left just below a whole number from losing one.
  const double y = AmmolL + 0.05;
  return static_cast<int>(std::trunc(y * 18.01 + 0.0000001));
}

QString TmmolL::ToMgdLStr(const QString& AmmolL) {
  // Lo/Hi text comes back unchanged. Any other text goes through ToMgdL, which raises on a
  // non-number.
  return TGlucoseValue::IsLoHi(AmmolL) ? AmmolL : ToMgdL(AmmolL);
}

std::optional<int> TGlucoseLimit::Parse(const QString& AText, int AUnit) {
  static const QRegularExpression whole(QStringLiteral("^\\d+$"));
  static const QRegularExpression decimal(QStringLiteral("^(\\d*)[.,]?(\\d*)$"));
  // Far above any limit, yet small enough that no product below overflows.
  constexpr double Largest = 1e6;
  const QString text = AText.trimmed();
  bool ok = false;
  if (AUnit == guMgdL) {
    // Only digits pass: no sign, blank or separator. A very long digit string still reads as a
    // double and is then rejected by Largest, so it never reaches the int cast.
    if (!whole.match(text).hasMatch()) return std::nullopt;
    const double value = text.toDouble(&ok);
    if (!ok || value > Largest) return std::nullopt;
    return static_cast<int>(value);
  }
  if (AUnit != guMmolL) return std::nullopt;
  const QRegularExpressionMatch parts = decimal.match(text);
  if (!parts.hasMatch() || (parts.capturedLength(1) == 0 && parts.capturedLength(2) == 0))
    return std::nullopt;
  // Rebuilding the text with '.' and reading it in the C locale makes the result independent of
  // the user's language. An empty text or a lone separator matches the pattern but has both parts
  // empty, so it was rejected above.
  const QString canonical = (parts.capturedLength(1) ? parts.captured(1) : QStringLiteral("0")) +
                            QLatin1Char('.') +
                            (parts.capturedLength(2) ? parts.captured(2) : QStringLiteral("0"));
  const double value = QLocale::c().toDouble(canonical, &ok);
  if (!ok || value > Largest) return std::nullopt;
  return TmmolL::ToMgdLInt(value);
}

bool TGlucoseLimit::Valid(const QString& AText, int AUnit) {
  const std::optional<int> value = Parse(AText, AUnit);
  // The check runs after conversion: 33.3 mmol/L gives 33.35 × 18.01 = 600.6, truncated to 600,
  // which is valid; 33.4 gives 602, which is not.
  return value && *value > 0 && *value <= MaxMgdL;
}

bool TGlucoseLimit::InOrder(const QString& AHypo, const QString& AHyper, int AUnit) {
  const std::optional<int> hypo = Parse(AHypo, AUnit);
  const std::optional<int> hyper = Parse(AHyper, AUnit);
  // An unreadable side returns true, so reporting it is left to Valid.
  return !hypo || !hyper || *hypo < *hyper;
}

bool TGlucoseValue::IsLoHi(const QString& AValue) {
  return AValue == QLatin1String("Lo") || AValue == QLatin1String("Hi");
}

QString TGlucoseValue::OneDecimal(double AValue) {
  return FloatToFixed(AValue, 1, CurrentLocaleFormat().DecimalSeparator);
}

QString TGlucoseUnitHelper::ToString(int AUnit) {
  if (AUnit == guMgdL) return QStringLiteral("mg/dL");
  if (AUnit == guMmolL) return QStringLiteral("mmol/L");
  return QString();
}

int TGlucoseUnitHelper::CreateFromI18nCode(int ACode) {
  switch (ACode) {
    case 0:
    case 1:
    case 2:
    case 5:
      return guMgdL;
    case 3:
    case 4:
      return guMmolL;
    default:
      // Unknown codes raise a plain Exception, not EConvertError.
      throw Exception(QStringLiteral("TGlucoseUnitHelper.CreateFromI18nCode Error"));
  }
}

TGlucoseEventSet TGlucoseEventHelper::ToSet(int AEvent) {
  TGlucoseEventSet set;
  // Each flag sets the bit numbered by its own value, not by its bit position. That is why the set
  // has 40 bits and Contains takes the flag value. Example: event 18 (2 | 16) sets bits 2 and 16.
  for (const int flag : {geControlSolution, geMark, gePreMeal, gePostMeal})
    if (AEvent & flag) set.set(static_cast<std::size_t>(flag));
  return set;
}
