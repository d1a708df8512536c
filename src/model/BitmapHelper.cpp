/*
 * Recognises the format of header or footer picture bytes from their first bytes, maps a
 * recognised kind to the format name an image reader takes, and reads whole files.
 * GraphicKindBySignature checks the minimum size once, and that check makes every fixed-offset
 * read after it stay within the data.
 */
#include "model/BitmapHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdint>

namespace {

// Shorter data holds no picture worth reading: a bitmap's headers alone take more.
constexpr qsizetype MinPictureSize = 44;

// Reads without any bounds check; callers rely on the 44-byte minimum tested first.
std::uint16_t Le16(QByteArrayView AData, qsizetype AOffset) {
  return qFromLittleEndian<std::uint16_t>(AData.data() + AOffset);
}

std::uint32_t Le32(QByteArrayView AData, qsizetype AOffset) {
  return qFromLittleEndian<std::uint32_t>(AData.data() + AOffset);
}

bool StartsWith(QByteArrayView AData, QByteArrayView APrefix) {
  return AData.startsWith(APrefix);
}

}  // namespace

TGraphicKind GraphicKindBySignature(QByteArrayView AData) {
  // With at least 44 bytes, the reads at offsets 0 to 3 and the four bytes at offset 40 are always
  // in range.
  if (AData.size() < MinPictureSize) return TGraphicKind::gkNone;
  // The order matters: TIFF's "II" is tested before anything else, and the icon test accepts
  // almost anything with a 1 at offset 2, so it comes last.
  if (StartsWith(AData, "II"))
    return Le16(AData, 2) == 42 ? TGraphicKind::gkTiff : TGraphicKind::gkNone;
  if (StartsWith(AData, "BM")) return TGraphicKind::gkBitmap;
  if (StartsWith(AData, "MM"))
    return StartsWith(AData.sliced(2), QByteArrayView("\x00\x2A", 2)) ? TGraphicKind::gkTiff
                                                                      : TGraphicKind::gkNone;
  // Tests are prefix matches only; nothing beyond these first bytes is validated.
  if (StartsWith(AData, "\xFF\xD8")) return TGraphicKind::gkJpeg;
  if (StartsWith(AData, "\x89PNG\r\n\x1A\n")) return TGraphicKind::gkPng;
  if (Le32(AData, 0) == 0x9AC6CDD7u || (Le32(AData, 0) == 1 && AData.sliced(40, 4) == " EMF"))
    return TGraphicKind::gkMetafile;
  if (StartsWith(AData, "GIF")) return TGraphicKind::gkGif;
  // This test is the last resort, so data that matches an earlier prefix never reaches it.
  if (Le16(AData, 2) == 1) return TGraphicKind::gkIcon;
  return TGraphicKind::gkNone;
}

// Metafiles are recognised but get no reader name, so they share the empty result with gkNone.
QByteArray GraphicKindFormat(TGraphicKind AKind) {
  switch (AKind) {
    case TGraphicKind::gkTiff:
      return "tiff";
    case TGraphicKind::gkBitmap:
      return "bmp";
    case TGraphicKind::gkJpeg:
      return "jpeg";
    case TGraphicKind::gkPng:
      return "png";
    case TGraphicKind::gkGif:
      return "gif";
    case TGraphicKind::gkIcon:
      return "ico";
    case TGraphicKind::gkNone:
    case TGraphicKind::gkMetafile:
      break;
  }
  return {};
}

QByteArray FileBytes(const QString& AFileName) {
  // The existence test comes first so that a missing file gets its own exception type, apart from
  // one that exists but cannot be opened.
  if (!QFileInfo::exists(AFileName))
    throw EFileNotExists(QStringLiteral("%1 is not exists.").arg(AFileName));
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EBitmapHelper(QStringLiteral("%1 cannot be read: %2").arg(AFileName, file.errorString()));
  // The whole file is read into memory at once.
  return file.readAll();
}
