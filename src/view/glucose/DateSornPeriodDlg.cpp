/*
 * A modal dialog that picks a page length from four radio buttons, each holding its length in its
 * "tag" property, or from a Custom button with a digits-only edit. FPeriod takes a radio button's
 * tag at once, but takes the edit's number only when OK is pressed with Custom checked. Open shows
 * the dialog and copies FPeriod back to the caller only on accept.
 */
#include "view/glucose/DateSornPeriodDlg.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "ui_DateSornPeriodDlg.h"

TfmDateSornPeriodDlg::TfmDateSornPeriodDlg(int APeriod, QWidget* AParent)
    : QDialog(AParent),
      FUi(std::make_unique<Ui::TfmDateSornPeriodDlg>()),
      FTranslator(*this),
      FPeriod(APeriod) {
  FUi->setupUi(this);
  FTranslator.Start();
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  FUi->EditPeriod->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
  connect(FUi->EditPeriod, &QLineEdit::textChanged, this, [this] { EditPeriodChange(); });
  connect(FUi->ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(FUi->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QRadioButton* button :
       {FUi->RadioButton7, FUi->RadioButton14, FUi->RadioButton30, FUi->RadioButton90}) {
    connect(button, &QRadioButton::clicked, this,
            [this, button] { RadioButtonClick(button->property("tag").toInt()); });
    button->installEventFilter(this);
  }
  FUi->EditPeriod->installEventFilter(this);

  bool fixed = false;
  for (QRadioButton* button :
       {FUi->RadioButton7, FUi->RadioButton14, FUi->RadioButton30, FUi->RadioButton90})
    if (button->property("tag").toInt() == APeriod) {
      button->setChecked(true);
      RadioButtonClick(APeriod);
      fixed = true;
    }
  if (!fixed) FUi->RadioButtonCustom->setChecked(true);
  // The edit always shows APeriod, and OK follows it; e.g. 0 leaves OK disabled.
  FUi->EditPeriod->setText(QString::number(APeriod));
  EditPeriodChange();
}

TfmDateSornPeriodDlg::~TfmDateSornPeriodDlg() = default;

bool TfmDateSornPeriodDlg::Open(int& APeriod, QWidget* AParent) {
  TfmDateSornPeriodDlg dialog(APeriod, AParent);
  if (dialog.exec() != QDialog::Accepted) return false;
  APeriod = dialog.Period();
  return true;
}

void TfmDateSornPeriodDlg::EditPeriodChange() {
  FUi->ButtonOK->setEnabled(FUi->EditPeriod->text().toInt() > 0);
}

void TfmDateSornPeriodDlg::RadioButtonClick(int ATag) {
  FPeriod = ATag;
  FUi->EditPeriod->setText(QString::number(ATag));
  // A fixed length is always above 0, so OK is enabled without reading the edit.
  FUi->ButtonOK->setEnabled(true);
}

void TfmDateSornPeriodDlg::ButtonOKClick() {
  if (FUi->RadioButtonCustom->isChecked()) {
    bool ok = false;
    const int period = FUi->EditPeriod->text().toInt(&ok);
    // Text that toInt cannot read gives 7.
    FPeriod = ok ? period : 7;
  }
  accept();
}

// Typing or clicking into the length chooses "Custom :"; Enter presses "Ok" when it may.
bool TfmDateSornPeriodDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool edit = AWatched == FUi->EditPeriod;
  if (AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    // Enter is eaten even when OK is disabled.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (FUi->ButtonOK->isEnabled()) FUi->ButtonOK->click();
      return true;
    }
    // Only a digit key in the edit checks Custom; the validator rejects other characters.
    if (edit && !key->text().isEmpty() && key->text()[0].isDigit())
      FUi->RadioButtonCustom->setChecked(true);
  }
  // A mouse press into the edit also chooses Custom.
  if (edit && AEvent->type() == QEvent::MouseButtonPress) FUi->RadioButtonCustom->setChecked(true);
  return QDialog::eventFilter(AWatched, AEvent);
}
