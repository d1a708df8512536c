/*
 * Measures the host's own work on a 1,000-record download: the meter's frames are built once, then
 * each iteration cuts them in a buffer, parses them, keeps the measurement frames and converts
 * those into readings. The reported rate is set against what the serial line can carry.
 */
#include <benchmark/benchmark.h>

#include "device/PacketConverter.h"
#include "device/serial/CP210xParser.h"
#include "device/serial/SimpleBuffer.h"
#include "sim/SerialMeterFrames.h"

namespace {

namespace F = SerialMeterFrames;

// Ten bit times per byte at 38400 baud: 3,840 bytes a second.
constexpr double LineBytesPerSecond = 38400.0 / 10;

// The meter's side of a 1,000-record download, frame by frame as the port hands it over.
std::vector<TBytes> DownloadFrames() {
  // The search and identity frames come first and the end frame comes last, with the records
  // between them.
  std::vector<TBytes> frames{F::Search(0x53, 0x30),
                             F::Identity(0x53, 0x30, 1000, TBytes(3, 1), TBytes(16, 2))};
  for (int i = 0; i < 1000; ++i) {
    F::TReading reading;
    // For i = 30: month 1 + 1 = 2, day 28 - 2 = 26, hour 6, value 70.
    reading.Month = 1 + i / 28 % 12;
    reading.Day = 28 - i % 28;
    reading.Hour = i % 24;
    reading.Value = 40 + i % 560;
    frames.push_back(F::Record(0x53, 0x30, reading));
  }
  frames.push_back(F::End(0x53, 0x30));
  return frames;
}

// Cutter, parser and conversion: the host's work per byte of a download, the link aside.
void BM_CutParseConvert(benchmark::State& AState) {
  const std::vector<TBytes> frames = DownloadFrames();
  std::int64_t bytes = 0;
  for (const TBytes& frame : frames) bytes += static_cast<std::int64_t>(frame.size());
  for (auto _ : AState) {
    TSimpleBuffer buffer;
    TCP210xParser parser;
    TBytesList records;
    // Both callbacks are set before any frame is added, so every frame the buffer cuts reaches the
    // parser.
    parser.OnMeasureData = [&](TObject*, const TBytes& AFrame) { records.push_back(AFrame); };
    buffer.SetOnData([&](const TBytes& AFrame) { parser.Parse(AFrame); });
    for (const TBytes& frame : frames) buffer.Add(frame);
    TCP210xGlucoseList readings;
    readings.LoadFromBytes(records, 0);
    benchmark::DoNotOptimize(readings.GetCount());
  }
  AState.SetBytesProcessed(AState.iterations() * bytes);
  // kIsRate divides by the elapsed seconds, which makes this how many times faster than the line
  // the host's work runs.
  AState.counters["x_line_rate"] =
      benchmark::Counter(static_cast<double>(AState.iterations() * bytes) / LineBytesPerSecond,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CutParseConvert)->Unit(benchmark::kMillisecond);

}  // namespace
