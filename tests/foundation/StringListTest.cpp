/*
 * Tests for the text-date helpers and the name=value string list. They cover fixed-position date
 * parsing with a fallback to the clock, the written date form, typed getters and setters, name
 * lookup, the search for a place in a sorted list, and comma text. Cases that read dates install a
 * TFixedClock, so a text that fails to parse yields a known moment instead of the real current
 * time.
 */
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "foundation/StringList.h"
#include "foundation/TextDate.h"

namespace {

// The moment the fixed clocks report; every unparsable date below is expected to come back as
// exactly this value.
const TDateTime Fixed = TDateTime::Encode(2020, 5, 6, 7, 8, 9, 10);

struct TDateCase {
  const char* Text;
  bool Parses;
  TDateTime Expected;
};

TEST(TextDateTest, ReadsByFixedPositionsAndFallsBackToNow) {
  const TFixedClock clock(Fixed);
  // The dotted time still parses, so the reader takes digits at fixed positions and does not
  // insist on colons; February 30 and hour 24 show that the fields are still range-checked after
  // being cut out.
  const TDateCase cases[] = {
      {"2016-01-02 03:04:05.006", true, TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6)},
      {"2016-01-02 03.04.05.006", true, TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6)},
      {"2016-12-31 23:59:59.999", true, TDateTime::Encode(2016, 12, 31, 23, 59, 59, 999)},
      {"2016-02-30 10:00:00.000", false, Fixed},  // no such day
      {"2016-01-02 24:00:00.000", false, Fixed},  // no such hour
      {"2016-01-02", false, Fixed},               // date without time
      {"2016-0x-02 03:04:05.006", false, Fixed},
      {"", false, Fixed},
  };
  for (const TDateCase& c : cases) {
    TDateTime parsed;
    // Each text goes through both readers: TryIsoStrToDateTime reports success, and
    // IsoStrToDateTime must give the parsed moment or, on failure, the fixed clock's time.
    EXPECT_EQ(TryIsoStrToDateTime(QString::fromLatin1(c.Text), parsed), c.Parses) << c.Text;
    EXPECT_EQ(IsoStrToDateTime(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
  }
}

TEST(TextDateTest, WritesColonsAndZeroPaddedFields) {
  // Writing always uses colons and pads every field, milliseconds to three digits, whichever
  // separator the text was read with.
  EXPECT_EQ(DateTimeToIsoStr(TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6)), "2016-01-02 03:04:05.006");
  EXPECT_EQ(DateTimeToIsoStr(TDateTime::Encode(1999, 12, 31, 23, 59, 59, 999)),
            "1999-12-31 23:59:59.999");
}

TEST(StringListTest, TypedAccessors) {
  const TFixedClock clock(Fixed);
  TStringList list;
  list.SetBool("Beep", true);
  list.SetInteger("Cnt", 42);
  list.SetString("ID", "A1");
  list.SetDateTime("Date", TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6));
  // A colour is stored as a dollar sign and eight hex digits, so 0x030201 becomes $00030201 in the
  // text checked below.
  list.SetColor("Color", 0x030201);
  list.Add("Flag=true");
  list.Add("Bad=12x");

  // Text keeps insertion order and puts CRLF after every line, the last one included.
  EXPECT_EQ(list.Text(),
            "Beep=True\r\nCnt=42\r\nID=A1\r\nDate=2016-01-02 03:04:05.006\r\nColor=$00030201\r\n"
            "Flag=true\r\nBad=12x\r\n");
  EXPECT_TRUE(list.GetBool("BEEP"));   // names ignore letter case
  // "Flag=true" reads as false because only the exact text True, the form SetBool writes, counts.
  EXPECT_FALSE(list.GetBool("Flag"));  // only the exact text True is true
  EXPECT_FALSE(list.GetBool("Missing"));
  EXPECT_EQ(list.GetInteger("cnt"), 42);
  // Text that is no whole number reads as 0 through Integers rather than raising, while GetColor
  // on the same line below raises EConvertError.
  EXPECT_EQ(list.Integers("Bad"), 0);
  EXPECT_EQ(list.GetInteger("Missing"), 0);
  EXPECT_EQ(list.GetDateTime("Date"), TDateTime::Encode(2016, 1, 2, 3, 4, 5, 6));
  // A missing date falls back to the clock, here the fixed moment.
  EXPECT_EQ(list.GetDateTime("Missing"), Fixed);
  EXPECT_EQ(list.GetColor("Color"), 0x030201);
  EXPECT_THROW(list.GetColor("Bad"), EConvertError);
}

// A name is what stands before a line's first "=", whatever its letter case.
TEST(StringListTest, NamesEndAtTheFirstSeparator) {
  // "Plain" has no separator and so no name; "A=B=C" has the name A and the value B=C; "Value=7x"
  // stands before "value=8", and because names ignore case the first one wins.
  const TStringList list(QStringList{"Plain", "Longer=1", "A=B=C", "Value=7x", "value=8"});
  const struct {
    const char* Name;
    int Index;
  } cases[] = {{"Plain", -1}, {"Long", -1}, {"longer", 1}, {"A", 2},
               {"A=B", -1},   {"", -1},     {"VALUE", 3}};
  // Only a whole name matches: "Long" does not find "Longer", and an empty name finds nothing.
  for (const auto& c : cases) EXPECT_EQ(list.IndexOfName(c.Name), c.Index) << c.Name;
  EXPECT_EQ(list.GetString("a"), "B=C");
  EXPECT_EQ(list.GetInteger("Longer"), 1);
  EXPECT_EQ(list.GetInteger("Value"), 0);  // the first line of the name counts, and is no number
}

