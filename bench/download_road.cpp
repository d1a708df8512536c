#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "DownloadBenchSupport.h"
#include "ModelBenchSupport.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "viewmodel/VmMain.h"

// The end of a meter's download as the program handles it: from the meter's end frame (the
// transport's end of exchange) to "enGlucoseTimeLineDraw": conversion of the record frames,
// storing the new readings for the meter's user, and loading that user's readings to show.

namespace {

void BM_DownloadEndToTimeLineDraw(benchmark::State& AState) {
  BenchServicesCreate();
  const int held = static_cast<int>(AState.range(0));
  const TBytesList frames = BenchRecordFrames(static_cast<int>(AState.range(1)));
  const TBenchDatabase source(held, BenchIDText + BenchIDCodeText);
  QTemporaryDir dir;
  int drawn = 0;
  Router().On(QLatin1String(RouterKey::enGlucoseTimeLineDraw), [&] { ++drawn; });
  for (auto _ : AState) {
    AState.PauseTiming();
    source.CopyTo(dir.path());
    {
      TDB db(dir.path());
      TBenchMeter meter;
      meter.Play(frames);
      const int before = drawn;
      AState.ResumeTiming();
      meter.End();
      AState.PauseTiming();
      if (drawn != before + 1 ||
          meter.Main().Glucoses()->GetCount() != held + static_cast<int>(frames.size()))
        AState.SkipWithError("the download was not stored and shown whole");
    }
    AState.ResumeTiming();
  }
  BenchServicesDestroy();
}
BENCHMARK(BM_DownloadEndToTimeLineDraw)
    ->Args({40000, 1000})
    ->ArgNames({"held", "download"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
