#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "DownloadBenchSupport.h"
#include "ModelBenchSupport.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/I18n.h"
#include "view/framework/VForm.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"
#include "view/glucose/UserGlucose.h"
#include "viewmodel/VmGlucose.h"
#include "viewmodel/VmUserGlucose.h"
#include "viewmodel/VmUserInfo.h"

// The end of a meter's download as the user sees it: from the meter's end frame to the glucose
// page drawn again with the new readings: logbook, chart and analysis, each with its view
// subscribed, offscreen.

namespace {

// The glucose and user view models in the program's order, and the glucose forms with the user's
// page docked and shown.
class TGlucosePages {
 public:
  TGlucosePages() {
    Add<TvmGlucose>();
    Add<TvmGlucoseLogbook>();
    Add<TvmGlucoseChart>();
    Add<TvmGlucoseAnalyser>();
    Add<TvmUser>();
    Add<TvmUserInfo>();
    Add<TvmUserGlucose>();
    Add<TvmGlucoseSingleView>();
    Add<TvmGlucoseTabView>();
    FForms = {new TvGlucoseTabView(), new TvGlucoseSingleView(), new TvGlucoseLogbook(),
              new TvGlucoseChart(), new TvGlucoseAnalyser()};
    FPage = new TvUserGlucose();
    FForms.emplace_back(FPage);
    FPage->resize(1180, 760);
    FPage->show();
    QCoreApplication::sendPostedEvents();
  }
  ~TGlucosePages() {
    while (!FForms.empty()) {
      delete FForms.back().data();
      FForms.pop_back();
    }
    while (!FRemove.empty()) {
      FRemove.back()();
      FRemove.pop_back();
    }
  }
  TGlucosePages(const TGlucosePages&) = delete;
  TGlucosePages& operator=(const TGlucosePages&) = delete;

  // What the event loop does next: layouts, then one paint of the page and everything on it.
  void Redraw() {
    QCoreApplication::sendPostedEvents();
    FPage->repaint();
  }

 private:
  template <typename T>
  void Add() {
    GenericClassList().Add(std::make_unique<T>());
    FRemove.emplace_back([] { GenericClassList().Remove<T>(); });
  }

  std::vector<std::function<void()>> FRemove;
  std::vector<QPointer<QWidget>> FForms;
  TvUserGlucose* FPage = nullptr;
};

void BM_DownloadEndToGlucosePagesDrawn(benchmark::State& AState) {
  BenchServicesCreate();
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
      AState.ResumeTiming();
      meter.End();
      pages.Redraw();
      AState.PauseTiming();
      if (GenericClassList().Get<TvmGlucoseChart>().GetCount() !=
          held + static_cast<int>(frames.size()))
        AState.SkipWithError("the download was not stored and shown whole");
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
    Router().Notify(QLatin1String(RouterKey::enUserAssigned), source.UserID());
    Router().Notify(QLatin1String(RouterKey::enGlucoseFromUser),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDbAdater>(source.UserID())));
    for (auto _ : AState) analyser.Calculate();
    if (analyser.LogAnalysis().TotalCnt() + analyser.GetCSCnt() != AState.range(0))
      AState.SkipWithError("not every reading was analysed");
  }
  BenchServicesDestroy();
}
BENCHMARK(BM_AnalyserCalculate)->Arg(40000)->ArgNames({"readings"})->Unit(benchmark::kMillisecond);

}  // namespace
