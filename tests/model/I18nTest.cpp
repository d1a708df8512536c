/*
 * Checks the localisation layer: numeric language and format codes, locale-aware date, time and
 * number formatting, the catalogue parser with its English fallback, and the Ti18n service that
 * the rest of the program reads texts and formats from. Several tests load the shipped i18n.dat
 * from the source share directory, so a missing translation, a spaced colon or a cut file fails
 * the build's tests rather than the running program. Service tests use a fixture with services
 * running; its Use helper writes the language and date format options and then notifies the router
 * before each group of checks.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "ModelTestSupport.h"
#include "foundation/RouterKeys.h"
#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"

namespace {

// ToLCID maps the six language codes 0 to 5 to fixed LCIDs and any other code to 1033. Culture
// names are matched without regard to case, and an unknown name yields 1.
TEST(I18nCommonTest, LanguageCodes) {
  EXPECT_EQ(TI18nCodeHelper::ToLCID(1), 1033);
  EXPECT_EQ(TI18nCodeHelper::ToLCID(9), 1033);
  EXPECT_EQ(TI18nCodeHelper::ToLCID(-1), 1033);
  const int lcids[] = {1042, 1033, 2052, 1035, 1053, 1040};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(TI18nCodeHelper::ToLCID(i), lcids[i]);
    EXPECT_EQ(TI18nCodeHelper::CreateFromLCID(lcids[i]), i);
  }
  // An LCID outside the table maps to 5 here, not to the English code that ToLCID falls back to.
  EXPECT_EQ(TI18nCodeHelper::CreateFromLCID(1031), 5);
  const struct {
    const char* Name;
    int Code;
  } names[] = {{"KO", 0}, {"ko", 0}, {"xkr", 0}, {"zh", 2}, {"chn", 2}, {"cn", 2}, {"xcn", 1},
               {"fi", 3}, {"sv", 4}, {"it", 5},  {"en", 1}, {"de", 1},  {"", 1},   {"c", 1}};
  for (const auto& n : names)
    EXPECT_EQ(TI18nCodeHelper::CreateFromCultureName(n.Name), n.Code) << n.Name;
}

TEST(I18nCommonTest, DateAndTimeFormats) {
  // Create turns the unknown format 7 into 0, yet ToString still renders 7 as year-first with the
  // given separator; an empty QChar gives '/'.
  EXPECT_EQ(TDateFormatHelper::Create(7), 0);
  EXPECT_EQ(TDateFormatHelper::Create(2), 2);
  EXPECT_EQ(TDateFormatHelper::ToString(7, '-'), "yyyy-mm-dd");
  EXPECT_EQ(TDateFormatHelper::ToString(2, '.'), "dd.mm.yyyy");
  EXPECT_EQ(TDateFormatHelper::ToString(1, QChar()), "mm/dd/yyyy");
  const int defaults[] = {0, 1, 1, 2, 2, 2, 1};
  // One default date format per language code, plus code 6, which lies past the six languages and
  // gets 1.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TDateFormatHelper::CreateFromI18nCode(i), defaults[i]);
  EXPECT_EQ(TTimeFormatHelper::CreateI18nCode(5), 0);
  // ADD_FAILURE marks the test failed if no exception is thrown, so the call must throw with
  // exactly this message.
  try {
    TTimeFormatHelper::CreateI18nCode(6);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TTimeFormatHelper.CreateI18nCode failed");
  }
  EXPECT_EQ(THeightUnitHelper::ToString(ft), "ft");
  EXPECT_EQ(TWeightUnitHelper::ToString(kg), "kg");
  // Weekdays are numbered from Sunday as 1 to Saturday as 7.
  EXPECT_EQ(TDayHelper::DayOfWeek(TDay::Mon), 2);
  EXPECT_EQ(TDayHelper::DayOfWeek(TDay::Sat), 7);
  EXPECT_EQ(TDayHelper::DayOfWeek(TDay::Sun), 1);
}

// Shows that "mm" after an hour means minutes, like "nn". Quoted text is copied literally, and the
// AM/PM token keeps the letter case it was written in. A ':' in the pattern becomes the locale's
// time separator, so Finnish "hh:nn" gives "19.09".
TEST(LocaleFormatTest, FormatDateTimePatterns) {
  const TDateTime t = TDateTime::Encode(2016, 3, 5, 19, 9, 7, 45);  // a Saturday
  const TLocaleFormat& en = LocaleFormatOf(icEnglish);
  const struct {
    int Language;
    const char* Pattern;
    const char* Text;
  } cases[] = {
      {icEnglish, "yyyy/mm/dd", "2016/03/05"},
      {icEnglish, "m/d/yy", "3/5/16"},
      {icEnglish, "hh:mm:ss.zzz", "19:09:07.045"},
      {icEnglish, "h:mm AMPM", "7:09 PM"},
      {icEnglish, "h:nn am/pm", "7:09 pm"},
      {icEnglish, "ddd dddd mmm mmmm", "Sat Saturday Mar March"},
      {icEnglish, "'yyyy' \"dd\"", "yyyy dd"},
      {icEnglish, "ddddd t", "3/5/2016 7:09 PM"},
      {icKorean, "AMPM h:mm", "오후 7:09"},
      {icKorean, "dddd", "토요일"},
      {icFinnish, "d.m.yyyy h.nn", "5.3.2016 19.09"},
      {icFinnish, "mmmm", "maaliskuu"},
      {icSwedish, "dddd d mmmm", "lördag 5 mars"},
      {icItalian, "dddd d mmmm", "sabato 5 marzo"},
      {icChinese, "dddd mmmm", "星期六 三月"},
      {icFinnish, "hh:nn", "19.09"},
  };
  // The pattern is streamed with any failure, so a failing case can be told apart from the others.
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.Pattern, t, LocaleFormatOf(c.Language)), QString::fromUtf8(c.Text))
        << c.Pattern;
  // With a zero time part, "c" prints the short date alone.
  EXPECT_EQ(FormatDateTime("c", TDateTime::Encode(2016, 3, 5), en), "3/5/2016");
  // An unknown language returns the English format object itself, compared by address.
  EXPECT_EQ(&LocaleFormatOf(17), &en);
  // Each locale accepts only its own decimal separator: Finnish needs a comma, and English rejects
  // one.
  EXPECT_EQ(StrToFloat("3,9", LocaleFormatOf(icFinnish)), 3.9);
  EXPECT_THROW(StrToFloat("3.9", LocaleFormatOf(icFinnish)), EConvertError);
  EXPECT_THROW(StrToFloat("3,9", en), EConvertError);
}

TEST(CatalogueTest, ParsesLiteralsPropertiesAndFallsBackToEnglish) {
  // A catalogue is made of '#' comments, [Section] headers, and entries that are either a quoted
  // literal or a property name, each followed by "lang = text" lines. Blanks around '=' are
  // optional, and "\n" becomes a line break. The second argument names the source in error
  // messages.
  const TCatalogue c = TCatalogue::Parse(QString::fromUtf8("# comment\n"
                                                           "[TvMain]\n"
                                                           "\"Last update\"\n"
                                                           "ko = 최근 업데이트\n"
                                                           "lblName.Caption\n"
                                                           "en = Name\n"
                                                           "fi=Nimi\\nrivi\n"),
                                         "test");
  // Pins the key under which literals are stored, so catalogue files written earlier keep
  // resolving.
  EXPECT_EQ(TCatalogue::LiteralKey("Last update"), "236D0EB7130BA05580FA0CB21F6B968D");
  // The translator is created before the culture is set, so it must read the culture at lookup
  // time.
  TLocalizer localizer(c);
  const TTranslator tr(localizer, "TvMain");
  localizer.SetCulture(icKorean);
  EXPECT_EQ(tr.Literal("Last update"), QString::fromUtf8("최근 업데이트"));
  // A property with only an English text falls back to it under Korean. Likewise a literal with no
  // Finnish line returns its source text.
  EXPECT_EQ(tr.Property("lblName.Caption", "?"), "Name");
  localizer.SetCulture(icFinnish);
  EXPECT_EQ(tr.Literal("Last update"), "Last update");
  EXPECT_EQ(tr.Property("lblName.Caption", "?"), "Nimi\nrivi");
  EXPECT_EQ(tr.Literal("Unknown text"), "Unknown text");
  EXPECT_EQ(TTranslator(localizer, "Other").Property("lblName.Caption", "Fallback"), "Fallback");
  // Two entries were parsed, the literal and the property; the three language lines are not
  // counted.
  EXPECT_EQ(c.Count(), 2);

  // The broken inputs are: a language line before any section, one with no entry above it, an
  // unknown language code, an unclosed header and an unclosed quote. Each must name the source and
  // a line.
  for (const char* broken :
       {"\"x\"\nko = y\n", "[A]\nko = y\n", "[A]\n\"x\"\nde = y\n", "[A\n", "[A]\n\"x\n"}) {
    try {
      TCatalogue::Parse(QString::fromUtf8(broken), "i18n.dat");
      ADD_FAILURE() << broken;
    } catch (const ECatalogueError& e) {
      EXPECT_TRUE(e.Message().contains("i18n.dat")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("line")) << e.Message().toStdString();
    }
  }
  // A missing file raises ECatalogueError instead of yielding an empty catalogue.
  EXPECT_THROW(TCatalogue::Load("/nonexistent/i18n.dat"), ECatalogueError);
}

TEST(CatalogueTest, TheShippedCatalogueTranslatesEveryServiceLiteralIntoEveryLanguage) {
  const TCatalogue c = TCatalogue::Load(QStringLiteral(TK_SOURCE_SHARE_DIR "/i18n.dat"));
  for (const char* literal :
       {"Female", "Male", "Gender", "Insulin-Dependent", "Other", "Pre-meal", "Post-meal", "Hypo",
        "Hyper", "Glucose", "Graph", "Total", "Target", "Last update"}) {
    // English must equal the source text, while every other language must differ from it, which
    // catches copies that were never translated.
    for (int language = 0; language < 6; ++language) {
      const QString* text =
          c.Find(Ti18n::TranslatorName, TCatalogue::LiteralKey(literal), language);
      // ASSERT stops the test at the first missing text, before the dereference below.
      ASSERT_NE(text, nullptr) << literal;
      if (language == icEnglish)
        EXPECT_EQ(*text, literal);
      else
        EXPECT_NE(*text, literal) << literal << " " << language;
    }
  }
}

// None of the five translations sets a colon apart from its word, whatever the English source
// does: a label that does reads as a different kind of text from its neighbours.
TEST(CatalogueTest, NoTranslationPutsASpaceBeforeAColon) {
  QFile file(QStringLiteral(TK_SOURCE_SHARE_DIR "/i18n.dat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Counts only lines that start with one of the five non-English codes followed by " = ", so
  // headers, keys and English lines are skipped.
  const QRegularExpression translation(QStringLiteral("^(ko|zh|fi|sv|it) = "));
  // Whitespace followed by either an ASCII or a fullwidth colon.
  const QRegularExpression spacedColon(QStringLiteral("\\s[:\uFF1A]"));
  int line = 0;
  int translations = 0;
  for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    ++line;
    if (!translation.match(text).hasMatch()) continue;
    ++translations;
    EXPECT_FALSE(spacedColon.match(text).hasMatch())
        << "line " << line << ": " << text.toStdString();
  }
  // The lower bound keeps the test from passing with nothing checked if the file's layout stops
  // matching the pattern.
  EXPECT_GT(translations, 1000);
}

class I18nServiceTest : public tk_test::TServicesRunningFixture {
 protected:
  // Both options are written before the single notification, so the service sees the new language
  // and date format together.
  void Use(int ALanguage, int ADateFormat) {
    FDB->Option().SetLanguage(ALanguage);
    FDB->Option().SetDateFormat(ADateFormat);
    Router().Notify(QLatin1String(RouterKey::enLanguageChanged));
  }
  // Lays AContent as the data folder's catalogue: the service refuses it, naming the file and
  // saying AExpected.
  void ExpectRefused(const QByteArray& AContent, const QString& AExpected) {
    WriteFile("i18n.dat", AContent);
    try {
      // A separate Ti18n is built over the folder, leaving the fixture's running service
      // untouched.
      Ti18n broken(Folder());
      ADD_FAILURE();
    } catch (const ECatalogueError& e) {
      // The path is compared in native separators, because that is how the message is expected to
      // name the file.
      EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(File("i18n.dat"))))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(AExpected)) << e.Message().toStdString();
    }
  }
};

// A name is joined as its own script writes it, whatever language the program speaks: Korean and
// Chinese names family name first and together, the others given name first with one blank.
TEST_F(I18nServiceTest, FullNameFollowsTheScriptOfTheNameInEveryLanguage) {
  struct TCase {
    const char* First;
    const char* Last;
    const char* Full;
  };
  const TCase cases[] = {
      {"민준", "김", "김민준"},
      {"伟", "王", "王伟"},
      {"Emma", "Virtanen", "Emma Virtanen"},
      {"Åsa", "Öberg", "Åsa Öberg"},
      // Han beyond the first plane, a blank and a hyphen inside the name.
      {"\U00020B9F", "吉", "吉\U00020B9F"},
      {"서 연", "남궁", "남궁서 연"},
      {"Jean-Luc", "", "Jean-Luc"},
      {"", "Virtanen", "Virtanen"},
      // A name of mixed scripts is not a Korean or Chinese name.
      {"Mia", "김", "Mia 김"},
  };
  // Every case runs under each of the six languages to show that the program's language has no
  // effect on the result.
  for (const int language : {icKorean, icEnglish, icChinese, icFinnish, icSwedish, icItalian}) {
    Use(language, 0);
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << language << " " << c.Full);
      EXPECT_EQ(Ti18n::FullName(QString::fromUtf8(c.First), QString::fromUtf8(c.Last)),
                QString::fromUtf8(c.Full));
    }
  }
}

// The starting state is English with format 1, so dates come out month first.
TEST_F(I18nServiceTest, FormatsFollowTheOptionAndTheLanguageSwitch) {
  Ti18n& s = i18n();
  EXPECT_EQ(s.DateFmt(), "mm/dd/yyyy");
  EXPECT_EQ(s.DateStr("2016-03-05 19:09:00.000"), "03/05/2016");
  EXPECT_EQ(s.TimeStr("2016-03-05 19:09:00.000"), "7:09 PM");
  // An empty string yields an empty date, while unparsable text falls back to the fixture's
  // current time.
  EXPECT_EQ(s.DateStr(""), "");
  EXPECT_EQ(s.DateStr("not a date"), "06/15/2020");  // the current time
  EXPECT_EQ(s.GenderStr(0), "Female");
  EXPECT_EQ(Ti18n::FullName("Ada", "Lovelace"), "Ada Lovelace");

  Use(icFinnish, 2);
  EXPECT_EQ(s.DateFmt(), "dd.mm.yyyy");
  EXPECT_EQ(s.DateStr("2016-03-05 19:09:00.000"), "05.03.2016");
  EXPECT_EQ(s.TimeStr("2016-03-05 19:09:00.000"), "19.09");
  EXPECT_EQ(s.DecimalSeparator(), ',');
  EXPECT_EQ(s.GenderStr(0), "Nainen");
  EXPECT_EQ(s.GenderStr(1), "Mies");
  // Out-of-range codes give empty strings rather than throwing.
  EXPECT_EQ(s.GenderStr(2), "");
  EXPECT_EQ(s.DiabetesTypeStr(0), "Insuliinihoitoinen");
  EXPECT_EQ(s.DiabetesTypeStr(5), "");

  Use(icKorean, 0);
  EXPECT_EQ(s.DateStr("2016-03-05 19:09:00.000"), "2016-03-05");
  EXPECT_EQ(s.TimeStr("2016-03-05 19:09:00.000"), QString::fromUtf8("오후 7:09"));
  EXPECT_EQ(s.HypoFilterFmt(), QString::fromUtf8("저혈당 ( 혈당 < %s)"));
  EXPECT_EQ(s.HyperFilterFmt(), QString::fromUtf8("고혈당 ( 혈당 > %s)"));
  EXPECT_EQ(Ti18n::PDFExportFontName(), "Gulim");
  EXPECT_EQ(Ti18n::FontName(), QString::fromUtf8("나눔고딕"));

  Use(9, 7);  // no such language or format: English and "yyyy/mm/dd"
  EXPECT_EQ(s.DateFmt(), "yyyy/mm/dd");
  EXPECT_EQ(s.GenderLabel(), "Gender");
  // SetDateFmt replaces the format string directly, bypassing the option.
  s.SetDateFmt("dd/mm/yyyy");
  EXPECT_EQ(s.DateStr(TDateTime::Encode(2016, 3, 5)), "05/03/2016");
}

TEST_F(I18nServiceTest, EventAndAnalysisTexts) {
  Use(icSwedish, 2);
  Ti18n& s = i18n();
  EXPECT_EQ(s.GlucoseEventStr(48), QString::fromUtf8("Före måltid"));
  EXPECT_EQ(s.GlucoseEventStr(34), "Efter måltid");
  EXPECT_EQ(s.GlucoseEventStr(2), "CS");
  // Event code 4 has no text and yields an empty string.
  EXPECT_EQ(s.GlucoseEventStr(4), "");
  EXPECT_EQ(s.GetAnalyserRowStr(TAnalyserRow::arTotal), "Totalt");
  EXPECT_EQ(s.GetAnalyserRowStr(TAnalyserRow::arOther), QString::fromUtf8("Övrigt"));
  EXPECT_EQ(s.GetPeriodTypeStr(TPeriodType::awChart), "Diagram");
  EXPECT_EQ(s.TargetStr(), QString::fromUtf8("Mål"));
  EXPECT_EQ(s.LastUpdateStr(), "Senast uppdaterad");
  EXPECT_EQ(s.EventCsStr(), "CS");
  Use(icItalian, 2);
  EXPECT_EQ(s.HypoStr(), "Ipo");
  EXPECT_EQ(s.HyperStr(), "Iper");
  EXPECT_EQ(s.OtherStr(), "Altro");
  EXPECT_EQ(s.TotalStr(), "Totale");
  EXPECT_EQ(Ti18n::PDFExportFontName(), "Arial");
  Use(icChinese, 1);
  EXPECT_EQ(s.EventPreMealStr(), QString::fromUtf8("餐前"));
  EXPECT_EQ(s.EventPostMealStr(), QString::fromUtf8("餐后"));
}

// 70 mg/dL becomes "3" + separator + "9", and parsing that back gives 71, so the round trip is
// close but not exact. The loop from 10 to 600 in steps of 7 only requires each text to parse back
// in its own language.
TEST_F(I18nServiceTest, MmolTextsUseTheLanguagesSeparatorBothWays) {
  for (const int language : {icFinnish, icSwedish, icItalian, icEnglish, icKorean}) {
    Use(language, 0);
    const QChar sep = i18n().DecimalSeparator();
    EXPECT_EQ(TmgdL::ToMmolL(70, sep), QStringLiteral("3") + sep + QStringLiteral("9")) << language;
    for (int v = 10; v <= 600; v += 7)
      EXPECT_NO_THROW(TmmolL::ToMgdLInt(TmgdL::ToMmolL(v, sep))) << v;
    EXPECT_EQ(TmmolL::ToMgdLInt(TmgdL::ToMmolL(70, sep)), 71);
    // 0.707... is rounded to one decimal and printed with the language's separator.
    EXPECT_EQ(TGlucoseValue::OneDecimal(0.70710677f),
              QStringLiteral("0") + sep + QStringLiteral("7"));
  }
}

TEST_F(I18nServiceTest, AMissingCatalogueIsNamed) {
  // Deleting the catalogue only affects new Ti18n instances. The running service must stay the one
  // that i18n() returns.
  QFile::remove(File("i18n.dat"));
  try {
    Ti18n broken(Folder());
    ADD_FAILURE();
  } catch (const ECatalogueError& e) {
    EXPECT_TRUE(e.Message().contains("i18n.dat"));
  }
  EXPECT_EQ(&i18n(), FI18n.get());
}

TEST_F(I18nServiceTest, AnEmptyCutOrUndecodableCatalogueIsNamedWithWhatIsWrong) {
  QFile shipped(QStringLiteral(TK_SOURCE_SHARE_DIR "/i18n.dat"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray whole = shipped.readAll();
  // Halfway, right before the end of a line that holds something.
  qsizetype cut = whole.indexOf('\n', whole.size() / 2);
  while (whole.at(cut - 1) == '\n') cut = whole.indexOf('\n', cut + 1);
  const struct {
    const char* Name;
    QByteArray Content;
    const char* Expected;
  } cases[] = {
      {"empty", "", "holds no translations"},
      {"comments only", "# nothing yet\n\n", "holds no translations"},
      {"cut inside a line", whole.left(cut), "cut short"},
      {"cut inside a character", "[A]\n\"x\"\nko = \xEC\xB5\n", "not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectRefused(c.Content, QString::fromUtf8(c.Expected));
  }
}

TEST_F(I18nServiceTest, ACatalogueCutAtALineEndIsRefusedNamingTheFirstSectionItLost) {
  QFile shipped(QStringLiteral(TK_SOURCE_SHARE_DIR "/i18n.dat"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArrayList lines = shipped.readAll().split('\n');
  // upTo(n) keeps the first n lines, each ending with a newline. lineOf finds a line that matches
  // exactly.
  const auto upTo = [&lines](qsizetype AEnd) {
    QByteArray kept;
    for (qsizetype i = 0; i < AEnd; ++i) kept += lines[i] + '\n';
    return kept;
  };
  const auto lineOf = [&lines](const char* AText, qsizetype AFrom = 0) {
    return lines.indexOf(QByteArray(AText), AFrom);
  };
  const qsizetype editDlg = lineOf("[TvUserEdigDlg]");
  const struct {
    const char* Name;
    QByteArray Content;
    const char* Lost;
  } cases[] = {
      {"after the first section", upTo(lineOf("[TvGlucoseReportDlgChart]")),
       "[TvGlucoseReportDlgChart]"},
      {"after a section's first entry", upTo(lineOf("", editDlg + 2)), "[TvUserEdigDlg]"},
      {"before the last language of the last entry", upTo(lines.size() - 2), "[TvAboutDlg]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectRefused(c.Content, QString::fromUtf8(c.Lost));
  }
  // Rewriting every element adds one blank line after the final newline, which the service must
  // still accept.
  WriteFile("i18n.dat", upTo(lines.size()));
  EXPECT_NO_THROW(Ti18n whole(Folder()));
}

}  // namespace
