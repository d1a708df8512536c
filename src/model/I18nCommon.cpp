/*
 * Converts the six language indexes to and from locale identifiers and culture names, and gives
 * default date-pattern indexes plus unit and weekday helpers. Each function is a stateless lookup
 * over a fixed table or a series of tests.
 */
#include "model/I18nCommon.h"

#include "foundation/DateTime.h"
#include "foundation/Exceptions.h"

namespace {

// Kept in language-index order; ToLCID and CreateFromLCID both rely on it.
constexpr int LCIDs[] = {1042, 1033, 2052, 1035, 1053, 1040};

}  // namespace

int TI18nCodeHelper::ToLCID(int ACode) {
  return ACode >= 0 && ACode <= 5 ? LCIDs[ACode] : 1033;
}

int TI18nCodeHelper::CreateFromLCID(int ALCID) {
  for (int i = 0; i < 6; ++i)
    if (LCIDs[i] == ALCID) return i;
  return icItalian;
}

// Tests run in order on the lowercased name, so a name holding "ko" or "kr" is taken as Korean
// before the Chinese test runs. For example, "fi_FI" gives Finnish and "C" gives English.
int TI18nCodeHelper::CreateFromCultureName(const QString& AName) {
  const QString name = AName.toLower();
  if (name.contains(QLatin1String("ko")) || name.contains(QLatin1String("kr"))) return icKorean;
  if (name == QLatin1String("cn") || name == QLatin1String("chn") ||
      name.contains(QLatin1String("zh")))
    return icChinese;
  if (name.contains(QLatin1String("fi"))) return icFinnish;
  if (name.contains(QLatin1String("sv"))) return icSwedish;
  if (name.contains(QLatin1String("it"))) return icItalian;
  return icEnglish;
}

int TDateFormatHelper::Create(int AValue) {
  return AValue >= 0 && AValue <= 2 ? AValue : 0;
}

QString TDateFormatHelper::ToString(int AIndex, QChar ASeparator) {
  static const char* const patterns[] = {"yyyy/mm/dd", "mm/dd/yyyy", "dd/mm/yyyy"};
  QString pattern = QLatin1String(patterns[Create(AIndex)]);
  if (!ASeparator.isNull()) pattern.replace(QLatin1Char('/'), ASeparator);
  return pattern;
}

// Korean puts the year first; Finnish, Swedish and Italian put the day first; every other index
// puts the month first.
int TDateFormatHelper::CreateFromI18nCode(int ACode) {
  switch (ACode) {
    case icKorean:
      return 0;
    case icFinnish:
    case icSwedish:
    case icItalian:
      return 2;
    default:
      return 1;
  }
}

// Any code up to 5, negative codes included, yields 0.
int TTimeFormatHelper::CreateI18nCode(int ACode) {
  if (ACode > 5) throw Exception(QStringLiteral("TTimeFormatHelper.CreateI18nCode failed"));
  return 0;
}

QString THeightUnitHelper::ToString(THeightUnit AValue) {
  return AValue == cm ? QStringLiteral("cm") : AValue == ft ? QStringLiteral("ft") : QString();
}

QString TWeightUnitHelper::ToString(TWeightUnit AValue) {
  return AValue == kg ? QStringLiteral("kg") : AValue == lb ? QStringLiteral("lb") : QString();
}

// Offsets a fixed anchor day by the enum's ordinal, so the result follows the anchor's weekday and
// TDateTime's numbering.
int TDayHelper::DayOfWeek(TDay ADay) {
  return TDateTime::Encode(2013, 4, 1).AddDays(static_cast<int>(ADay)).DayOfWeek();
}
