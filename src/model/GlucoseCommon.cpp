#include "model/GlucoseCommon.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "model/I18n.h"

QString TmgdL::Value(int AmgdL) {
  return QString::number(AmgdL);
}

int TmgdL::Value(const QString& AmgdL) {
  bool ok = false;
  const int value = AmgdL.trimmed().toInt(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AmgdL));
  return value;
}

QString TmgdL::ValueStr(int AmgdL) {
  if (AmgdL < 10) return QStringLiteral("Lo");
  if (AmgdL > 600) return QStringLiteral("Hi");
  return Value(AmgdL);
}

QString TmgdL::ToMmolL(int AmgdL, QChar ADecimalSeprator) {
  const QChar own = CurrentLocaleFormat().DecimalSeparator;
  const long double q = static_cast<long double>(AmgdL) / 18.01L;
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
  const double x = StrToFloat(AmmolL, CurrentLocaleFormat());
  const double y = x + 0.05;
  return static_cast<int>(std::trunc(y * 18.01 + 0.0000001));
}

QString TmmolL::ToMgdLStr(const QString& AmmolL) {
  return TGlucoseValue::IsLoHi(AmmolL) ? AmmolL : ToMgdL(AmmolL);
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
      throw Exception(QStringLiteral("TGlucoseUnitHelper.CreateFromI18nCode Error"));
  }
}

TGlucoseEventSet TGlucoseEventHelper::ToSet(int AEvent) {
  TGlucoseEventSet set;
  for (const int flag : {geControlSolution, geMark, gePreMeal, gePostMeal})
    if (AEvent & flag) set.set(static_cast<std::size_t>(flag));
  return set;
}
