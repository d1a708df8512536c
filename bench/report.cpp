#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ModelBenchSupport.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/GlucoseAdapter.h"
#include "model/I18n.h"
#include "support/ReportViewModels.h"
#include "view/framework/VForm.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/report/BgImgPicture.h"
#include "view/report/GlucosePrintDlg.h"
#include "view/report/GlucoseReportDlgChart.h"
#include "view/report/ReportOutput.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/VmGlucoseChart.h"

// The report of a user holding 40,000 readings with a chart period of 90 days: preparing the
// page and writing the PDF, and opening the "Print" dialog with its preview drawn.

namespace {

constexpr int Held = 40'000;
constexpr int ChartDays = 90;

// The program's objects that a report needs, over a copy of the benchmark database, with the
// user's readings shown and the chart on its last 90 days.
class TReportBench {
 public:
  // The services exist already: the source database was made with them.
  explicit TReportBench(const TBenchDatabase& ASource) {
    vFormsCreate();
    ASource.CopyTo(FDir.path());
    // The shipped files the copy lacks: the default header and footer pictures.
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), FDir.path());
    FDB = std::make_unique<TDB>(FDir.path());
    FI18n = std::make_unique<Ti18n>(FDir.path());
    FViewModels = std::make_unique<tk_test::TReportViewModels>(FDir.path(), ImageFileSize);
    // The chart draws the report's graph; the analysis page switches to the chart's period.
    FChart = std::make_unique<TvGlucoseChart>();
    FAnalyser = std::make_unique<TvGlucoseAnalyser>();
    FPies = std::make_unique<TvGlucoseReportDlgChart>();
    Router().Notify(QLatin1String(RouterKey::enUserAssigned), ASource.UserID());
    const auto readings = std::make_shared<TGlucoseDbAdater>(ASource.UserID());
    const TDateTime last = readings->GetDateTime(readings->GetCount() - 1);
    Router().Notify(QLatin1String(RouterKey::enGlucoseFromUser), IGlucoseAdaterPtr(readings));
    Router().Notify(QLatin1String(RouterKey::enGlucoseTimeLineDraw));
    GenericClassList().Get<TvmGlucoseChart>().SetPeriod(
        TPeriod::Create(last.AddDays(-(ChartDays - 1)).DateOf(), last));
    TvmGlucoseReportDlg::vmBgImgDlg().HeadFootDataAssign(QString());
  }
  ~TReportBench() {
    FPies.reset();
    FAnalyser.reset();
    FChart.reset();
    FViewModels.reset();
    FI18n.reset();
    FDB.reset();
    vFormsFree();
  }

  QString File(const QString& AName) const { return FDir.filePath(AName); }

 private:
  QTemporaryDir FDir;
  std::unique_ptr<TDB> FDB;
  std::unique_ptr<Ti18n> FI18n;
  std::unique_ptr<tk_test::TReportViewModels> FViewModels;
  std::unique_ptr<TvGlucoseChart> FChart;
  std::unique_ptr<TvGlucoseAnalyser> FAnalyser;
  std::unique_ptr<TvGlucoseReportDlgChart> FPies;
};

void RunReportPrepareAndWritePdf(benchmark::State& AState) {
  const TBenchDatabase source(Held, QStringLiteral("0B0C0E") + QString(32, QLatin1Char('1')));
  TReportBench bench(source);
  const QString file = bench.File(QStringLiteral("report.pdf"));
  TvGlucosePrintDlg dialog;
  for (auto _ : AState) {
    // What the report's begin and the export button do: the analysis of the chart's period, the
    // pies' copy of it, the page with the chart's picture prepared and written.
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
    dialog.ExportTo(TvGlucosePrintDlg::ekSavePDF, file);
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgEnd));
  }
}

void BM_ReportPrepareAndWritePdf(benchmark::State& AState) {
  BenchServicesCreate();
  RunReportPrepareAndWritePdf(AState);
  BenchServicesDestroy();
}
BENCHMARK(BM_ReportPrepareAndWritePdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void RunPrintDlgOpenWithPreview(benchmark::State& AState) {
  const TBenchDatabase source(Held, QStringLiteral("0B0C0E") + QString(32, QLatin1Char('1')));
  TReportBench bench(source);
  for (auto _ : AState) {
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
    {
      TvGlucosePrintDlg dialog;
      dialog.resize(904, 800);
      dialog.show();
      benchmark::DoNotOptimize(dialog.grab());
    }
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgEnd));
  }
}

void BM_PrintDlgOpenWithPreview(benchmark::State& AState) {
  BenchServicesCreate();
  RunPrintDlgOpenWithPreview(AState);
  BenchServicesDestroy();
}
BENCHMARK(BM_PrintDlgOpenWithPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
