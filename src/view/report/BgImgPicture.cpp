/*
 * Builds the picture for a header or footer sentence. Background either reads the stored picture
 * bytes or paints a plain colour rectangle, and BgImgCompose draws the sentence on top using
 * SentenceFont and AlignmentOf. Colours are stored as integers with red in the lowest byte.
 * BitmapFitTo scales a result to fit a display area.
 */
#include "view/report/BgImgPicture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include "model/BitmapHelper.h"

namespace {

// Windows draws a font's points at 96 dots per inch on a picture's canvas.
constexpr double CanvasDpi = 96.0;

// The horizontal and vertical choices are mapped separately and then OR-ed together. A vertical
// value outside the three cases falls back to centred.
Qt::Alignment AlignmentOf(const TBgImgSentence& ASentence) {
  Qt::Alignment alignment;
  switch (ASentence.GetHorizontalAlign()) {
    case THorizontalAlign::haLeft:
      alignment = Qt::AlignLeft;
      break;
    case THorizontalAlign::haCenter:
      alignment = Qt::AlignHCenter;
      break;
    case THorizontalAlign::haRight:
      alignment = Qt::AlignRight;
      break;
  }
  switch (ASentence.GetVerticalAlign()) {
    case TVerticalAlign::vaTop:
      return alignment | Qt::AlignTop;
    case TVerticalAlign::vaCenter:
      return alignment | Qt::AlignVCenter;
    case TVerticalAlign::vaBottom:
      return alignment | Qt::AlignBottom;
  }
  return alignment | Qt::AlignVCenter;
}

// A colour-kind sentence needs a positive RgbWidth and RgbHeight, otherwise the result is null.
// BgImgCompose returns that null image as it is.
QImage Background(const TBgImgSentence& ASentence) {
  if (ASentence.GetBackgroundKind() == TBackgroundKind::bkImage)
    return BgPictureRead(ASentence.BgImgBytes());
  if (ASentence.RgbWidth() <= 0 || ASentence.RgbHeight() <= 0) return {};
  QImage plain(ASentence.RgbWidth(), ASentence.RgbHeight(), QImage::Format_RGB32);
  plain.fill(QColorOf(ASentence.BgRgb()));
  return plain;
}

}  // namespace

// Example: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The top byte is ignored.
QColor QColorOf(TColor AColor) {
  const auto value = static_cast<std::uint32_t>(AColor);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

TColor TColorOf(const QColor& AColor) {
  return static_cast<TColor>(AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16));
}

// The format comes from the bytes' signature, not from a file name. Unrecognised content therefore
// gives a null image before any reader runs.
QImage BgPictureRead(const QByteArray& ABytes) {
  const QByteArray format = GraphicKindFormat(GraphicKindBySignature(ABytes));
  if (format.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(ABytes);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true);
  return reader.read();
}

// When reading the file throws EBitmapHelper, the result is an empty size.
QSize ImageFileSize(const QString& AFileName) {
  try {
    return BgPictureRead(FileBytes(AFileName)).size();
  } catch (const EBitmapHelper&) {
    return {};
  }
}

QFont SentenceFont(const TSentenceFont& AFont) {
  QFont font = QGuiApplication::font();
  if (!AFont.Name.isEmpty()) font.setFamily(AFont.Name);
  // Points become pixels at 96 per inch, so 12 pt gives 16 px. A size of 0 still gives 1 px.
  font.setPixelSize(std::max(1, qRound(AFont.Size * CanvasDpi / 72.0)));
  font.setBold(AFont.Styles.Bold);
  font.setItalic(AFont.Styles.Italic);
  font.setUnderline(AFont.Styles.Underline);
  font.setStrikeOut(AFont.Styles.StrikeOut);
  return font;
}

QImage BgImgCompose(const TBgImgSentence& ASentence) {
  QImage picture = Background(ASentence);
  if (picture.isNull()) return {};
  picture = picture.convertToFormat(QImage::Format_RGB32);
  const QString text = ASentence.SentenceToDraw();
  if (text.isEmpty()) return picture;
  // The margin insets the text area on every side. For example, 10 on a 300x60 picture leaves
  // 280x40 for the single line.
  const int margin = ASentence.Margin();
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(SentenceFont(ASentence.Font()));
  painter.setPen(QColorOf(ASentence.GetFontColor()));
  painter.drawText(picture.rect().adjusted(margin, margin, -margin, -margin),
                   static_cast<int>(AlignmentOf(ASentence) | Qt::TextSingleLine), text);
  return picture;
}

QImage BitmapFitTo(const QImage& ABitmap, const QSize& ASize) {
  if (ABitmap.isNull() || ASize.isEmpty()) return {};
  const int width = ABitmap.width();
  const int height = ABitmap.height();
  // A 400x100 picture fitted into 200x150 becomes 200x50. A 100x100 picture, which is not wider
  // than high, becomes 150x150. If integer division leaves a zero side, the result is null.
  const QSize fitted = width > height ? QSize(ASize.width(), height * ASize.width() / width)
                                      : QSize(width * ASize.height() / height, ASize.height());
  if (fitted.isEmpty()) return {};
  return ABitmap.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
