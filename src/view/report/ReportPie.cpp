/*
 * Draws the report's three-slice pie of reading counts, either as a raster image on white or as a
 * vector QPicture with no background. Both public functions clamp the size to at least one pixel
 * and hand their painter to the same DrawPie, so the two forms match slice for slice. The slice
 * colours come from one static table that the report's legend squares also use.
 */
#include "view/report/ReportPie.h"

#include <QPainter>
#include <numeric>

namespace {

constexpr int Margin = 4;
// Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock.
constexpr int FullCircle = 360 * 16;
constexpr int TwelveOClock = 90 * 16;

void DrawPie(QPainter& APainter, const std::array<int, 3>& ACounts, QSize ASize) {
  const int total = std::accumulate(ACounts.begin(), ACounts.end(), 0);
  // No counts, or all zero, leave the target untouched: white for the image, empty for the
  // drawing.
  if (total < 1) return;
  APainter.setRenderHint(QPainter::Antialiasing);
  // The circle fits the shorter side less a margin on each side and is centred: 160 x 130 gives a
  // diameter of 122 at (19, 4).
  const int diameter = std::max(1, std::min(ASize.width(), ASize.height()) - 2 * Margin);
  const QRectF circle((ASize.width() - diameter) / 2.0, (ASize.height() - diameter) / 2.0, diameter,
                      diameter);
  APainter.setPen(QPen(QColor(192, 192, 192), 1));
  int start = TwelveOClock;
  int done = 0;
  for (std::size_t i = 0; i < ACounts.size(); ++i) {
    if (ACounts[i] < 1) continue;
    // Counts {1, 1, 2}, total 4: ends fall at 0, -1440 and -4320, giving spans of -1440, -1440 and
    // -2880; negative spans run clockwise. Zero counts are skipped and draw nothing.
    done += ACounts[i];
    // Each end is rounded from the running sum, so the slices close the circle exactly.
    const int end = TwelveOClock - static_cast<int>(static_cast<qint64>(FullCircle) * done / total);
    APainter.setBrush(ReportPieColors()[i]);
    // A slice holding every reading is drawn as a whole ellipse, with no slice edges running from
    // the centre.
    if (ACounts[i] == total)
      APainter.drawEllipse(circle);
    else
      APainter.drawPie(circle, start, end - start);
    start = end;
  }
}

}  // namespace

const std::array<QColor, 3>& ReportPieColors() {
  static const std::array<QColor, 3> colors{QColor(26, 108, 210), QColor(250, 85, 53),
                                            QColor(227, 227, 227)};
  return colors;
}

QImage ReportPieImage(const std::array<int, 3>& ACounts, QSize ASize) {
  // Size is at least 1 x 1 so the image is never null, and the white fill covers the uninitialised
  // RGB32 pixels.
  QImage image(ASize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawPie(painter, ACounts, image.size());
  return image;
}

QPicture ReportPieDrawing(const std::array<int, 3>& ACounts, QSize ASize) {
  const QSize size = ASize.expandedTo(QSize(1, 1));
  QPicture drawing;
  {
    // The inner scope ends the painting before the bounding rectangle is set, so the full size,
    // not only the drawn circle, becomes the box.
    QPainter painter(&drawing);
    DrawPie(painter, ACounts, size);
  }
  drawing.setBoundingRect(QRect(QPoint(0, 0), size));
  return drawing;
}
