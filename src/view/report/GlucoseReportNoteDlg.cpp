/*
 * Edits the report's note as plain text in a modal dialog. The constructor fills the memo with the
 * given text, puts the cursor at its end and the focus on it, wires Button1 to accept and Button2
 * to reject, then starts the form translator. Open copies the memo's text back only when the
 * dialog is accepted.
 */
#include "view/report/GlucoseReportNoteDlg.h"

#include "ui_GlucoseReportNoteDlg.h"

namespace {

constexpr int MemoFontPx = 15;

}  // namespace

TvGlucoseReportNoteDlg::TvGlucoseReportNoteDlg(const QString& AValue, QWidget* AParent)
    : QDialog(AParent), FUi(std::make_unique<Ui::TvGlucoseReportNoteDlg>()), FTranslator(*this) {
  FUi->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont font = FUi->MemoRemark->font();
  font.setPixelSize(MemoFontPx);
  FUi->MemoRemark->setFont(font);
  FUi->MemoRemark->setPlainText(AValue);
  FUi->MemoRemark->moveCursor(QTextCursor::End);
  FUi->MemoRemark->setFocus();
  connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->Button2, &QPushButton::clicked, this, &QDialog::reject);
  FTranslator.Start();
}

TvGlucoseReportNoteDlg::~TvGlucoseReportNoteDlg() = default;

QString TvGlucoseReportNoteDlg::Value() const {
  return FUi->MemoRemark->toPlainText();
}

bool TvGlucoseReportNoteDlg::Open(QString& AValue, QWidget* AParent) {
  TvGlucoseReportNoteDlg dialog(AValue, AParent);
  if (dialog.exec() != QDialog::Accepted) return false;
  AValue = dialog.Value();
  return true;
}
