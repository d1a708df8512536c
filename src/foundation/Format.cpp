/*
 * Expands a Delphi-style format string in one pass: Run copies plain text and %% and hands every
 * other specifier to Specifier, which reads index, '-' flag, width and precision, takes the next
 * argument and sends it through Convert and Pad. FPos and FArgIndex are the only state that moves
 * during a call, and any mismatch raises EConvertError. FloatToFixed does the decimal rounding for
 * f and n.
 */
#include "foundation/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/Exceptions.h"

namespace {

// The parts of one format specifier.
struct TSpecifier {
  bool LeftJustify = false;
  int Width = -1;
  int Precision = -1;
  QChar Type;
};

class TFormatter {
 public:
  TFormatter(const QString& AFmt, std::span<const TVarRec> AArgs, const TFormatSettings& ASettings)
      : FFmt(AFmt), FArgs(AArgs), FSettings(ASettings) {}

  QString Run() {
    QString result;
    while (FPos < FFmt.size()) {
      const QChar c = FFmt.at(FPos++);
      if (c != QLatin1Char('%')) {
        result += c;
        continue;
      }
      // A doubled percent yields one literal percent; a lone percent at the end reaches Specifier
      // and raises, as no type follows it.
      if (FPos < FFmt.size() && FFmt.at(FPos) == QLatin1Char('%')) {
        result += QLatin1Char('%');
        ++FPos;
        continue;
      }
      result += Specifier();
    }
    return result;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFmt));
  }

  const TVarRec& NextArg() {
    if (FArgIndex >= FArgs.size())
      throw EConvertError(QStringLiteral("No argument for format '%1'").arg(FFmt));
    return FArgs[FArgIndex++];
  }

  // A number written in the format, or '*' to take it from the arguments; -1 when absent.
  int Number() {
    // '*' consumes an argument before the value does, so '%*d' with {5, 42} right-aligns 42 in
    // five columns.
    if (FPos < FFmt.size() && FFmt.at(FPos) == QLatin1Char('*')) {
      ++FPos;
      const TVarRec& arg = NextArg();
      if (arg.Kind() != TVarRec::TKind::vkInteger) Invalid();
      return static_cast<int>(arg.AsInt64());
    }
    int value = -1;
    while (FPos < FFmt.size() && FFmt.at(FPos).isDigit()) {
      value = (value < 0 ? 0 : value * 10) + FFmt.at(FPos++).digitValue();
      if (value > 100000) Invalid();
    }
    return value;
  }

  QString Specifier() {
    TSpecifier specifier;
    int number = Number();
    // A number before ':' is an argument index: it moves FArgIndex, so '%1:s %s' prints the second
    // then the third argument, and '%:s' means index 0.
    if (FPos < FFmt.size() && FFmt.at(FPos) == QLatin1Char(':')) {
      ++FPos;
      if (number < 0) number = 0;
      FArgIndex = static_cast<std::size_t>(number);
      number = -1;
    }
    // '-' is only read where no number came yet, so '%5-d' raises: the '-' is then taken as the
    // type.
    if (number < 0 && FPos < FFmt.size() && FFmt.at(FPos) == QLatin1Char('-')) {
      specifier.LeftJustify = true;
      ++FPos;
    }
    specifier.Width = number >= 0 ? number : Number();
    if (FPos < FFmt.size() && FFmt.at(FPos) == QLatin1Char('.')) {
      ++FPos;
      specifier.Precision = Number();
      if (specifier.Precision < 0) specifier.Precision = 0;
    }
    if (FPos >= FFmt.size()) Invalid();
    specifier.Type = FFmt.at(FPos++).toLower();
    const TVarRec& arg = NextArg();
    return Pad(Convert(specifier, arg), specifier);
  }

  QString Convert(const TSpecifier& ASpec, const TVarRec& AArg) const {
    using K = TVarRec::TKind;
    const bool integral =
        AArg.Kind() == K::vkInteger || AArg.Kind() == K::vkInt64 || AArg.Kind() == K::vkUInt64;
    switch (ASpec.Type.unicode()) {
      case 'd':
      case 'u': {
        if (!integral) Invalid();
        QString digits;
        bool negative = false;
        // Under 'u' a plain integer wraps at 32 bits and a 64-bit one at 64: -1 prints as
        // 4294967295 or 18446744073709551615.
        if (AArg.Kind() == K::vkUInt64 ||
            (ASpec.Type == QLatin1Char('u') && AArg.Kind() == K::vkInt64)) {
          digits = QString::number(static_cast<std::uint64_t>(AArg.AsInt64()));
        } else if (ASpec.Type == QLatin1Char('u')) {
          digits = QString::number(static_cast<std::uint32_t>(AArg.AsInt64()));
        } else {
          // The sign is stripped before zero padding and put back in front, so -12 under '%.4d'
          // gives -0012.
          negative = AArg.AsInt64() < 0;
          digits = QString::number(AArg.AsInt64());
          if (negative) digits.remove(0, 1);
        }
        return (negative ? QStringLiteral("-") : QString()) + ZeroPad(digits, ASpec.Precision);
      }
      case 'x': {
        if (!integral) Invalid();
        // -1 as a plain integer gives FFFFFFFF, as a 64-bit value sixteen F's.
        const QString digits =
            AArg.Kind() == K::vkInteger
                ? QString::number(static_cast<std::uint32_t>(AArg.AsInt64()), 16)
                : QString::number(static_cast<std::uint64_t>(AArg.AsInt64()), 16);
        return ZeroPad(digits.toUpper(), ASpec.Precision);
      }
      case 's': {
        if (AArg.Kind() != K::vkString) Invalid();
        return ASpec.Precision >= 0 ? AArg.AsString().left(ASpec.Precision) : AArg.AsString();
      }
      case 'f':
      case 'n': {
        if (AArg.Kind() != K::vkFloat) Invalid();
        const int decimals = ASpec.Precision >= 0 ? ASpec.Precision : 2;
        QString text = FloatToFixed(AArg.AsFloat(), decimals, FSettings.DecimalSeparator);
        if (ASpec.Type == QLatin1Char('n')) text = GroupThousands(text);
        return text;
      }
      default:
        Invalid();
    }
  }

  static QString ZeroPad(const QString& ADigits, int APrecision) {
    return ADigits.size() < APrecision
               ? QString(APrecision - ADigits.size(), QLatin1Char('0')) + ADigits
               : ADigits;
  }

  QString GroupThousands(const QString& AText) const {
    const int start = AText.startsWith(QLatin1Char('-')) ? 1 : 0;
    int end = AText.indexOf(FSettings.DecimalSeparator);
    if (end < 0) end = AText.size();
    QString result = AText;
    // Inserting right to left keeps earlier positions valid, and i > start keeps a separator off
    // the front: 1234567.50 becomes 1,234,567.50 and -123456 becomes -123,456.
    for (int i = end - 3; i > start; i -= 3) result.insert(i, FSettings.ThousandSeparator);
    return result;
  }

  static QString Pad(const QString& AText, const TSpecifier& ASpec) {
    // A width from '*' may be negative or smaller than the text; either way the text stays as is.
    if (ASpec.Width <= AText.size()) return AText;
    const QString fill(ASpec.Width - AText.size(), QLatin1Char(' '));
    return ASpec.LeftJustify ? AText + fill : fill + AText;
  }

  const QString& FFmt;
  std::span<const TVarRec> FArgs;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
  std::size_t FArgIndex = 0;
};

}  // namespace

