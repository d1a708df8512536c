#pragma once

#include <QRect>
#include <QString>
#include <memory>

#include "foundation/Exceptions.h"

#include "viewmodel/VmGlucose.h"
#include "viewmodel/VmGlucoseReportDlgChart.h"

class QPicture;

TK_DECLARE_EXCEPTION(EReportMail, Exception);
class TvmBgImgDlg;
class TvmGlucoseAnalyser;
class TvmGlucoseChart;
class TvmUserGlucose;

// The report's view model: every value the report page asks for, about the reading set that the
// glucose pages show, and the report's stored print and export settings.
class TvmGlucoseReportDlg : public TvmGlucose {
 public:
  // Follows "enGlucoseReportDlgBegin" and "enGlucoseReportDlgOpen".
  TvmGlucoseReportDlg();

  // Set by the view layer: shows the report dialog modally; true when it ended with OK.
  std::function<bool()> OnDialogOpen;

  // The value of a bracketed name of the report page.
  QString GetValue(const QString& AName) const;

  QString GetPeriodMinStr() const;
  QString GetPeriodMaxStr() const;
  QString GetDayOfTreatmentStr() const;
  QString GetUserName() const;
  QString GetBirthDateStr() const;
  QString GetUserGender() const;
  int GetDeviceCnt() const;
  QString GetDeviceSerialNosCommaStr() const;
  // Meal-slot rows 0..3, then the weekdays Monday to Sunday.
  QString GetAnalyserCells(int ARow, int ACol) const;
  // A pie legend: "  3(25.0%)Pre-meal"; a name that is no legend comes back as it is.
  QString GetChartLabel(const QString& AName) const;
  QString GetLabels(const QString& AName) const;

  // Each sets the size of the next drawing to ARect's and hands out the view's source of that
  // drawing (which may be unset); a call of the source gives a new drawing the caller owns, in
  // vector form, so that the page stays sharp on paper and in a PDF. The drawing itself needs
  // the view's picture type, which this layer does not link.
  using TBmpSource = std::function<std::unique_ptr<QPicture>()>;
  const TBmpSource& ChartBmp(const QRect& ARect) const;
  const TBmpSource& MealBmp(const QRect& ARect) const;
  const TBmpSource& TotalBmp(const QRect& ARect) const;
  // The pie of the readings above target.
  const TBmpSource& HypoBmp(const QRect& ARect) const;
  // The pie of the readings below target.
  const TBmpSource& HyperBmp(const QRect& ARect) const;

  // The header and footer pictures with their settings.
  static TvmBgImgDlg& vmBgImgDlg();
  // Opens the header and footer editor; after OK stores the pictures and their settings. True
  // when the editor ended with OK: the page is then prepared again.
  bool HeadFootSettingDlgOpen() const;

  // The font every text of the report prints in: the language's PDF font.
  static QString GetPDFFontName();

  // The printer last chosen, by its full name ("&" included); empty for the default printer.
  QString GetPrinterLastUsed() const;
  void SetPrinterLastUsed(const QString& AValue);
  // 0 save as PDF, 1 save as JPEG, 2 mail as PDF, 3 mail as JPEG.
  int GetExportKind() const;
  void SetExportKind(int AValue);
  int GetExportJpegQuality() const;
  void SetExportJpegQuality(int AValue);
  bool GetPDFEmbeddedFont() const;
  void SetPDFEmbeddedFont(bool AValue);
  bool GetOutlookExists() const { return FOutlookExists; }

  // Where a report for the mail client is written: a free name in the program's mail folder,
  // which keeps it until the next start (the mail client reads it after the hand-off).
  static QString MailFileName(const QString& AName);
  // Hands AFileName to the mail client with the report's subject and body. Raises EReportMail
  // when no mail client took it.
  void SendEmail(const QString& AFileName) const;

 private:
  void vmAssign();
  // The report is about a user: the user page holds one, and so does this reading set.
  const TUser* ReportUser() const;
  TvmGlucoseReportDlgChart& Pies() const;

  TvmUserGlucose* FUserGlucose = nullptr;
  TvmGlucoseReportDlgChart* FGlucoseChartExport = nullptr;
  TvmGlucoseAnalyser* FGlucoseAnalyser = nullptr;
  TvmGlucoseChart* FGlucoseChart = nullptr;
  bool FOutlookExists = false;
};
