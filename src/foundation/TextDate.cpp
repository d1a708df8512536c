/*
 * Converts between TDateTime and fixed-width date text. Writing fills a template digit by digit.
 * Reading takes digits at fixed positions and leaves it to TDateTime::TryEncode to reject
 * impossible values. The reader without Try falls back to the current time.
 */
#include "foundation/TextDate.h"

#include <iterator>

#include "foundation/Log.h"

namespace {

bool TryField(QStringView AText, int AStart, int ALength, int& AValue) {
  // Text too short for a field fails, so text without milliseconds is no date; longer text is read
  // only up to position 22.
  if (AText.size() < AStart + ALength) return false;
  AValue = 0;
  for (int i = AStart; i < AStart + ALength; ++i) {
    const QChar c = AText.at(i);
    // Only digits count, so a sign or a blank inside a field fails it.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    AValue = AValue * 10 + (c.unicode() - '0');
  }
  return true;
}

QString Pad(int AValue, int AWidth) {
  return QString::number(AValue).rightJustified(AWidth, QLatin1Char('0'));
}

}  // namespace

QString DateTimeToIsoStr(TDateTime AValue) {
  int y, m, d, h, n, s, z;
  AValue.Decode(y, m, d, h, n, s, z);
  // put keeps only the lowest AWidth digits, so a year outside 0..9999 goes through Pad, which
  // writes it at full width.
  if (y < 0 || y > 9999)
    return Pad(y, 4) + QLatin1Char('-') + Pad(m, 2) + QLatin1Char('-') + Pad(d, 2) +
           QLatin1Char(' ') + Pad(h, 2) + QLatin1Char(':') + Pad(n, 2) + QLatin1Char(':') +
           Pad(s, 2) + QLatin1Char('.') + Pad(z, 3);
  // Written into one buffer: every reading a download converts gets its date text here.
  char16_t text[] = u"0000-00-00 00:00:00.000";
  const auto put = [&text](int AStart, int AWidth, int AValue) {
    // Digits are written from the right: put(5, 2, 3) writes "03" at positions 5 and 6.
    for (int i = AStart + AWidth - 1; i >= AStart; --i, AValue /= 10)
      text[i] = static_cast<char16_t>(u'0' + AValue % 10);
  };
  put(0, 4, y);
  put(5, 2, m);
  put(8, 2, d);
  put(11, 2, h);
  put(14, 2, n);
  put(17, 2, s);
  put(20, 3, z);
  // The size minus one leaves out the terminating zero, giving exactly 23 characters.
  return QString(reinterpret_cast<const QChar*>(text), std::size(text) - 1);
}

bool TryIsoStrToDateTime(QStringView AText, TDateTime& AResult) {
  int y, m, d, h, n, s, z;
  return TryField(AText, 0, 4, y) && TryField(AText, 5, 2, m) && TryField(AText, 8, 2, d) &&
         TryField(AText, 11, 2, h) && TryField(AText, 14, 2, n) && TryField(AText, 17, 2, s) &&
         TryField(AText, 20, 3, z) && TDateTime::TryEncode(y, m, d, h, n, s, z, AResult);
}

TDateTime IsoStrToDateTime(const QString& AText) {
  TDateTime result;
  if (TryIsoStrToDateTime(AText, result)) return result;
  Log().Msg(QStringLiteral("Date text \"%1\" is not a date; the current time is used").arg(AText));
  return TDateTime::Now();
}
