/*
 * Benchmarks for the glucose pages. One times the end of a download up to the redraw of logbook,
 * chart and analysis. Each iteration gets a fresh database copy, a meter and pages, and only `End`
 * and `Redraw` are timed. It then checks the stored count and the paints. The other times the
 * statistics over a database's held readings.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "DownloadBenchSupport.h"
#include "GlucosePagesBenchSupport.h"
#include "ModelBenchSupport.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/GlucoseAdapter.h"
#include "model/I18n.h"
#include "view/framework/VForm.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseChart.h"

// The end of a meter's download as the user sees it: from the meter's end frame to the glucose
// page drawn again with the new readings: logbook, chart and analysis, each with its view
// subscribed, offscreen.

namespace {

void BM_DownloadEndToGlucosePagesDrawn(benchmark::State& AState) {
  BenchServicesCreate();
  // The view dictionary must exist before any form is made; it is freed at the end, after the
  // loop.
  vFormsCreate();
  const int held = static_cast<int>(AState.range(0));
  const TBytesList frames = BenchRecordFrames(static_cast<int>(AState.range(1)));
  const TBenchDatabase source(held, BenchIDText + BenchIDCodeText);
  QTemporaryDir dir;
  for (auto _ : AState) {
    AState.PauseTiming();
    source.CopyTo(dir.path());
    {
      TDB db(dir.path());
      const Ti18n localisation(dir.path());
      TBenchMeter meter;
      TGlucosePages pages;
      meter.Play(frames);
      // Clears the paints made while setting up, so the check below counts only those after the
      // end frame.
      pages.Drawn();
      AState.ResumeTiming();
      meter.End();
      pages.Redraw();
      AState.PauseTiming();
      // The held readings plus each new frame must all reach the chart's view model.
      if (GenericClassList().Get<TvmGlucoseChart>().GetCount() !=
          held + static_cast<int>(frames.size()))
        AState.SkipWithError("the download was not stored and shown whole");
      if (!pages.Drawn()) AState.SkipWithError("logbook, chart or analysis was not drawn");
    }
    AState.ResumeTiming();
  }
  vFormsFree();
  BenchServicesDestroy();
}
BENCHMARK(BM_DownloadEndToGlucosePagesDrawn)
    ->Args({40000, 1000})
    ->ArgNames({"held", "download"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The analysis of a large set: every reading through the statistics.
void BM_AnalyserCalculate(benchmark::State& AState) {
  BenchServicesCreate();
  const TBenchDatabase source(static_cast<int>(AState.range(0)), BenchIDText + BenchIDCodeText);
  QTemporaryDir dir;
  source.CopyTo(dir.path());
  {
    TDB db(dir.path());
    const Ti18n localisation(dir.path());
    TvmGlucoseAnalyser analyser;
    // The user is announced before the readings adapter, so the analyser takes the readings for
    // that user.
    Router().Notify(QLatin1String(RouterKey::enUserAssigned), source.UserID());
    Router().Notify(QLatin1String(RouterKey::enGlucoseFromUser),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDbAdater>(source.UserID())));
    for (auto _ : AState) analyser.Calculate();
    // The readings analysed plus those the analyser counts apart must equal the number held.
    if (analyser.LogAnalysis().TotalCnt() + analyser.GetCSCnt() != AState.range(0))
      AState.SkipWithError("not every reading was analysed");
  }
  BenchServicesDestroy();
}
BENCHMARK(BM_AnalyserCalculate)->Arg(40000)->ArgNames({"readings"})->Unit(benchmark::kMillisecond);

}  // namespace
