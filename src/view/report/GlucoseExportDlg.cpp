/*
 * Runs the glucose export dialog. It has three radio groups (destination, period and format), two
 * date pickers for a custom period, and an output file name. The groups' ids double as the integer
 * values of the view model's enums. ValidateCondition keeps the custom period, the period captions
 * and the OK button consistent after every change. ButtonOkClick confirms any replacement, stores
 * the file name and calls the view model's Export.
 */
#include "view/report/GlucoseExportDlg.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>

#include "foundation/Format.h"
#include "model/I18n.h"
#include "ui_GlucoseExportDlg.h"
#include "view/framework/MessageBox.h"

namespace {

// The localisation service's date pattern ("yyyy-mm-dd", "m/d/yyyy") as the date editor's.
QString DateEditFormat(const QString& APattern) {
  // Qt's date formats read lower-case m as minutes, so each m becomes M. An empty pattern falls
  // back to yyyy-MM-dd.
  QString format = APattern;
  format.replace(QLatin1Char('m'), QLatin1Char('M'));
  return format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format;
}

// Only the date is kept. The time of day is dropped in both directions.
QDate QDateOf(TDateTime AValue) {
  return AValue.ToQDateTime().date();
}

TDateTime DateOf(const QDate& AValue) {
  return TDateTime::Encode(AValue.year(), AValue.month(), AValue.day());
}

}  // namespace

TvGlucoseExportDlg::TvGlucoseExportDlg(QWidget* AParent)
    : Tv(AParent),
      FUi(std::make_unique<Ui::TvGlucoseExportDlg>()),
      FKinds(new QButtonGroup(this)),
      FPeriods(new QButtonGroup(this)),
      FFormats(new QButtonGroup(this)) {
  FUi->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Each group id is the radio's "tag" property. The helpers' ToInteger and Create translate enums
  // to and from these ids, so the tags must match the enum values.
  for (QRadioButton* radio : {FUi->ButtonSaveToFile, FUi->ButtonSendToEmail})
    FKinds->addButton(radio, radio->property("tag").toInt());
  for (QRadioButton* radio : {FUi->ButtonGraph, FUi->ButtonComplete, FUi->ButtonCustom})
    FPeriods->addButton(radio, radio->property("tag").toInt());
  for (QRadioButton* radio : {FUi->ButtonExcel, FUi->ButtonCsv})
    FFormats->addButton(radio, radio->property("tag").toInt());
  Translator().OnTranslate = [this] { DataSelectionBntCaptionAssign(); };
  Init();

  TvmGlucoseExportDlg& vm = Getvm();
  FUi->ButtonSendToEmail->setEnabled(vm.GetOutlookExists());
  const TPeriod complete = vm.GetCompletePeriod();
  // Both pickers are limited to the complete period and start at its two ends.
  for (QDateEdit* picker : {FUi->DatePickerBegin, FUi->DatePickerEnd}) {
    picker->setDisplayFormat(DateEditFormat(vm.GetDateFmt()));
    picker->setDateRange(QDateOf(complete.Min), QDateOf(complete.Max));
  }
  FUi->DatePickerBegin->setDate(QDateOf(complete.Min));
  FUi->DatePickerEnd->setDate(QDateOf(complete.Max));
  // button() returns null for an id no radio carries, so the stored format and period must each
  // map to a tag.
  FFormats->button(TOutputFmtHelper::ToInteger(vm.OutputFmt()))->setChecked(true);
  FPeriods->button(TExportPeriodHelper::ToInteger(vm.ExportPeriod()))->setChecked(true);
  FUi->EditOutput->setText(QDir::toNativeSeparators(vm.GetExportFileName()));
  Connect();
  ValidateCondition();
}

TvGlucoseExportDlg::~TvGlucoseExportDlg() = default;

bool TvGlucoseExportDlg::Open() {
  // The count is checked before any dialog is built, so an empty data set never shows it.
  if (GenericClassList().Get<TvmGlucoseExportDlg>().GetCompleteCnt() == 0) {
    ShowMessage(TTranslator(i18n().Localizer(), QStringLiteral("TvGlucoseExportDlg"))
                    .Literal(QStringLiteral("There is no data to export.")));
    return false;
  }
  TvGlucoseExportDlg dialog;
  return dialog.exec() == QDialog::Accepted;
}

