#include <benchmark/benchmark.h>

#include <QCoreApplication>

// Every benchmark runs with an application object, so Qt timers, sockets and queued calls work.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
