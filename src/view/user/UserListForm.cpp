/*
 * The user list page fills a grid from TvmUserListForm, one row per user plus four icon fields,
 * and turns clicks, double clicks, Enter and the sort menu into view model calls. Load reads the
 * list again and rewrites every row inside one provider update, then reapplies the sort that the
 * view model stores. Each showing replaces FGridUtil and sets the preferences callback again. The
 * search box reaches the utility through a function, so it uses whichever utility is current. The
 * constructor also hands the picker's and the user dialog's open functions to their view models,
 * and the destructor clears them.
 */
#include "view/user/UserListForm.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

#include "ui_UserListForm.h"
#include "view/framework/MessageBox.h"
#include "view/user/UserEditDlg.h"
#include "view/user/UserGrid.h"
#include "view/user/UserInfo.h"
#include "view/user/UserListSelectDlg.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserListSelectDlg.h"

namespace {

// The four icon fields in column order. ProviderCellAssign sets each of them to -1 in every row,
// and FormShow registers them with each new grid utility.
const QString IconFields[] = {QStringLiteral("Logbook"), QStringLiteral("Export"),
                              QStringLiteral("Edit"), QStringLiteral("Delete")};

// An icon column: its picture, and the hovered one while the cell holds 0.
TGridColumn IconColumn(const QString& AName, const QString& AField) {
  // An empty header, not a missing one: the grid shows a missing header as the field's name.
  TGridColumn column(AName, AField, QStringLiteral(""), 24);
  // Entry 0 is the plain picture and entry 1 the hovered one, both named after the field: "Edit"
  // gives ":/user/images/Edit.svg" and ":/user/images/EditHover.svg".
  column.Icons = {QIcon(QStringLiteral(":/user/images/%1.svg").arg(AField)),
                  QIcon(QStringLiteral(":/user/images/%1Hover.svg").arg(AField))};
  column.IconIndex = 0;
  column.TextVisible = false;
  column.Sortable = false;
  column.Resizable = false;
  // Rows start at -1, which fails ValueAbove(-1) and keeps IconIndex 0; a cell holding 0 passes
  // and takes this style's hovered icon.
  column.Styles = {{GridCriteria::ValueAbove(-1), TGridCellStyle{{}, {}, 1}}};
  return column;
}

// A QActionGroup is exclusive by default, so checking one item unchecks the others. The tag is the
// sort code the view model stores: 0 last update, 1 name, 2 data count, as SortColumn maps it.
QAction* SortItem(QMenu& AMenu, QActionGroup& AGroup, const char* AName, int ATag) {
  QAction* item = AMenu.addAction(QString());
  item->setObjectName(QLatin1String(AName));
  item->setCheckable(true);
  item->setData(ATag);
  AGroup.addAction(item);
  return item;
}

}  // namespace

