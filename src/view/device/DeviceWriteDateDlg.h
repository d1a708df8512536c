#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmDeviceWriteDateDlg.h"

namespace Ui {
class TvDeviceWriteDateDlg;
}

// Asks the user to press the meter's power button so that its date and time are set, ticks the
// write off and closes itself as confirmed a moment later.
class TvDeviceWriteDateDlg : public Tv<TvmDeviceWriteDateDlg, QDialog> {
  Q_OBJECT

 public:
  explicit TvDeviceWriteDateDlg(QWidget* AParent = nullptr);
  ~TvDeviceWriteDateDlg() override;

  // Shows a new dialog modally; true when it ended with Ok.
  static bool Open();

 private:
  void DateWrited();
  void CloseTimer();

  std::unique_ptr<Ui::TvDeviceWriteDateDlg> FUi;
};
