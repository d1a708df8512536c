/*
 * Resolves a one-page report template into a prepared page and draws that page on any painter.
 * Prepare copies each template object, lets OnBeforePrint change the copy, expands bracketed names
 * through OnGetValue in texts marked with Expressions, and makes white pixels transparent where
 * asked; the template itself stays as it was. Render maps report units onto the target with a
 * single scale taken from the width, then draws the visible objects in page order, so later
 * objects paint over earlier ones. ObjectAt searches that order backwards, so the topmost
 * clickable object under a point wins.
 */
#include "view/report/Report.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {

// Converting to ARGB32 gives every pixel a 32-bit value with alpha in the top byte; a pixel whose
// RGB part is pure white becomes all zero, fully transparent, and every other pixel keeps its
// alpha.
QImage WithoutWhite(const QImage& APicture) {
  QImage image = APicture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
  }
  return image;
}

class TPageMapper {
 public:
  TPageMapper(const QRectF& ATarget)
      : FTarget(ATarget), FScale(ATarget.width() / ReportPageWidth) {}
  QRectF Rect(const QRectF& A) const {
    return QRectF(FTarget.left() + A.left() * FScale, FTarget.top() + A.top() * FScale,
                  A.width() * FScale, A.height() * FScale);
  }
  qreal Length(qreal A) const { return A * FScale; }

 private:
  QRectF FTarget;
  qreal FScale;
};