TvUserListForm::TvUserListForm(QWidget* AParent)
    : Tv(AParent), ui(std::make_unique<Ui::TvUserListForm>()) {
  ui->setupUi(this);
  ui->Grid->SetFields(UserGridFields({{"Logbook", TGridFieldType::gfInteger},
                                      {"Export", TGridFieldType::gfInteger},
                                      {"Edit", TGridFieldType::gfInteger},
                                      {"Delete", TGridFieldType::gfInteger}}));
  UserGridDateText(ui->Grid->Provider(), QStringLiteral("LastUpdate"));
  ui->Grid->SetRowLineColor(QColor(0xD1, 0xD2, 0xD6));
  ui->Grid->SetSelectedColor(QColor(0xD6, 0xD6, 0xD6));
  GridColumnsAssign();
  // This gives FGridUtil a utility before the first showing; FormShow replaces it on every
  // showing.
  FGridUtil = std::make_shared<TSimpleGridUtil>(*ui->Grid);

  PopupMenuSortBy = new QMenu(this);
  PopupMenuSortBy->setObjectName(QStringLiteral("PopupMenuSortBy"));
  auto* group = new QActionGroup(PopupMenuSortBy);
  MenuItemLastUpdate = SortItem(*PopupMenuSortBy, *group, "MenuItemLastUpdate", 0);
  MenuItemName = SortItem(*PopupMenuSortBy, *group, "MenuItemName", 1);
  MenuItemDataCount = SortItem(*PopupMenuSortBy, *group, "MenuItemDataCount", 2);
  // Last update stays checked until PopupMenuUpdate in Load marks the stored choice.
  MenuItemLastUpdate->setChecked(true);
  connect(PopupMenuSortBy, &QMenu::triggered, this, &TvUserListForm::PopupMenuSortByClick);

  ui->ImageSortBy->setPixmap(QIcon(QStringLiteral(":/user/images/SortArrow.svg")).pixmap(16, 16));
  ui->ButtonUserInfo->setIcon(QIcon(QStringLiteral(":/user/images/UserInfo.svg")));
  // The lambda dereferences FGridUtil at each search, so it follows the replacements made in
  // FormShow.
  FSearch =
      new TUserGridSearch(*ui->EditSearch, [this]() -> IRealGridPlusUtil& { return *FGridUtil; });
  ui->PanelSortBy->installEventFilter(this);
  ui->Grid->installEventFilter(this);
  connect(ui->ButtonUserInfo, &QToolButton::toggled, this, &TvUserListForm::ButtonUserInfoClick);
  connect(ui->Grid, &TGrid::CellClicked, this, &TvUserListForm::GridCellClick);
  connect(ui->Grid, &TGrid::CellDblClicked, this, &TvUserListForm::GridCellDblClick);
  connect(ui->Grid, &TGrid::MouseMoved, this, &TvUserListForm::GridMouseMove);

  // The English texts before the translator starts: it keeps them as the keys' English.
  MenuItemLastUpdate->setText(QStringLiteral("Last Update"));
  MenuItemName->setText(QStringLiteral("Name"));
  MenuItemDataCount->setText(QStringLiteral("Data Count"));
  Translator().OnTranslate = [this] { TranslatorTranslate(); };
  Init();

  // FormCreate.
  if (ExistsForms(QStringLiteral("TvUserInfo")))
    PlaceOn(GetFormsFormName(QStringLiteral("TvUserInfo")), *ui->PanelUserInfo);
  // Placing this page reloads it with the grid emptied first.
  FOnPlaceOn = [this] { Load(true); };
  // View models open the picker and the user dialog through these static functions.
  GenericClassList().Get<TvmUserListSelectDlg>().OnDialogOpen = &TvUserListSelectDlg::Open;
  auto& editDlg = GenericClassList().Get<TvmUserEditDlg>();
  editDlg.OnCreateNewUser = &TvUserEdigDlg::CreateNewUser;
  editDlg.OnEditTargetGlucose = &TvUserEdigDlg::EditTargetGlucose;
}

TvUserListForm::~TvUserListForm() {
  // The lambdas capture this, so each callback is cleared before the form goes away.
  Getvm().OnPreferencesChanged = nullptr;
  GenericClassList().Get<TvmUserListSelectDlg>().OnDialogOpen = nullptr;
  auto& editDlg = GenericClassList().Get<TvmUserEditDlg>();
  editDlg.OnCreateNewUser = nullptr;
  editDlg.OnEditTargetGlucose = nullptr;
}

void TvUserListForm::GridColumnsAssign() {
  TGridColumn name("GridName", "Name", "Name", 200);
  TGridColumn count("GridGlucoseCnt", "GlucoseCnt", "Data Count", 160);
  count.Alignment = Qt::AlignRight | Qt::AlignVCenter;
  TGridColumn lastUpdate("GridLastUpdate", "LastUpdate", "Last Update", 160);
  lastUpdate.Alignment = Qt::AlignRight | Qt::AlignVCenter;
  // Icon columns come first, then Idx and ID at width 0, then name, count and last update.
  ui->Grid->SetColumns({IconColumn("GridLogbook", "Logbook"), IconColumn("GridExport", "Export"),
                        IconColumn("GridEdit", "Edit"), IconColumn("GridDelete", "Delete"),
                        TGridColumn("GridIdx", "Idx", "Idx", 0, false),
                        TGridColumn("GridID", "ID", "ID", 0, false), name, count, lastUpdate});
}

