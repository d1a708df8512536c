#include "view/device/DeviceDownloadMgrDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPointer>
#include <algorithm>

#include "ui_DeviceDownloadMgrDlg.h"
#include "view/framework/WindowPlacement.h"

namespace {

QPointer<TvDeviceDownloadMgrDlg>& Instance() {
  static QPointer<TvDeviceDownloadMgrDlg> instance;
  return instance;
}

}  // namespace

TvDeviceDownloadMgrDlg::TvDeviceDownloadMgrDlg(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvDeviceDownloadMgrDlg>()) {
  FUi->setupUi(this);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  FUi->Image1->setPixmap(QIcon(QStringLiteral(":/device/pictures/download.svg")).pixmap(32, 32));
  Translator().OnTranslate = [this] { Draw(); };
  Init();
  connect(FUi->ButtonClose, &QPushButton::clicked, this, &QWidget::close);
  FSteps = new TFramePacer(this, [this] { Draw(); });
  TvmDeviceDownloadMgrDlg& vm = Getvm();
  vm.OnDeviceDownloadMeasure = [this] { FSteps->Request(); };
  vm.OnDeviceDataConvert = [this] { FSteps->Request(); };
  vm.OnClose = [this] { close(); };
  vm.OnStatusChanged = [this] { Draw(); };
  Instance() = this;
}

TvDeviceDownloadMgrDlg::~TvDeviceDownloadMgrDlg() {
  TvmDeviceDownloadMgrDlg& vm = Getvm();
  vm.OnDeviceDownloadMeasure = nullptr;
  vm.OnDeviceDataConvert = nullptr;
  vm.OnClose = nullptr;
  vm.OnStatusChanged = nullptr;
}

void TvDeviceDownloadMgrDlg::Open() {
  if (!Instance()) {
    // Without the application's own instance the window is freed with the application.
    auto* dialog = new TvDeviceDownloadMgrDlg();
    connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
  }
  TvDeviceDownloadMgrDlg& dialog = *Instance();
  dialog.Draw();
  // It stays on top of the other windows by itself.
  ShowOverActiveWindow(dialog);
}

void TvDeviceDownloadMgrDlg::Draw() {
  const TvmDeviceDownloadMgrDlg& vm = Getvm();
  FUi->LabelStatus->setText(Translator().Literal(vm.StatusText()));
  // A bar of no steps would turn into a busy indicator.
  const int maximum = std::max(vm.Maximum(), 1);
  QProgressBar& bar = *FUi->ProgressBar;
  if (bar.maximum() != maximum || bar.value() != vm.Position()) {
    // The bar repaints at once when its value changes; it joins the window's next paint instead.
    bar.setUpdatesEnabled(false);
    bar.setMaximum(maximum);
    bar.setValue(vm.Position());
    bar.setUpdatesEnabled(true);
  }
  FUi->ButtonClose->setEnabled(vm.CloseEnabled());
}

// Closing only hides: the instance lives as long as the application, and the transfer goes on.
void TvDeviceDownloadMgrDlg::closeEvent(QCloseEvent* AEvent) {
  hide();
  Getvm().Hidden();
  AEvent->ignore();
}
