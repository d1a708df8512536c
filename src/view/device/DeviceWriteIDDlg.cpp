#include "view/device/DeviceWriteIDDlg.h"

#include <QApplication>

#include "ui_DeviceWriteIDDlg.h"
#include "view/device/WrittenMark.h"
#include "view/framework/WindowPlacement.h"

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
  // Without owner: a meter may finish while another dialog is active, and closing that one must
  // not take the prompt and its pending write along. Still open when the program ends, it goes
  // with the application.
  auto* dialog = new TvDeviceWriteIDDlg();
  connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
  // It stays on top of the other windows by itself.
  ShowOverActiveWindow(*dialog);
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
