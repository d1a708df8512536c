#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/BgImgDlg.h"

namespace Ui {
class TvBgImgEditDlg;
}

// "Header / Footer Edit": one editor frame for the header and one for the footer, over the view
// model's two pictures.
class TvBgImgEditDlg : public TvDlg<TvmBgImgDlg> {
  Q_OBJECT

 public:
  explicit TvBgImgEditDlg(QWidget* AParent = nullptr);
  ~TvBgImgEditDlg() override;

  // Shows the dialog modally; True when it closed with OK.
  static bool Open();

 private:
  std::unique_ptr<Ui::TvBgImgEditDlg> FUi;
};
