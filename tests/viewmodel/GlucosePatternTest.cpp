/*
 * Checks that TGlucosePattern::Hypo and Hyper turn a limit text, a unit and a decimal separator
 * into a regular expression for logbook cells below or above that limit. A table of worked limits
 * pins the exact pattern text, including the cases where only the "Lo" or "Hi" prefix comes back.
 * A sweep then compiles the patterns for every distinct shown limit in both units and both
 * separators. It checks each match against a numeric comparison of every cell.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <vector>

#include "model/GlucoseCommon.h"
#include "viewmodel/GlucosePattern.h"

namespace {

// Each pattern splits the range digit by digit. For a hypo limit of 75 mg/dL, 70 to 74 come from
// "7[01234]", 10 to 69 from "[0123456]\d" and 0 to 9 from "\d". The anchors keep a longer number
// from matching a shorter branch. For a hyper limit of 180, the branches are 181 to 189, then 190
// to 199, then 200 to 999. The mmol/L separator appears escaped, as "\," or "\.".
TEST(GlucosePatternTest, BuildsThePatternsOfTheWorkedExamples) {
  struct TCase {
    bool Hyper;
    const char* Limit;
    int Unit;
    char Separator;
    const char* Pattern;
  };
  const TCase cases[] = {
      {false, "70", guMgdL, '.', R"(Lo|^[0123456]\d$|^\d$)"},
      {false, "75", guMgdL, '.', R"(Lo|^7[01234]$|^[0123456]\d$|^\d$)"},
      {true, "180", guMgdL, '.', R"(Hi|^18[123456789]$|^1[9]\d$|^[23456789]\d\d$)"},
      {true, "99", guMgdL, '.', R"(Hi|^\d\d\d$)"},
      {false, "3,9", guMmolL, ',', R"(Lo|^3\,[012345678]$|^[012]\,\d$)"},
      {true, "10.0", guMmolL, '.', R"(Hi|^10\.[123456789]$|^1[123456789]\.\d$|^[23456789]\d\.\d$)"},
      // Nothing to build from: the prefix alone.
      {false, "1000", guMgdL, '.', "Lo"},
      {true, "10.00", guMmolL, '.', "Hi"},
      {true, "180", 2, '.', "Hi"},
      {false, "", guMgdL, '.', "Lo"},
  };
  // SCOPED_TRACE tags any failure with the limit text, so one failing row of the table is easy to
  // find.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Limit);
    const QString limit = QString::fromLatin1(c.Limit);
    const QChar separator = QLatin1Char(c.Separator);
    EXPECT_EQ(c.Hyper ? TGlucosePattern::Hyper(limit, c.Unit, separator)
                      : TGlucosePattern::Hypo(limit, c.Unit, separator),
              QString::fromLatin1(c.Pattern));
  }
}

// Every limit from 10 to 600 mg/dL against every reading from 0 to 650 mg/dL, written as the
// logbook writes them: the patterns match exactly the cells strictly beyond the limit, compared
// as the numbers shown (in mmol/L 181 and 180 mg/dL both show 10.0).
TEST(GlucosePatternTest, MatchesExactlyTheShownValuesBeyondTheLimit) {
  struct TUnitCase {
    int Unit;
    QChar Separator;
  };
  const TUnitCase units[] = {
      {guMgdL, QLatin1Char('.')}, {guMmolL, QLatin1Char('.')}, {guMmolL, QLatin1Char(',')}};
  for (const TUnitCase& u : units) {
    SCOPED_TRACE(QStringLiteral("unit %1 '%2'").arg(u.Unit).arg(u.Separator).toStdString());
    // The limit is written as a plain value and each reading as a logbook cell, through the same
    // TmgdL conversion as the program, with the unit's separator.
    const auto shown = [&](int AmgdL, bool ACell) {
      if (u.Unit == guMgdL) return ACell ? TmgdL::ValueStr(AmgdL) : TmgdL::Value(AmgdL);
      return ACell ? TmgdL::ToMmolLStr(AmgdL, u.Separator) : TmgdL::ToMmolL(AmgdL, u.Separator);
    };
    const auto number = [&](const QString& AText) {
      return QString(AText).replace(u.Separator, QLatin1Char('.')).toDouble();
    };
    std::vector<QString> cells;
    for (int v = 0; v <= 650; ++v) cells.push_back(shown(v, true));
    QString previous;
    // Neighbouring mg/dL limits often show the same mmol/L text. Only a change from the previous
    // text builds new patterns, which saves repeating identical checks.
    for (int limit = 10; limit <= 600; ++limit) {
      const QString limitText = shown(limit, false);
      if (limitText == previous) continue;
      previous = limitText;
      const QRegularExpression hypo(TGlucosePattern::Hypo(limitText, u.Unit, u.Separator));
      const QRegularExpression hyper(TGlucosePattern::Hyper(limitText, u.Unit, u.Separator));
      ASSERT_TRUE(hypo.isValid() && hyper.isValid()) << limitText.toStdString();
      for (int v = 0; v <= 650; ++v) {
        const QString& cell = cells[static_cast<std::size_t>(v)];
        // Readings under 10 mg/dL always count as below and readings over 600 always count as
        // above. Between those, only the shown numbers decide, so a cell equal to the limit is
        // neither below nor above.
        const bool below = v < 10 || (v <= 600 && number(cell) < number(limitText));
        const bool above = v > 600 || (v >= 10 && number(cell) > number(limitText));
        if (hypo.match(cell).hasMatch() != below || hyper.match(cell).hasMatch() != above)
          FAIL() << "limit " << limitText.toStdString() << ", cell " << cell.toStdString();
      }
    }
  }
}

}  // namespace
