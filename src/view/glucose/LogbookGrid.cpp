#include "view/glucose/LogbookGrid.h"

#include <QCursor>
#include <QHeaderView>

// A header row's first cell drawn over the row, in the state the tree view gives a cell that
// spans: selected with its row, focused when it is current, hovered with its row.
void TLogbookGrid::drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption,
                           const QModelIndex& AIndex) const {
  if (!IsGroupRow || !IsGroupRow(AIndex.row())) {
    QTreeView::drawRow(APainter, AOption, AIndex);
    return;
  }
  const QModelIndex cell = AIndex.siblingAtColumn(header()->logicalIndex(0));
  QStyleOptionViewItem option = AOption;
  option.showDecorationSelected = true;
  option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  const int left = columnViewportPosition(cell.column());
  const int last = header()->logicalIndex(header()->count() - 1);
  option.rect.setLeft(left);
  option.rect.setRight(columnViewportPosition(last) + header()->sectionSize(last) - 1);
  if (selectionModel()->isSelected(cell)) option.state |= QStyle::State_Selected;
  if (hasFocus() && currentIndex() == cell) option.state |= QStyle::State_HasFocus;
  const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
  option.state.setFlag(QStyle::State_MouseOver,
                       viewport()->underMouse() && indexAt(mouse).row() == AIndex.row());
  if (option.state & QStyle::State_Enabled)
    option.palette.setCurrentColorGroup(option.state & QStyle::State_Active ? QPalette::Active
                                                                            : QPalette::Inactive);
  itemDelegateForIndex(cell)->paint(APainter, option, cell);
}
