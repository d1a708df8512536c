#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(EBitmapHelper, Exception);
TK_DECLARE_EXCEPTION(EFileNotExists, EBitmapHelper);
TK_DECLARE_EXCEPTION(EStreamSizeIsNotEnough, EBitmapHelper);

// The picture formats a header or footer picture is recognised as, whatever its file name says.
enum class TGraphicKind { gkNone, gkTiff, gkBitmap, gkJpeg, gkPng, gkMetafile, gkGif, gkIcon };

// The format the first bytes name; gkNone for data of fewer than 44 bytes or of no known format.
TGraphicKind GraphicKindBySignature(QByteArrayView AData);

// The format name an image reader takes for the kind; empty for the kinds no reader is asked
// about (none, metafile).
QByteArray GraphicKindFormat(TGraphicKind AKind);

// All bytes of a file. Raises EFileNotExists ("<file> is not exists.") for a missing file and
// EBitmapHelper when it cannot be read.
QByteArray FileBytes(const QString& AFileName);
