/*
 * Builds the logbook view: a grid of readings backed by TLogbookItemModel, with a header that
 * sorts, opens filter menus and drags columns onto a group panel. The constructor wires the grid,
 * header and model together. It then hooks view-model callbacks that reload rows, restyle value
 * cells or select a reading picked elsewhere. The destructor clears those callbacks so the view
 * model stops calling into a destroyed view. Translate fills FCaptions, which feeds both the
 * model's header and the group button. eventFilter handles drag and drop between the header and
 * the group panel using the header's two MIME formats.
 */
#include "view/glucose/GlucoseLogbook.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Object.h"
#include "model/Params.h"
#include "ui_GlucoseLogbook.h"
#include "view/framework/ColumnResize.h"
#include "view/glucose/GridItemDelegate.h"
#include "view/glucose/LogbookGrid.h"
#include "view/glucose/LogbookHeader.h"

namespace {

using TCol = TLogbookItemModel::TColumn;
using TFilter = TLogbookItemModel::TFilter;

// Widths in pixels, one per column in TCol order. The constructor's loop reads ColumnCount
// entries, so this table must never be shorter than that count.
const int ColumnWidths[] = {90, 90, 85, 63, 2};

}  // namespace

TvGlucoseLogbook::TvGlucoseLogbook(QWidget* AParent)
    : Tv(AParent),
      FUi(std::make_unique<Ui::TvGlucoseLogbook>()),
      FModel(Getvm()),
      FHeader(new TLogbookHeader()) {
  // setupUi must come first, because it creates Grid, PanelGroup and the buttons and labels used
  // below.
  FUi->setupUi(this);
  TLogbookGrid& grid = *FUi->Grid;
  // The tree view takes ownership of the header, which is why FHeader was created without a
  // parent.
  grid.setHeader(FHeader);
  ColumnResizesFollowAtOnce(grid, *FHeader);
  grid.setModel(&FModel);
  // The delegate gets a padding of 2 on each side and is parented to the grid, so it is freed with
  // the grid.
  grid.setItemDelegate(new TGridItemDelegate(2, &grid));
  // The model still serves the index column, but the grid hides it.
  grid.setColumnHidden(TCol::GridIndex, true);
  for (int col = 0; col < TCol::ColumnCount; ++col) grid.setColumnWidth(col, ColumnWidths[col]);
  FHeader->setSectionsMovable(false);
  FHeader->setStretchLastSection(false);
  // The glucose column absorbs any spare width, so the last section must not stretch as well.
  FHeader->setSectionResizeMode(TCol::GridGlucose, QHeaderView::Stretch);
  grid.setRootIsDecorated(false);
  grid.setIndentation(0);
  // Index -1 means no column shows a sort arrow at first.
  FHeader->setSortIndicator(-1, Qt::AscendingOrder);
  // Only the event and glucose columns get a filter mark. The header reads this hook while
  // painting and on each click.
  FHeader->HasFilter = [](int AColumn) {
    return AColumn == TCol::GridEvent || AColumn == TCol::GridGlucose;
  };
  // The mark turns to its on colour when any filter of its column is active: hypo or hyper for
  // glucose, one of the three meal filters for the event column.
  FHeader->FilterOn = [this](int AColumn) {
    if (AColumn == TCol::GridGlucose)
      return FModel.FilterActive(TFilter::fiHypo) || FModel.FilterActive(TFilter::fiHyper);
    return AColumn == TCol::GridEvent &&
           (FModel.FilterActive(TFilter::fiPreMeal) || FModel.FilterActive(TFilter::fiPostMeal) ||
            FModel.FilterActive(TFilter::fiCs));
  };
  // A click on a mark opens that column's menu. A group button dropped back on the header
  // ungroups.
  FHeader->OnFilterOpen = [this](int AColumn, QPoint AGlobal) { FilterMenuOpen(AColumn, AGlobal); };
  FHeader->OnUngroup = [this] { GroupBy(-1); };
  // These filters route drops on the panel and drags from the group button to eventFilter below.
  FUi->PanelGroup->installEventFilter(this);
  FUi->ButtonGroupColumn->installEventFilter(this);
  connect(&grid, &QTreeView::clicked, this, [this] { GridClick(); });
  // A group's header reads across the row: in the first column alone it was cut.
  FUi->Grid->IsGroupRow = [this](int ARow) { return FModel.ReadingOf(FModel.index(ARow, 0)) < 0; };
  Translator().OnTranslate = [this] { Translate(); };
  Init();

  TvmGlucoseLogbook& vm = Getvm();
  // A newly assigned value reloads every row and forgets folds. A unit change keeps the rows and
  // only rewrites their cells.
  vm.OnValueAssigned = [this] { Load(true); };
  vm.OnGlucoseUnitChanged = [this] { Load(false); };
  // Any std::exception from restyling is logged, so it never leaves the view model's callback.
  vm.OnUserUpdated = [this] {
    try {
      GridStyleFilterAssign();
    } catch (const std::exception& E) {
      DebugLog(QStringLiteral("%s: %s"), {ClassNameOf(typeid(E)), QString::fromUtf8(E.what())});
    }
  };
  // A change of the target range restyles the value cells in the same way as a user update.
  vm.OnPereferencesTargetGlucoseChagned = vm.OnUserUpdated;
  vm.OnFindIdx = [this](int AIdx) { OnFindIdx(AIdx); };
  // Shows either the prompt or the group button, matching the model's current grouping.
  GroupPanelUpdate();
}

