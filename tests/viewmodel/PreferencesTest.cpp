/*
 * Checks the preferences dialog's view model TvmPreferencesDlg, the TPreferencesEdit that holds
 * one editing session over it, and the about dialog. The fixture builds the view model with a
 * dialog callback that creates an edit and lets the test's Edit lambda change it. The callback
 * applies the edit only when Confirm is set. Router events open the dialog, and the stored option
 * row and FI18n are read back to see what was taken over. Announcements of language and preference
 * changes are collected in Notified, in the order they arrive.
 */
#include <gtest/gtest.h>

#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"
#include "viewmodel/PreferencesEdit.h"
#include "viewmodel/VmAbout.h"
#include "viewmodel/VmPreferencesDlg.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;
namespace Key = RouterKey;

class PreferencesTest : public TServicesRunningFixture {
 protected:
  void SetUp() override {
    TServicesRunningFixture::SetUp();
    // Both callbacks run the same Dialog, so a test behaves alike whichever one the view model
    // calls.
    Vm = std::make_unique<TvmPreferencesDlg>([this] { return Dialog(); },
                                             [this] { return Dialog(); });
    // Each announcement is recorded by its key name, so tests can check both the count and the
    // order of the two events.
    for (const char* key : {Key::enLanguageChanged, Key::enPreferencesChanged})
      Router().On(QLatin1String(key), [this, key] { Notified << QLatin1String(key); });
  }
  void TearDown() override {
    // The view model is dropped before the base fixture's teardown, which reverses the order of
    // SetUp.
    Vm.reset();
    TServicesRunningFixture::TearDown();
  }

  // The option row as stored; a unit, limits in mg/dL.
  void Store(int AUnit, int AHypo, int AHyper) {
    FDB->Option().SetGlucoseUnit(AUnit);
    FDB->Option().SetHypo(AHypo);
    FDB->Option().SetHyper(AHyper);
    // OptionUpdate writes the row, so Stored afterwards reads these values from the option table.
    FDB->OptionUpdate();
  }
  std::int64_t Stored(const char* AColumn) const {
    // Stored reads one column by SQL, so it shows only what actually reached the database.
    return Scalar(QStringLiteral("SELECT %1 FROM option").arg(QLatin1String(AColumn)));
  }

  // The modal dialog: the user edits, then confirms (OK is taken only when it takes over).
  bool Dialog() {
    TPreferencesEdit edit(*Vm);
    if (Edit) Edit(edit);
    // When Confirm is false, the && never calls Apply, so a cancelled dialog takes nothing over.
    return Confirm && edit.Apply();
  }

  std::unique_ptr<TvmPreferencesDlg> Vm;
  std::function<void(TPreferencesEdit&)> Edit;
  bool Confirm = true;
  QStringList Notified;
};

TEST_F(PreferencesTest, TargetTextsAreCheckedInTheUnitSelectedWithEitherSeparator) {
  struct TCase {
    const char* Text;
    int Unit;
    bool Valid;
  };
  // In mg/dL, only whole numbers pass: 600 passes and 601 fails, and "7" and "00" fail. In mmol/L,
  // either separator is accepted, even at the start or the end, as in ",5" and "5.". Two
  // separators, letters, zero and 33.4 all fail.
  const TCase cases[] = {
      {"7", guMgdL, false},    {"70", guMgdL, true},     {"7.0", guMgdL, false},
      {"7,0", guMgdL, false},  {"", guMgdL, false},      {"00", guMgdL, false},
      {"600", guMgdL, true},   {"601", guMgdL, false},   {"4", guMmolL, true},
      {".", guMmolL, false},   {",", guMmolL, false},    {"4.5", guMmolL, true},
      {"4,5", guMmolL, true},  {"5.", guMmolL, true},    {",5", guMmolL, true},
      {"", guMmolL, false},    {"4,5,", guMmolL, false}, {"4.5.", guMmolL, false},
      {"4a", guMmolL, false},  {"33.3", guMmolL, true},  {"33,4", guMmolL, false},
      {"0,0", guMmolL, false}, {"0", guMmolL, false},    {"99999999999", guMgdL, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " unit " + std::to_string(c.Unit));
    EXPECT_EQ(TPreferencesEdit::TargetValid(c.Text, c.Unit), c.Valid);
  }
}

