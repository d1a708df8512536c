#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include "foundation/Colors.h"
#include "model/BgImgSentence.h"

// A colour 00BBGGRR as Qt's colour, and back.
QColor QColorOf(TColor AColor);
TColor TColorOf(const QColor& AColor);

// The picture in ABytes, read in the format its signature names; a null image when no signature
// names it or the reader fails.
QImage BgPictureRead(const QByteArray& ABytes);

// The width and height of the picture in a file; an empty size when it is missing or unreadable.
QSize ImageFileSize(const QString& AFileName);

// The sentence's font: its family (the application's when empty) at its size in points as a
// screen of 96 dots per inch draws it, whatever resolution the picture file states.
QFont SentenceFont(const TSentenceFont& AFont);

// The composed header or footer picture: the background picture or the plain colour of
// RgbWidth x RgbHeight, with the sentence drawn over it. A null image when the background
// cannot be read (the editor refuses such a picture when it is chosen).
QImage BgImgCompose(const TBgImgSentence& ASentence);

// ABitmap scaled into ASize keeping its proportions: a picture wider than high takes the width,
// any other the height. A null image for an empty picture or size.
QImage BitmapFitTo(const QImage& ABitmap, const QSize& ASize);
