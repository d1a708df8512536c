#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmAbout.h"

namespace Ui {
class TvAboutDlg;
}

// The modal About dialog: the product's logo, name and version.
class TvAboutDlg : public TvDlg<TvmAbout> {
  Q_OBJECT

 public:
  explicit TvAboutDlg(QWidget* AParent = nullptr);
  ~TvAboutDlg() override;

  // Shows a new dialog modally.
  static void Open();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  std::unique_ptr<Ui::TvAboutDlg> FUi;
};
