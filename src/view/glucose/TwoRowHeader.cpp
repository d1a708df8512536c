/*
 * Doubles the header's height and, for one run of columns, splits it in two: sizeHint asks for two
 * rows, paintSection draws a grouped column's own caption in the lower half only, and paintEvent
 * then lays the shared caption band across the upper half of the whole run. The band is painted
 * after the base class has drawn every section, so it covers their upper halves. SetGroup only
 * stores the range and repaints; the next paint picks it up.
 */
#include "view/glucose/TwoRowHeader.h"

#include <QPainter>

TTwoRowHeader::TTwoRowHeader(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent) {}

void TTwoRowHeader::SetGroup(int AFirst, int ALast, const QString& ACaption) {
  FFirst = AFirst;
  FLast = ALast;
  FCaption = ACaption;
  viewport()->update();
}

// One row is the font's height plus a fixed margin, so both rows grow with the font.
int TTwoRowHeader::RowHeight() const {
  return fontMetrics().height() + 8;
}

QSize TTwoRowHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(2 * RowHeight());
  return size;
}

void TTwoRowHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const {
  // A grouped column keeps only its lower half; for a 40-pixel section it starts 20 pixels down.
  // Any other column keeps the whole rect, so its caption is centred across both rows.
  const QRect lower = InGroup(ALogicalIndex) ? ARect.adjusted(0, ARect.height() / 2, 0, 0) : ARect;
  APainter->save();
  APainter->fillRect(ARect, QColor(0xF4, 0xF5, 0xF7));
  APainter->setPen(QColor(0xDD, 0xDD, 0xDD));
  // The divider runs only beside the lower half of a grouped column, so the band above reads as
  // one cell.
  APainter->drawLine(lower.topRight(), lower.bottomRight());
  APainter->drawLine(ARect.bottomLeft(), ARect.bottomRight());
  QFont font = APainter->font();
  font.setBold(true);
  APainter->setFont(font);
  APainter->setPen(QColor(0x25, 0x34, 0x41));
  APainter->drawText(
      lower, Qt::AlignCenter,
      model() ? model()->headerData(ALogicalIndex, orientation()).toString() : QString());
  APainter->restore();
}

void TTwoRowHeader::paintEvent(QPaintEvent* AEvent) {
  QHeaderView::paintEvent(AEvent);
  // Nothing is drawn with the default range of -1, with a last column past the header's count, or
  // with an empty caption.
  if (FFirst < 0 || FLast >= count() || FCaption.isEmpty()) return;
  const int left = sectionViewportPosition(FFirst);
  const int right = sectionViewportPosition(FLast) + sectionSize(FLast);
  // Spans from the left edge of the first column to the right edge of the last, in viewport
  // coordinates. It is half the height, which matches the split in paintSection.
  const QRect band(left, 0, right - left, height() / 2);
  QPainter painter(viewport());
  painter.fillRect(band, QColor(0xF4, 0xF5, 0xF7));
  painter.setPen(QColor(0xDD, 0xDD, 0xDD));
  painter.drawLine(band.bottomLeft(), band.bottomRight());
  painter.drawLine(band.topRight(), band.bottomRight());
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0x25, 0x34, 0x41));
  painter.drawText(band, Qt::AlignCenter, FCaption);
}