// Clears each hook set in the constructor, so the view model holds no lambda capturing a destroyed
// this.
TvGlucoseLogbook::~TvGlucoseLogbook() {
  TvmGlucoseLogbook& vm = Getvm();
  vm.OnValueAssigned = nullptr;
  vm.OnGlucoseUnitChanged = nullptr;
  vm.OnUserUpdated = nullptr;
  vm.OnPereferencesTargetGlucoseChagned = nullptr;
  vm.OnFindIdx = nullptr;
}

// Captions are rebuilt in TCol order. The index column's caption stays untranslated.
void TvGlucoseLogbook::Translate() {
  const TFormTranslator& translator = Translator();
  FCaptions.clear();
  for (const char* caption : {"Date", "Time", "Event", "Glucose"})
    FCaptions << translator.Literal(QLatin1String(caption));
  FCaptions << QStringLiteral("Idx");
  // The event column is as wide as designed, or wider where its caption and mark need it; the
  // value column takes the rest.
  FUi->Grid->setColumnWidth(
      TCol::GridEvent,
      std::max(ColumnWidths[TCol::GridEvent], FHeader->FilterSectionWidth(FCaptions[TCol::GridEvent])));
  FModel.SetCaptions(FCaptions);
  // SetCaptions emits nothing here, so the view announces every column's header as changed for the
  // header to repaint.
  emit FModel.headerDataChanged(Qt::Horizontal, 0, TCol::ColumnCount - 1);
  // The group button shows a caption, so it is refreshed in the new language.
  GroupPanelUpdate();
}

void TvGlucoseLogbook::Load(bool AReload) {
  // The patterns follow the limits and the unit: taken with the rows, they cost no second pass
  // over tens of thousands of them.
  FModel.PatternsAssign(Getvm().GetHypoRegExp(), Getvm().GetHyperRegExp());
  // A reload resets the model. Otherwise CellsChanged rebuilds through a relayout, keeping
  // selection and folds.
  if (AReload)
    FModel.Load();
  else
    FModel.CellsChanged();
  GroupPanelUpdate();
  // With no readings at all, the empty label takes the grid's place.
  const bool readings = Getvm().GetCount() > 0;
  FUi->LabelEmpty->setVisible(!readings);
  FUi->Grid->setVisible(readings);
}

// The patterns and the filter names follow the unit, the language and the limits.
void TvGlucoseLogbook::GridStyleFilterAssign() {
  // SetPatterns rebuilds rows only when a value filter is on; otherwise it just reports the cells
  // as changed.
  FModel.SetPatterns(Getvm().GetHypoRegExp(), Getvm().GetHyperRegExp());
  // The viewport is also repainted directly, so the new colours show at once.
  FUi->Grid->viewport()->update();
}

// The order must match TFilter, because FilterMenuOpen indexes this list with a TFilter value.
QStringList TvGlucoseLogbook::FilterNames() const {
  const TvmGlucoseLogbook& vm = Getvm();
  return {Format(vm.GetHypoFilterFmt(), {vm.GetHypoStr()}),
          Format(vm.GetHyperFilterFmt(), {vm.GetHyperStr()}), vm.GetEventPreMealStr(),
          vm.GetEventPostMealStr(), vm.GetEventCsStr()};
}

