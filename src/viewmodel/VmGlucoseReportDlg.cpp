/*
 * Answers the report page's named fields from the chart, the analysis, the report pies and the
 * user page, and keeps the report's print and export choices in the stored options. The pointers
 * to those view models are taken when a report begins. Before that, each getter falls back to an
 * empty value or looks the model up itself. Each drawing is handed out as the view's source after
 * the wanted size is stored on the model that owns it, and the dialog itself opens through
 * OnDialogOpen.
 */
#include "viewmodel/VmGlucoseReportDlg.h"

#include "device/DeviceIDGenerator.h"
#include "foundation/Format.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "foundation/StringList.h"
#include "model/DB.h"
#include "model/I18n.h"
#include "model/MailFolder.h"
#include "platform/ShellUtils.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmUserGlucose.h"

namespace {

// One pie legend field of the report: the field name, the pie it counts and the slice index 0 to
// 2.
struct TLegend {
  const char* Name;
  TReportPie Pie;
  int Slice;
};

// Searched in order by GetChartLabel; a name matches only exactly, letter case included.
constexpr TLegend Legends[] = {
    {"ChartMealAnalysisPreValue", TReportPie::rpMeal, 0},
    {"ChartMealAnalysisPostValue", TReportPie::rpMeal, 1},
    {"ChartMealAnalysisEtcValue", TReportPie::rpMeal, 2},
    {"ChartTotalAnalysisHypoValue", TReportPie::rpTotal, 0},
    {"ChartTotalAnalysisHyperValue", TReportPie::rpTotal, 1},
    {"ChartTotalAnalysisTargetValue", TReportPie::rpTotal, 2},
    {"ChartHyperAnalysisPreValue", TReportPie::rpHyper, 0},
    {"ChartHyperAnalysisPostValue", TReportPie::rpHyper, 1},
    {"ChartHyperAnalysisEtcValue", TReportPie::rpHyper, 2},
    {"ChartHypoAnalysisPreValue", TReportPie::rpHypo, 0},
    {"ChartHypoAnalysisPostValue", TReportPie::rpHypo, 1},
    {"ChartHypoAnalysisEtcValue", TReportPie::rpHypo, 2},
};

// Width of the blank birth date field when the report has no user.
constexpr int BlankBirthDateLength = 12;

}  // namespace

// Whether a mail client exists is checked once, when this model is made.
TvmGlucoseReportDlg::TvmGlucoseReportDlg() : FOutlookExists(MailClientExists()) {
  Subscribe({RouterKey::enGlucoseReportDlgBegin}, [this] { vmAssign(); });
  // Header and footer get the "Addr" label as their data before the dialog opens.
  // enGlucoseReportDlgEnd is sent once the dialog returns, whatever its result, and also when no
  // view has set OnDialogOpen.
  Subscribe({RouterKey::enGlucoseReportDlgOpen}, [this] {
    vmBgImgDlg().HeadFootDataAssign(GetLabels(QStringLiteral("Addr")));
    if (const auto open = OnDialogOpen) open();
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgEnd));
  });
}

void TvmGlucoseReportDlg::vmAssign() {
  // Each model is looked up in the generic list and kept; until this runs, all four pointers are
  // null.
  FUserGlucose = &GenericClassList().Get<TvmUserGlucose>();
  FGlucoseAnalyser = &GenericClassList().Get<TvmGlucoseAnalyser>();
  FGlucoseChart = &GenericClassList().Get<TvmGlucoseChart>();
  FGlucoseChartExport = &GenericClassList().Get<TvmGlucoseReportDlgChart>();
}

const TUser* TvmGlucoseReportDlg::ReportUser() const {
  // Null until vmAssign has run or while the user page holds no user; every user field then prints
  // its blank form.
  return FUserGlucose && FUserGlucose->UserAssgiend() ? User() : nullptr;
}

TvmGlucoseReportDlgChart& TvmGlucoseReportDlg::Pies() const {
  // Before vmAssign the pies model is looked up again on each call.
  return FGlucoseChartExport ? *FGlucoseChartExport
                             : GenericClassList().Get<TvmGlucoseReportDlgChart>();
}

