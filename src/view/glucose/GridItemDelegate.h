#pragma once

#include <QStyledItemDelegate>

// The cells of the logbook and the analysis table: the selection's colours, a rule under each
// cell, the decoration and the text, which is laid out once and elided only when it does not fit.
// The style's own item drawing lays each text out three or four times over, which made painting a
// screen of cells cost more than loading tens of thousands of rows.
class TGridItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // APadding: the space inside a cell on every side.
  explicit TGridItemDelegate(int APadding, QObject* AParent = nullptr)
      : QStyledItemDelegate(AParent), FPadding(APadding) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

 private:
  // The cell without its rule and padding.
  QRect Contents(const QRect& ACell) const {
    return ACell.adjusted(FPadding, FPadding, -FPadding, -FPadding - 1);
  }
  void DrawText(QPainter* APainter, const QStyleOptionViewItem& AOption, const QRect& ARect) const;

  int FPadding;
};
