#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmDeviceWriteInfoDlg.h"

namespace Ui {
class TvDeviceWriteIDDlg;
}

// Asks the user to press the meter's power button so that an identifier, and then the date, are
// written, and ticks each write off. Modeless, on top, and freed when it closes.
class TvDeviceWriteIDDlg : public Tv<TvmDeviceWriteInfoDlg, QDialog> {
  Q_OBJECT

 public:
  explicit TvDeviceWriteIDDlg(QWidget* AParent = nullptr);
  ~TvDeviceWriteIDDlg() override;

  // Creates a new dialog and shows it without making it modal.
  static TvDeviceWriteIDDlg* Opne();

 private:
  void IDWrited();
  void DateWrited();
  void Closed();

  std::unique_ptr<Ui::TvDeviceWriteIDDlg> FUi;
};
