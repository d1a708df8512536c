#pragma once

#include <QGraphicsItem>
#include <QRectF>
#include <QString>

// The text box of the chart's callout with the arrow to the reading it points at: the box stands
// at a fixed place of the chart, the arrow ends in a small circle on the point.
class TChartCallout : public QGraphicsItem {
 public:
  explicit TChartCallout(QGraphicsItem* AParent = nullptr);

  void SetText(const QString& AText);
  // The box's top-left corner and the point, in the parent's coordinates.
  void SetPlace(QPointF ABoxTopLeft, QPointF AAnchor);
  const QString& Text() const { return FText; }

  QRectF boundingRect() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption,
             QWidget* AWidget) override;

  static constexpr qreal BoxWidth = 190;
  static constexpr qreal BoxHeight = 40;

 private:
  QRectF Box() const { return QRectF(FBoxTopLeft, QSizeF(BoxWidth, BoxHeight)); }

  QString FText;
  QPointF FBoxTopLeft;
  QPointF FAnchor;
};
