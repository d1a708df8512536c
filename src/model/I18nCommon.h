#pragma once

#include <QChar>
#include <QString>

// Language index 0..5: Korean, English, Chinese, Finnish, Swedish, Italian.
enum TI18nCode {
  icKorean = 0,
  icEnglish = 1,
  icChinese = 2,
  icFinnish = 3,
  icSwedish = 4,
  icItalian = 5
};

struct TI18nCodeHelper {
  static int Create(int AValue) { return AValue; }
  // The Windows locale identifier; an index outside the table gives 1033.
  static int ToLCID(int ACode);
  // The inverse of ToLCID on the six languages; any other identifier gives Italian (5).
  static int CreateFromLCID(int ALCID);
  // From a culture's two-letter language name; a name no test matches gives English (1).
  static int CreateFromCultureName(const QString& AName);
};

// Date pattern index: 0 "yyyy/mm/dd", 1 "mm/dd/yyyy", 2 "dd/mm/yyyy".
struct TDateFormatHelper {
  // Indexes other than 0..2 give 0.
  static int Create(int AValue);
  // The pattern with every "/" replaced by ASeparator (unless that is the null character).
  static QString ToString(int AIndex, QChar ASeparator);
  static int CreateFromI18nCode(int ACode);
};

// Time format index: only 0, the language's short time pattern.
struct TTimeFormatHelper {
  // Raises "TTimeFormatHelper.CreateI18nCode failed" above 5.
  static int CreateI18nCode(int ACode);
};

enum THeightUnit { cm = 0, ft = 1 };
enum TWeightUnit { kg = 0, lb = 1 };

struct THeightUnitHelper {
  static THeightUnit Create(int AValue) { return static_cast<THeightUnit>(AValue); }
  static QString ToString(THeightUnit AValue);
};

struct TWeightUnitHelper {
  static TWeightUnit Create(int AValue) { return static_cast<TWeightUnit>(AValue); }
  static QString ToString(TWeightUnit AValue);
};

enum class TDay { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

struct TDayHelper {
  static constexpr int Count() { return 7; }
  // The weekday number 1 (Sunday) .. 7 (Saturday).
  static int DayOfWeek(TDay ADay);
};