// Fixed names are tried first. Then any name with a comma is an analysis cell written column,row:
// "3,2" asks for row 2, column 3. Other names starting with "Chart" are pie legends, and the rest
// are labels.
QString TvmGlucoseReportDlg::GetValue(const QString& AName) const {
  if (AName == QLatin1String("StartPeriod")) return GetPeriodMinStr();
  if (AName == QLatin1String("EndPeriod")) return GetPeriodMaxStr();
  if (AName == QLatin1String("UserHypo")) return GetHypoStr();
  if (AName == QLatin1String("UserHyper")) return GetHyperStr();
  if (AName == QLatin1String("DayOfTreatment")) return GetDayOfTreatmentStr();
  if (AName == QLatin1String("UserName")) return GetUserName();
  if (AName == QLatin1String("UserBirthdate")) return GetBirthDateStr();
  if (AName == QLatin1String("UserGender")) return GetUserGender();
  if (AName == QLatin1String("DeviceCnt")) return QString::number(GetDeviceCnt());
  if (AName == QLatin1String("DeviceCommaStr")) return GetDeviceSerialNosCommaStr();
  if (AName.contains(QLatin1Char(','))) {
    const QStringList parts = AName.split(QLatin1Char(','));
    return GetAnalyserCells(parts[1].trimmed().toInt(), parts[0].trimmed().toInt());
  }
  if (AName.startsWith(QLatin1String("Chart"))) return GetChartLabel(AName);
  return GetLabels(AName);
}

QString TvmGlucoseReportDlg::GetPeriodMinStr() const {
  return FGlucoseChart ? FGlucoseChart->GetPeriodMinStr() : QString();
}

QString TvmGlucoseReportDlg::GetPeriodMaxStr() const {
  return FGlucoseChart ? FGlucoseChart->GetPeriodMaxStr() : QString();
}

QString TvmGlucoseReportDlg::GetDayOfTreatmentStr() const {
  // The treatment day is today's date at the moment the page is filled.
  return i18n().DateStr(TDateTime::Now());
}

QString TvmGlucoseReportDlg::GetUserName() const {
  const TUser* user = ReportUser();
  return user ? Ti18n::FullName(user->FirstName(), user->LastName()) : QString();
}

QString TvmGlucoseReportDlg::GetBirthDateStr() const {
  // Twelve spaces keep the field's width when there is no user.
  return ReportUser() ? i18n().DateStr(ReportUser()->Birthdate())
                      : QString(BlankBirthDateLength, QLatin1Char(' '));
}

QString TvmGlucoseReportDlg::GetUserGender() const {
  // Without a user, the gender label is printed, followed by a colon and blanks.
  return ReportUser() ? i18n().GenderStr(ReportUser()->Gender())
                      : i18n().GenderLabel() + QStringLiteral(":       ");
}

int TvmGlucoseReportDlg::GetDeviceCnt() const {
  // Without a user the count is 1.
  return ReportUser() ? static_cast<int>(ReportUser()->Devices().size()) : 1;
}

QString TvmGlucoseReportDlg::GetDeviceSerialNosCommaStr() const {
  // A set not from a user names only its meter: the serial number decoded from its ID code, or the
  // code itself when nothing can be decoded. A set that is not a download gives an empty string.
  if (!GlucosesFromUser()) {
    // The meter whose readings the page shows, whatever meter was read since.
    const auto download = std::dynamic_pointer_cast<const TGlucoseDownloadAdater>(Glucose());
    if (!download) return QString();
    const QString code = TDevice(download->DeviceInfo(), 0).DeviceIDCode();
    const QString serial = DeviceIDCodeToSerialNo(code);
    return serial.isEmpty() ? code : serial;
  }
  // Each of the user's devices gives its stored serial, or else one decoded from its ID code;
  // devices with neither are left out, and the rest are joined by commas.
  TStringList numbers;
  if (const TUser* user = ReportUser())
    for (const auto& device : user->Devices()) {
      const QString serial = device->SerialNo().isEmpty()
                                 ? DeviceIDCodeToSerialNo(device->DeviceIDCode())
                                 : device->SerialNo();
      if (!serial.isEmpty()) numbers.Add(serial);
    }
  return numbers.CommaText();
}

QString TvmGlucoseReportDlg::GetAnalyserCells(int ARow, int ACol) const {
  // Rows below the analyser's row count are its own cells; rows from that count on are weekday
  // rows, counted again from 0.
  if (!FGlucoseAnalyser) return QString();
  return ARow < TvmGlucoseAnalyser::GetAnalyserRowCnt()
             ? FGlucoseAnalyser->GetCells(ARow, ACol)
             : FGlucoseAnalyser->GetCellDayStrs(ARow - TvmGlucoseAnalyser::GetAnalyserRowCnt(),
                                                ACol);
}

