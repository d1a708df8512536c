#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "foundation/DateTime.h"
#include "foundation/Format.h"

// The format settings of one language: separators, date and time patterns, day and month names.
// They come from a fixed table, never from the desktop's locale, so a text written in one
// language reads back in it on every machine. Patterns use the letters of FormatDateTime.
struct TLocaleFormat {
  QChar DecimalSeparator;
  QChar ThousandSeparator;
  QChar DateSeparator;
  QChar TimeSeparator;
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QString TimeAMString;
  QString TimePMString;
  QStringList ShortMonthNames;  // January first
  QStringList LongMonthNames;
  QStringList ShortDayNames;  // Sunday first
  QStringList LongDayNames;

  TFormatSettings Numbers() const { return TFormatSettings{DecimalSeparator, ThousandSeparator}; }
};

// The settings of a language index 0..5; any other index gives English.
const TLocaleFormat& LocaleFormatOf(int AI18nCode);

// Formats a date with a pattern: y yy yyyy, m mm mmm mmmm (minutes right after an hour),
// d dd ddd dddd ddddd dddddd, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, "/" and ":" as
// the separators, text in quotes as it stands. Letters are read without regard to case.
QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TLocaleFormat& ASettings);

// "." and ",": a user may type either as the decimal separator, whatever the language.
bool IsDecimalSeparator(QChar AChar);

// AText with each of those separators shown as ASeparator.
QString WithDecimalSeparator(QString AText, QChar ASeparator);

// Reads a decimal number with the language's decimal separator only; raises EConvertError for
// anything else.
double StrToFloat(const QString& AText, const TLocaleFormat& ASettings);