QString Format(const QString& AFmt, std::span<const TVarRec> AArgs,
               const TFormatSettings& ASettings) {
  return TFormatter(AFmt, AArgs, ASettings).Run();
}

QString FloatToFixed(double AValue, int ADecimals, QChar ADecimalSeparator) {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Eighteen significant digits of the binary value, then decimal rounding with halves away from
  // zero: 0.25 shown with one decimal is 0.3, and 2.675 (really 2.67499...) stays 2.67.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(AValue));
  std::string mantissa;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  int exponent = std::atoi(p + 1);  // value = 0.mantissa * 10^(exponent + 1)
  // kept counts mantissa digits down to the last wanted decimal: 0.25 with one decimal has
  // exponent -1, so kept is 1, digits is '2', and the next digit '5' rounds it to '3'.
  int kept = exponent + 1 + ADecimals;
  std::string digits;
  // Below zero the value is under a tenth of the last decimal, so digits stays empty and e.g.
  // 0.001 with one decimal prints 0.0.
  if (kept >= 0) {
    digits = mantissa.substr(0, static_cast<std::size_t>(std::min<int>(kept, mantissa.size())));
    const bool roundUp = kept < static_cast<int>(mantissa.size()) && mantissa[kept] >= '5';
    if (roundUp) {
      int i = static_cast<int>(digits.size()) - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
    // Zero-fills to integer plus decimal digits, e.g. 1e20 has 18 mantissa digits but needs 23
    // with two decimals.
    digits.resize(static_cast<std::size_t>(exponent + 1 + ADecimals), '0');
  }
  // digits now holds the value times 10^ADecimals, without leading zeros beyond the integer part.
  const int intDigits = static_cast<int>(digits.size()) - ADecimals;
  std::string intPart = intDigits > 0 ? digits.substr(0, intDigits) : "0";
  // 0.05 with two decimals leaves digits '5' and intDigits -1, so a zero is prefixed and the
  // fraction is '05'.
  std::string fracPart =
      intDigits >= 0 ? digits.substr(intDigits) : std::string(-intDigits, '0') + digits;
  fracPart.resize(static_cast<std::size_t>(ADecimals), '0');
  // A result of all zeros gets no minus sign: -0.001 with two decimals prints 0.00.
  const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                    fracPart.find_first_not_of('0') == std::string::npos;
  QString result =
      QString::fromLatin1((AValue < 0 && !zero) ? "-" : "") + QString::fromLatin1(intPart);
  if (ADecimals > 0) result += ADecimalSeparator + QString::fromLatin1(fracPart);
  return result;
}