TEST_F(PreferencesTest, LimitsInTheWrongOrderFailBothAndAreNotTakenOver) {
  struct TCase {
    int Unit;
    int Language;
    const char* Hypo;
    const char* Hyper;
    bool Valid;
  };
  // A hypo limit that is not below the hyper limit, including an equal pair, fails both fields. A
  // Finnish row still accepts "4.5" beside "10,0". Only the valid cases store a hypo other than
  // 70, which is how Stored shows that the dialog took the values over.
  const TCase cases[] = {
      {guMgdL, icEnglish, "200", "70", false},  {guMgdL, icEnglish, "100", "100", false},
      {guMgdL, icEnglish, "69", "71", true},    {guMmolL, icEnglish, "12.5", "4.0", false},
      {guMmolL, icFinnish, "12,5", "4", false}, {guMmolL, icFinnish, "4.5", "10,0", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Hypo) + " / " + c.Hyper);
    Store(c.Unit, 70, 180);
    FDB->Option().SetLanguage(c.Language);
    Edit = [&c](TPreferencesEdit& AEdit) {
      AEdit.SetHypo(c.Hypo);
      AEdit.SetHyper(c.Hyper);
      EXPECT_EQ(AEdit.HypoValid(), c.Valid);
      EXPECT_EQ(AEdit.HyperValid(), c.Valid);
    };
    EXPECT_EQ(Router().Excute(QLatin1String(Key::enPreferencesTargetGlucoseDlg)), c.Valid);
    EXPECT_EQ(Stored("Hypo") != 70, c.Valid);
  }
  // Resets the language that the last case left in the option row.
  FDB->Option().SetLanguage(icEnglish);
}

TEST_F(PreferencesTest, TheDateFormatFollowsTheLanguageUnlessOnePickedIt) {
  struct TCase {
    const char* Name;
    int StoredFmt;
    std::vector<int> Cultures;
    int Picked;  // -1: none; picked before the cultures are chosen
    int Expected;
    const char* Pattern;
  };
  // With no explicit pick, choosing a culture sets that culture's format index: Finnish gives 2
  // and Korean gives 0. A pick made first survives a later culture choice. The same index reads
  // differently by language: 2 is "dd.mm.yyyy" in Finnish and "dd/mm/yyyy" in English.
  const TCase cases[] = {
      {"English to Finnish", 1, {icFinnish}, -1, 2, "dd.mm.yyyy"},
      {"English to Korean", 1, {icKorean}, -1, 0, "yyyy-mm-dd"},
      {"picked, then Finnish", 1, {icFinnish}, 0, 0, "yyyy.mm.dd"},
      {"there and back", 2, {icFinnish, icChinese, icEnglish}, -1, 2, "dd/mm/yyyy"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Store(guMmolL, 70, 180);
    FDB->Option().SetLanguage(icEnglish);
    FDB->Option().SetDateFormat(c.StoredFmt);
    FDB->OptionUpdate();
    // Announces the freshly stored English row before the dialog opens, so each case starts from
    // the same language state.
    Router().Notify(QLatin1String(Key::enLanguageChanged));
    Edit = [&c](TPreferencesEdit& AEdit) {
      if (c.Picked >= 0) AEdit.SetDateFmt(c.Picked);
      for (const int culture : c.Cultures) AEdit.SelectCulture(culture);
      EXPECT_EQ(AEdit.DateFmt(), c.Expected);
    };
    Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
    EXPECT_EQ(Stored("DateFormat"), c.Expected);
    EXPECT_EQ(FI18n->DateFmt(), c.Pattern);
  }
}

TEST_F(PreferencesTest, ThePasswordPairMustMatchWhileTheLockoutIsOn) {
  struct TCase {
    bool Use;
    const char* Password;
    const char* Again;
    bool Valid;
  };
  // With the lockout off, any pair is valid. With it on, an empty pair fails and the comparison is
  // case-sensitive. ProblemPage returns the page it is given when all is valid, and otherwise
  // ppAccount.
  const TCase cases[] = {
      {false, "", "other", true},  {true, "", "", false},      {true, "abc", "abd", false},
      {true, "abc", "ABC", false}, {true, "abc", "abc", true},
  };
  TPreferencesEdit edit(*Vm);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Password) + "/" + c.Again);
    // The lockout is switched on before typing, because switching it off forgets the typed pair.
    // The case's own setting comes last.
    edit.SetPasswordUse(true);
    edit.SetPassword(c.Password);
    edit.SetPasswordAgain(c.Again);
    edit.SetPasswordUse(c.Use);
    EXPECT_EQ(edit.PasswordValid(), c.Valid);
    EXPECT_EQ(edit.Valid(), c.Valid);
    EXPECT_EQ(edit.ProblemPage(TPreferencesPage::ppGraph),
              c.Valid ? TPreferencesPage::ppGraph : TPreferencesPage::ppAccount);
  }
  // Unchecking the lockout forgets what was typed.
  edit.SetPasswordUse(false);
  EXPECT_TRUE(edit.Password().isEmpty());
}

