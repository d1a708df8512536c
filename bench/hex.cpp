#include <benchmark/benchmark.h>

#include "foundation/Hex.h"

// Every packet is logged as hex, so the conversion runs once per frame of a download.
static void BM_BytesToHex(benchmark::State& AState) {
  const TBytes frame(static_cast<std::size_t>(AState.range(0)), 0xAA);
  for (auto _ : AState) benchmark::DoNotOptimize(BytesToHex(frame));
  AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * AState.range(0));
}
BENCHMARK(BM_BytesToHex)->Arg(16)->Arg(256)->Arg(4096);

static void BM_HexToBytes(benchmark::State& AState) {
  const QString text(static_cast<qsizetype>(AState.range(0) * 2), QLatin1Char('A'));
  for (auto _ : AState) benchmark::DoNotOptimize(HexToBytes(text));
  AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * AState.range(0));
}
BENCHMARK(BM_HexToBytes)->Arg(16)->Arg(256)->Arg(4096);
