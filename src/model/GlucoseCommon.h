#pragma once

#include <QChar>
#include <QString>
#include <bitset>
#include <optional>

// Glucose values are whole mg/dL everywhere; mmol/L (1 mmol/L = 18.01 mg/dL, one decimal) is a
// display and input unit. Values below 10 show as "Lo", above 600 as "Hi". Decimal texts are
// written and read with the localisation service's decimal separator, so a value shown reads back.
class TmgdL {
 public:
  static QString Value(int AmgdL);
  // Raises EConvertError for text that is not a whole number.
  static int Value(const QString& AmgdL);
  static QString ValueStr(int AmgdL);
  static QString ToMmolL(int AmgdL, QChar ADecimalSeprator);
  static QString ToMmolL(const QString& AmgdL, QChar ADecimalSeprator);
  static QString ToMmolLStr(int AmgdL, QChar ADecimalSeprator);
};

class TmmolL {
 public:
  static QString ToMgdL(const QString& AmmolL);
  // Half a display step is added and the product truncated: "3.9" gives 71. Raises
  // EConvertError for text that is not a number.
  static int ToMgdLInt(const QString& AmmolL);
  static int ToMgdLInt(double AmmolL);
  static QString ToMgdLStr(const QString& AmmolL);
};

// A target limit as a user writes it: a whole number in mg/dL; in mmol/L digits with "." or ","
// as the decimal separator, a missing whole or fraction part read as 0 ("5." is 5.0, ",5" 0.5).
struct TGlucoseLimit {
  // The highest value the chart can show.
  static constexpr int MaxMgdL = 600;
  // The limit in whole mg/dL (mmol/L as TmmolL::ToMgdLInt rounds it); nullopt for a text that is
  // no number in the unit.
  static std::optional<int> Parse(const QString& AText, int AUnit);
  // A number in the unit that the chart can show: above 0 and at most 600 mg/dL (33.3 mmol/L).
  static bool Valid(const QString& AText, int AUnit);
  // False only when both read as numbers and the low one is not below the high one: every
  // reading would be classed wrongly.
  static bool InOrder(const QString& AHypo, const QString& AHyper, int AUnit);
};

struct TGlucoseValue {
  // Exactly "Lo" or "Hi".
  static bool IsLoHi(const QString& AValue);
  // A figure with one decimal (an average, a standard deviation) in the localisation service's
  // decimal separator, the one the mmol/L texts use.
  static QString OneDecimal(double AValue);
};

enum TGlucoseUnit { guMgdL = 0, guMmolL = 1 };

struct TGlucoseUnitHelper {
  static int Create(int AValue) { return AValue; }
  // "mg/dL", "mmol/L", or empty for any other value.
  static QString ToString(int AUnit);
  // Finnish and Swedish get mmol/L, the other languages mg/dL; other indexes raise.
  static int CreateFromI18nCode(int ACode);
};

// Event flags of a reading: 2 control solution, 16 pre-meal, 32 post-meal; 4 is carried along.
enum TGlucoseEvent { geControlSolution = 2, geMark = 4, gePreMeal = 16, gePostMeal = 32 };
using TGlucoseEventSet = std::bitset<40>;

struct TGlucoseEventHelper {
  static int ToInteger(int AEvent) { return AEvent; }
  // The members 2, 4, 16 and 32 that are set; every other bit is dropped.
  static TGlucoseEventSet ToSet(int AEvent);
  static bool Contains(const TGlucoseEventSet& ASet, int AMember) {
    return AMember >= 0 && AMember < 40 && ASet.test(static_cast<std::size_t>(AMember));
  }
};