TEST_F(PreferencesTest, AnInvalidDialogTakesNothingOverAndAnswersFalse) {
  Store(guMgdL, 70, 180);
  Edit = [](TPreferencesEdit& AEdit) {
    AEdit.SetHypo("7");
    AEdit.SelectCulture(icItalian);
  };
  EXPECT_FALSE(Router().Excute(QLatin1String(Key::enPreferencesTargetGlucoseDlg)));
  EXPECT_EQ(Stored("Hypo"), 70);
  EXPECT_EQ(FDB->Option().Language(), icEnglish);
  // The invalid hypo also blocks the culture choice, so no language is stored and nothing is
  // announced.
  EXPECT_TRUE(Notified.isEmpty());

  Edit = [](TPreferencesEdit& AEdit) { AEdit.SetHypo("65"); };
  EXPECT_TRUE(Router().Excute(QLatin1String(Key::enPreferencesTargetGlucoseDlg)));
  EXPECT_EQ(Stored("Hypo"), 65);
  // A valid edit with no culture change announces only the preferences, and announces them once.
  EXPECT_EQ(Notified, QStringList{"enPreferencesChanged"});
}

TEST_F(PreferencesTest, OnlyAnExplicitUnitSwitchMovesALimit) {
  // 70 mg/dL reads 3.9 mmol/L, which reads back as 71.
  Store(guMgdL, 70, 180);
  // Switching to the unit already shown changes nothing, so 3.9 is not converted a second time.
  Edit = [](TPreferencesEdit& AEdit) {
    AEdit.SwitchUnit(guMmolL);
    EXPECT_EQ(AEdit.Hypo(), "3.9");
    AEdit.SwitchUnit(guMmolL);
    EXPECT_EQ(AEdit.Hypo(), "3.9");
    AEdit.SwitchUnit(guMgdL);
    EXPECT_EQ(AEdit.Hypo(), "71");
  };
  Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
  EXPECT_EQ(Stored("Hypo"), 71);

  // Shown in mmol/L, confirmed untouched: the limits stay, also across a new separator.
  Store(guMmolL, 70, 181);
  // 181 mg/dL shows as 10.0 just like 180, so any rereading of the shown text would move it.
  // Swedish also switches the separator to ','.
  for (const int culture : {icEnglish, icSwedish}) {
    SCOPED_TRACE(culture);
    Edit = [culture](TPreferencesEdit& AEdit) { AEdit.SelectCulture(culture); };
    Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
    EXPECT_EQ(Stored("Hypo"), 70);
    EXPECT_EQ(Stored("Hyper"), 181);
  }
}

TEST_F(PreferencesTest, FinnishAndSwedishForceMmolWithoutConvertingTwice) {
  // Both cultures force mmol/L and lock the unit choice. Limits stored in mg/dL are converted once
  // and written with ','. Korean unlocks the unit but keeps mmol/L and writes '.'. A hypo typed in
  // mmol/L before the switch is kept as typed, not converted again.
  for (const int culture : {icFinnish, icSwedish}) {
    SCOPED_TRACE(culture);
    Store(guMgdL, 70, 180);
    TPreferencesEdit fromMgdL(*Vm);
    fromMgdL.SelectCulture(culture);
    EXPECT_EQ(fromMgdL.Unit(), guMmolL);
    EXPECT_FALSE(fromMgdL.UnitEnabled());
    EXPECT_EQ(fromMgdL.Hypo(), "3,9");
    EXPECT_EQ(fromMgdL.Hyper(), "10,0");
    fromMgdL.SelectCulture(icKorean);
    EXPECT_TRUE(fromMgdL.UnitEnabled());
    EXPECT_EQ(fromMgdL.Unit(), guMmolL);
    EXPECT_EQ(fromMgdL.Hypo(), "3.9");

    Store(guMmolL, 70, 180);
    TPreferencesEdit fromMmolL(*Vm);
    fromMmolL.SetHypo("4");
    fromMmolL.SelectCulture(culture);
    EXPECT_EQ(fromMmolL.Hypo(), "4");
    EXPECT_EQ(fromMmolL.Hyper(), "10,0");

    // A row already in that language that still holds mg/dL opens in mmol/L.
    Store(guMgdL, 70, 180);
    FDB->Option().SetLanguage(culture);
    TPreferencesEdit forced(*Vm);
    EXPECT_EQ(forced.Unit(), guMmolL);
    EXPECT_EQ(forced.Hypo(), "3,9");
    FDB->Option().SetLanguage(icEnglish);
  }
}

