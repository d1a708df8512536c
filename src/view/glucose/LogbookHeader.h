#pragma once

#include <QColor>
#include <QHeaderView>
#include <functional>

// The logbook's header: a click sorts, a header dragged away can be dropped on the group panel,
// a group dropped back ungroups, and the columns with filters show a filter mark that opens them.
class TLogbookHeader : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr char ColumnMime[] = "application/x-tarvelkivra-logbook-column";
  static constexpr char GroupMime[] = "application/x-tarvelkivra-logbook-group";

  explicit TLogbookHeader(QWidget* AParent = nullptr);

  // The filter mark's colours: a column's filters off, and one of them on.
  static inline const QColor MarkColour{0x70, 0x70, 0x70};
  static inline const QColor MarkOnColour{0x1A, 0x6C, 0xD2};

  // Columns that have filters, and what opens them (at a global position).
  std::function<bool(int AColumn)> HasFilter;
  // Whether one of a column's filters is on.
  std::function<bool(int AColumn)> FilterOn;
  std::function<void(int AColumn, QPoint AGlobal)> OnFilterOpen;
  // A group dropped on the header.
  std::function<void()> OnUngroup;

  // The width a column with filters needs to show ACaption whole beside its mark.
  int FilterSectionWidth(const QString& ACaption) const;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
  // A column with filters has its caption at the left, clear of the mark at its right.
  void initStyleOptionForIndex(QStyleOptionHeader* AOption, int ALogicalIndex) const override;

 private:
  QRect FilterMark(int ALogicalIndex) const;

  QPoint FPressed;
  int FPressedSection = -1;
};