QPen FramePen(const TReportObject& AObject, const TPageMapper& AMap) {
  QPen pen(AObject.FrameColor);
  pen.setWidthF(AMap.Length(AObject.FrameWidth));
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void DrawBox(QPainter& APainter, const TReportObject& AObject, const QRectF& ARect,
             const TPageMapper& AMap) {
  if (AObject.Fill.isValid()) APainter.fillRect(ARect, AObject.Fill);
  if (!AObject.FrameColor.isValid()) return;
  APainter.setPen(FramePen(AObject, AMap));
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(ARect);
}

// Lays the text out in ARect as the object's alignment asks, wrapping at word boundaries; the
// returned offset puts the laid-out lines into place.
QPointF LayOut(QTextLayout& ALayout, const TReportObject& AObject, const QRectF& ARect) {
  QTextOption option(AObject.Align & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WordWrap);
  ALayout.setTextOption(option);
  ALayout.beginLayout();
  qreal height = 0;
  for (QTextLine line = ALayout.createLine(); line.isValid(); line = ALayout.createLine()) {
    line.setLineWidth(ARect.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  ALayout.endLayout();
  qreal top = ARect.top();
  // With both bits set, centring wins because it is checked last. Example: a box 100 high holding
  // 40 of text, centred, starts at top + 30.
  if (AObject.Align & Qt::AlignBottom) top = ARect.bottom() - height;
  if (AObject.Align & Qt::AlignVCenter) top = ARect.top() + (ARect.height() - height) / 2;
  return QPointF(ARect.left(), top);
}

// The texts go to the device as text, so that a PDF can be searched, copied and read aloud.
void DrawText(QPainter& APainter, const TReportObject& AObject, const QRectF& ARect,
              const TPageMapper& AMap) {
  DrawBox(APainter, AObject, ARect, AMap);
  if (AObject.Text.isEmpty()) return;
  // The application's font substitutions map the template's font names to installed families.
  QFont font(AObject.FontName);
  // Point sizes keep the size exact on every device; pixel sizes would round at each zoom.
  const int dpi = APainter.device() ? APainter.device()->logicalDpiY() : 96;
  // Example: 12 mapped pixels on a 96 dpi device give 12 * 72 / 96 = 9 points; the 0.5 floor stops
  // a tiny scale from giving a zero size.
  font.setPointSizeF(std::max(0.5, AMap.Length(AObject.FontPx) * 72.0 / dpi));
  font.setBold(AObject.Bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  QString text = AObject.Text;
  // QTextLayout lays out one paragraph and breaks lines only at QChar::LineSeparator, so a plain
  // newline would not start a new line.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font, APainter.device());
  const qreal gap = AMap.Length(AObject.GapX);
  // The gap narrows only the text's width on both sides; the box and the clip keep the full
  // rectangle.
  const QPointF origin = LayOut(layout, AObject, ARect.adjusted(gap, 0, -gap, 0));
  APainter.save();
  APainter.setClipRect(ARect);
  APainter.setPen(AObject.Color);
  layout.draw(&APainter, origin);
  APainter.restore();
}

void DrawDrawing(QPainter& APainter, const QPicture& ADrawing, const QRectF& ARect) {
  const QRect drawn = ADrawing.boundingRect();
  // An empty drawing would give a zero width or height in the scale below, so nothing is drawn.
  if (drawn.isEmpty()) return;
  APainter.save();
  APainter.setClipRect(ARect);
  APainter.translate(ARect.topLeft());
  // A drawing plays back scaled by the device's resolution over its own; the box alone decides.
  const QPaintDevice* device = APainter.device();
  // Example: a drawing recorded at 96 dpi played on a 1200 dpi printer would be enlarged 12.5
  // times; multiplying by 96 / 1200 cancels that.
  const qreal dpiX = device ? qreal(ADrawing.logicalDpiX()) / device->logicalDpiX() : 1;
  const qreal dpiY = device ? qreal(ADrawing.logicalDpiY()) / device->logicalDpiY() : 1;
  APainter.scale(ARect.width() / drawn.width() * dpiX, ARect.height() / drawn.height() * dpiY);
  APainter.drawPicture(-drawn.topLeft(), ADrawing);
  APainter.restore();
}

void DrawObject(QPainter& APainter, const TReportObject& AObject, const TPageMapper& AMap) {
  const QRectF rect = AMap.Rect(AObject.Rect);
  switch (AObject.Kind) {
    case TReportObjectKind::rkText:
      DrawText(APainter, AObject, rect, AMap);
      break;
    case TReportObjectKind::rkPicture:
      if (!AObject.Drawing.isNull())
        DrawDrawing(APainter, AObject.Drawing, rect);
      else if (!AObject.Picture.isNull())
        APainter.drawImage(rect, AObject.Picture);
      break;
    case TReportObjectKind::rkLine:
      APainter.setPen(FramePen(AObject, AMap));
      // A line runs along the top edge of its rectangle; the height is ignored.
      APainter.drawLine(rect.topLeft(), rect.topRight());
      break;
    case TReportObjectKind::rkShape:
      DrawBox(APainter, AObject, rect, AMap);
      break;
  }
}

}  // namespace

TReport::TReport(std::vector<TReportObject> ATemplate) : FTemplate(std::move(ATemplate)) {}

TReportObject* TReport::FindObject(const QString& AName) {
  for (TReportObject& object : FTemplate)
    if (object.Name == AName) return &object;
  return nullptr;
}

QString TReport::Expand(const QString& AText,
                        const std::function<QString(const QString&)>& AValue) {
  // Example: "a[x]b[y" with a callback that upper-cases gives "aXb[y": "[x]" is replaced, then no
  // "]" follows "[y", so the rest is kept. With no callback the bracketed names are dropped.
  QString result;
  qsizetype from = 0;
  while (true) {
    const qsizetype open = AText.indexOf(QLatin1Char('['), from);
    const qsizetype close = open < 0 ? -1 : AText.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) return result + AText.mid(from);
    result += AText.mid(from, open - from);
    result += AValue ? AValue(AText.mid(open + 1, close - open - 1)) : QString();
    from = close + 1;
  }
}

void TReport::Prepare() {
  // Marked unprepared first, so a hook that throws leaves Prepared false over a partly built page.
  FPrepared = false;
  FPage.clear();
  FPage.reserve(FTemplate.size());
  for (const TReportObject& source : FTemplate) {
    TReportObject object = source;
    if (OnBeforePrint) OnBeforePrint(object);
    if (object.Kind == TReportObjectKind::rkText && object.Expressions)
      object.Text = Expand(object.Text, OnGetValue);
    if (object.WhiteTransparent && !object.Picture.isNull())
      object.Picture = WithoutWhite(object.Picture);
    FPage.push_back(std::move(object));
  }
  FPrepared = true;
}

void TReport::Render(QPainter& APainter, const QRectF& ATarget) const {
  const TPageMapper map(ATarget);
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setRenderHint(QPainter::TextAntialiasing);
  APainter.setRenderHint(QPainter::SmoothPixmapTransform);
  APainter.fillRect(ATarget, Qt::white);
  for (const TReportObject& object : FPage)
    if (object.Visible) DrawObject(APainter, object, map);
  APainter.restore();
}

QString TReport::ObjectAt(QPointF APoint) const {
  for (auto it = FPage.rbegin(); it != FPage.rend(); ++it)
    if (it->Visible && it->Clickable && it->Rect.contains(APoint)) return it->Name;
  return QString();
}
