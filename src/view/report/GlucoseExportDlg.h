#pragma once

#include <QString>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/GlucoseExportDlg.h"

class QButtonGroup;

namespace Ui {
class TvGlucoseExportDlg;
}

// "Export glucose data": where the export goes (a file or a mail), which readings (the chart's
// period, all, or a date range) and in which format. Esc does not close it.
class TvGlucoseExportDlg : public Tv<TvmGlucoseExportDlg, QDialog> {
  Q_OBJECT

 public:
  explicit TvGlucoseExportDlg(QWidget* AParent = nullptr);
  ~TvGlucoseExportDlg() override;

  // Shows the dialog modally; True when the export was made. Without readings it shows a
  // message instead and answers False.
  static bool Open();

  // The chosen name of the "..." save dialog: what it returns, as if the user had picked it there.
  void OutputFileChosen(const QString& AFileName);
  // What OK does; False when the dialog stays open.
  bool ButtonOkClick();

 private:
  void Connect();
  void DataSelectionBntCaptionAssign();
  QString PeriodCaption(int ATag, int ACount, const TPeriod& APeriod);
  void ValidateCondition();
  void DatePickerChange();
  void OutputFmtBtnClick(int ATag);
  void ButtonOutputClick();
  void ButtonSaveToFileClick();
  bool ReplaceConfirmed(const QString& AFileName);
  TOutputFmt CheckedFmt() const;
  QString SaveDialogFilter();

  std::unique_ptr<Ui::TvGlucoseExportDlg> FUi;
  QButtonGroup* FKinds;
  QButtonGroup* FPeriods;
  QButtonGroup* FFormats;
  // The file the save dialog confirmed: only that one may be replaced without asking.
  QString FConfirmed;
};
