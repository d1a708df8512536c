#include "viewmodel/GlucosePattern.h"

#include <QStringList>

#include "foundation/Format.h"
#include "model/GlucoseCommon.h"

namespace {

enum class TSide { Below, Above };

// Digits strictly below (above) ADigit, ascending; empty when there are none.
QString DigitClass(QChar ADigit, TSide ASide) {
  QString digits;
  const int d = ADigit.digitValue();
  for (int i = 0; i <= 9; ++i)
    if (ASide == TSide::Below ? i < d : i > d) digits += QChar(u'0' + i);
  return digits;
}

// Each digit of the limit in turn, from the last to the first: the same leading digits, a lower
// (higher) digit there and any digits after it give a text of the same length beyond the limit.
QStringList SameLength(const QString& ALimit, TSide ASide) {
  QStringList alternatives;
  for (qsizetype position = ALimit.size() - 1; position >= 0; --position) {
    if (!ALimit[position].isDigit()) continue;
    const QString digits = DigitClass(ALimit[position], ASide);
    if (digits.isEmpty()) continue;
    QString alternative = QStringLiteral("^");
    for (qsizetype i = 0; i < ALimit.size(); ++i) {
      const bool point = !ALimit[i].isDigit();
      if (point)
        alternative += QStringLiteral("\\.");
      else if (i < position)
        alternative += ALimit[i];
      else if (i == position)
        alternative += QLatin1Char('[') + digits + QLatin1Char(']');
      else
        alternative += QStringLiteral("\\d");
    }
    alternatives << alternative + QLatin1Char('$');
  }
  return alternatives;
}

bool AllDigits(const QString& AText) {
  for (const QChar c : AText)
    if (!c.isDigit()) return false;
  return !AText.isEmpty();
}

// Texts of another length beyond the limit: shorter numbers below it, longer ones above.
QStringList OtherLengths(qsizetype ALength, int AUnit, TSide ASide) {
  if (AUnit == guMgdL && ASide == TSide::Below) {
    QStringList alternatives;
    if (ALength == 3) alternatives << QStringLiteral("^([1-9]\\d)$");
    if (ALength == 2 || ALength == 3) alternatives << QStringLiteral("^\\d$");
    return alternatives;
  }
  if (AUnit == guMgdL) {
    QStringList alternatives;
    if (ALength == 1) alternatives << QStringLiteral("^\\d\\d$");
    if (ALength == 1 || ALength == 2) alternatives << QStringLiteral("^\\d\\d\\d$");
    return alternatives;
  }
  if (ASide == TSide::Below) {
    if (ALength == 4) return {QStringLiteral("^\\d\\.\\d$")};
    return {};
  }
  if (ALength == 3) return {QStringLiteral("^\\d\\d\\.\\d$")};
  return {};
}

bool Usable(const QString& ALimit, int AUnit) {
  if (AUnit == guMgdL) return AllDigits(ALimit) && ALimit.size() <= 3;
  if (AUnit == guMmolL) {
    const qsizetype point = ALimit.size() - 2;
    return (ALimit.size() == 3 || ALimit.size() == 4) && AllDigits(ALimit.left(point)) &&
           AllDigits(ALimit.mid(point + 1));
  }
  return false;
}

QString Build(const QString& APrefix, const QString& ALimit, int AUnit, QChar ADecimalSeparator,
              TSide ASide) {
  if (!Usable(ALimit, AUnit)) return APrefix;
  QStringList alternatives = SameLength(ALimit, ASide);
  alternatives << OtherLengths(ALimit.size(), AUnit, ASide);
  if (alternatives.isEmpty()) return APrefix;
  QString joined = alternatives.join(QLatin1Char('|'));
  // The cells carry the language's decimal separator; the pattern's point must be the same.
  if (AUnit == guMmolL && ADecimalSeparator != QLatin1Char('.'))
    joined.replace(QLatin1Char('.'), ADecimalSeparator);
  return Format(QStringLiteral("%s|%s"), {APrefix, joined});
}

}  // namespace

QString TGlucosePattern::Hypo(const QString& ALimit, int AUnit, QChar ADecimalSeparator) {
  return Build(QStringLiteral("Lo"), ALimit, AUnit, ADecimalSeparator, TSide::Below);
}

QString TGlucosePattern::Hyper(const QString& ALimit, int AUnit, QChar ADecimalSeparator) {
  return Build(QStringLiteral("Hi"), ALimit, AUnit, ADecimalSeparator, TSide::Above);
}