void TvGlucoseLogbook::FilterMenuOpen(int AColumn, QPoint AGlobal) {
  // The menu lives on the stack: exec blocks until it closes, and each toggle applies its filter
  // at once.
  QMenu menu(this);
  const QStringList names = FilterNames();
  const auto add = [&](TFilter AFilter) {
    QAction* action = menu.addAction(names[AFilter]);
    action->setCheckable(true);
    action->setChecked(FModel.FilterActive(AFilter));
    connect(action, &QAction::toggled, this,
            [this, AFilter](bool AOn) {
              FModel.SetFilter(AFilter, AOn);
              // The header is repainted so the filter mark shows its on or off colour.
              FHeader->viewport()->update();
            });
  };
  // Glucose offers the two value filters; any other filter column gets the three event filters.
  if (AColumn == TCol::GridGlucose) {
    add(TFilter::fiHypo);
    add(TFilter::fiHyper);
  } else {
    add(TFilter::fiPreMeal);
    add(TFilter::fiPostMeal);
    add(TFilter::fiCs);
  }
  menu.exec(AGlobal);
}

void TvGlucoseLogbook::GroupBy(int AColumn) {
  // SetGroupColumn ignores the current column and otherwise rebuilds with folds cleared.
  FModel.SetGroupColumn(AColumn);
  GroupPanelUpdate();
}

void TvGlucoseLogbook::GroupPanelUpdate() {
  const int column = FModel.GroupColumn();
  FUi->ButtonGroupColumn->setVisible(column >= 0);
  // value(-1) yields an empty string, and the button is hidden in that case anyway.
  FUi->ButtonGroupColumn->setText(FCaptions.value(column));
  FUi->LabelGroupPrompt->setVisible(column < 0);
}

bool TvGlucoseLogbook::OnFindIdx(int AIdx) {
  // IndexOfReading may unfold the reading's group so that it has a row.
  const QModelIndex row = FModel.IndexOfReading(AIdx);
  // A reading the filters hide has no row.
  if (!row.isValid()) return false;
  QTreeView& grid = *FUi->Grid;
  // The current column is kept so the selection does not jump sideways. With no current cell, the
  // date column is used.
  const int column = grid.currentIndex().isValid() ? grid.currentIndex().column() : TCol::GridDate;
  const QModelIndex cell = row.siblingAtColumn(column);
  grid.setCurrentIndex(cell);
  grid.selectionModel()->select(cell,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid.scrollTo(cell);
  return true;
}

void TvGlucoseLogbook::GridClick() {
  const QModelIndex current = FUi->Grid->currentIndex();
  // A group's header folds or unfolds its readings.
  if (current.isValid() && FModel.GroupToggle(current.row())) return;
  // A click that left nothing selected tells the chart nothing.
  if (!FUi->Grid->selectionModel()->hasSelection()) return;
  // The reading behind the current row, not the clicked cell, is sent to the chart.
  Getvm().FindInChart(FModel.ReadingOf(current));
}

bool TvGlucoseLogbook::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FUi->PanelGroup) {
    if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
      auto* drag = static_cast<QDragMoveEvent*>(AEvent);
      if (drag->mimeData()->hasFormat(QLatin1String(TLogbookHeader::ColumnMime)))
        drag->acceptProposedAction();
      // The event is consumed even when it is not accepted, so the panel refuses any drag without
      // a column.
      return true;
    }
    if (AEvent->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(AEvent);
      const QByteArray column = drop->mimeData()->data(QLatin1String(TLogbookHeader::ColumnMime));
      // A drop carrying no column data is swallowed without grouping.
      if (column.isEmpty()) return true;
      drop->acceptProposedAction();
      // The header wrote the column as decimal text, so "2" groups by column 2.
      GroupBy(column.toInt());
      return true;
    }
  }
  // Dragging the group button with the left button carries the grouped column as GroupMime, which
  // the header accepts and answers by ungrouping.
  if (AWatched == FUi->ButtonGroupColumn && AEvent->type() == QEvent::MouseMove &&
      (static_cast<QMouseEvent*>(AEvent)->buttons() & Qt::LeftButton)) {
    auto* mime = new QMimeData();
    mime->setData(QLatin1String(TLogbookHeader::GroupMime),
                  QByteArray::number(FModel.GroupColumn()));
    auto* drag = new QDrag(FUi->ButtonGroupColumn);
    drag->setMimeData(mime);
    // exec blocks until the drop ends. The drag is parented to the button, so it is freed with it.
    drag->exec(Qt::MoveAction);
    return true;
  }
  // Events not handled above go to the base class.
  return QWidget::eventFilter(AWatched, AEvent);
}
