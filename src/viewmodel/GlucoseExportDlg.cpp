/*
 * Exports the analysis view model's readings through the dialog. TAnalyserExportReadings forwards
 * each call to the registered analyser. The dialog view model takes its format and period from the
 * router request and counts the readings of each period for the dialog. It then builds the rows of
 * the chosen period and turns them into CSV or workbook bytes, which go either to the chosen file
 * or to a uniquely named file in the mail folder that is attached to a new message.
 */
#include "viewmodel/GlucoseExportDlg.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "model/MailFolder.h"
#include "model/SaveFile.h"
#include "platform/ShellUtils.h"
#include "viewmodel/VmGlucoseAnalyser.h"

namespace {

const QString ExportBaseName = QStringLiteral("VELTOKIVRA");

const TvmGlucoseAnalyser& Analyser() {
  // The analyser is looked up anew at each call instead of being held.
  return GenericClassList().Get<TvmGlucoseAnalyser>();
}

}  // namespace

int TAnalyserExportReadings::GetCount() const {
  return Analyser().GetCount();
}

TDateTime TAnalyserExportReadings::GetDateTime(int AIndex) const {
  return Analyser().GetDateTime(AIndex);
}

QString TAnalyserExportReadings::GetDateStr(int AIndex) const {
  return Analyser().GetDateStr(AIndex);
}

QString TAnalyserExportReadings::GetTimeStr(int AIndex) const {
  return Analyser().GetTimeStr(AIndex);
}

QString TAnalyserExportReadings::GetEventStr(int AIndex) const {
  return Analyser().GetEventStr(AIndex);
}

QString TAnalyserExportReadings::GetValueStr(int AIndex) const {
  return Analyser().GetValueStr(AIndex);
}

TPeriod TAnalyserExportReadings::GraphPeriod() const {
  return Analyser().Period();
}

int TAnalyserExportReadings::GraphCnt() const {
  return Analyser().LogAnalysis().TotalCnt();
}

TvmGlucoseExportDlg::TvmGlucoseExportDlg(std::unique_ptr<IExportReadings> AReadings, TClock AClock)
    : FReadings(std::move(AReadings)), FClock(std::move(AClock)) {
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
  Router().On(QLatin1String(RouterKey::enGlucoseExportDlgOpen), [this] { return ExportDlgOpen(); });
}

void TvmGlucoseExportDlg::ExportInfoAssign(const TGlucoseExportInfo& AInfo) {
  FOutputFmt = AInfo.OutputFmt;
  // A period type other than 0 or 1 leaves the previous export period in place.
  if (AInfo.PeriodType == 0) FExportPeriod = TExportPeriod::epComplete;
  if (AInfo.PeriodType == 1) FExportPeriod = TExportPeriod::epGraph;
  FCustomPeriod = GetCompletePeriod();
  FCustomCnt = GetCompleteCnt();
  // Cleared so that a file from an earlier export is not reused; the view has to set or generate
  // one.
  FFileName.clear();
}

bool TvmGlucoseExportDlg::ExportDlgOpen() {
  ExportInfoAssign(Router().GetValue<TGlucoseExportInfo>());
  // An unset callback counts as a cancel.
  const bool ok = OnDialogOpen && OnDialogOpen();
  // The end notice goes out after both OK and Cancel, and before the completion dialog opens.
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgEnd));
  // FExportKind holds the kind of the last Export call; only a file export leads to the completion
  // dialog with the written path.
  if (ok && FExportKind == TExportKind::ekFile)
    Router().Notify(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen), FFileName);
  return ok;
}

TPeriod TvmGlucoseExportDlg::GetCompletePeriod() const {
  const int count = FReadings->GetCount();
  // No readings have no period; the dialog offers no export for them.
  if (count == 0) return TPeriod{};
  // The first and last readings give the ends: readings on the 3rd at 08:00 and on the 9th at
  // 21:00 give the 3rd to the 9th.
  return TPeriod::Create(FReadings->GetDateTime(0).DateOf(),
                         FReadings->GetDateTime(count - 1).DateOf());
}

void TvmGlucoseExportDlg::SetCustomPeriod(const TPeriod& AValue) {
  FCustomPeriod = AValue;
  FCustomCnt = GetPeriodCnt(TExportPeriod::epCustom);
}

QString TvmGlucoseExportDlg::GetDateFmt() const {
  return i18n().DateFmt();
}

