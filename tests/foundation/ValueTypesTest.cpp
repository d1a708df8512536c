/*
 * Tests for the value types and helpers. They cover day-number date times and periods, a
 * Delphi-style Format, hex and byte-range conversions, rounding-up division and colour names. A
 * date is a count of days from 1899-12-30 with the time of day as a fraction, and the first cases
 * pin that stored form down.
 */
#include <gtest/gtest.h>

#include "foundation/Colors.h"
#include "foundation/Exceptions.h"
#include "foundation/Format.h"
#include "foundation/Hex.h"
#include "foundation/Types.h"

namespace {

TEST(DateTimeTest, DayNumbersMatchTheStoredForm) {
  EXPECT_DOUBLE_EQ(TDateTime::Encode(1899, 12, 30).Value(), 0.0);
  // 1900-01-01 is two days after day zero, and noon adds 0.5, giving 2.5.
  EXPECT_DOUBLE_EQ(TDateTime::Encode(1900, 1, 1, 12).Value(), 2.5);
  // Before day zero the fraction still counts forward: 1899-12-29 06:00 is day -1 plus a quarter,
  // stored as -1.25, and reading it back still gives the 29th.
  EXPECT_DOUBLE_EQ(TDateTime::Encode(1899, 12, 29, 6).Value(), -1.25);
  EXPECT_EQ(TDateTime(-1.25).Day(), 29);
  // DayOfWeek counts Sunday as 1 and Saturday as 7.
  EXPECT_EQ(TDateTime::Encode(2016, 1, 2).DayOfWeek(), 7);  // a Saturday
  EXPECT_EQ(TDateTime::Encode(2016, 1, 3).DayOfWeek(), 1);
  EXPECT_THROW(TDateTime::Encode(2016, 2, 30), EConvertError);
}

TEST(DateTimeTest, EqualityIsToTheMillisecond) {
  const TDateTime a = TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6);
  // Moments 0.4 ms apart compare equal, so comparison goes by whole milliseconds; one full
  // millisecond more compares greater.
  EXPECT_EQ(a, TDateTime(a.Value() + 0.4 / TDateTime::MSecsPerDay));
  EXPECT_LT(a, a.AddMilliseconds(1));
  EXPECT_EQ(a.EndOfDay(), TDateTime::Encode(2016, 1, 2, 23, 59, 59, 999));
  EXPECT_EQ(TDateTime::FromQDateTime(a.ToQDateTime()), a);
}

TEST(PeriodTest, ContainsWholeDaysAndComparesToTheMillisecond) {
  const TDateTime day1 = TDateTime::Encode(2020, 3, 1);
  // The period runs from 14:00 on March 1 to 08:00 on March 3. Contain takes whole days, from
  // midnight of March 1 to the last millisecond of March 3, and nothing of March 4 or the
  // millisecond before March 1.
  const TPeriod period = TPeriod::Create(day1.AddDays(14.0 / 24), day1.AddDays(2 + 8.0 / 24));
  EXPECT_TRUE(period.Contain(day1));
  EXPECT_TRUE(period.Contain(TDateTime::Encode(2020, 3, 3, 23, 59, 59, 999)));
  EXPECT_FALSE(period.Contain(TDateTime::Encode(2020, 3, 4)));
  EXPECT_FALSE(period.Contain(day1.AddMilliseconds(-1)));
  // Equal compares the bounds to the millisecond, so moving Max by 1 ms breaks it.
  EXPECT_TRUE(period.Equal(TPeriod::Create(period.Min, period.Max)));
  EXPECT_FALSE(period.Equal(TPeriod::Create(period.Min, period.Max.AddMilliseconds(1))));
}

