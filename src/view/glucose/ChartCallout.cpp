/*
 * Draws the chart's callout: a fixed-size text box and a dotted line from its centre to a shaded
 * circle at the anchor point. SetText and SetPlace announce a geometry change before storing their
 * values, so the scene repaints both the old and the new area.
 */
#include "view/glucose/ChartCallout.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr qreal AnchorRadius = 5;

}  // namespace

TChartCallout::TChartCallout(QGraphicsItem* AParent) : QGraphicsItem(AParent) {
  // A z value of 10 draws the callout above sibling items with lower values.
  setZValue(10);
}

void TChartCallout::SetText(const QString& AText) {
  prepareGeometryChange();
  FText = AText;
  update();
}

void TChartCallout::SetPlace(QPointF ABoxTopLeft, QPointF AAnchor) {
  prepareGeometryChange();
  FBoxTopLeft = ABoxTopLeft;
  FAnchor = AAnchor;
  update();
}

QRectF TChartCallout::boundingRect() const {
  const QRectF anchor(FAnchor - QPointF(AnchorRadius, AnchorRadius),
                      QSizeF(2 * AnchorRadius, 2 * AnchorRadius));
  // The box united with the anchor circle, grown by 3 on each side to take in the 2-pixel pens.
  // E.g. box at (0,0) and anchor at (300,50): the union runs from (0,0) to (305,55), and the
  // result from (-3,-3) to (308,58).
  return Box().united(anchor).adjusted(-3, -3, 3, 3);
}

void TChartCallout::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*) {
  APainter->setRenderHint(QPainter::Antialiasing);
  // The arrow: a dotted grey line from the box to the point, under the box.
  APainter->setPen(QPen(QColor(0x80, 0x80, 0x80), 2, Qt::DotLine));
  // The line is drawn first, so the box painted after it hides the half inside the box.
  APainter->drawLine(Box().center(), FAnchor);
  QRadialGradient gradient(FAnchor, AnchorRadius);
  gradient.setColorAt(0, QColor(0xF0, 0xF0, 0xF0, 138));
  gradient.setColorAt(1, QColor(0x80, 0x80, 0x80, 138));
  APainter->setPen(Qt::NoPen);
  APainter->setBrush(gradient);
  APainter->drawEllipse(FAnchor, AnchorRadius, AnchorRadius);

  APainter->setPen(QPen(QColor(0x25, 0x34, 0x41), 2));
  APainter->setBrush(QColor(0xFA, 0xFA, 0xFA));
  APainter->drawRect(Box());
  // The application's font as it is now, so the callout follows a change of language.
  QFont font;
  font.setPixelSize(13);
  APainter->setFont(font);
  APainter->setPen(QColor(0x25, 0x34, 0x41));
  // Text is inset 6 pixels left and right and 2 pixels top and bottom, and centred vertically.
  APainter->drawText(Box().adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignVCenter, FText);
}
