#pragma once

#include <QTableView>

// The analysis grid: its first rows (the meal slots and the total) stay at the top while the rows
// below them scroll. A second view over the same model and selection lies over the top of the
// viewport and shows those rows; the rows of the grid itself scroll on beneath it.
class TAnalyserGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TAnalyserGrid(QWidget* AParent = nullptr);

  // How many of the first rows stay in view.
  void SetFixedRows(int ACount);
  int FixedRows() const { return FFixedRows; }
  // The view of the fixed rows, for a delegate of its own and for a look at what it shows.
  QTableView& FixedView() const { return *FFixed; }

  void setModel(QAbstractItemModel* AModel) override;
  void scrollTo(const QModelIndex& AIndex, ScrollHint AHint = EnsureVisible) override;

 protected:
  void updateGeometries() override;
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // Height of the fixed rows as the grid lays them out.
  int FixedHeight() const;
  void FixedViewPlace();
  void FixedRowsShow();
  void ColumnResized(int ASection, int AOldSize, int ASize);
  void RowResized(int ASection, int AOldSize, int ASize);

  QTableView* FFixed;
  int FFixedRows = 0;
};
