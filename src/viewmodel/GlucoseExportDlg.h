#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Object.h"
#include "foundation/Types.h"
#include "viewmodel/Export.h"
#include "viewmodel/ExportFormats.h"

TK_DECLARE_EXCEPTION(EGlucoseExport, Exception);

// What the export reads: the reading set the glucose views show, with their display texts, and
// the chart's period of the analysis. The program reads the analysis view model's.
class IExportReadings {
 public:
  virtual ~IExportReadings() = default;
  virtual int GetCount() const = 0;
  virtual TDateTime GetDateTime(int AIndex) const = 0;
  virtual QString GetDateStr(int AIndex) const = 0;
  virtual QString GetTimeStr(int AIndex) const = 0;
  virtual QString GetEventStr(int AIndex) const = 0;
  virtual QString GetValueStr(int AIndex) const = 0;
  // The chart's current period and the analysis's count of it (control solution left out).
  virtual TPeriod GraphPeriod() const = 0;
  virtual int GraphCnt() const = 0;
};

// The readings of the analysis view model, looked up in the registry at each use.
class TAnalyserExportReadings : public IExportReadings {
 public:
  int GetCount() const override;
  TDateTime GetDateTime(int AIndex) const override;
  QString GetDateStr(int AIndex) const override;
  QString GetTimeStr(int AIndex) const override;
  QString GetEventStr(int AIndex) const override;
  QString GetValueStr(int AIndex) const override;
  TPeriod GraphPeriod() const override;
  int GraphCnt() const override;
};

// The export of readings to a SpreadsheetML or CSV file, or to a mail. Answers the request
// "enGlucoseExportDlgOpen" with the export dialog.
class TvmGlucoseExportDlg : public TObject {
 public:
  using TClock = std::function<QDateTime()>;

  // Notifies "enGlucoseReportDlgBegin" once, so that every view model that prints or exports
  // takes its report state, and answers "enGlucoseExportDlgOpen". AClock gives the time stamps
  // of a workbook.
  explicit TvmGlucoseExportDlg(std::unique_ptr<IExportReadings> AReadings,
                               TClock AClock = &QDateTime::currentDateTime);

  // Shows the export dialog modally; True when it ended with OK. Set by the view layer.
  std::function<bool()> OnDialogOpen;

  // Takes a request's format and period type and starts the custom range as the complete
  // period, with no file chosen yet.
  void ExportInfoAssign(const TGlucoseExportInfo& AInfo);

  TPeriod GetCompletePeriod() const;
  int GetCompleteCnt() const { return FReadings->GetCount(); }
  TPeriod GetGraphPeriod() const { return FReadings->GraphPeriod(); }
  int GetGraphCnt() const { return FReadings->GraphCnt(); }
  TPeriod CustomPeriod() const { return FCustomPeriod; }
  // Counts the readings whose date and time lie in the period, whole days inclusive.
  void SetCustomPeriod(const TPeriod& AValue);
  int GetCustomCnt() const { return FCustomCnt; }
  // The number of readings an export of APeriod writes.
  int GetPeriodCnt(TExportPeriod APeriod) const;
  TOutputFmt OutputFmt() const { return FOutputFmt; }
  TExportPeriod ExportPeriod() const { return FExportPeriod; }
  TExportKind ExportKind() const { return FExportKind; }
  // The localisation service's date pattern.
  QString GetDateFmt() const;
  // A name for a new file in the user's documents folder, "VELTOKIVRA" with the extension of the
  // requested format or a free variant of it; it becomes the target of the export.
  QString GetExportFileName();
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& AValue) { FFileName = AValue; }
  bool GetOutlookExists() const;

  // Writes the readings of APeriod in AOutputFmt into FileName, or hands them to the mail
  // client. Raises EGlucoseExport when APeriod holds no reading, when the file cannot be written
  // (the message names it) or when the mail client did not take the file.
  void Export(TExportKind AKind, TExportPeriod APeriod, TOutputFmt AOutputFmt);

 private:
  bool ExportDlgOpen();
  bool InPeriod(TExportPeriod APeriod, TDateTime ATime) const;
  std::vector<TExportRow> Rows(TExportPeriod APeriod) const;
  QByteArray Bytes(const std::vector<TExportRow>& ARows, TOutputFmt AOutputFmt) const;
  void SaveToFile(const QByteArray& ABytes, const QString& AFileName);
  void SendEmail(const QByteArray& ABytes, TOutputFmt AOutputFmt);

  std::unique_ptr<IExportReadings> FReadings;
  TClock FClock;
  TExportKind FExportKind = TExportKind::ekFile;
  QString FFileName;
  TOutputFmt FOutputFmt = TOutputFmt::ofExcel;
  TPeriod FCustomPeriod{};
  int FCustomCnt = 0;
  TExportPeriod FExportPeriod = TExportPeriod::epComplete;
};
