#include "view/report/ReportPie.h"

#include <QPainter>
#include <numeric>

namespace {

constexpr int Margin = 4;
// Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock.
constexpr int FullCircle = 360 * 16;
constexpr int TwelveOClock = 90 * 16;

}  // namespace

const std::array<QColor, 3>& ReportPieColors() {
  static const std::array<QColor, 3> colors{QColor(26, 108, 210), QColor(250, 85, 53),
                                            QColor(227, 227, 227)};
  return colors;
}

QImage ReportPieImage(const std::array<int, 3>& ACounts, QSize ASize) {
  QImage image(ASize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  const int total = std::accumulate(ACounts.begin(), ACounts.end(), 0);
  if (total < 1) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const int diameter = std::max(1, std::min(image.width(), image.height()) - 2 * Margin);
  const QRectF circle((image.width() - diameter) / 2.0, (image.height() - diameter) / 2.0, diameter,
                      diameter);
  painter.setPen(QPen(QColor(192, 192, 192), 1));
  int start = TwelveOClock;
  int done = 0;
  for (std::size_t i = 0; i < ACounts.size(); ++i) {
    if (ACounts[i] < 1) continue;
    done += ACounts[i];
    // Each end is rounded from the running sum, so the slices close the circle exactly.
    const int end = TwelveOClock - static_cast<int>(static_cast<qint64>(FullCircle) * done / total);
    painter.setBrush(ReportPieColors()[i]);
    if (ACounts[i] == total)
      painter.drawEllipse(circle);
    else
      painter.drawPie(circle, start, end - start);
    start = end;
  }
  return image;
}
