/*
 * Turns export rows into file bytes in two formats. The spreadsheet path writes fixed workbook XML
 * with the document's time stamps and one row of four string cells per reading, joins the lines
 * with CR LF and encodes them as UTF-8. The CSV path quotes every field, joins the fields with
 * commas, ends each line with CR LF and converts the text to the language's ANSI code page.
 */
#include "viewmodel/ExportFormats.h"

#include <QStringList>

#include "model/AnsiCodec.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString XmlEscaped(const QString& AText) {
  // The ampersand is replaced first, so the ampersands of the entities added after it are not
  // escaped again: a<b&c gives a&lt;b&amp;c.
  QString result = AText;
  result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return result;
}

QString CsvQuoted(const QString& AText) {
  // Each double quote is doubled before the text is wrapped, so He said "hi" becomes "He said
  // ""hi""".
  QString result = AText;
  result.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + result + QLatin1Char('"');
}

}  // namespace

QString XmlDateTime(const QDateTime& AValue) {
  const QDateTime local = AValue.toLocalTime();
  // offsetFromUtc is in seconds: an offset of -16200 gives 270 minutes and the zone -04:30.
  const int offset = local.offsetFromUtc();
  QString zone = QStringLiteral("Z");
  if (offset != 0) {
    const int minutes = std::abs(offset) / 60;
    zone = QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
  }
  // The offset is appended by hand because the pattern itself carries no zone.
  return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + zone;
}

QByteArray SpreadsheetMLOf(const std::vector<TExportRow>& ARows, const QDateTime& ACreated,
                           const QDateTime& ASaved) {
  QStringList lines{
      QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
      QStringLiteral(R"(<?mso-application progid="Excel.Sheet"?>)"),
      QStringLiteral(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet")"),
      QStringLiteral(R"( xmlns:c="urn:schemas-microsoft-com:office:component:spreadsheet")"),
      QStringLiteral(R"( xmlns:html="http://www.w3.org/TR/REC-html40")"
                     R"( xmlns:o="urn:schemas-microsoft-com:office:office")"),
      QStringLiteral(R"( xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet")"),
      QStringLiteral(R"( xmlns:x="urn:schemas-microsoft-com:office:excel">)"),
      QStringLiteral(R"(<DocumentProperties xmlns="urn:schemas-microsoft-com:office:office">)"),
      QStringLiteral("  <Author>Velto Kivra</Author>"),
      QStringLiteral("\t<LastAuthor>Velto Kivra</LastAuthor>"),
      QStringLiteral("\t<Created>%1</Created>").arg(XmlDateTime(ACreated)),
      QStringLiteral("\t<LastSaved>%1</LastSaved>").arg(XmlDateTime(ASaved)),
      QStringLiteral("</DocumentProperties>"),
      QStringLiteral(R"(<Worksheet ss:Name="Sheet1">)"),
      QStringLiteral("<Table>"),
  };
  const QString cell = QStringLiteral("\t<Cell><Data ss:Type=\"String\">%1</Data></Cell>");
  for (const TExportRow& row : ARows) {
    lines << QStringLiteral("<Row>");
    for (const QString* text : {&row.Date, &row.Time, &row.Event, &row.Value})
      lines << cell.arg(XmlEscaped(*text));
    lines << QStringLiteral("</Row>");
  }
  lines << QStringLiteral("</Table>") << QStringLiteral("</Worksheet>")
        << QStringLiteral("</Workbook>");
  return lines.join(CrLf).toUtf8();
}

QByteArray CsvOf(const std::vector<TExportRow>& ARows, int AI18nCode) {
  QString text;
  for (const TExportRow& row : ARows)
    text += QStringList{CsvQuoted(row.Date), CsvQuoted(row.Time), CsvQuoted(row.Event),
                        CsvQuoted(row.Value)}
                .join(QLatin1Char(',')) +
            CrLf;
  return ToAnsi(text, AI18nCode);
}
