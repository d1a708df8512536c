#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// The four texts of one exported reading, as the glucose views show them.
struct TExportRow {
  QString Date;
  QString Time;
  QString Event;
  QString Value;
};

// An XML Schema date-time of the local clock: "2026-12-17T09:05:01.007+01:00", with "Z" for a
// zero offset from UTC.
QString XmlDateTime(const QDateTime& AValue);

// The SpreadsheetML 2003 workbook of the rows, one string row of four cells per reading, in
// UTF-8 without byte-order mark. ACreated and ASaved are the document's time stamps. Every text
// is escaped, so no reading can break the file.
QByteArray SpreadsheetMLOf(const std::vector<TExportRow>& ARows, const QDateTime& ACreated,
                           const QDateTime& ASaved);

// One quoted line per row, CR LF after each, in the "ANSI" code page of the language
// AI18nCode; a double quote inside a text is doubled.
QByteArray CsvOf(const std::vector<TExportRow>& ARows, int AI18nCode);
