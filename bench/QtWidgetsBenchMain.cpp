#include <benchmark/benchmark.h>

#include <QApplication>

// The benchmarks that draw forms run with a widget application, offscreen, so they measure the
// same on every machine and need no desktop.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