// The count is padded to three places: 1 reading of 8 gives "  1(12.5%)", followed by the slice's
// word.
QString TvmGlucoseReportDlg::GetChartLabel(const QString& AName) const {
  for (const TLegend& legend : Legends) {
    if (AName != QLatin1String(legend.Name)) continue;
    // Slices come from the copy of the analysis taken when the report began.
    const TReportPieSlices slices = Pies().Slices(legend.Pie);
    const int count = slices.Counts[static_cast<std::size_t>(legend.Slice)];
    return Format("%3d", {count}) + TvmGlucoseReportDlgChart::SliceLabel(
                                        TvmGlucoseReportDlgChart::Percent(count, slices.Total),
                                        slices.Words[static_cast<std::size_t>(legend.Slice)]);
  }
  return AName;
}

QString TvmGlucoseReportDlg::GetLabels(const QString& AName) const {
  // The view's label source; empty when none is set.
  const auto label = Pies().OnLabel;
  return label ? label(AName) : QString();
}

// The size is stored on the chart model before its source is returned, and the source draws at
// whatever size was stored last.
const TvmGlucoseReportDlg::TBmpSource& TvmGlucoseReportDlg::ChartBmp(const QRect& ARect) const {
  TvmGlucoseChart& chart =
      FGlucoseChart ? *FGlucoseChart : GenericClassList().Get<TvmGlucoseChart>();
  chart.ExportRect = ARect;
  return chart.OnChartBmp;
}

const TvmGlucoseReportDlg::TBmpSource& TvmGlucoseReportDlg::MealBmp(const QRect& ARect) const {
  // The four pies share one model and one ExportRect, so each call overwrites the size that the
  // one before it set.
  Pies().ExportRect = ARect;
  return Pies().OnMealBmp;
}

const TvmGlucoseReportDlg::TBmpSource& TvmGlucoseReportDlg::TotalBmp(const QRect& ARect) const {
  Pies().ExportRect = ARect;
  return Pies().OnTotalBmp;
}

const TvmGlucoseReportDlg::TBmpSource& TvmGlucoseReportDlg::HypoBmp(const QRect& ARect) const {
  Pies().ExportRect = ARect;
  return Pies().OnHypoBmp;
}

const TvmGlucoseReportDlg::TBmpSource& TvmGlucoseReportDlg::HyperBmp(const QRect& ARect) const {
  Pies().ExportRect = ARect;
  return Pies().OnHyperBmp;
}

TvmBgImgDlg& TvmGlucoseReportDlg::vmBgImgDlg() {
  return GenericClassList().Get<TvmBgImgDlg>();
}

bool TvmGlucoseReportDlg::HeadFootSettingDlgOpen() const {
  // A cancelled editor stores nothing, and the page is not prepared again.
  if (!Router().Excute(QLatin1String(RouterKey::enHeadFootSettingDlgOpen))) return false;
  vmBgImgDlg().HeadFootDataStore();
  return true;
}

QString TvmGlucoseReportDlg::GetPDFFontName() {
  return Ti18n::PDFExportFontName();
}

QString TvmGlucoseReportDlg::GetPrinterLastUsed() const {
  return Option().PrinterName();
}

// Each of these setters writes the option row to the database at once.
void TvmGlucoseReportDlg::SetPrinterLastUsed(const QString& AValue) {
  Option().SetPrinterName(AValue);
  DB().OptionUpdate();
}

int TvmGlucoseReportDlg::GetExportKind() const {
  return Option().ExportKind();
}

void TvmGlucoseReportDlg::SetExportKind(int AValue) {
  Option().SetExportKind(AValue);
  DB().OptionUpdate();
}

int TvmGlucoseReportDlg::GetExportJpegQuality() const {
  return Option().ExportJpegQuality();
}

void TvmGlucoseReportDlg::SetExportJpegQuality(int AValue) {
  Option().SetExportJpegQuality(AValue);
  DB().OptionUpdate();
}

bool TvmGlucoseReportDlg::GetPDFEmbeddedFont() const {
  return ServiceClassList().Get<TPreferencePDF>().GetEmbeddedFont();
}

void TvmGlucoseReportDlg::SetPDFEmbeddedFont(bool AValue) {
  // The embedded-font choice is kept in the PDF preference, not in the option row.
  ServiceClassList().Get<TPreferencePDF>().SetEmbeddedFont(AValue);
}

QString TvmGlucoseReportDlg::MailFileName(const QString& AName) {
  // UniqueFileName picks a name not yet taken in the mail folder.
  return UniqueFileName(MailFolder(), AName);
}

void TvmGlucoseReportDlg::SendEmail(const QString& AFileName) const {
  // A false return becomes an EReportMail carrying the message for that file.
  if (!MailWithAttachment(QStringLiteral("Velto Kivra Report"),
                          QStringLiteral("Sent from Velto Kivra"), AFileName))
    throw EReportMail(MailNotStartedText(AFileName));
}