void TvUserListForm::TranslatorTranslate() {
  // Only the three text columns are translated, because the icon columns have empty headers.
  UserGridHeadersTranslate(*ui->Grid, Translator(),
                           {"GridName", "GridGlucoseCnt", "GridLastUpdate"});
  ui->Grid->SetEmptyText(Translator().Literal(QStringLiteral(
      "There is no data to display. Please sync between glucose devcie and this application")));
}

void TvUserListForm::showEvent(QShowEvent* AEvent) {
  Tv::showEvent(AEvent);
  FormShow();
}

void TvUserListForm::FormShow() {
  FGridUtil = std::make_shared<TSimpleGridUtil>(*ui->Grid);
  FGridUtil->IconFieldsAssign({IconFields[0], IconFields[1], IconFields[2], IconFields[3]});
  // A change of preferences reloads the rows in place, without emptying the grid first.
  Getvm().OnPreferencesChanged = [this] { Load(false); };
}

void TvUserListForm::Load(bool AReload) {
  // Hover is ignored while rows are being rewritten; the guard turns it back on.
  FMouseTracking = false;
  TvmUserListForm& vm = Getvm();
  TGridProvider& provider = ui->Grid->Provider();
  {
    // When the block is left, the guard ends the provider update, turns painting back on and
    // restores hover tracking.
    const auto closed = qScopeGuard([&] {
      provider.EndUpdate();
      ui->Grid->setUpdatesEnabled(true);
      FMouseTracking = true;
    });
    // The list is loaded before the row count is set, so Count() gives the fresh number.
    vm.LoadList();
    ui->Grid->setUpdatesEnabled(false);
    provider.BeginUpdate();
    if (AReload) {
      FGridUtil->ActveCellClear();
      // Dropping to 0 rows first makes every row new, even when the count is unchanged; without
      // AReload the rows are overwritten in place.
      provider.SetRowCount(0);
    }
    provider.SetRowCount(vm.Count());
    for (int i = 0; i < vm.Count(); ++i) ProviderCellAssign(i);
  }
  // The menu mark and the sort are applied once the grid is whole and painting is back on.
  PopupMenuUpdate();
  SortColumn();
}

void TvUserListForm::ProviderCellAssign(int AIdx) {
  UserRowAssign(*FGridUtil, Getvm(), AIdx);
  // Every icon starts with its plain picture, until the mouse moves over it.
  for (const QString& field : IconFields) FGridUtil->SetI(AIdx, field, -1);
}

void TvUserListForm::RowUpdate(int AIdx) {
  TGridProvider& provider = ui->Grid->Provider();
  provider.BeginUpdate();
  const auto closed = qScopeGuard([&] { provider.EndUpdate(); });
  // Rows are filled in list order, so list position AIdx is data row AIdx.
  ProviderCellAssign(AIdx);
}

void TvUserListForm::PopupMenuUpdate() {
  const int sortBy = Getvm().UserSortBy();
  for (QAction* item : {MenuItemLastUpdate, MenuItemName, MenuItemDataCount})
    if (item->data().toInt() == sortBy) item->setChecked(true);
}

void TvUserListForm::SortColumn() {
  const QAction* marked = nullptr;
  for (const QAction* item : {MenuItemLastUpdate, MenuItemName, MenuItemDataCount})
    if (!marked && item->isChecked()) marked = item;
  // The first checked item decides; with none checked the tag is 0, which sorts by last update.
  const int tag = marked ? marked->data().toInt() : 0;
  ui->Grid->SortByColumn(tag == 1   ? QStringLiteral("GridName")
                         : tag == 2 ? QStringLiteral("GridGlucoseCnt")
                                    : QStringLiteral("GridLastUpdate"));
}

