/*
 * Runs a 1,000-record download through the program's serial socket against a simulated meter paced
 * at 38400 baud. Each run times the wall clock from the meter's start until the socket ends its
 * transfer, and sets that against the time the meter's bytes take on the wire.
 */
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "device/serial/CP210xComportSocket.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"

namespace {

namespace F = SerialMeterFrames;
using namespace std::chrono_literals;

// A 1,000-record download from a meter that sends and receives at 38400 baud: the wall time
// against the time its bytes need on the wire, both ways.
void BM_PacedDownload(benchmark::State& AState) {
  TSerialMeterScript script;
  for (int i = 0; i < 1000; ++i) {
    F::TReading reading;
    reading.Month = 1 + i / 28 % 12;
    reading.Day = 28 - i % 28;
    // For i = 30: month 2, day 26, value 70; the hour keeps its default.
    reading.Value = 40 + i % 560;
    script.Records.push_back(F::Record(script.Header, script.Model, reading));
  }
  script.Paced = true;
  for (auto _ : AState) {
    TSerialMeterSim meter(script);
    const auto socket = std::make_shared<TCP210xComportSocket>();
    QEventLoop loop;
    bool succeeded = false;
    socket->SetOnScenario(
        [](TPacketScenario& AScenario) { AScenario = TPacketScenario::psReadMeasurements; });
    // The loop ends on the socket's end of transfer; only its success flag is kept.
    socket->SetOnEndTrans([&](TPacketScenario, bool ASuccess, const TBytes&) {
      succeeded = ASuccess;
      loop.quit();
    });
    TStringList infos;
    infos.SetString("Comport", meter.PortName());
    socket->Connect(&infos);
    // Caps the run at 120 s. A loop that times out leaves succeeded false, so the iteration is
    // skipped.
    QTimer::singleShot(120s, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    // The meter starts only after the connect and the timer, so the wall time covers the whole
    // exchange.
    meter.Start();
    loop.exec();
    const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (!succeeded || socket->GetBytesCount() != 1000)
      AState.SkipWithError("the download did not complete");
    // Ten bit times per byte: 3,840 wire bytes give 1 s.
    const double wire = static_cast<double>(meter.WireBytes()) * 10 / 38400;
    AState.SetIterationTime(wall);
    AState.counters["wire_s"] = wire;
    AState.counters["wall_s"] = wall;
    AState.counters["wall_per_wire"] = wall / wire;
  }
}
// One iteration, since every download takes at least its wire time.
BENCHMARK(BM_PacedDownload)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
