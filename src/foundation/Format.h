#pragma once

#include <QChar>
#include <QString>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>

// One argument of Format: an integer, a floating-point number or a text.
class TVarRec {
 public:
  enum class TKind { vkInteger, vkInt64, vkUInt64, vkFloat, vkString };

  // Booleans and characters are not numbers here; passing one is a compile error, not a digit.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
      TVarRec(T AValue)
      : FKind(KindOf<T>()), FInt(static_cast<std::int64_t>(AValue)) {}
  TVarRec(double AValue) : FKind(TKind::vkFloat), FFloat(AValue) {}
  TVarRec(const QString& AValue) : FKind(TKind::vkString), FString(AValue) {}
  TVarRec(const char* AValue) : FKind(TKind::vkString), FString(QString::fromUtf8(AValue)) {}

  TKind Kind() const { return FKind; }
  std::int64_t AsInt64() const { return FInt; }
  double AsFloat() const { return FFloat; }
  const QString& AsString() const { return FString; }

 private:
  template <std::integral T>
  static constexpr TKind KindOf() {
    if constexpr (sizeof(T) < 8)
      return TKind::vkInteger;
    else if constexpr (std::is_signed_v<T>)
      return TKind::vkInt64;
    else
      return TKind::vkUInt64;
  }

  TKind FKind;
  std::int64_t FInt = 0;
  double FFloat = 0;
  QString FString;
};

using TFormatArgs = std::initializer_list<TVarRec>;

// The separators that number formats use; the localisation service supplies the language's own.
struct TFormatSettings {
  QChar DecimalSeparator = QLatin1Char('.');
  QChar ThousandSeparator = QLatin1Char(',');
};

// Delphi-style formatting: %[index:][-][width][.precision]type with the types d, u, x, s, f and n,
// and %% for a percent sign. A specifier without a matching argument raises EConvertError.
QString Format(const QString& AFmt, std::span<const TVarRec> AArgs,
               const TFormatSettings& ASettings = {});
inline QString Format(const QString& AFmt, TFormatArgs AArgs,
                      const TFormatSettings& ASettings = {}) {
  return Format(AFmt, std::span<const TVarRec>(AArgs.begin(), AArgs.size()), ASettings);
}

// AValue with exactly ADecimals decimals, halves rounded away from zero.
QString FloatToFixed(double AValue, int ADecimals, QChar ADecimalSeparator = QLatin1Char('.'));
