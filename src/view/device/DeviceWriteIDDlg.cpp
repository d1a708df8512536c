#include "view/device/DeviceWriteIDDlg.h"

#include <QApplication>

#include "ui_DeviceWriteIDDlg.h"
#include "view/device/WrittenMark.h"

TvDeviceWriteIDDlg::TvDeviceWriteIDDlg(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvDeviceWriteIDDlg>()) {
  FUi->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  WrittenMarkInit(*FUi->EnableWriteDeviceID);
  WrittenMarkInit(*FUi->EnableWriteDateTime);
  Init();
  connect(FUi->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Ok, Cancel and the close box all end here.
  connect(this, &QDialog::finished, this, &TvDeviceWriteIDDlg::Closed);
  Getvm().Attach(this, {[this] { IDWrited(); }, [this] { DateWrited(); }});
}

TvDeviceWriteIDDlg::~TvDeviceWriteIDDlg() {
  try {
    Closed();
  } catch (const Exception&) {
    // Still open when the program ended: the view models went before it.
  }
}

TvDeviceWriteIDDlg* TvDeviceWriteIDDlg::Opne() {
  auto* dialog = new TvDeviceWriteIDDlg(QApplication::activeWindow());
  dialog->show();
  return dialog;
}

void TvDeviceWriteIDDlg::IDWrited() {
  FUi->EnableWriteDeviceID->SetValue(true);
  FUi->LabelWritedDateTime->setEnabled(true);
  FUi->ButtonOk->setEnabled(true);
  FUi->ButtonCancel->setEnabled(false);
}

void TvDeviceWriteIDDlg::DateWrited() {
  FUi->EnableWriteDateTime->SetValue(true);
  FUi->ButtonCancel->setEnabled(false);
}

// The view model notifies the close once, however often it hears of it.
void TvDeviceWriteIDDlg::Closed() {
  Getvm().Close(this);
}