void TvUserListForm::SortColumn(const QAction* ASender) {
  // This sorts by the item given, without reading the group's marks.
  ui->Grid->SortByColumn(ASender == MenuItemName        ? QStringLiteral("GridName")
                         : ASender == MenuItemDataCount ? QStringLiteral("GridGlucoseCnt")
                                                        : QStringLiteral("GridLastUpdate"));
}

void TvUserListForm::PopupMenuSortByClick(QAction* ASender) {
  ASender->setChecked(true);
  // The choice is stored in the view model, so the next Load sorts the same way.
  Getvm().SetUserSortBy(ASender->data().toInt());
  SortColumn(ASender);
}

void TvUserListForm::PanelSortByClick() {
  // The menu opens under the panel's lower left corner.
  PopupMenuSortBy->popup(ui->PanelSortBy->mapToGlobal(ui->PanelSortBy->rect().bottomLeft()));
}

void TvUserListForm::ButtonUserInfoClick() {
  ui->PanelUserInfo->setVisible(ui->ButtonUserInfo->isChecked());
  AssignGridWidth(QStringLiteral("GridName"));
}

void TvUserListForm::AssignGridWidth(const QString& ATarget) {
  // The sum starts at a fixed 21 px and adds the other visible columns; the target takes the rest,
  // but never less than 100. With a 700 px grid, four 24 px icons and two 160 px columns, the sum
  // is 437 and the name gets 263.
  int sum = 21;
  for (const TGridColumn& column : ui->Grid->Columns())
    if (column.Visible && column.Name != ATarget) sum += ui->Grid->ColumnWidth(column.Name);
  ui->Grid->SetColumnWidth(ATarget, std::max(100, ui->Grid->width() - sum));
}

int TvUserListForm::CurrentIdx() const {
  return UserIdxOf(*FGridUtil, ui->Grid->CurrentDataRow());
}

void TvUserListForm::GridCellClick(const TGridCell& ACell) {
  const int idx = UserIdxOf(*FGridUtil, ACell.DataRow);
  // A click outside any user row does nothing.
  if (idx < 0) return;
  TvmUserListForm& vm = Getvm();
  if (ACell.Field == QLatin1String("Logbook")) {
    vm.OpenUserLogbook(idx);
  } else if (ACell.Field == QLatin1String("Export")) {
    vm.UserSelectAndExport(idx);
  } else if (ACell.Field == QLatin1String("Edit")) {
    // The row is redrawn only when the edit ended with OK.
    if (vm.UserEdit(idx)) RowUpdate(idx);
  } else if (ACell.Field == QLatin1String("Delete")) {
    if (!AskYesNo(Translator().Literal(QStringLiteral("Are you sure you want to delete ?"))))
      return;
    vm.UserDelete(idx);
    // Deleting shifts the later list positions, so the whole grid reloads instead of a single row.
    Load(true);
  } else if (CurrentIdx() >= 0) {
    // A click in any other column chooses the user of the current row.
    vm.UserSelect(CurrentIdx());
  }
}

void TvUserListForm::GridCellDblClick() {
  if (CurrentIdx() >= 0) Getvm().OpenUserLogbook(CurrentIdx());
}

void TvUserListForm::GridMouseMove(int X, int Y) {
  // Hover is ignored while Load runs.
  if (FMouseTracking) FGridUtil->MouseOver(X, Y);
}

bool TvUserListForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The sort panel acts as a button on a left mouse release and opens the menu.
  if (AWatched == ui->PanelSortBy && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    PanelSortByClick();
    return true;
  }
  // Enter on a row chooses its user, as a click on its name does: the list works without a mouse.
  if (AWatched == ui->Grid && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && CurrentIdx() >= 0) {
      Getvm().UserSelect(CurrentIdx());
      return true;
    }
  }
  // The name column takes what the others leave whenever the grid's width changes: with the
  // page's size or with the information panel.
  if (AWatched == ui->Grid && AEvent->type() == QEvent::Resize)
    AssignGridWidth(QStringLiteral("GridName"));
  // Every event still reaches the base filter, including a resize after the name column has been
  // sized.
  return Tv::eventFilter(AWatched, AEvent);
}
