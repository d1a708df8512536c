#pragma once

#include <QString>
#include <memory>

#include "view/framework/VForm.h"
#include "view/grid/RealGridPlusUtil.h"
#include "viewmodel/VmUserListForm.h"

namespace Ui {
class TvUserListForm;
}
class QAction;
class QMenu;
class TUserGridSearch;

// The user list page: one row per stored user with its logbook, report, edit and delete icons, a
// search box, the sort choice and the user information panel. Docking it reloads it.
//
// It also opens the user area's modal dialogs for their view models (the picker and the user
// dialog), as it lives as long as the program's forms.
class TvUserListForm : public Tv<TvmUserListForm> {
  Q_OBJECT

 public:
  explicit TvUserListForm(QWidget* AParent = nullptr);
  ~TvUserListForm() override;

  // Reloads the users; AReload empties the grid first.
  void Load(bool AReload);

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FormShow();
  void ProviderCellAssign(int AIdx);
  void RowUpdate(int AIdx);
  void PopupMenuUpdate();
  // By the marked menu item, or by the item given.
  void SortColumn();
  void SortColumn(const QAction* ASender);
  void AssignGridWidth(const QString& ATarget);
  void ButtonUserInfoClick();
  void GridCellClick(const TGridCell& ACell);
  void GridCellDblClick();
  void GridMouseMove(int X, int Y);
  void PanelSortByClick();
  void PopupMenuSortByClick(QAction* ASender);
  void TranslatorTranslate();
  void GridColumnsAssign();
  // The list position of the user of the grid's current row; -1 when none.
  int CurrentIdx() const;

  std::unique_ptr<Ui::TvUserListForm> ui;
  QMenu* PopupMenuSortBy = nullptr;
  QAction* MenuItemLastUpdate = nullptr;
  QAction* MenuItemName = nullptr;
  QAction* MenuItemDataCount = nullptr;
  TUserGridSearch* FSearch = nullptr;
  std::shared_ptr<IRealGridPlusUtil> FGridUtil;
  bool FMouseTracking = true;
};
