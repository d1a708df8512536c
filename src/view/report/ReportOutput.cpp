/*
 * Turns a prepared report into output: an A4 PDF with title and author in its information
 * dictionary, a JPEG image, or a print job. Each path draws through the report's Render, on a PDF
 * writer, an image or a printer, and throws EReportOutputError with a message when a step fails.
 * Files are written whole through SaveFileWhole. PdfWithInfo appends an incremental update to the
 * writer's PDF: one new information object, a cross-reference section for it, and a trailer that
 * keeps the old root and points back to the previous cross-reference.
 */
#include "view/report/ReportOutput.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "model/SaveFile.h"
#include "view/report/Report.h"

namespace {

constexpr int ImageDpi = 96;
constexpr int ImageWidth = 794;
constexpr int ImageHeight = 1123;

QPageLayout A4FullPage() {
  // No margins, so Render's target covers the whole sheet.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

void Paint(const TReport& AReport, QPaintDevice& ADevice, const QRectF& APage) {
  QPainter painter;
  if (!painter.begin(&ADevice))
    throw EReportOutputError(QStringLiteral("The page cannot be drawn."));
  AReport.Render(painter, APage);
  painter.end();
}

QByteArray Pdf(const TReport& AReport, const TReportPdfInfo& AInfo) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(A4FullPage());
    writer.setTitle(AInfo.Title);
    // The target is the writer's full page in its own device units.
    Paint(AReport, writer, QRectF(0, 0, writer.width(), writer.height()));
  }
  return buffer.data();
}

// A text of the information dictionary: UTF-16 with its byte-order mark, as hex.
QByteArray PdfText(const QString& AText) {
  QByteArray bytes("\xFE\xFF", 2);
  for (const QChar c : AText) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray PdfDate(const QDateTime& ATime) {
  const QDateTime utc = ATime.toUTC();
  return "(D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

}  // namespace

QByteArray PdfWithInfo(const QByteArray& APdf, const QString& ATitle, const QString& AAuthor) {
  // The trailer read is the last one before the last startxref, so a file that already has updates
  // is extended from its newest trailer.
  const qsizetype startxref = APdf.lastIndexOf("startxref");
  const qsizetype trailer = APdf.lastIndexOf("trailer", startxref);
  if (startxref < 0 || trailer < 0) throw EReportOutputError(QStringLiteral("Not a PDF file."));
  const QString tail = QString::fromLatin1(APdf.mid(trailer));
  const auto number = [&](const char* APattern) {
    const QRegularExpressionMatch match = QRegularExpression(QLatin1String(APattern)).match(tail);
    if (!match.hasMatch()) throw EReportOutputError(QStringLiteral("Not a PDF file."));
    return match.captured(1);
  };
  // The new object takes the old /Size as its number. Example: /Size 12 gives "12 0 obj", a
  // cross-reference section "12 1" and a new /Size of 13.
  const int size = number(R"(/Size\s+(\d+))").toInt();
  const QString root = number(R"(/Root\s+(\d+\s+\d+\s+R))");
  const QString previous = number(R"(startxref\s+(\d+))");

  QByteArray update = APdf;
  if (!update.endsWith('\n')) update += '\n';
  // The offset recorded for the new object is taken after the newline is ensured, so it points at
  // the object's first byte.
  const qsizetype objectAt = update.size();
  update += QByteArray::number(size) + " 0 obj\n<<\n/Title " + PdfText(ATitle) + "\n/Author " +
            PdfText(AAuthor) + "\n/Producer " + PdfText(QStringLiteral("Qt " QT_VERSION_STR)) +
            "\n/CreationDate " + PdfDate(QDateTime::currentDateTimeUtc()) + "\n>>\nendobj\n";
  const qsizetype xrefAt = update.size();
  update += "xref\n" + QByteArray::number(size) + " 1\n" +
            QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
  update += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + root.toLatin1() +
            "\n/Info " + QByteArray::number(size) + " 0 R\n/Prev " + previous.toLatin1() +
            "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return update;
}

QByteArray ReportPdf(const TReport& AReport, const TReportPdfInfo& AInfo) {
  return PdfWithInfo(Pdf(AReport, AInfo), AInfo.Title, AInfo.Author);
}

QImage ReportImage(const TReport& AReport) {
  QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
  // 96 / 0.0254 is about 3779.5, rounded to 3780 dots per metre.
  const int dotsPerMeter = qRound(ImageDpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  // The target is the page in report units, so Render's scale is exactly 1.
  Paint(AReport, image, QRectF(0, 0, ReportPageWidth, ReportPageHeight));
  return image;
}

void ReportPdfSave(const TReport& AReport, const TReportPdfInfo& AInfo, const QString& AFileName) {
  SaveFileWhole(AFileName, ReportPdf(AReport, AInfo));
}

void ReportJpegSave(const TReport& AReport, int AQuality, const QString& AFileName) {
  QBuffer jpeg;
  jpeg.open(QIODevice::WriteOnly);
  // Qualities below ReportJpegQualityMin are raised to it; the file is written only after encoding
  // succeeds.
  if (!ReportImage(AReport).save(&jpeg, "JPEG", std::max(AQuality, ReportJpegQualityMin)))
    throw EReportOutputError(QStringLiteral("The page cannot be encoded as JPEG."));
  SaveFileWhole(AFileName, jpeg.data());
}

std::unique_ptr<QPrinter> ReportPrinter(const QString& APrinterName) {
  QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
  // An unknown or empty name falls back to the default printer.
  if (info.isNull()) info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) throw EReportOutputError(QStringLiteral("No printer is installed."));
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

namespace {

// Why the printer did not take the job. Qt's printer reports no reason of its own; a printer
// that writes a file fails where that file cannot be written, which the system can say.
EReportOutputError PrintFailed(const QPrinter& APrinter) {
  const QString file = APrinter.outputFileName();
  QString reason = QStringLiteral("the printer did not take the job");
  if (!file.isEmpty()) {
    QFile probe(file);
    // Opening for append tests whether the file can be written without truncating one already
    // there.
    if (!probe.open(QIODevice::Append)) reason = probe.errorString();
  }
  const QString printer = file.isEmpty() ? APrinter.printerName() : file;
  return EReportOutputError(QStringLiteral("The report cannot be printed on \"%1\": %2")
                                .arg(QDir::toNativeSeparators(printer), reason));
}

}  // namespace

void ReportPrint(const TReport& AReport, QPrinter& APrinter, int ACopies, const QString& ADocName) {
  APrinter.setFullPage(true);
  APrinter.setPageLayout(A4FullPage());
  // Counts below 1 become 1.
  APrinter.setCopyCount(std::max(ACopies, 1));
  APrinter.setDocName(ADocName);
  QPainter painter;
  if (!painter.begin(&APrinter)) throw PrintFailed(APrinter);
  // With a full page, the paper rectangle in device pixels is the target, matching the margin-free
  // layout.
  AReport.Render(painter, APrinter.paperRect(QPrinter::DevicePixel));
  // Ending the painter can fail as well, so its result is checked too.
  if (!painter.end()) throw PrintFailed(APrinter);
}
