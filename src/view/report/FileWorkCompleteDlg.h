#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/FileWorkCompleteDlg.h"

namespace Ui {
class TvFileWorkCompleteDlg;
}

// "Operation complete": the written file's path, opened with its program or shown in its folder.
class TvFileWorkCompleteDlg : public TvDlg<TvmFileWorkCompleteDlg> {
  Q_OBJECT

 public:
  explicit TvFileWorkCompleteDlg(QWidget* AParent = nullptr);
  ~TvFileWorkCompleteDlg() override;

  // Shows the dialog modally for the view model's file.
  static void Opne();

 private:
  std::unique_ptr<Ui::TvFileWorkCompleteDlg> FUi;
};
