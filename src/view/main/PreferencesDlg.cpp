/*
 * Runs the Preferences dialog over a TPreferencesEdit that holds the edited values and does their
 * checks. The constructor fills the language box and loads the controls from the edit before it
 * connects any handler. Each user change goes into FEdit and is followed by Validate, which shows
 * the error labels, marks the limit fields and enables Ok. Confirm applies the values only when
 * they validate; otherwise it brings the page with the problem to the front.
 */
#include "view/main/PreferencesDlg.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <array>

#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"
#include "ui_PreferencesDlg.h"
#include "view/framework/FieldMark.h"
#include "view/framework/KeyFilters.h"

namespace {

// Language is the id stored as the item's data, Name is the text shown, and Flag is the resource
// path of the item's icon.
struct TCulture {
  int Language;
  const char* Name;
  const char* Flag;
};

// Each language under its own name, in the order of the language index.
constexpr std::array Cultures{
    TCulture{icKorean, "한국어", ":/dialogs/pictures/flag-ko.svg"},
    TCulture{icEnglish, "English", ":/dialogs/pictures/flag-en.svg"},
    TCulture{icChinese, "中文", ":/dialogs/pictures/flag-zh.svg"},
    TCulture{icFinnish, "Suomi", ":/dialogs/pictures/flag-fi.svg"},
    TCulture{icSwedish, "Svenska", ":/dialogs/pictures/flag-sv.svg"},
    TCulture{icItalian, "Italiano", ":/dialogs/pictures/flag-it.svg"},
};

// Index i is date format i of the edit. setItemText only renames items the form already has, so
// the box needs at least these three entries.
constexpr std::array DateFormats{"yyyy/mm/dd", "mm/dd/yyyy", "dd/mm/yyyy"};

// This assumes the enum's values match the tab order of PageControl.
int PageIndex(TPreferencesPage APage) {
  return static_cast<int>(APage);
}

}  // namespace

TvPreferencesDlg::TvPreferencesDlg(QWidget* AParent)
    : TvDlg(AParent), FUi(std::make_unique<Ui::TvPreferencesDlg>()), FEdit(Getvm()) {
  FUi->setupUi(this);
  // Both error labels start hidden; the Validate call at the end of the constructor shows
  // whichever apply.
  FUi->LabelTargetGlucoseInvaild->hide();
  FUi->LabelPwNotValid->hide();
  FUi->ImageSingleView->setPixmap(
      QIcon(QStringLiteral(":/dialogs/pictures/layout-single.svg")).pixmap(120, 84));
  FUi->ImageTabView->setPixmap(
      QIcon(QStringLiteral(":/dialogs/pictures/layout-tab.svg")).pixmap(120, 84));
  FUi->ImageSingleView->installEventFilter(this);
  FUi->ImageTabView->installEventFilter(this);
  // The box is filled before Load, because Load selects the language by its item data.
  FillCultureBox();
  Load();

  // SwitchUnit converts the limits in the edit. ShowLimits then shows the new texts and swaps the
  // key filters between whole numbers and decimals.
  connect(FUi->ComboBoxGlucoseUnit, &QComboBox::activated, this, [this](int AUnit) {
    FEdit.SwitchUnit(AUnit);
    ShowLimits();
    Validate();
  });
  FollowEdit(*FUi->EditHypo, &TPreferencesEdit::SetHypo);
  FollowEdit(*FUi->EditHyper, &TPreferencesEdit::SetHyper);
  // The item data is the language id. A new culture can change the date separator, whether the
  // unit box is enabled and the decimal separator, so all three are shown again.
  connect(FUi->CultureBox, &QComboBox::activated, this, [this](int AIndex) {
    FEdit.SelectCulture(FUi->CultureBox->itemData(AIndex).toInt());
    DateFmtUpdate();
    LocaleUIUpdate();
    Validate();
  });
  connect(FUi->ComboBoxDateFmt, &QComboBox::activated, this,
          [this](int AIndex) { FEdit.SetDateFmt(AIndex); });
  connect(FUi->CheckBoxPass, &QCheckBox::clicked, this, [this](bool AChecked) {
    FEdit.SetPasswordUse(AChecked);
    FUi->EditPw->setEnabled(AChecked);
    FUi->EditPwRe->setEnabled(AChecked);
    // The texts are reloaded from the edit, which shows whatever SetPasswordUse left in it.
    FUi->EditPw->setText(FEdit.Password());
    FUi->EditPwRe->setText(FEdit.PasswordAgain());
    Validate();
  });
  FollowEdit(*FUi->EditPw, &TPreferencesEdit::SetPassword);
  FollowEdit(*FUi->EditPwRe, &TPreferencesEdit::SetPasswordAgain);
  connect(FUi->CheckBoxChartXAutoRange, &QCheckBox::clicked, this,
          [this](bool AChecked) { FEdit.SetAutoRange(AChecked); });
  // toggled fires for both buttons of the pair, so handling the single-view button alone covers
  // the tab layout too. It is connected after Load, so Load's setChecked calls write nothing back.
  connect(FUi->RadioButtonSingleView, &QRadioButton::toggled, this, [this](bool AChecked) {
    FEdit.SetLayout(AChecked ? TChartLayout::clSingle : TChartLayout::clTab);
  });
  connect(FUi->ButtonOk, &QPushButton::clicked, this, &TvPreferencesDlg::Confirm);
  connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::reject);

  Translator().OnTranslate = [this] { TranslateCoded(); };
  Init();
  // Values that were stored invalid open the dialog on the page that holds the problem.
  if (!Validate()) ShowProblemPage();
}

