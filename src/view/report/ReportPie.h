#pragma once

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QSize>
#include <array>

// The colours of a report pie's three slices, also those of the report's legend squares.
const std::array<QColor, 3>& ReportPieColors();

// A pie of three slices in their fixed colours on white, of exactly ASize pixels. The first slice
// starts at twelve o'clock and the slices follow clockwise; no readings give no pie.
QImage ReportPieImage(const std::array<int, 3>& ACounts, QSize ASize);
// The same pie in vector form, on no background, with ASize as its bounding rectangle.
QPicture ReportPieDrawing(const std::array<int, 3>& ACounts, QSize ASize);
