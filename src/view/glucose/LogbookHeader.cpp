/*
 * A horizontal header that sorts on click, starts a column drag after a left press moves far
 * enough, accepts a dropped group to ungroup, and draws a filter mark at the right edge of filter
 * columns. The owner sets the hooks HasFilter, FilterOn, OnFilterOpen and OnUngroup, and each use
 * checks that the hook is set first. FPressed and FPressedSection carry a left press from
 * mousePressEvent to mouseMoveEvent; they are cleared when a drag starts or the button is
 * released.
 */
#include "view/glucose/LogbookHeader.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// The pixels reserved at a filter column's right edge. Hit-testing, painting and the width
// calculation all use this value.
constexpr int MarkWidth = 14;

}  // namespace

TLogbookHeader::TLogbookHeader(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent) {
  setSectionsClickable(true);
  setSortIndicatorShown(true);
  setAcceptDrops(true);
}

QRect TLogbookHeader::FilterMark(int ALogicalIndex) const {
  // In viewport coordinates: a section at 200 that is 85 wide has its mark from 271 to 284.
  const int left = sectionViewportPosition(ALogicalIndex) + sectionSize(ALogicalIndex) - MarkWidth;
  return QRect(left, 0, MarkWidth, height());
}

int TLogbookHeader::FilterSectionWidth(const QString& ACaption) const {
  // The caption's advance, plus the style's header margin on both sides, plus the mark's width.
  return fontMetrics().horizontalAdvance(ACaption) +
         2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + MarkWidth;
}

void TLogbookHeader::initStyleOptionForIndex(QStyleOptionHeader* AOption,
                                             int ALogicalIndex) const {
  QHeaderView::initStyleOptionForIndex(AOption, ALogicalIndex);
  // A filter column's caption is left-aligned, keeping it clear of the mark at its right.
  if (HasFilter && HasFilter(ALogicalIndex)) AOption->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void TLogbookHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const {
  // The section leaves the painter clipped to nothing: the mark is drawn in a state of its own.
  APainter->save();
  QHeaderView::paintSection(APainter, ARect, ALogicalIndex);
  APainter->restore();
  if (!HasFilter || !HasFilter(ALogicalIndex)) return;
  APainter->save();
  APainter->setClipRect(ARect);
  // A downward triangle 8 wide and 6 tall, starting 3 pixels into the mark area and centred
  // vertically.
  const QRect mark(ARect.right() - MarkWidth + 3, ARect.center().y() - 3, 8, 6);
  APainter->setRenderHint(QPainter::Antialiasing);
  APainter->setPen(Qt::NoPen);
  APainter->setBrush(FilterOn && FilterOn(ALogicalIndex) ? MarkOnColour : MarkColour);
  APainter->drawPolygon(
      QPolygon({mark.topLeft(), mark.topRight(), QPoint(mark.center().x(), mark.bottom())}));
  APainter->restore();
}

void TLogbookHeader::mousePressEvent(QMouseEvent* AEvent) {
  const int section = logicalIndexAt(AEvent->position().toPoint());
  // A left click inside the mark opens the menu and returns before the base handler, so it does
  // not also sort.
  if (AEvent->button() == Qt::LeftButton && section >= 0 && HasFilter && HasFilter(section) &&
      FilterMark(section).contains(AEvent->position().toPoint())) {
    if (OnFilterOpen) OnFilterOpen(section, AEvent->globalPosition().toPoint());
    return;
  }
  FPressed = AEvent->position().toPoint();
  // Only a left press on a section can start a column drag.
  FPressedSection = AEvent->button() == Qt::LeftButton ? section : -1;
  QHeaderView::mousePressEvent(AEvent);
}

void TLogbookHeader::mouseMoveEvent(QMouseEvent* AEvent) {
  // The drag starts once the pointer has moved the platform's drag distance. FPressedSection is
  // cleared first, so one press gives at most one drag.
  if (FPressedSection >= 0 && (AEvent->buttons() & Qt::LeftButton) &&
      (AEvent->position().toPoint() - FPressed).manhattanLength() >=
          QApplication::startDragDistance()) {
    const int section = FPressedSection;
    FPressedSection = -1;
    auto* mime = new QMimeData();
    // The logical column travels as decimal text, which the group panel reads back with toInt.
    mime->setData(QLatin1String(ColumnMime), QByteArray::number(section));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec blocks until the drop. Returning skips the base move handling for this event.
    drag->exec(Qt::MoveAction);
    return;
  }
  QHeaderView::mouseMoveEvent(AEvent);
}

void TLogbookHeader::mouseReleaseEvent(QMouseEvent* AEvent) {
  // A release without a drag forgets the press, so a later move cannot start a drag.
  FPressedSection = -1;
  QHeaderView::mouseReleaseEvent(AEvent);
}

void TLogbookHeader::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Only a dragged group is accepted here, so a column dragged across the header is refused.
  if (AEvent->mimeData()->hasFormat(QLatin1String(GroupMime))) AEvent->acceptProposedAction();
}

void TLogbookHeader::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (AEvent->mimeData()->hasFormat(QLatin1String(GroupMime))) AEvent->acceptProposedAction();
}

// The drop carries nothing needed here: any group dropped ungroups.
void TLogbookHeader::dropEvent(QDropEvent* AEvent) {
  if (!AEvent->mimeData()->hasFormat(QLatin1String(GroupMime))) return;
  AEvent->acceptProposedAction();
  if (OnUngroup) OnUngroup();
}
