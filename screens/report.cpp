// The report's shots: the "Print" dialog with its preview, the note dialog, the pies' form, and
// report.pdf and report.jpg written as the export button writes them.

#include "Shots.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/GlucoseAdapter.h"
#include "model/I18nCommon.h"
#include "view/report/GlucosePrintDlg.h"
#include "view/report/GlucoseReportDlgChart.h"
#include "view/report/GlucoseReportNoteDlg.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmGlucoseReportDlg.h"

namespace {

QString Key(const char* AKey) {
  return QLatin1String(AKey);
}

// The chart paged by 30 days while the report's readings are drawn, so that the page the chart
// shows, the period in the report's titles and the analysis agree; the stored page length comes
// back afterwards for the glucose pages' shots.
class TChartPageLength {
 public:
  TChartPageLength() : FStored(Chart().GetPagePeriod()) { Chart().SetPagePeriod(30); }
  ~TChartPageLength() { Chart().SetPagePeriod(FStored); }
  TChartPageLength(const TChartPageLength&) = delete;
  TChartPageLength& operator=(const TChartPageLength&) = delete;

 private:
  static TvmGlucoseChart& Chart() { return GenericClassList().Get<TvmGlucoseChart>(); }
  int FStored;
};

// The demo user whose name is written in the language's script, with the newest 30 days on the
// chart's page, as the glucose page shows them when the report is opened.
void ReportReadingsShow(const TShotContext& AContext) {
  const int user = AContext.Language() == icKorean ? 1 : AContext.Language() == icChinese ? 3 : 2;
  const TChartPageLength pageLength;
  Router().Notify(Key(RouterKey::enUserAssigned), user);
  Router().Notify(Key(RouterKey::enGlucoseFromUser),
                  IGlucoseAdaterPtr(std::make_shared<TGlucoseDbAdater>(user)));
  Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
  Router().Notify(Key(RouterKey::enGlucoseReportDlgBegin));
  // What opening the report loads besides.
  TvmGlucoseReportDlg::vmBgImgDlg().HeadFootDataAssign(
      GenericClassList().Get<TvmGlucoseReportDlg>().GetLabels(QStringLiteral("Addr")));
}

const QString SampleNote = QStringLiteral("[morning, evening] 100% as typed");

TvGlucosePrintDlg* PrintDlgMake(TShotContext& AContext) {
  ReportReadingsShow(AContext);
  auto* dialog = AContext.Own(std::make_unique<TvGlucosePrintDlg>());
  dialog->Report().FindObject(QLatin1String(ReportNoteName))->Text = SampleNote;
  dialog->InitReportPreview();
  return dialog;
}

const TShotRegistrar printDlg("TvGlucosePrintDlg", [](TShotContext& AContext) -> QWidget* {
  TvGlucosePrintDlg* dialog = PrintDlgMake(AContext);
  dialog->resize(904, 800);
  return dialog;
});

const TShotRegistrar noteDlg("TvGlucoseReportNoteDlg", [](TShotContext& AContext) -> QWidget* {
  return AContext.Own(std::make_unique<TvGlucoseReportNoteDlg>(SampleNote));
});

const TShotRegistrar pieForm("TvGlucoseReportDlgChart", [](TShotContext& AContext) -> QWidget* {
  ReportReadingsShow(AContext);
  return &TvForm::GetFormsFromClass<TvGlucoseReportDlgChart>();
});

const TShotRegistrar pdf("report.pdf", [](TShotContext& AContext, const QString& APath) {
  PrintDlgMake(AContext)->ExportTo(TvGlucosePrintDlg::ekSavePDF, APath);
});

const TShotRegistrar jpeg("report.jpg", [](TShotContext& AContext, const QString& APath) {
  PrintDlgMake(AContext)->ExportTo(TvGlucosePrintDlg::ekSaveJPG, APath);
});

}  // namespace
