/*
 * Checks the glucose view models against the router messages the main view model sends, where a
 * set of readings arrives from a stored user or from a meter. The tests read back the target
 * range, the texts in the display unit and what each model announces. Each test builds its models
 * on the stack after the fixture has set the options' range to 70–180. It then drives them through
 * ShowUser, ShowDevice, router notifications and option changes, so the models must take their
 * state from those messages and settings.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/RouterKeys.h"
#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmGlucoseHosts.h"
#include "viewmodel/VmGlucoseLogbook.h"
#include "viewmodel/VmGlucoseTestSupport.h"
#include "viewmodel/VmTestSupport.h"
#include "viewmodel/VmUser.h"

namespace {

using namespace tk_test;

class VmGlucoseTest : public TGlucoseFixture {
 protected:
  // A stored user with its own limits and the readings given; the user's id.
  int StoredUser(int AHypo, int AHyper, std::initializer_list<TReading> AReadings = {}) {
    // The user keeps limits that differ from the options' 70–180, so a test can tell which range a
    // view model took.
    TUser user;
    user.SetFirstName("Ada");
    user.SetHypo(AHypo);
    user.SetHyper(AHyper);
    ReadingsAdd(user, AReadings);
    FDB->UserUpdate(user);
    // The id is read after UserUpdate has stored the user; ShowUser and the router messages pass
    // it on.
    return user.ID();
  }
};

TEST_F(VmGlucoseTest, MeterDataTakesTheOptionsRangeAndStoredDataTheUsers) {
  TvmGlucose vm;
  // Before any set arrives the model has no readings and a hypo limit of zero.
  EXPECT_FALSE(vm.GlucosesAssigned());
  EXPECT_EQ(vm.GetCount(), 0);
  EXPECT_EQ(vm.Hypo(), 0);
  // The limits 60 and 250 differ from the options' 70 and 180 at both ends.
  const int id = StoredUser(60, 250, {{"2020-06-01 08:00:00.000", 100, 0}});

  ShowUser(id);
  EXPECT_TRUE(vm.GlucosesFromUser());
  EXPECT_EQ(vm.Hypo(), 60);
  EXPECT_EQ(vm.Hyper(), 250);
  EXPECT_EQ(vm.GetHypoStr(), "60");
  EXPECT_EQ(vm.GetHyperStr(), "250");
  EXPECT_EQ(vm.GetCount(), 1);
  // The page's user comes without its readings: those come with the reading source.
  ASSERT_NE(vm.User(), nullptr);
  EXPECT_TRUE(vm.User()->Glucoses().empty());

  // A meter's readings after a user was shown still take the options' range.
  ShowDevice({{"2020-06-02 08:00:00.000", 90, 0}});
  EXPECT_FALSE(vm.GlucosesFromUser());
  EXPECT_EQ(vm.Hypo(), 70);
  EXPECT_EQ(vm.Hyper(), 180);
  EXPECT_EQ(vm.GetHypoStr(), "70");
}

// The range a set is judged by is the range shown beside it, whichever way that changed.
TEST_F(VmGlucoseTest, TheSetsRangeIsTheRangeShownBesideIt) {
  TvmGlucose vm;
  // These count the model's callbacks, to show which messages reach the view and which stop in the
  // model.
  int userUpdated = 0, targetChanged = 0, values = 0;
  vm.OnUserUpdated = [&] { ++userUpdated; };
  vm.OnPereferencesTargetGlucoseChagned = [&] { ++targetChanged; };
  vm.OnValueAssigned = [&] { ++values; };
  const int id = StoredUser(60, 250);

  // Meter data: the user being edited elsewhere changes neither the range nor the view.
  Router().Notify(Key(RouterKey::enUserAssigned), id);
  ShowDevice({{"2020-06-02 08:00:00.000", 90, 0}});
  // One set gives one OnValueAssigned, though ShowDevice sends two notifications.
  EXPECT_EQ(values, 1);
  Router().Notify(Key(RouterKey::enUserUpdated), id);
  EXPECT_EQ(vm.Hypo(), 70);
  EXPECT_EQ(userUpdated, 0);
  // Meter data takes the options' range from the preferences and from the target-range dialog.
  FDB->Option().SetHypo(80);
  // The text follows the option at once; Hypo() is checked only after enPreferencesChanged.
  EXPECT_EQ(vm.GetHypoStr(), "80");
  Router().Notify(Key(RouterKey::enPreferencesChanged));
  EXPECT_EQ(vm.Hypo(), 80);
  FDB->Option().SetHypo(85);
  Router().Notify(Key(RouterKey::enPreferencesTargetGlucoseChanged));
  EXPECT_EQ(vm.Hypo(), 85);
  // While meter data is shown, the target-range notification fires
  // OnPereferencesTargetGlucoseChagned.
  EXPECT_EQ(targetChanged, 1);

  // Stored data follows its user, never the options.
  ShowUser(id);
  std::unique_ptr<TUser> stored = FDB->Load<TUser>(id, false);
  stored->SetHypo(65);
  FDB->UserUpdate(*stored);
  Router().Notify(Key(RouterKey::enUserUpdated), id);
  EXPECT_EQ(vm.Hypo(), 65);
  // The user's update reaches the view once.
  EXPECT_EQ(userUpdated, 1);
  Router().Notify(Key(RouterKey::enPreferencesTargetGlucoseChanged));
  Router().Notify(Key(RouterKey::enPreferencesChanged));
  EXPECT_EQ(vm.Hypo(), 65);
  EXPECT_EQ(vm.GetHypoStr(), "65");
  // While stored data is shown, the target-range notification no longer fires its callback, so the
  // count stays at 1.
  EXPECT_EQ(targetChanged, 1);
}

TEST_F(VmGlucoseTest, WritesReadingsInTheDisplayUnit) {
  TvmGlucose vm;
  // The readings 9 and 601 are written as Lo and Hi in both units, while 600 is still written as a
  // number. Event codes 16, 0 and 2 read as shown below.
  ShowDevice({{"2020-06-01 23:59:00.000", 9, 16},
              {"2020-06-02 07:05:00.000", 601, 0},
              {"2020-06-03 12:00:00.000", 600, 2},
              {"2020-06-04 12:00:00.000", 70, 32}});
  // GetDate drops the time, so the 23:59 reading still falls on June 1.
  EXPECT_EQ(vm.GetDate(0), TDateTime::Encode(2020, 6, 1));
  EXPECT_EQ(vm.GetDateTimeStr(1), "2020-06-02 07:05:00.000");
  EXPECT_EQ(vm.GetEventStr(0), "Pre-meal");
  EXPECT_EQ(vm.GetEventStr(1), "");
  EXPECT_EQ(vm.GetEventStr(2), "CS");

  struct TCase {
    int Unit;
    const char* Texts[4];
    float Max;
  };
  // The mmol/L texts are mg/dL divided by 18.01: 600/18.01 = 33.31 gives "33.3" and 70/18.01 =
  // 3.887 gives "3.9". A unit of 2, which is neither unit, gives empty texts and a maximum of 0.
  const TCase cases[] = {
      {guMgdL, {"Lo", "Hi", "600", "70"}, 600.0F},
      {guMmolL, {"Lo", "Hi", "33.3", "3.9"}, 600.0F / 18.01F},
      {2, {"", "", "", ""}, 0.0F},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Unit);
    FDB->Option().SetGlucoseUnit(c.Unit);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vm.GetValueStr(i), c.Texts[i]);
    EXPECT_FLOAT_EQ(vm.GetGlucoseMax(), c.Max);
  }
  FDB->Option().SetGlucoseUnit(guMmolL);
  // 112.5/18.01 = 6.246 gives "6.2". The text "5" is parsed and converted to 0.277, which gives
  // "0.3". A text that is not a number throws EConvertError.
  EXPECT_EQ(vm.CvrtValue(112.5F), "6.2");
  EXPECT_EQ(vm.CvrtValue(QStringLiteral("5")), "0.3");
  EXPECT_THROW(vm.CvrtValue(QStringLiteral("x")), EConvertError);
}

TEST_F(VmGlucoseTest, LogbookAndChartShareTheReadingPointedAt) {
  TvmGlucoseLogbook logbook;
  TvmGlucoseChart chart;
  std::vector<int> inLogbook, inChart;
  logbook.OnFindIdx = [&](int AIdx) { inLogbook.push_back(AIdx); };
  chart.OnFindIdx = [&](int AIdx) { inChart.push_back(AIdx); };

  // Nothing to point at before a set arrives, nor beyond it.
  chart.FindInLogbook();
  ShowDevice({{"2020-06-01 08:00:00.000", 100, 0}, {"2020-06-02 08:00:00.000", 110, 0}});
  chart.SetAnnotationIdx(2);
  chart.FindInLogbook();
  chart.SetAnnotationIdx(-1);
  chart.FindInLogbook();
  // Only an index inside the two readings reaches the logbook, so inLogbook holds 1 alone.
  // FindInChart(0) lands on the chart's callback, not on the logbook's own.
  chart.SetAnnotationIdx(1);
  chart.FindInLogbook();
  logbook.FindInChart(0);
  EXPECT_EQ(inLogbook, std::vector<int>{1});
  EXPECT_EQ(inChart, std::vector<int>{0});
}

TEST_F(VmGlucoseTest, ChartAnnouncesOnlyANewPeriodAndStoresThePageLength) {
  TvmGlucoseChart chart;
  int announced = 0;
  // The handler checks the period's end as it is announced; the count shows that a second
  // SetPeriod with the same week is not announced.
  Router().On(Key(RouterKey::enGlucoseChartPeriodChange), [&] {
    ++announced;
    EXPECT_EQ(Router().GetValue<TPeriod>().Max, TDateTime::Encode(2020, 6, 7));
  });
  const TPeriod week{TDateTime::Encode(2020, 6, 1), TDateTime::Encode(2020, 6, 7)};
  ShowDevice({{"2020-06-07 08:00:00.000", 100, 0}});
  chart.SetPeriod(week);
  chart.SetPeriod(week);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(chart.GetPeriodMaxStr(), FI18n->DateStr(week.Max));

  // The page length is stored in the option row's GlucoseCntPerPeriod column, and GetPagePeriod
  // returns it.
  chart.SetPagePeriod(30);
  EXPECT_EQ(Scalar("SELECT GlucoseCntPerPeriod FROM option"), 30);
  EXPECT_EQ(chart.GetPagePeriod(), 30);

  // In mmol/L the plotted value and the hyper line are both divided by 18.01: 180/18.01 ≈ 9.99.
  FDB->Option().SetGlucoseUnit(guMmolL);
  ShowDevice({{"2020-06-01 08:00:00.000", 180, 0}});
  EXPECT_FLOAT_EQ(chart.GetValueToChartX(0), 180 / 18.01F);
  EXPECT_FLOAT_EQ(chart.GetHyper(), 180 / 18.01F);
}

// The stored user's limits go to the user dialog on a user of the dialog's own; meter data's to
// the preferences. The new range is announced only after OK.
TEST_F(VmGlucoseTest, TargetRangeDialogFitsTheSetAndAnnouncesOnlyOk) {
  TvmGlucoseChart chart;
  bool answer = false;
  const TUser* asked = nullptr;
  int preferencesAsked = 0, userUpdated = 0, targetChanged = 0;
  // Each handler returns the answer as the dialog's result; asked records the user that the user
  // dialog was given.
  Router().On(Key(RouterKey::enUserEditHypoHyperDlgOpen), [&] {
    asked = Router().GetValue<TUserPtr>().get();
    return answer;
  });
  Router().On(Key(RouterKey::enPreferencesTargetGlucoseDlg), [&] {
    ++preferencesAsked;
    return answer;
  });
  Router().On(Key(RouterKey::enUserUpdated), [&] { ++userUpdated; });
  Router().On(Key(RouterKey::enPreferencesTargetGlucoseChanged), [&] { ++targetChanged; });

  ShowDevice({{"2020-06-01 08:00:00.000", 100, 0}});
  // For meter data the preferences dialog is asked both times, but only the accepted second call
  // announces a new target range. The user dialog is never asked.
  chart.OpenTargetGlucoseDlg();
  answer = true;
  chart.OpenTargetGlucoseDlg();
  EXPECT_EQ(preferencesAsked, 2);
  EXPECT_EQ(targetChanged, 1);
  EXPECT_EQ(asked, nullptr);

  const int id = StoredUser(60, 250);
  ShowUser(id);
  answer = false;
  chart.OpenTargetGlucoseDlg();
  ASSERT_NE(asked, nullptr);
  EXPECT_NE(asked, chart.User());
  // A refused user dialog sends no enUserUpdated. Once a user is shown, the preferences dialog
  // count stays at 2.
  EXPECT_EQ(userUpdated, 0);
  answer = true;
  chart.OpenTargetGlucoseDlg();
  EXPECT_EQ(userUpdated, 1);
  EXPECT_EQ(preferencesAsked, 2);
}

TEST_F(VmGlucoseTest, LogbookPatternsFollowTheUnitAndTheLanguagesSeparator) {
  TvmGlucoseLogbook logbook;
  int rewritten = 0;
  logbook.OnGlucoseUnitChanged = [&] { ++rewritten; };
  // Before a set arrives, a preferences change does not rewrite the patterns. The mg/dL pattern
  // matches Lo, a single digit, or two digits starting 0–6: the texts below the hypo of 70.
  Router().Notify(Key(RouterKey::enPreferencesChanged));
  EXPECT_EQ(rewritten, 0);
  EXPECT_EQ(logbook.GetHypoRegExp(), R"(Lo|^[0123456]\d$|^\d$)");

  ShowDevice({});
  FDB->Option().SetGlucoseUnit(guMmolL);
  // Finnish writes the decimal separator as a comma, so 3.9 shows as "3,9". The pattern then
  // matches 3,0–3,8 and 0,0–2,9, all below that limit.
  LanguageSet(icFinnish);
  Router().Notify(Key(RouterKey::enPreferencesChanged));
  EXPECT_EQ(rewritten, 1);
  EXPECT_EQ(logbook.GetHypoStr(), "3,9");
  EXPECT_EQ(logbook.GetHypoRegExp(), R"(Lo|^3\,[012345678]$|^[012]\,\d$)");
  // The filter format holds one %s placeholder.
  EXPECT_EQ(logbook.GetHypoFilterFmt().count(QStringLiteral("%s")), 1);
}

TEST_F(VmGlucoseTest, OnlyTheHostOfTheNewLayoutPlacesChartAndAnalysis) {
  TvmGlucoseSingleView single;
  TvmGlucoseTabView tab;
  QStringList placed;
  single.OnChange = [&] { placed << "single"; };
  tab.OnChange = [&] { placed << "tab"; };
  TPreferenceChart& chart = ServiceClassList().Get<TPreferenceChart>();
  // Setting the layout the chart already has announces nothing, so each host reports once: tab for
  // the first change and single for the switch back.
  chart.SetLayout(TChartLayout::clTab);
  chart.SetLayout(TChartLayout::clTab);
  chart.SetLayout(TChartLayout::clSingle);
  EXPECT_EQ(placed, QStringList({"tab", "single"}));
}

}  // namespace
