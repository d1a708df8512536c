#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "view/grid/RealGridPlusUtil.h"
#include "viewmodel/VmUserListSelectDlg.h"

namespace Ui {
class TvUserListSelectDlg;
}

// The user picker "Add to existing user": the stored users with their birth date, data count and
// last update; OK picks the user of the current row. Esc does not close it.
class TvUserListSelectDlg : public Tv<TvmUserListSelectDlg, QDialog> {
  Q_OBJECT

 public:
  explicit TvUserListSelectDlg(QWidget* AParent = nullptr);
  ~TvUserListSelectDlg() override;

  // Shows a new picker modally over the active window; true when it closed with OK.
  static bool Open();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void ProviderCellAssign(int AIdx);
  void GridSelectionChange();
  void ButtonOkPress();
  void ButtonOkClick();
  void TranslatorTranslate();

  std::unique_ptr<Ui::TvUserListSelectDlg> ui;
  std::shared_ptr<IRealGridPlusUtil> FGridUtil;
};
