#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

#include "foundation/Exceptions.h"

class QPrinter;
class TReport;

// A report file or print that could not be made; the message names the file or printer.
TK_DECLARE_EXCEPTION(EReportOutputError, Exception);

// Qt's PDF writer embeds a subset of every font it writes text with, so the file carries its
// fonts and real text whatever the "Embedded Font" preference says.
struct TReportPdfInfo {
  QString Title;
  QString Author;
};

// The prepared page of the report as PDF bytes: one A4 page.
QByteArray ReportPdf(const TReport& AReport, const TReportPdfInfo& AInfo);
// The prepared page as a picture of A4 at 96 dots per inch (794 x 1123 pixels).
QImage ReportImage(const TReport& AReport);

// Write the file whole or leave what stood there before; raise EFileWrite naming the file when
// it cannot be written.
void ReportPdfSave(const TReport& AReport, const TReportPdfInfo& AInfo, const QString& AFileName);
// AQuality below 10 writes with 10.
void ReportJpegSave(const TReport& AReport, int AQuality, const QString& AFileName);

// A printer of that name, or the default printer when no installed printer has that name.
// Raises EReportOutputError when no printer is installed.
std::unique_ptr<QPrinter> ReportPrinter(const QString& APrinterName);
// Prints the prepared page on APrinter, full page on A4, ACopies copies (at least one). Raises
// EReportOutputError naming the printer, with the system's reason where there is one, when the
// printer cannot take the job.
void ReportPrint(const TReport& AReport, QPrinter& APrinter, int ACopies, const QString& ADocName);

// APdf with an information dictionary holding the title and author (and what it held before),
// added as an incremental update so that the rest of the bytes stays as written.
QByteArray PdfWithInfo(const QByteArray& APdf, const QString& ATitle, const QString& AAuthor);

inline constexpr int ReportJpegQualityMin = 10;
