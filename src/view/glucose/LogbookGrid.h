#pragma once

#include <QTreeView>
#include <functional>

// The logbook's grid: a group's header row reads across the whole row. The tree view's own
// first-column span costs a persistent index per group and a look-up per row at every layout;
// here a header row is only drawn wide, so tens of thousands of rows lay out at the cost of their
// count.
class TLogbookGrid : public QTreeView {
  Q_OBJECT

 public:
  explicit TLogbookGrid(QWidget* AParent = nullptr) : QTreeView(AParent) {}

  // Whether a row is a group's header.
  std::function<bool(int ARow)> IsGroupRow;

 protected:
  void drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override;
};
