/*
 * The modal date-write dialog follows its view model. The date-written call enables Ok, disables
 * Cancel and ticks the mark, and the close-timer call then clicks Ok, which accepts the dialog.
 */
#include "view/device/DeviceWriteDateDlg.h"

#include <QApplication>

#include "ui_DeviceWriteDateDlg.h"
#include "view/device/WrittenMark.h"

TvDeviceWriteDateDlg::TvDeviceWriteDateDlg(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvDeviceWriteDateDlg>()) {
  FUi->setupUi(this);
  WrittenMarkInit(*FUi->EnableWriteDate);
  Init();
  connect(FUi->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  TvmDeviceWriteDateDlg& vm = Getvm();
  vm.OnDateWrited = [this] { DateWrited(); };
  vm.OnCloseTimer = [this] { CloseTimer(); };
}

// The callbacks capture this, so they are cleared before the dialog and its widgets go.
TvDeviceWriteDateDlg::~TvDeviceWriteDateDlg() {
  TvmDeviceWriteDateDlg& vm = Getvm();
  vm.OnDateWrited = nullptr;
  vm.OnCloseTimer = nullptr;
}

bool TvDeviceWriteDateDlg::Open() {
  // Owned by the active window, if there is one, and freed when Open returns.
  TvDeviceWriteDateDlg dialog(QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

void TvDeviceWriteDateDlg::DateWrited() {
  FUi->ButtonOk->setEnabled(true);
  FUi->ButtonCancel->setEnabled(false);
  FUi->EnableWriteDate->SetValue(true);
}

// Ok ends the dialog as confirmed only while it can take the focus.
void TvDeviceWriteDateDlg::CloseTimer() {
  if (FUi->ButtonOk->isEnabled() && FUi->ButtonOk->isVisible()) FUi->ButtonOk->click();
}