TEST(FormatTest, DelphiSpecifiers) {
  struct {
    const char* Fmt;
    std::vector<TVarRec> Args;
    // Rounding is half away from zero on the stored double. 0.25 is exact and gives 0.3, while the
    // double nearest 2.675 lies just below it and gives 2.67. An %f with no precision writes two
    // decimals.
    const char* Expected;
  } cases[] = {
      {"%s and %d", {QString("x"), 5}, "x and 5"},
      {"%.3d|%.3d", {5, -5}, "005|-005"},
      {"%.2x|%x", {10, -1}, "0A|FFFFFFFF"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.1f|%.1f|%f", {0.25, -0.04, 2.0}, "0.3|0.0|2.00"},
      {"%.2f", {2.675}, "2.67"},
      {"%u", {-1}, "4294967295"},
      {"%1:s%0:s", {QString("a"), QString("b")}, "ba"},
      {"100%%", {}, "100%"},
      {"%.2s", {QString("abc")}, "ab"},
      {"%*d", {4, 7}, "   7"},
      {"%d", {std::int64_t{1} << 40}, "1099511627776"},
      {"%.0n", {1234567.0}, "1,234,567"},
  };
  // %x writes upper case and -1 as its 32-bit pattern, as %u does in decimal; %1:s picks an
  // argument by index; %*d takes the width 4 from the arguments before the value 7; %.0n inserts
  // thousands separators.
  for (const auto& c : cases)
    EXPECT_EQ(Format(QString::fromLatin1(c.Fmt), c.Args), QString::fromLatin1(c.Expected)) << c.Fmt;
  // With a comma as the decimal point, 1.25 prints as 1,3, rounded half away from zero here too.
  EXPECT_EQ(Format("%.1f", {1.25}, TFormatSettings{QLatin1Char(','), QLatin1Char('.')}), "1,3");
}

TEST(FormatTest, MismatchRaises) {
  // Each case raises EConvertError: an argument of the wrong type for its specifier, too few
  // arguments, an unknown specifier, or a lone % at the end.
  const std::pair<const char*, std::vector<TVarRec>> cases[] = {
      {"%d", {QString("x")}}, {"%s", {1}}, {"%f", {1}}, {"%d %d", {1}}, {"%q", {1}}, {"%", {1}},
  };
  for (const auto& [fmt, args] : cases)
    EXPECT_THROW(Format(QString::fromLatin1(fmt), args), EConvertError) << fmt;
}

TEST(HexTest, Conversions) {
  EXPECT_EQ(BytesToHex(TBytes{0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(BytesToHex(TBytes{}), "");
  // Lower-case digits are accepted and an odd trailing digit is dropped: "0aff1" gives two bytes
  // and "a" none.
  EXPECT_EQ(HexToBytes("0aff1"), (TBytes{0x0A, 0xFF}));
  EXPECT_EQ(HexToBytes("a"), TBytes{});
  EXPECT_EQ(HexToBytes(""), TBytes{});
  EXPECT_THROW(HexToBytes("0G"), EConvertError);
  EXPECT_EQ(HexToStr("4142"), "AB");
  // Only the low byte of each character is kept, so the euro sign U+20AC adds AC.
  EXPECT_EQ(StrToHex(QString("AB") + QChar(0x20AC)), "4142AC");
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
}

TEST(HexTest, RangesAreChecked) {
  const TBytes data{1, 2, 3, 4};
  // The arguments are a start and a count: two bytes from index 1.
  EXPECT_EQ(BytesToHexRange(data, 1, 2), "0203");
  // A count of zero gives empty text even from a start past the end, while a range running over
  // the end or starting below zero raises.
  EXPECT_EQ(BytesToHexRange(data, 99, 0), "");
  EXPECT_THROW(BytesToHexRange(data, 3, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(BytesToHexRange(data, -1, 1), EArgumentOutOfRangeException);
  const TBytes text{'x', 'A', 'B', 0xE9};
  // Each byte becomes the character of the same code, so 0xE9 becomes U+00E9.
  EXPECT_EQ(BufferToStr(text, 1, 3), QString("AB") + QChar(0xE9));
  EXPECT_THROW(BufferToStr(text, 2, 3), EArgumentOutOfRangeException);
}

TEST(HexTest, DivCeil) {
  // Results round toward positive infinity: -7/3 is about -2.33 and gives -2, and 25/24 gives 2.
  const int cases[][3] = {{7, 3, 3},  {6, 3, 2},   {-7, 3, -2}, {0, 3, 0},
                          {1, 24, 1}, {24, 24, 1}, {25, 24, 2}};
  for (const auto& c : cases) EXPECT_EQ(DivCeil(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
  EXPECT_THROW(DivCeil(1, 0), EDivByZero);
}

TEST(ColorTest, NamesAndHexFormRoundTrip) {
  // A colour with a name is written by name and any other as $ with eight hex digits. Reading
  // accepts names in any letter case, the $ form and plain decimal, while empty text and unknown
  // names raise.
  EXPECT_EQ(ColorToString(Colors::clWhite), "clWhite");
  EXPECT_EQ(ColorToString(0x030201), "$00030201");
  EXPECT_EQ(StringToColor("clBlack"), Colors::clBlack);
  EXPECT_EQ(StringToColor("CLWHITE"), Colors::clWhite);
  EXPECT_EQ(StringToColor("$00030201"), 0x030201);
  EXPECT_EQ(StringToColor("255"), 255);
  EXPECT_EQ(ColorToString(StringToColor("clBtnFace")), "clBtnFace");
  EXPECT_THROW(StringToColor("blue-ish"), EConvertError);
  EXPECT_THROW(StringToColor(""), EConvertError);
}

}  // namespace
