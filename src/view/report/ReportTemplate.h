#pragma once

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <vector>

// What an object of the report page draws.
enum class TReportObjectKind { rkText, rkPicture, rkLine, rkShape };

// One object of the report page. Positions and sizes are report units: pixels at 96 per inch.
// Font sizes are character heights in those pixels.
struct TReportObject {
  TReportObjectKind Kind = TReportObjectKind::rkText;
  QString Name;
  QRectF Rect;
  // A text with bracketed names that the report's value callback answers, unless Expressions is
  // off: then the text prints exactly as it stands.
  QString Text;
  bool Expressions = true;
  QString FontName = QStringLiteral("Gulim");
  int FontPx = 15;
  bool Bold = false;
  QColor Color = Qt::black;
  // Invalid: no fill.
  QColor Fill;
  Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
  // Horizontal gap between the frame and the text, on both sides.
  qreal GapX = 2;
  // Invalid: no frame. Lines and shapes draw with this colour and width.
  QColor FrameColor;
  qreal FrameWidth = 1;
  bool Visible = true;
  // The preview reports clicks on it.
  bool Clickable = false;
  // Pictures: white pixels of the picture are left out when this is on.
  bool WhiteTransparent = false;
  QImage Picture;
  // Pictures: a drawing in vector form, scaled into the box in place of Picture when it is set.
  // Its bounding rectangle is the size it was drawn at.
  QPicture Drawing;
};

// The A4 page in report units.
inline constexpr qreal ReportPageWidth = 210.0 / 25.4 * 96.0;
inline constexpr qreal ReportPageHeight = 297.0 / 25.4 * 96.0;

// The note object the user edits; its text is never read for bracketed names.
inline constexpr char ReportNoteName[] = "MemoRemark";

// The glucose report's page, in drawing order.
const std::vector<TReportObject>& GlucoseReportTemplate();
