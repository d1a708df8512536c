#include "view/glucose/AnalyserGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

TAnalyserGrid::TAnalyserGrid(QWidget* AParent) : QTableView(AParent), FFixed(new QTableView(this)) {
  FFixed->setFrameShape(QFrame::NoFrame);
  FFixed->horizontalHeader()->hide();
  FFixed->verticalHeader()->hide();
  FFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keys stay with the grid, which scrolls; the fixed rows take clicks only.
  FFixed->setFocusPolicy(Qt::NoFocus);
  FFixed->viewport()->installEventFilter(this);
  setVerticalScrollMode(ScrollPerPixel);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, FFixed->horizontalScrollBar(),
          &QScrollBar::setValue);
  FFixed->hide();
}

void TAnalyserGrid::SetFixedRows(int ACount) {
  FFixedRows = ACount;
  FixedRowsShow();
  updateGeometries();
}

void TAnalyserGrid::setModel(QAbstractItemModel* AModel) {
  QTableView::setModel(AModel);
  FFixed->setModel(AModel);
  FFixed->setSelectionModel(selectionModel());
  FFixed->setEditTriggers(editTriggers());
  FFixed->setSelectionBehavior(selectionBehavior());
  FFixed->setSelectionMode(selectionMode());
  FFixed->setShowGrid(showGrid());
  // The headers as they are now: a header set after construction replaces the first one.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TAnalyserGrid::ColumnResized,
          Qt::UniqueConnection);
  connect(verticalHeader(), &QHeaderView::sectionResized, this, &TAnalyserGrid::RowResized,
          Qt::UniqueConnection);
  if (!AModel) return;
  // A reset shows every row again.
  connect(AModel, &QAbstractItemModel::modelReset, this, &TAnalyserGrid::FixedRowsShow,
          Qt::UniqueConnection);
  connect(AModel, &QAbstractItemModel::rowsInserted, this, &TAnalyserGrid::FixedRowsShow,
          Qt::UniqueConnection);
}

// Only the fixed rows: the view over them has nothing to scroll.
void TAnalyserGrid::FixedRowsShow() {
  if (!model()) return;
  FFixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  for (int row = 0; row < model()->rowCount(); ++row) FFixed->setRowHidden(row, row >= FFixedRows);
  for (int col = 0; col < model()->columnCount(); ++col)
    FFixed->setColumnWidth(col, columnWidth(col));
  FixedViewPlace();
}

void TAnalyserGrid::ColumnResized(int ASection, int, int ASize) {
  FFixed->setColumnWidth(ASection, ASize);
}

void TAnalyserGrid::RowResized(int ASection, int, int ASize) {
  FFixed->setRowHeight(ASection, ASize);
  FixedViewPlace();
}

int TAnalyserGrid::FixedHeight() const {
  if (!model()) return 0;
  int height = 0;
  for (int row = 0; row < std::min(FFixedRows, model()->rowCount()); ++row)
    height += rowHeight(row);
  return height;
}

void TAnalyserGrid::FixedViewPlace() {
  const int height = FixedHeight();
  const QRect port = viewport()->geometry();
  FFixed->setGeometry(port.left(), port.top(), port.width(), std::min(height, port.height()));
  FFixed->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  FFixed->setVisible(height > 0);
  FFixed->raise();
}

void TAnalyserGrid::updateGeometries() {
  QTableView::updateGeometries();
  FixedViewPlace();
}

// What lies under the fixed rows' view is never seen: the grid draws only the rest.
void TAnalyserGrid::paintEvent(QPaintEvent* AEvent) {
  if (!FFixed->isVisible()) return QTableView::paintEvent(AEvent);
  const QRegion seen = AEvent->region() - QRect(QPoint(0, 0), FFixed->size());
  if (seen.isEmpty()) return;
  QPaintEvent rest(seen);
  QTableView::paintEvent(&rest);
}

// A row below the fixed ones is scrolled to just under them, not under them.
void TAnalyserGrid::scrollTo(const QModelIndex& AIndex, ScrollHint AHint) {
  if (!AIndex.isValid() || AIndex.row() < FFixedRows) return;
  QTableView::scrollTo(AIndex, AHint);
  const int hidden = FixedHeight() - visualRect(AIndex).top();
  if (hidden > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - hidden);
}

// The wheel over the fixed rows scrolls the grid.
bool TAnalyserGrid::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FFixed->viewport() && AEvent->type() == QEvent::Wheel) {
    QCoreApplication::sendEvent(viewport(), AEvent);
    return true;
  }
  return QTableView::eventFilter(AWatched, AEvent);
}