TEST(StringListTest, EmptyTextRemovesButPrioritySKeepsTheName) {
  TStringList list;
  list.SetString("A", "1");
  list.SetString("B", "2");
  // SetString with empty text removes the line instead of storing "A=".
  list.SetString("A", "");
  EXPECT_EQ(list.Lines(), QStringList{"B=2"});
  // PriorityS keeps the name with an empty value, so Exists still finds it; a name not yet present
  // is appended at the end.
  list.PriorityS("B", "");
  EXPECT_EQ(list.Lines(), QStringList{"B="});
  EXPECT_TRUE(list.Exists("B"));
  list.PriorityS("C", "3");
  EXPECT_EQ(list.Lines(), (QStringList{"B=", "C=3"}));
}

TEST(StringListTest, KeysExistsReportsMissingNamesInOrder) {
  TStringList list;
  list.Add("B=1");
  std::vector<QString> missing{"stale"};
  // The output vector is emptied first, which drops the stale entry, and then gets each missing
  // name in the order asked.
  EXPECT_FALSE(list.KeysExists({"A", "B", "C"}, missing));
  EXPECT_EQ(missing, (std::vector<QString>{"A", "C"}));
  EXPECT_TRUE(list.KeysExists({"b"}, missing));
  EXPECT_TRUE(missing.empty());
  // An empty request is true, and the output argument can be left out.
  EXPECT_TRUE(list.KeysExists({}));
}

TEST(StringListTest, SequentialIdxFindsPlaceInSortedList) {
  // SequentialIdx expects an ascending list and reports siExist with the element's index, siInsert
  // with the index to insert before, or siAdd with the count when the text belongs after every
  // element.
  const TStringList list(QStringList{"b", "d"});
  struct {
    const char* S;
    TSequentialIdx Result;
    int Index;
  } cases[] = {{"a", TSequentialIdx::siInsert, 0},
               {"b", TSequentialIdx::siExist, 0},
               {"c", TSequentialIdx::siInsert, 1},
               {"d", TSequentialIdx::siExist, 1},
               {"e", TSequentialIdx::siAdd, 2},
               {"B", TSequentialIdx::siInsert, 0}};  // ordinal: upper case sorts first
  // Comparison is ordinal, so "B" sorts before "b" and belongs at index 0.
  for (const auto& c : cases) {
    int idx = -1;
    EXPECT_EQ(list.SequentialIdx(c.S, idx), c.Result) << c.S;
    EXPECT_EQ(idx, c.Index) << c.S;
  }
  int idx = -1;
  // On an empty list the answer is siAdd at index 0.
  EXPECT_EQ(TStringList().SequentialIdx("x", idx), TSequentialIdx::siAdd);
  EXPECT_EQ(idx, 0);
}

TEST(StringListTest, MergeTryDeleteAndFormattedAdd) {
  TStringList list;
  EXPECT_EQ(list.MergeString(), "");
  // AddFmt takes the Format specifiers tested elsewhere; %.3d pads 7 to 007.
  list.AddFmt("%s=%.3d", {QString("N"), 7});
  list.Add("Other");
  // "other" removes "Other", so the match ignores case; an absent text is passed over without an
  // error.
  list.TryDelete("other");
  list.TryDelete("absent");
  // With one line left MergeString adds no separator, and an empty list gave empty text.
  EXPECT_EQ(list.MergeString(), "N=007");
}

TEST(StringListTest, CommaTextQuotesOnlyWhereNeededAndReadsBack) {
  struct {
    QStringList Items;
    const char* Text;
  } cases[] = {
      {{"AutoRangeX=False", "ChartLayout=clSingle"}, "AutoRangeX=False,ChartLayout=clSingle"},
      {{"a b", "c,d", "e\"f", "", "g"}, "\"a b\",\"c,d\",\"e\"\"f\",,g"},
      {{""}, "\"\""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    const TStringList list(c.Items);
    // An item is quoted only when it holds a space, comma or quote, and inner quotes are doubled.
    // An empty item is written as nothing between commas, except in a list of one empty item,
    // which needs "" to differ from an empty list.
    EXPECT_EQ(list.CommaText(), QString::fromLatin1(c.Text));
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.Lines(), c.Items) << c.Text;
  }
  TStringList loose;
  // Unquoted items are trimmed and split at spaces as well as commas, and a trailing comma adds an
  // empty last item: " a , b c," gives a, b, c and "".
  loose.SetCommaText(" a , b c,");
  EXPECT_EQ(loose.Lines(), (QStringList{"a", "b", "c", ""}));
}

TEST(StringListTest, TextSplitsAtAnyLineBreak) {
  TStringList list;
  // CRLF, LF and CR are all taken as line breaks.
  list.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(list.Lines(), (QStringList{"a", "b", "c", "d"}));
}

}  // namespace