TEST_F(PreferencesTest, ALanguageChangeIsStoredAndAnnouncedTwiceThePreferencesOnce) {
  Store(guMgdL, 70, 180);
  Edit = [](TPreferencesEdit& AEdit) {
    AEdit.SelectCulture(icFinnish);
    AEdit.SetHypo("4,2");
    AEdit.SetDateFmt(2);
  };
  // Choosing Finnish announces the language twice and then the preferences once. It forces mmol/L,
  // so "4,2" is stored as 76 mg/dL, and it sets the separator to ','.
  Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
  EXPECT_EQ(Notified,
            (QStringList{"enLanguageChanged", "enLanguageChanged", "enPreferencesChanged"}));
  EXPECT_EQ(Stored("Language"), icFinnish);
  EXPECT_EQ(Stored("GlucoseUnit"), guMmolL);
  EXPECT_EQ(Stored("Hypo"), 76);
  EXPECT_EQ(Stored("DateFormat"), 2);
  EXPECT_EQ(FI18n->DateFmt(), "dd.mm.yyyy");
  EXPECT_EQ(FI18n->DecimalSeparator(), ',');
}

TEST_F(PreferencesTest, TheAutoRangeIsKeptAfterCancelAndNothingElseIs) {
  Store(guMgdL, 70, 180);
  const bool autoRange = Vm->XAxisAutorange();
  // A cancelled dialog still keeps the auto range toggle, but drops the hyper limit and the layout
  // and announces nothing.
  Confirm = false;
  Edit = [autoRange](TPreferencesEdit& AEdit) {
    AEdit.SetAutoRange(!autoRange);
    AEdit.SetHyper("250");
    AEdit.SetLayout(TChartLayout::clTab);
  };
  Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
  EXPECT_EQ(Vm->XAxisAutorange(), !autoRange);
  EXPECT_EQ(Stored("Hyper"), 180);
  EXPECT_TRUE(Notified.isEmpty());
}

TEST_F(PreferencesTest, ThePasswordIsStoredEncipheredOnlyOnConfirm) {
  Edit = [](TPreferencesEdit& AEdit) {
    AEdit.SetPasswordUse(true);
    AEdit.SetPassword("Kivra#1");
    AEdit.SetPasswordAgain("Kivra#1");
  };
  Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
  // The lockout flag is stored as 1. The view model gives the password back as typed, while the
  // stored form differs from it.
  EXPECT_EQ(Stored("PasswordUse"), 1);
  EXPECT_EQ(Vm->Password(), "Kivra#1");
  EXPECT_NE(FDB->Option().StoredPassword(), "Kivra#1");
}

TEST_F(PreferencesTest, TheAboutEventOpensTheDialogWhichShowsTheVersion) {
  int opened = 0;
  QStringList urls;
  // The about view model takes a callback that opens the dialog and a callback that opens a URL,
  // so the test can count both without a real window or browser.
  TvmAbout about([&] { ++opened; },
                 [&](const QString& AUrl) {
                   urls << AUrl;
                   return true;
                 });
  Router().Notify(QLatin1String(Key::id_open_about_dlg));
  EXPECT_EQ(opened, 1);
  // The version text has four parts, separated by three dots.
  EXPECT_EQ(TvmAbout::GetVesion().count('.'), 3);
  about.QelHomeOpen();
  EXPECT_EQ(urls, QStringList{QelMakerHomeAddress});
}

}  // namespace
