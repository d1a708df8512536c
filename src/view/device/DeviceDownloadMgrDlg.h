#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/FramePacer.h"
#include "view/framework/VForm.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"

namespace Ui {
class TvDeviceDownloadMgrDlg;
}

// The download progress window: stays on top, shows the download and then the storing of a
// meter's readings, and hides itself a moment after the last reading is stored. One instance,
// owned by the application, hidden rather than closed.
class TvDeviceDownloadMgrDlg : public Tv<TvmDeviceDownloadMgrDlg, QDialog> {
  Q_OBJECT

 public:
  explicit TvDeviceDownloadMgrDlg(QWidget* AParent = nullptr);
  ~TvDeviceDownloadMgrDlg() override;

  // Shows the instance without making it modal; creates it when there is none yet.
  static void Open();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void Draw();

  std::unique_ptr<Ui::TvDeviceDownloadMgrDlg> FUi;
  // A download steps the bar once per reading, far more often than a screen shows a picture.
  TFramePacer* FSteps = nullptr;
};