QString TvmGlucoseExportDlg::GetExportFileName() {
  // The name becomes the export target at once; a later SetFileName can replace it.
  FFileName = UniqueFileName(GetSpecialFolder(TSpecialFolder::sfPersonal),
                             TOutputFmtHelper::AppendExt(FOutputFmt, ExportBaseName));
  return FFileName;
}

bool TvmGlucoseExportDlg::GetOutlookExists() const {
  return MailClientExists();
}

int TvmGlucoseExportDlg::GetPeriodCnt(TExportPeriod APeriod) const {
  int count = 0;
  // Every reading is scanned; for epComplete InPeriod is always true, so the count equals
  // GetCount.
  for (int i = 0; i < FReadings->GetCount(); ++i)
    if (InPeriod(APeriod, FReadings->GetDateTime(i))) ++count;
  return count;
}

void TvmGlucoseExportDlg::Export(TExportKind AKind, TExportPeriod APeriod, TOutputFmt AOutputFmt) {
  const std::vector<TExportRow> rows = Rows(APeriod);
  // An empty file would read as an export that worked.
  if (rows.empty()) throw EGlucoseExport(QStringLiteral("There is no data to export."));
  // Set only after the emptiness check, so an export that fails for lack of data keeps the
  // previous kind.
  FExportKind = AKind;
  if (AKind == TExportKind::ekEmail)
    SendEmail(Bytes(rows, AOutputFmt), AOutputFmt);
  else
    SaveToFile(Bytes(rows, AOutputFmt), FFileName);
}

bool TvmGlucoseExportDlg::InPeriod(TExportPeriod APeriod, TDateTime ATime) const {
  switch (APeriod) {
    case TExportPeriod::epGraph:
      return FReadings->GraphPeriod().Contain(ATime);
    case TExportPeriod::epCustom:
      return FCustomPeriod.Contain(ATime);
    // The complete period falls out of the switch and accepts every reading.
    case TExportPeriod::epComplete:
      break;
  }
  return true;
}

std::vector<TExportRow> TvmGlucoseExportDlg::Rows(TExportPeriod APeriod) const {
  std::vector<TExportRow> rows;
  for (int i = 0; i < FReadings->GetCount(); ++i) {
    if (!InPeriod(APeriod, FReadings->GetDateTime(i))) continue;
    rows.push_back(TExportRow{FReadings->GetDateStr(i), FReadings->GetTimeStr(i),
                              FReadings->GetEventStr(i), FReadings->GetValueStr(i)});
  }
  return rows;
}

QByteArray TvmGlucoseExportDlg::Bytes(const std::vector<TExportRow>& ARows,
                                      TOutputFmt AOutputFmt) const {
  if (AOutputFmt == TOutputFmt::ofCsv) return CsvOf(ARows, CurrentI18nCode());
  const QDateTime created = FClock();
  return SpreadsheetMLOf(ARows, created, FClock());
}

void TvmGlucoseExportDlg::SaveToFile(const QByteArray& ABytes, const QString& AFileName) {
  const QFileInfo target(AFileName);
  // mkpath also succeeds when the folder already exists; only a failure to create it stops the
  // export, before any byte is written.
  if (!QDir().mkpath(target.absolutePath()))
    throw EGlucoseExport(
        QStringLiteral("The file \"%1\" cannot be written: its folder cannot be made")
            .arg(QDir::toNativeSeparators(AFileName)));
  try {
    SaveFileWhole(AFileName, ABytes);
  } catch (const EFileWrite& e) {
    // The write error is rethrown as EGlucoseExport with the same message, the one error type
    // Export raises.
    throw EGlucoseExport(e.Message());
  }
  // Recorded only after a successful write, so FileName names the file that holds the export; for
  // a mail, this is the mail folder's file.
  FFileName = AFileName;
}

void TvmGlucoseExportDlg::SendEmail(const QByteArray& ABytes, TOutputFmt AOutputFmt) {
  // A message already handed over still points at its attachment: each mail gets its own file.
  const QString file =
      UniqueFileName(MailFolder(), TOutputFmtHelper::AppendExt(AOutputFmt, ExportBaseName));
  SaveToFile(ABytes, file);
  if (!MailWithAttachment(QStringLiteral("Velto Kivra Export Data"),
                          QStringLiteral("Sent from Velto Kivra"), file))
    throw EGlucoseExport(MailNotStartedText(file));
}
