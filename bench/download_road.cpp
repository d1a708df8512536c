#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ModelBenchSupport.h"
#include "device/FakeSocket.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "sim/SerialMeterFrames.h"
#include "viewmodel/VmMain.h"

// The end of a meter's download as the program handles it: from the meter's end frame (the
// transport's end of exchange) to "enGlucoseTimeLineDraw": conversion of the record frames,
// storing the new readings for the meter's user, and loading that user's readings to show.

namespace {

namespace F = SerialMeterFrames;

const QString IDText = QStringLiteral("0B0C0F");
const QString IDCodeText(32, QLatin1Char('1'));

// ACount record frames of 2020, newest first as the meter sends them.
TBytesList RecordFrames(int ACount) {
  TBytesList frames;
  const TDateTime start = TDateTime::Encode(2020, 1, 1, 0, 0);
  for (int i = ACount - 1; i >= 0; --i) {
    F::TReading reading;
    int second, msec;
    start.AddMilliseconds(std::int64_t{i} * 3'600'000)
        .Decode(reading.Year, reading.Month, reading.Day, reading.Hour, reading.Minute, second,
                msec);
    reading.Value = 70 + (i * 13) % 250;
    reading.Event = (i % 2) * 16;
    frames.push_back(F::Record(0x53, 0x30, reading));
  }
  return frames;
}

void BM_DownloadEndToTimeLineDraw(benchmark::State& AState) {
  BenchServicesCreate();
  const int held = static_cast<int>(AState.range(0));
  const TBytesList frames = RecordFrames(static_cast<int>(AState.range(1)));
  const TBenchDatabase source(held, IDText + IDCodeText);
  QTemporaryDir dir;
  int drawn = 0;
  Router().On(QLatin1String(RouterKey::enGlucoseTimeLineDraw), [&] { ++drawn; });
  for (auto _ : AState) {
    AState.PauseTiming();
    source.CopyTo(dir.path());
    {
      TDB db(dir.path());
      auto devices = std::make_shared<TFakeDevices>();
      devices->Plug(FakeBridge());
      auto factory = std::make_unique<TFakeSocketFactory>();
      TFakeSocketFactory* made = factory.get();
      TDeviceSocket socket(std::move(factory), FakeDiscovery(devices));
      TvmMain main(socket, [](const QString&) { return true; });
      main.DeviceFind();
      const auto meter = made->Comport.lock();
      TStringList info;
      info.SetInteger("Model", 0x30);
      info.SetInteger("Cnt", static_cast<int>(frames.size()));
      info.SetString("ID", IDText);
      info.SetString("IDCode", IDCodeText);
      meter->Begin();
      meter->Identity(info);
      meter->Ask();
      for (const TBytes& frame : frames) meter->Packet(frame);
      const int before = drawn;
      AState.ResumeTiming();
      meter->End(true);
      AState.PauseTiming();
      if (drawn != before + 1 ||
          main.Glucoses()->GetCount() != held + static_cast<int>(frames.size()))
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
