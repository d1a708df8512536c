#pragma once

#include <QString>

// The output formats of the export; the ordinal is the tag of the dialog's format radio and of
// the glucose page's export buttons.
enum class TOutputFmt { ofExcel, ofCsv };

// Which readings an export writes: those of the chart's period, all of them, or those of a date
// range chosen in the export dialog.
enum class TExportPeriod { epGraph, epComplete, epCustom };

// Where an export goes: a file the user names, or a mail.
enum class TExportKind { ekFile, ekEmail };

// Conversions from a radio button's tag: the tag is taken as it is, unchecked.
struct TOutputFmtHelper {
  static TOutputFmt Create(int AValue) { return static_cast<TOutputFmt>(AValue); }
  static int ToInteger(TOutputFmt AValue) { return static_cast<int>(AValue); }
  // ".xls" or ".csv".
  static QString Extension(TOutputFmt AValue);
  static QString AppendExt(TOutputFmt AValue, const QString& AName) {
    return AName + Extension(AValue);
  }
};

struct TExportPeriodHelper {
  static TExportPeriod Create(int AValue) { return static_cast<TExportPeriod>(AValue); }
  static int ToInteger(TExportPeriod AValue) { return static_cast<int>(AValue); }
};

struct TExportKindHelper {
  static TExportKind Create(int AValue) { return static_cast<TExportKind>(AValue); }
  static int ToInteger(TExportKind AValue) { return static_cast<int>(AValue); }
};

// The payload of the request "enGlucoseExportDlgOpen".
struct TGlucoseExportInfo {
  TOutputFmt OutputFmt = TOutputFmt::ofExcel;
  // The analysis view model's period type: 0 all readings, 1 the chart's period.
  int PeriodType = 0;
};