TvPreferencesDlg::~TvPreferencesDlg() = default;

// Every keystroke in AEdit reaches the edited values and is checked at once.
void TvPreferencesDlg::FollowEdit(QLineEdit& AEdit,
                                  void (TPreferencesEdit::*ASet)(const QString&)) {
  // The member pointer is captured, so one helper serves all four edits, each with its own setter.
  connect(&AEdit, &QLineEdit::textEdited, this, [this, ASet](const QString& AText) {
    (FEdit.*ASet)(AText);
    Validate();
  });
}

bool TvPreferencesDlg::Open() {
  TvPreferencesDlg dialog(QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool TvPreferencesDlg::OpenForTargetGlucose() {
  TvPreferencesDlg dialog(QApplication::activeWindow());
  // Load has already selected the glucose page; this call also puts the cursor in the hypo field.
  dialog.FUi->PageControl->setCurrentWidget(dialog.FUi->TabSheetGlucose);
  dialog.FUi->EditHypo->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

// The texts set in code: the page titles and the date formats, whose separator follows the
// culture chosen.
void TvPreferencesDlg::TranslateCoded() {
  // Each tab is found by indexOf on its widget, so the order of these entries does not have to
  // follow the tab order.
  const std::pair<QWidget*, const char*> pages[] = {
      {FUi->TabSheetGlucose, "Glucose"},
      {FUi->TabSheetLocalization, "Localization"},
      {FUi->TabSheetAccount, "Account"},
      {FUi->TabSheetLayout, "Graph"},
  };
  for (const auto& [page, title] : pages)
    FUi->PageControl->setTabText(FUi->PageControl->indexOf(page),
                                 Translator().Literal(QLatin1String(title)));
  DateFmtUpdate();
}

void TvPreferencesDlg::FillCultureBox() {
  // While the box is filled its signals stay blocked, so the first item becoming current reaches
  // no handler.
  const QSignalBlocker blocker(FUi->CultureBox);
  FUi->CultureBox->setIconSize(QSize(24, 16));
  for (const TCulture& culture : Cultures)
    FUi->CultureBox->addItem(QIcon(QLatin1String(culture.Flag)), QString::fromUtf8(culture.Name),
                             culture.Language);
}

void TvPreferencesDlg::Load() {
  FUi->PageControl->setCurrentWidget(FUi->TabSheetGlucose);
  // The unit value is used directly as the combo box index.
  FUi->ComboBoxGlucoseUnit->setCurrentIndex(FEdit.Unit());
  ShowLimits();
  // findData gives -1 when the culture is not in the list, and the box then shows no selection.
  FUi->CultureBox->setCurrentIndex(FUi->CultureBox->findData(FEdit.Culture()));
  FUi->CheckBoxPass->setChecked(FEdit.PasswordUse());
  FUi->EditPw->setEnabled(FEdit.PasswordUse());
  FUi->EditPwRe->setEnabled(FEdit.PasswordUse());
  FUi->EditPw->setText(FEdit.Password());
  FUi->EditPwRe->setText(FEdit.PasswordAgain());
  FUi->CheckBoxChartXAutoRange->setChecked(FEdit.AutoRange());
  FUi->RadioButtonSingleView->setChecked(FEdit.Layout() == TChartLayout::clSingle);
  FUi->RadioButtonTabView->setChecked(FEdit.Layout() == TChartLayout::clTab);
  // Sets the unit box's enabled state and shows the unit and limits again; this repeats the two
  // earlier unit steps once the language is known.
  LocaleUIUpdate();
}

void TvPreferencesDlg::ShowLimits() {
  FUi->EditHypo->setText(FEdit.Hypo());
  FUi->EditHyper->setText(FEdit.Hyper());
  GlucoseTargetEventHandlerAssign();
}

// Whole numbers for mg/dL; for mmol/L digits with one separator, shown as the culture selected
// writes it.
void TvPreferencesDlg::GlucoseTargetEventHandlerAssign() {
  // Passed as a function, so it reads the edit's separator each time it is called rather than a
  // value fixed here.
  const auto separator = [this] { return FEdit.DecimalSeparator(); };
  for (QLineEdit* edit : {FUi->EditHypo, FUi->EditHyper}) {
    if (FEdit.Unit() == guMgdL)
      IntegerKeyPress(*edit, separator);
    else
      DecimalKeyPress(*edit, separator);
  }
}

void TvPreferencesDlg::DateFmtUpdate() {
  const QSignalBlocker blocker(FUi->ComboBoxDateFmt);
  for (int i = 0; i < static_cast<int>(DateFormats.size()); ++i)
    FUi->ComboBoxDateFmt->setItemText(i, Translator()
                                             .Literal(QLatin1String(DateFormats[i]))
                                             .replace(QLatin1Char('/'), FEdit.DateSeparator()));
  FUi->ComboBoxDateFmt->setCurrentIndex(FEdit.DateFmt());
}

void TvPreferencesDlg::LocaleUIUpdate() {
  FUi->ComboBoxGlucoseUnit->setEnabled(FEdit.UnitEnabled());
  FUi->ComboBoxGlucoseUnit->setCurrentIndex(FEdit.Unit());
  ShowLimits();
}

// Ok is enabled only while the password and the target range are both valid; the return value is
// the same condition.
bool TvPreferencesDlg::Validate() {
  const bool passwordValid = FEdit.PasswordValid();
  const bool targetValid = FEdit.TargetValid();
  FUi->LabelPwNotValid->setVisible(!passwordValid);
  FUi->LabelTargetGlucoseInvaild->setVisible(!targetValid);
  FieldMark(*FUi->EditHypo, FEdit.HypoValid());
  FieldMark(*FUi->EditHyper, FEdit.HyperValid());
  FUi->ButtonOk->setEnabled(passwordValid && targetValid);
  return passwordValid && targetValid;
}

void TvPreferencesDlg::ShowProblemPage() {
  const auto current = static_cast<TPreferencesPage>(FUi->PageControl->currentIndex());
  // The current page is passed in, so the edit can take it into account when choosing the page to
  // show.
  FUi->PageControl->setCurrentIndex(PageIndex(FEdit.ProblemPage(current)));
}

// Ok and Enter: the values are taken over, or the page with the problem comes to the front.
void TvPreferencesDlg::Confirm() {
  // Apply is reached only after Validate passes. If Apply then fails, the problem page is shown as
  // well.
  if (Validate() && FEdit.Apply()) return accept();
  ShowProblemPage();
}

void TvPreferencesDlg::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
    Confirm();
    // Enter is taken here and not passed on, so QDialog's default-button handling never sees it.
    return;
  }
  TvDlg::keyPressEvent(AEvent);
}

// A click on a layout picture checks its radio button.
bool TvPreferencesDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease) {
    // setChecked sends toggled, which writes the new layout into the edit.
    if (AWatched == FUi->ImageSingleView) FUi->RadioButtonSingleView->setChecked(true);
    if (AWatched == FUi->ImageTabView) FUi->RadioButtonTabView->setChecked(true);
  }
  return TvDlg::eventFilter(AWatched, AEvent);
}
