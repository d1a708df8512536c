/*
 * Drives the preferences dialog the way a user does and checks what it shows and what it stores.
 * Each test first persists a unit, a language and the 70/180 mg/dL limits through Store, which
 * also sends the language-changed notice, so every dialog opens on known options. Edits get real
 * key clicks and combo boxes get an emitted activated signal, so the dialog's key filters and
 * change handlers run as they would for a user. Results are read back from the stored options, the
 * router's notices and the dialog's widgets.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "device/DeviceTestSupport.h"
#include "foundation/RouterKeys.h"
#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"
#include "view/DialogsTestSupport.h"
#include "view/framework/FieldMark.h"

namespace {

using namespace tk_test;
namespace Key = RouterKey;

class PreferencesDlgTest : public TDialogsFixture {
 protected:
  // Limits are always stored as 70 and 180 in mg/dL, whatever the unit; the tests below rely on
  // those values.
  void Store(int AUnit, int ALanguage) {
    FDB->Option().SetGlucoseUnit(AUnit);
    FDB->Option().SetLanguage(ALanguage);
    FDB->Option().SetHypo(70);
    FDB->Option().SetHyper(180);
    FDB->OptionUpdate();
    Router().Notify(QLatin1String(Key::enLanguageChanged));
  }
  // Replaces the text by typing, as a user does.
  static void Type(QLineEdit& AEdit, const QString& AText) {
    // Selecting all text and erasing it with a key, instead of calling setText, sends every change
    // through the edit's key filter.
    AEdit.selectAll();
    QTest::keyClick(&AEdit, Qt::Key_Backspace);
    QTest::keyClicks(&AEdit, AText);
  }
  static void Choose(QComboBox& ABox, int AIndex) {
    ABox.setCurrentIndex(AIndex);
    // setCurrentIndex does not emit activated, and the dialog reacts to activated; without this
    // emit a choice made here would change nothing.
    emit ABox.activated(AIndex);
  }
  static bool Shown(const QWidget& AForm, const char* ALabel) {
    // Its page may be behind another one.
    return !Child<QLabel>(AForm, ALabel).isHidden();
  }
};

TEST_F(PreferencesDlgTest, TypingChecksTheLimitsAtOnceThroughTheUnitsKeyFilter) {
  struct TCase {
    int Unit;
    int Language;
    const char* Typed;
    const char* Kept;
    bool Valid;
  };
  // Kept is the text after filtering: a second dot is dropped ("4.5." keeps "4.5"), and in Finnish
  // or Swedish a typed dot becomes a comma ("4.5" keeps "4,5").
  const TCase cases[] = {
      {guMgdL, icEnglish, "7", "7", false},      {guMgdL, icEnglish, "70", "70", true},
      {guMgdL, icEnglish, "7.0", "7.0", false},  {guMgdL, icEnglish, "", "", false},
      {guMmolL, icEnglish, "4", "4", true},      {guMmolL, icEnglish, ".", ".", false},
      {guMmolL, icEnglish, "4.5.", "4.5", true}, {guMmolL, icFinnish, ",", ",", false},
      {guMmolL, icFinnish, "4.5", "4,5", true},  {guMmolL, icFinnish, "4,5", "4,5", true},
      {guMmolL, icEnglish, "5.", "5.", true},    {guMmolL, icSwedish, "5.", "5,", true},
      {guMmolL, icItalian, ",5", ",5", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Typed) + " in unit " + std::to_string(c.Unit));
    Store(c.Unit, c.Language);
    TvPreferencesDlg dialog;
    auto& hypo = Child<QLineEdit>(dialog, "EditHypo");
    Type(hypo, c.Typed);
    EXPECT_EQ(hypo.text(), c.Kept);
    // Validity shows in three places together: the invalid label, the field mark and the OK
    // button.
    EXPECT_EQ(Shown(dialog, "LabelTargetGlucoseInvaild"), !c.Valid);
    EXPECT_EQ(FieldMarked(hypo), !c.Valid);
    EXPECT_EQ(Child<QPushButton>(dialog, "ButtonOk").isEnabled(), c.Valid);
  }
}

TEST_F(PreferencesDlgTest, LimitsInTheWrongOrderMarkBothFieldsUntilOneIsMended) {
  struct TCase {
    int Unit;
    const char* Hypo;
    const char* Hyper;
    const char* Mended;  // typed into the hypo field afterwards
  };
  // The last case has equal limits, "5" and "5.0"; it is marked like a hypo limit above the hyper
  // limit.
  const TCase cases[] = {
      {guMgdL, "200", "70", "60"},
      {guMmolL, "12.5", "4.0", "3.5"},
      {guMmolL, "5", "5.0", "4.9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Hypo) + " / " + c.Hyper);
    Store(c.Unit, icEnglish);
    TvPreferencesDlg dialog;
    auto& hypo = Child<QLineEdit>(dialog, "EditHypo");
    auto& hyper = Child<QLineEdit>(dialog, "EditHyper");
    auto& ok = Child<QPushButton>(dialog, "ButtonOk");
    Type(hyper, c.Hyper);
    Type(hypo, c.Hypo);
    EXPECT_TRUE(FieldMarked(hypo));
    EXPECT_TRUE(FieldMarked(hyper));
    EXPECT_TRUE(Shown(dialog, "LabelTargetGlucoseInvaild"));
    EXPECT_FALSE(ok.isEnabled());
    // Enter while the pair is invalid must not accept, so the stored hypo limit stays 70.
    QTest::keyClick(&hypo, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(FDB->Option().Hypo(), 70);
    // Each mended value lies below its hyper limit, which clears the marks on both fields.
    Type(hypo, c.Mended);
    EXPECT_FALSE(FieldMarked(hypo));
    EXPECT_FALSE(FieldMarked(hyper));
    EXPECT_TRUE(ok.isEnabled());
  }
}

TEST_F(PreferencesDlgTest, ALanguageChosenBringsItsDateFormatUnlessOneWasPicked) {
  Store(guMgdL, icEnglish);
  // Format 1 is set in memory only, with no OptionUpdate; the first dialog starts from it.
  FDB->Option().SetDateFormat(1);
  {
    TvPreferencesDlg dialog;
    auto& dates = Child<QComboBox>(dialog, "ComboBoxDateFmt");
    Choose(Child<QComboBox>(dialog, "CultureBox"), icFinnish);
    // Finnish brings format 2, "dd.mm.yyyy", because no format was picked in this dialog.
    EXPECT_EQ(dates.currentIndex(), 2);
    EXPECT_EQ(dates.currentText(), "dd.mm.yyyy");
    QTest::keyClick(&Child<QLineEdit>(dialog, "EditHypo"), Qt::Key_Return);
  }
  EXPECT_EQ(FDB->Option().DateFormat(), 2);
  {
    TvPreferencesDlg dialog;
    // A format picked by hand before the language choice is kept; English does not replace it.
    Choose(Child<QComboBox>(dialog, "ComboBoxDateFmt"), 0);
    Choose(Child<QComboBox>(dialog, "CultureBox"), icEnglish);
    EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxDateFmt").currentIndex(), 0);
    QTest::keyClick(&Child<QLineEdit>(dialog, "EditHypo"), Qt::Key_Return);
  }
  EXPECT_EQ(FDB->Option().DateFormat(), 0);
  EXPECT_EQ(FDB->Option().Language(), icEnglish);
}

// The typed password leaves no trace in the log.
TEST_F(PreferencesDlgTest, ThePasswordPairIsCheckedAsItIsTypedAndEnterShowsItsPage) {
  const TLogCapture log;
  Store(guMgdL, icEnglish);
  TvPreferencesDlg dialog;
  // An empty, unconfirmed password pair is invalid as soon as the checkbox is ticked.
  Child<QCheckBox>(dialog, "CheckBoxPass").click();
  EXPECT_TRUE(Shown(dialog, "LabelPwNotValid"));
  Type(Child<QLineEdit>(dialog, "EditPw"), "secret");
  // The confirmation differs only in letter case, and it is still refused.
  Type(Child<QLineEdit>(dialog, "EditPwRe"), "secreT");
  EXPECT_TRUE(Shown(dialog, "LabelPwNotValid"));
  EXPECT_FALSE(Child<QPushButton>(dialog, "ButtonOk").isEnabled());

  auto& pages = Child<QTabWidget>(dialog, "PageControl");
  pages.setCurrentIndex(0);
  // Enter from another page does not accept; it switches to the account page, where the invalid
  // pair is shown.
  QTest::keyClick(&Child<QLineEdit>(dialog, "EditHypo"), Qt::Key_Return);
  EXPECT_EQ(pages.currentWidget()->objectName(), "TabSheetAccount");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Stored("PasswordUse"), 0);

  Type(Child<QLineEdit>(dialog, "EditPwRe"), "secret");
  EXPECT_FALSE(Shown(dialog, "LabelPwNotValid"));
  QTest::keyClick(&Child<QLineEdit>(dialog, "EditPwRe"), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Stored("PasswordUse"), 1);
  // "secre" is a prefix of both typed passwords, so neither may appear in the log.
  EXPECT_FALSE(log.Contains("secre"));
}

TEST_F(PreferencesDlgTest, AnExplicitUnitSwitchConvertsAndNothingElseMovesALimit) {
  Store(guMgdL, icEnglish);
  {
    TvPreferencesDlg dialog;
    auto& unit = Child<QComboBox>(dialog, "ComboBoxGlucoseUnit");
    Choose(unit, guMmolL);
    // 70 mg/dL is shown as 3.9 mmol/L; switching back converts 3.9 again, which gives 71, and that
    // value is stored.
    EXPECT_EQ(Child<QLineEdit>(dialog, "EditHypo").text(), "3.9");
    Choose(unit, guMgdL);
    EXPECT_EQ(Child<QLineEdit>(dialog, "EditHypo").text(), "71");
    Child<QPushButton>(dialog, "ButtonOk").click();
  }
  EXPECT_EQ(Stored("Hypo"), 71);

  Store(guMmolL, icEnglish);
  {
    TvPreferencesDlg dialog;
    // The rounded 3.9 shown is not converted back when nothing is edited, so OK keeps 70 and 180.
    EXPECT_EQ(Child<QLineEdit>(dialog, "EditHypo").text(), "3.9");
    Child<QPushButton>(dialog, "ButtonOk").click();
  }
  EXPECT_EQ(Stored("Hypo"), 70);
  EXPECT_EQ(Stored("Hyper"), 180);
}

TEST_F(PreferencesDlgTest, FinnishAndSwedishForceMmolAndGiveTheUnitBackAfterwards) {
  for (const int language : {icFinnish, icSwedish}) {
    SCOPED_TRACE(language);
    Store(guMgdL, icEnglish);
    TvPreferencesDlg dialog;
    auto& cultures = Child<QComboBox>(dialog, "CultureBox");
    auto& unit = Child<QComboBox>(dialog, "ComboBoxGlucoseUnit");
    Choose(cultures, cultures.findData(language));
    // These languages disable the unit box and force mmol/L, with a comma as the decimal sign.
    EXPECT_FALSE(unit.isEnabled());
    EXPECT_EQ(unit.currentIndex(), guMmolL);
    EXPECT_EQ(Child<QLineEdit>(dialog, "EditHypo").text(), "3,9");
    Choose(cultures, cultures.findData(icEnglish));
    EXPECT_TRUE(unit.isEnabled());
    // Leaving the language enables the unit box again but keeps mmol/L; only the decimal sign
    // changes back.
    EXPECT_EQ(unit.currentIndex(), guMmolL);
    EXPECT_EQ(Child<QLineEdit>(dialog, "EditHypo").text(), "3.9");
  }
}

TEST_F(PreferencesDlgTest, TheAutoRangeStaysAfterCancel) {
  Store(guMgdL, icEnglish);
  const bool before = ServiceClassList().Get<TPreferenceChart>().GetXAxisAutoRange();
  TvPreferencesDlg dialog;
  Child<QCheckBox>(dialog, "CheckBoxChartXAutoRange").click();
  // The auto range changes when the box is clicked, and the rejected dialog does not restore it.
  Child<QPushButton>(dialog, "Button1").click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(ServiceClassList().Get<TPreferenceChart>().GetXAxisAutoRange(), !before);
}

TEST_F(PreferencesDlgTest, AClickOnALayoutPictureChoosesThatLayout) {
  Store(guMgdL, icEnglish);
  TvPreferencesDlg dialog;
  dialog.show();
  // The dialog is shown so that the label gets the mouse click.
  QTest::mouseClick(&Child<QLabel>(dialog, "ImageTabView"), Qt::LeftButton);
  EXPECT_TRUE(Child<QRadioButton>(dialog, "RadioButtonTabView").isChecked());
  Child<QPushButton>(dialog, "ButtonOk").click();
  EXPECT_EQ(ServiceClassList().Get<TPreferenceChart>().GetLayout(), TChartLayout::clTab);
}

TEST_F(PreferencesDlgTest, ALanguageChosenRetranslatesEveryOpenFormAtOnce) {
  Store(guMgdL, icEnglish);
  TvDeviceDownloadMgrDlg download;
  EXPECT_EQ(download.windowTitle(), "Device Download Manager");
  int languageChanges = 0, preferenceChanges = 0;
  Router().On(QLatin1String(Key::enLanguageChanged), [&] { ++languageChanges; });
  Router().On(QLatin1String(Key::enPreferencesChanged), [&] { ++preferenceChanges; });

  // WhenModal runs this inside the dialog that the notice below opens.
  WhenModal([](QWidget& ADialog) {
    auto& cultures = Child<QComboBox>(ADialog, "CultureBox");
    Choose(cultures, cultures.findData(icItalian));
    Child<QPushButton>(ADialog, "ButtonOk").click();
  });
  Router().Notify(QLatin1String(Key::enPreferencesDlgOpen));
  // The Italian choice and the OK click send two language-changed notices in all, and one
  // preferences-changed notice.
  EXPECT_EQ(languageChanges, 2);
  EXPECT_EQ(preferenceChanges, 1);
  EXPECT_EQ(Stored("Language"), icItalian);
  // The download dialog was already open and is translated without being reopened.
  EXPECT_EQ(download.windowTitle(), "Gestione download dispositivo");
}

TEST_F(PreferencesDlgTest, TheTargetRequestOpensOnTheHypoLimitAndAnswersTheConfirmation) {
  Store(guMgdL, icEnglish);
  WhenModal([](QWidget& ADialog) {
    EXPECT_EQ(ADialog.focusWidget()->objectName(), "EditHypo");
    Type(Child<QLineEdit>(ADialog, "EditHypo"), "65");
    Child<QPushButton>(ADialog, "ButtonOk").click();
  });
  // Excute returns true only when the dialog is accepted, and the typed 65 is stored; after Escape
  // it returns false.
  EXPECT_TRUE(Router().Excute(QLatin1String(Key::enPreferencesTargetGlucoseDlg)));
  EXPECT_EQ(Stored("Hypo"), 65);

  WhenModal([](QWidget& ADialog) { QTest::keyClick(&ADialog, Qt::Key_Escape); });
  EXPECT_FALSE(Router().Excute(QLatin1String(Key::enPreferencesTargetGlucoseDlg)));
}

TEST_F(PreferencesDlgTest, TheAboutDialogShowsTheVersion) {
  TvAboutDlg dialog;
  EXPECT_EQ(Child<QLabel>(dialog, "LabelVersion").text(), TvmAbout::GetVesion());
  // isVisibleTo is needed because the dialog itself is never shown.
  EXPECT_FALSE(Child<QLabel>(dialog, "LabelQelUrl").isVisibleTo(&dialog));
}

}  // namespace