void TvGlucoseExportDlg::Connect() {
  // idClicked fires only for user clicks, never for setChecked, so restoring the choices in the
  // constructor triggers none of these handlers.
  connect(FKinds, &QButtonGroup::idClicked, this, [this] { ButtonSaveToFileClick(); });
  connect(FPeriods, &QButtonGroup::idClicked, this, [this] { ValidateCondition(); });
  connect(FFormats, &QButtonGroup::idClicked, this, [this](int ATag) { OutputFmtBtnClick(ATag); });
  for (QDateEdit* picker : {FUi->DatePickerBegin, FUi->DatePickerEnd})
    connect(picker, &QDateEdit::dateChanged, this, [this] { DatePickerChange(); });
  connect(FUi->ButtonOutput, &QPushButton::clicked, this, [this] { ButtonOutputClick(); });
  connect(FUi->ButtonOk, &QPushButton::clicked, this, [this] {
    if (ButtonOkClick()) accept();
  });
  connect(FUi->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Tag 0, 1 or 2 picks the label. The caption reads like "Graph Period (42, first ~ last)", with
// dates in the localisation service's format.
QString TvGlucoseExportDlg::PeriodCaption(int ATag, int ACount, const TPeriod& APeriod) {
  const QString base = Translator().Literal(QString::fromUtf8(ATag == 0   ? "Graph Period"
                                                              : ATag == 1 ? "Complete Period"
                                                                          : "Custome Period"));
  return Format(QStringLiteral("%s (%d, %s ~ %s)"),
                {base, ACount, i18n().DateStr(APeriod.Min), i18n().DateStr(APeriod.Max)});
}

void TvGlucoseExportDlg::DataSelectionBntCaptionAssign() {
  const TvmGlucoseExportDlg& vm = Getvm();
  FUi->ButtonGraph->setText(PeriodCaption(0, vm.GetGraphCnt(), vm.GetGraphPeriod()));
  FUi->ButtonComplete->setText(PeriodCaption(1, vm.GetCompleteCnt(), vm.GetCompletePeriod()));
  FUi->ButtonCustom->setText(PeriodCaption(2, vm.GetCustomCnt(), vm.CustomPeriod()));
}

void TvGlucoseExportDlg::ValidateCondition() {
  // Only a custom period reads the pickers, and the stored custom period and its caption count
  // follow them.
  if (FUi->ButtonCustom->isChecked()) {
    if (FUi->DatePickerBegin->date() > FUi->DatePickerEnd->date()) {
      // Blocking the pickers' signals stops the swap from re-entering through DatePickerChange.
      // For example, a begin on the 10th and an end on the 3rd become the 3rd and the 10th.
      const QSignalBlocker beginBlocker(FUi->DatePickerBegin);
      const QSignalBlocker endBlocker(FUi->DatePickerEnd);
      const QDate begin = FUi->DatePickerBegin->date();
      FUi->DatePickerBegin->setDate(FUi->DatePickerEnd->date());
      FUi->DatePickerEnd->setDate(begin);
    }
    Getvm().SetCustomPeriod(
        TPeriod::Create(DateOf(FUi->DatePickerBegin->date()), DateOf(FUi->DatePickerEnd->date())));
    DataSelectionBntCaptionAssign();
  }
  // A period without readings has nothing to export.
  FUi->ButtonOk->setEnabled(
      !FUi->EditOutput->text().isEmpty() && FPeriods->checkedId() >= 0 &&
      FFormats->checkedId() >= 0 &&
      Getvm().GetPeriodCnt(TExportPeriodHelper::Create(FPeriods->checkedId())) > 0);
}

// Editing either date selects Custom. setChecked emits no idClicked, so ValidateCondition runs
// only once.
void TvGlucoseExportDlg::DatePickerChange() {
  FUi->ButtonCustom->setChecked(true);
  ValidateCondition();
}

void TvGlucoseExportDlg::ButtonSaveToFileClick() {
  const bool toFile = FUi->ButtonSaveToFile->isChecked();
  FUi->EditOutput->setEnabled(toFile);
  FUi->ButtonOutput->setEnabled(toFile);
}

TOutputFmt TvGlucoseExportDlg::CheckedFmt() const {
  // If no format is checked, id -1 becomes format 0.
  return TOutputFmtHelper::Create(std::max(0, FFormats->checkedId()));
}

// Changing the format swaps the extension. For example, "C:/out/data.xls" loses ".xls" and then
// gets the new format's extension. A name without a suffix is left unchanged.
void TvGlucoseExportDlg::OutputFmtBtnClick(int ATag) {
  ValidateCondition();
  const QFileInfo name(FUi->EditOutput->text());
  if (name.suffix().isEmpty()) return;
  const QString base = FUi->EditOutput->text().chopped(name.suffix().size() + 1);
  FUi->EditOutput->setText(TOutputFmtHelper::AppendExt(TOutputFmtHelper::Create(ATag), base));
}

// ButtonOutputClick preselects the filter at the format's integer value, so this order must follow
// the format ids.
QString TvGlucoseExportDlg::SaveDialogFilter() {
  return Translator().Literal(QStringLiteral("Excel File Format(*.xls)")) + QStringLiteral(";;") +
         Translator().Literal(QStringLiteral("CSV File Format(*.csv)"));
}

void TvGlucoseExportDlg::ButtonOutputClick() {
  const QStringList filters = SaveDialogFilter().split(QStringLiteral(";;"));
  QString filter = filters.value(TOutputFmtHelper::ToInteger(CheckedFmt()));
  // The dialog opens in the current folder with the name minus its last extension.
  // OutputFileChosen adds the extension back when the user gives none.
  const QFileInfo current(FUi->EditOutput->text());
  // The save dialog asks before it lets an existing file be chosen.
  const QString chosen = QFileDialog::getSaveFileName(
      this, QString(), current.absoluteDir().filePath(current.completeBaseName()),
      SaveDialogFilter(), &filter);
  if (!chosen.isEmpty()) OutputFileChosen(chosen);
}

void TvGlucoseExportDlg::OutputFileChosen(const QString& AFileName) {
  QString name = AFileName;
  // Example: with CSV selected, "C:/out/data" becomes "C:/out/data.csv".
  if (QFileInfo(name).suffix().isEmpty()) name = TOutputFmtHelper::AppendExt(CheckedFmt(), name);
  // A name that gained its extension here was not the one the save dialog asked about.
  FConfirmed = name == AFileName ? name : QString();
  FUi->EditOutput->setText(QDir::toNativeSeparators(name));
  ValidateCondition();
}

bool TvGlucoseExportDlg::ReplaceConfirmed(const QString& AFileName) {
  // Paths are compared through QFileInfo, not as plain text.
  if (!QFileInfo::exists(AFileName) || QFileInfo(AFileName) == QFileInfo(FConfirmed)) return true;
  return AskYesNo(Translator().Literal(QStringLiteral("The file already exists. Replace it?")) +
                  QLatin1Char('\n') + QDir::toNativeSeparators(AFileName));
}

bool TvGlucoseExportDlg::ButtonOkClick() {
  TvmGlucoseExportDlg& vm = Getvm();
  // Unchecked groups (id -1) fall back to 0, here and for the period.
  const TExportKind kind = TExportKindHelper::Create(std::max(0, FKinds->checkedId()));
  if (kind == TExportKind::ekFile) {
    // The edit box shows native separators, but the view model receives forward slashes.
    const QString file = QDir::fromNativeSeparators(FUi->EditOutput->text());
    if (!ReplaceConfirmed(file)) return false;
    vm.SetFileName(file);
  }
  // No second click while the file is written.
  setEnabled(false);
  try {
    vm.Export(kind, TExportPeriodHelper::Create(std::max(0, FPeriods->checkedId())), CheckedFmt());
  } catch (const Exception& e) {
    // On failure the dialog is enabled again and stays open. On success it stays disabled until
    // accept() closes it.
    setEnabled(true);
    ShowErrorMessage(e.Message());
    return false;
  }
  return true;
}
