#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/FormTranslator.h"

namespace Ui {
class TfmDateSornPeriodDlg;
}

// The page length in days: one of the four fixed lengths, or any other length above 0.
class TfmDateSornPeriodDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfmDateSornPeriodDlg(int APeriod, QWidget* AParent = nullptr);
  ~TfmDateSornPeriodDlg() override;

  // Shows the dialog modally for APeriod; true on OK, with APeriod holding the chosen length.
  static bool Open(int& APeriod, QWidget* AParent = nullptr);

  int Period() const { return FPeriod; }
  Ui::TfmDateSornPeriodDlg& Form() const { return *FUi; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void EditPeriodChange();
  void RadioButtonClick(int ATag);
  void ButtonOKClick();

  std::unique_ptr<Ui::TfmDateSornPeriodDlg> FUi;
  TFormTranslator FTranslator;
  int FPeriod;
};
