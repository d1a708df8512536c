#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ModelBenchSupport.h"
#include "model/DB.h"
#include "model/GlucoseAdapter.h"
#include "model/Sqlite.h"

// Storing a download and loading a user's readings, each beside what SQLite itself needs for the
// same rows: a raw insert in one prepared transaction, on the same schema and indexes.

namespace {

// One database per size, made at the first use and copied for every iteration.
const TBenchDatabase& Template(int AHeld) {
  static std::map<int, std::unique_ptr<TBenchDatabase>> templates;
  auto& t = templates[AHeld];
  if (!t) t = std::make_unique<TBenchDatabase>(AHeld, QStringLiteral("BENCH"));
  return *t;
}

// The services stay for the whole run: every benchmark of this program uses them.
void Services() {
  static bool done = false;
  if (done) return;
  done = true;
  BenchServicesCreate();
}

void RawInsert(const QString& AFolder, const TBenchDatabase& ATemplate,
               const IMeasurementList& AList) {
  TSqliteDatabase db(QDir(AFolder).filePath("db.s3db"), 5000);
  db.Exec("BEGIN IMMEDIATE");
  TSqliteStatement insert(
      db,
      "INSERT INTO glucoses (createdAt, reserved, userId, deviceId, value, event, date) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (int i = 0; i < AList.GetCount(); ++i) {
    const TStringList& r = AList.GetDatas(i);
    insert.Bind(1, QString());
    insert.Bind(2, QString());
    insert.Bind(3, static_cast<std::int64_t>(ATemplate.UserID()));
    insert.Bind(4, static_cast<std::int64_t>(ATemplate.DeviceID()));
    insert.Bind(5, static_cast<std::int64_t>(r.GetInteger("Value")));
    insert.Bind(6, static_cast<std::int64_t>(r.GetInteger("Event")));
    insert.Bind(7, r.GetString("Date"));
    insert.Step();
    insert.Reset();
  }
  db.Exec("COMMIT");
}

// Args: readings held before, first reading of the download, readings in the download.
void Sync(benchmark::State& AState, bool ARaw) {
  Services();
  const int held = static_cast<int>(AState.range(0));
  const TBenchDatabase& source = Template(held);
  const TBenchReadings download(static_cast<int>(AState.range(1)),
                                static_cast<int>(AState.range(2)));
  QTemporaryDir dir;
  for (auto _ : AState) {
    AState.PauseTiming();
    source.CopyTo(dir.path());
    auto db = std::make_unique<TDB>(dir.path());
    std::unique_ptr<TDevice> device;
    db->DeviceExists("BENCH", device);
    AState.ResumeTiming();
    if (ARaw)
      RawInsert(dir.path(), source, download);
    else
      benchmark::DoNotOptimize(db->DevicePacketSync(*device, download));
  }
}

void BM_DevicePacketSync(benchmark::State& AState) {
  Sync(AState, false);
}
void BM_RawInsert(benchmark::State& AState) {
  Sync(AState, true);
}

// 1,000 and 100,000 new readings into an empty device; 500 new readings into a device holding
// 100,000; a 500-reading download of which 400 are held already (the meter's memory overlaps).
#define TK_SYNC_ARGS(B)                         \
  BENCHMARK(B)                                  \
      ->Args({0, 0, 1000})                      \
      ->Args({0, 0, 100000})                    \
      ->Args({100000, 100000, 500})             \
      ->Args({100000, 99600, 500})              \
      ->ArgNames({"held", "first", "download"}) \
      ->Unit(benchmark::kMillisecond)           \
      ->Iterations(5)

TK_SYNC_ARGS(BM_DevicePacketSync);
TK_SYNC_ARGS(BM_RawInsert);

long StatusKb(const char* AField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(AField, 0) == 0) return std::stol(line.substr(std::string(AField).size()));
  return 0;
}

// A user with 40,000 readings, loaded, sorted and cached into a reading source.
void BM_LoadUserIntoReadingSource(benchmark::State& AState) {
  Services();
  const TBenchDatabase& source = Template(40000);
  QTemporaryDir dir;
  source.CopyTo(dir.path());
  // Stored newest first, so the sort has work to do.
  TSqliteDatabase(QDir(dir.path()).filePath("db.s3db"), 5000)
      .Exec(
          "UPDATE glucoses SET date = (SELECT g2.date FROM glucoses g2 WHERE g2.id = "
          "(SELECT max(id) FROM glucoses) + (SELECT min(id) FROM glucoses) - glucoses.id)");
  TDB db(dir.path());
  double peakKb = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    // Freed memory goes back to the system first, so the peak counts this load alone.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = StatusKb("VmRSS:");
    AState.ResumeTiming();
    auto reading = std::make_shared<TGlucoseDbAdater>(source.UserID());
    benchmark::DoNotOptimize(reading->GetDateTime(reading->GetCount() - 1));
    AState.PauseTiming();
    peakKb += static_cast<double>(StatusKb("VmHWM:") - base);
    if (reading->GetCount() != 40000) AState.SkipWithError("wrong count");
    reading.reset();
    AState.ResumeTiming();
  }
  AState.counters["peak_MB"] =
      benchmark::Counter(peakKb / 1024.0 / static_cast<double>(AState.iterations()));
}
BENCHMARK(BM_LoadUserIntoReadingSource)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
