/*
 * The user picker is a modal dialog that lists the users of TvmUserListSelectDlg with their birth
 * dates and is filled once, in its constructor. OK is enabled only while the grid has a current
 * item. A double click, Enter on the grid or OK hands the row's list position to the view model
 * and accepts the dialog. Open builds a new dialog over the active window on each call.
 */
#include "view/user/UserListSelectDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "ui_UserListSelectDlg.h"
#include "view/user/UserGrid.h"

TvUserListSelectDlg::TvUserListSelectDlg(QWidget* AParent)
    : Tv(AParent), ui(std::make_unique<Ui::TvUserListSelectDlg>()) {
  ui->setupUi(this);
  TGrid& grid = *ui->Grid;
  // Birthdate is added after the shared fields.
  grid.SetFields(UserGridFields({{"Birthdate", TGridFieldType::gfDateTime}}));
  UserGridDateText(grid.Provider(), QStringLiteral("LastUpdate"));
  UserGridDateText(grid.Provider(), QStringLiteral("Birthdate"));
  grid.header()->setMinimumHeight(40);
  TGridColumn count("GridGlucoseCnt", "GlucoseCnt", "Data Count", 80);
  count.Alignment = Qt::AlignRight | Qt::AlignVCenter;
  TGridColumn lastUpdate("GridLastUpdate", "LastUpdate", "Last Update", 130);
  lastUpdate.Alignment = Qt::AlignRight | Qt::AlignVCenter;
  grid.SetColumns({TGridColumn("GridIdx", "Idx", "Idx", 0, false),
                   TGridColumn("GridID", "ID", "ID", 0, false),
                   TGridColumn("GridName", "Name", "Name", 120),
                   TGridColumn("GridBirthdate", "Birthdate", "Birthdate", 90), count, lastUpdate});
  // The name section stretches, taking the width the fixed columns leave as the dialog resizes.
  grid.header()->setSectionResizeMode(grid.Provider().FieldIndex(QStringLiteral("Name")),
                                      QHeaderView::Stretch);
  FGridUtil = std::make_shared<TSimpleGridUtil>(grid);
  // The search object is owned by the edit, so no member keeps it.
  new TUserGridSearch(*ui->EditSearch, [this]() -> IRealGridPlusUtil& { return *FGridUtil; });
  grid.installEventFilter(this);
  connect(&grid, &TGrid::CurrentItemChanged, this, &TvUserListSelectDlg::GridSelectionChange);
  // A double click goes through ButtonOkPress, so it does nothing while OK is disabled.
  connect(&grid, &TGrid::CellDblClicked, this, &TvUserListSelectDlg::ButtonOkPress);
  connect(ui->ButtonOk, &QPushButton::clicked, this, &TvUserListSelectDlg::ButtonOkClick);
  connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  Translator().OnTranslate = [this] { TranslatorTranslate(); };
  Init();

  // FormCreate: the view model has just loaded its list.
  const TvmUserListSelectDlg& vm = Getvm();
  TGridProvider& provider = grid.Provider();
  provider.BeginUpdate();
  // The rows are emptied, then one row is made per user in list order, so data row i holds user i.
  provider.SetRowCount(0);
  provider.SetRowCount(vm.Count());
  for (int i = 0; i < vm.Count(); ++i) ProviderCellAssign(i);
  provider.EndUpdate();
}

TvUserListSelectDlg::~TvUserListSelectDlg() = default;

bool TvUserListSelectDlg::Open() {
  // The dialog lives on the stack and is destroyed when exec returns.
  TvUserListSelectDlg dialog(QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

void TvUserListSelectDlg::TranslatorTranslate() {
  TGrid& grid = *ui->Grid;
  UserGridHeadersTranslate(grid, Translator(),
                           {"GridName", "GridBirthdate", "GridGlucoseCnt", "GridLastUpdate"});
  grid.SetEmptyText(Translator().Literal(QStringLiteral("There is no data to display.")));
  // The name takes what the others leave; the dialog grows rather than cut a column.
  int others = 0;
  for (const char* name : {"GridBirthdate", "GridGlucoseCnt", "GridLastUpdate"})
    others += grid.ColumnWidth(QLatin1String(name));
  // With the starting widths, others is 90 + 80 + 130 = 300. The name gets 100 more, plus the
  // frame on both sides and the vertical scroll bar's width.
  grid.setMinimumWidth(others + 100 + 2 * grid.frameWidth() +
                       grid.verticalScrollBar()->sizeHint().width());
}

void TvUserListSelectDlg::ProviderCellAssign(int AIdx) {
  const TvmUserListSelectDlg& vm = Getvm();
  UserRowAssign(*FGridUtil, vm, AIdx);
  FGridUtil->SetD(AIdx, QStringLiteral("Birthdate"), vm.Birthdate(AIdx));
}

void TvUserListSelectDlg::GridSelectionChange() {
  ui->ButtonOk->setEnabled(ui->Grid->CurrentItem() >= 0);
}

void TvUserListSelectDlg::ButtonOkPress() {
  // click() emits clicked, so ButtonOkClick runs; a disabled OK leaves the dialog open.
  if (ui->ButtonOk->isEnabled()) ui->ButtonOk->click();
}

void TvUserListSelectDlg::ButtonOkClick() {
  Getvm().UserSelect(UserIdxOf(*FGridUtil, ui->Grid->CurrentDataRow()));
  // accept ends exec with Accepted, which Open returns as true.
  accept();
}

bool TvUserListSelectDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == ui->Grid && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ButtonOkPress();
      // Enter on the grid is consumed, so it does no more than OK would.
      return true;
    }
  }
  return Tv::eventFilter(AWatched, AEvent);
}
