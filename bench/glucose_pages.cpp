#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <utility>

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
    // The window system's expose arrives as an event of its own: without it nothing is painted.
    QCoreApplication::processEvents();
    for (QWidget* view : {FForms[2].data(), FForms[3].data(), FForms[4].data()})
      for (QAbstractScrollArea* area : view->findChildren<QAbstractScrollArea*>())
        area->viewport()->installEventFilter(&FPaints);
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

  // What the event loop does next: layouts, then the paint of everything that changed.
  void Redraw() { QCoreApplication::sendPostedEvents(); }

  // The logbook, the chart and the analysis each drew at least once since the last call.
  bool Drawn() { return FPaints.TakeDrawn() == 3; }

 private:
  template <typename T>
  void Add() {
    GenericClassList().Add(std::make_unique<T>());
    FRemove.emplace_back([] { GenericClassList().Remove<T>(); });
  }

  // Counts the views whose viewport drew.
  class TPaints : public QObject {
   public:
    int TakeDrawn() {
      QSet<const QObject*> owners;
      for (const QObject* viewport : std::exchange(FDrawn, {}))
        for (const QObject* o = viewport; o; o = o->parent())
          if (o->inherits("TvGlucoseLogbook") || o->inherits("TvGlucoseChart") ||
              o->inherits("TvGlucoseAnalyser"))
            owners.insert(o);
      return static_cast<int>(owners.size());
    }

   protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::Paint) FDrawn.insert(AWatched);
      return false;
    }

   private:
    QSet<const QObject*> FDrawn;
  };

  TPaints FPaints;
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
      pages.Drawn();
      AState.ResumeTiming();
      meter.End();
      pages.Redraw();
      AState.PauseTiming();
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
