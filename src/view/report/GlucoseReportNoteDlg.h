#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/FormTranslator.h"

namespace Ui {
class TvGlucoseReportNoteDlg;
}

// The report's note, edited as free text.
class TvGlucoseReportNoteDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TvGlucoseReportNoteDlg(const QString& AValue, QWidget* AParent = nullptr);
  ~TvGlucoseReportNoteDlg() override;

  // Shows the dialog modally with AValue; on OK AValue takes the text as typed and the result
  // is true, on Cancel AValue stays as it was.
  static bool Open(QString& AValue, QWidget* AParent = nullptr);

  QString Value() const;
  Ui::TvGlucoseReportNoteDlg& Form() const { return *FUi; }

 private:
  std::unique_ptr<Ui::TvGlucoseReportNoteDlg> FUi;
  TFormTranslator FTranslator;
};
