#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelBenchSupport.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/GlucoseAdapter.h"
#include "model/Sqlite.h"

// Storing a download and loading a user's readings, each measured side by side with what SQLite
// itself needs for the same rows, in the same run and in turns: the program's figure is only
// worth what its baseline next to it is.

namespace {

using TClock = std::chrono::steady_clock;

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

template <typename F>
double Seconds(F AWork) {
  const TClock::time_point start = TClock::now();
  AWork();
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// The download as plain values, taken out of its name=value lists before any timing.
std::vector<TBenchPlainReading> PlainReadings(const IMeasurementList& AList) {
  std::vector<TBenchPlainReading> plain;
  for (int i = 0; i < AList.GetCount(); ++i) {
    const TStringList& r = AList.GetDatas(i);
    plain.push_back({r.GetString("Date").toUtf8(), r.GetInteger("Value"), r.GetInteger("Event")});
  }
  return plain;
}

// The baseline of a sync: the same rows inserted through the C API in one transaction, with
// nothing looked up and nothing checked.
void RawInsert(const QString& AFolder, const TBenchDatabase& ATemplate,
               const std::vector<TBenchPlainReading>& AReadings) {
  sqlite3* db = BenchSqliteOpen(AFolder);
  BenchPlainInsert(db, ATemplate.UserID(), ATemplate.DeviceID(), AReadings);
  sqlite3_close(db);
}

// Args: readings held before, first reading of the download, readings in the download, and 1
// when the download also holds one reading older than every stored one. The reported time is
// the sync's; "raw_ms" is its baseline's, measured in the same iterations.
void BM_SyncBesideRawInsert(benchmark::State& AState) {
  Services();
  const int held = static_cast<int>(AState.range(0));
  const TBenchDatabase& source = Template(held);
  const TBenchReadings download(static_cast<int>(AState.range(1)),
                                static_cast<int>(AState.range(2)), AState.range(3) != 0);
  const std::vector<TBenchPlainReading> plain = PlainReadings(download);
  QTemporaryDir syncDir, rawDir;
  double sync = 0, raw = 0;
  bool syncFirst = true;
  for (auto _ : AState) {
    source.CopyTo(syncDir.path());
    source.CopyTo(rawDir.path());
    auto db = std::make_unique<TDB>(syncDir.path());
    std::unique_ptr<TDevice> device;
    db->DeviceExists("BENCH", device);
    double syncTime = 0, rawTime = 0;
    const auto runSync = [&] {
      syncTime =
          Seconds([&] { benchmark::DoNotOptimize(db->DevicePacketSync(*device, download)); });
    };
    const auto runRaw = [&] {
      rawTime = Seconds([&] { RawInsert(rawDir.path(), source, plain); });
    };
    if (syncFirst) {
      runSync();
      runRaw();
    } else {
      runRaw();
      runSync();
    }
    syncFirst = !syncFirst;
    AState.SetIterationTime(syncTime);
    sync += syncTime;
    raw += rawTime;
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["raw_ms"] = benchmark::Counter(raw * 1000 / n);
  AState.counters["x_raw"] = benchmark::Counter(sync / raw);
}
// 1,000 and 100,000 new readings into an empty device; 500 new readings into a device holding
// 100,000, alone and with one reading older than all stored; a 500-reading download of which
// 400 are held already (the meter's memory overlaps).
BENCHMARK(BM_SyncBesideRawInsert)
    ->Args({0, 0, 1000, 0})
    ->Args({0, 0, 100000, 0})
    ->Args({100000, 100000, 500, 0})
    ->Args({100000, 100000, 500, 1})
    ->Args({100000, 99600, 500, 0})
    ->ArgNames({"held", "first", "download", "oldest"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// A user's readings as SQLite alone hands them over: one prepared SELECT of the same rows into
// plain records, each date read once, sorted by time.
struct TPlainRow {
  std::int64_t Id, UserId, DeviceId, Value, Event;
  QString CreatedAt, Reserved, Date;
  std::int64_t Moment;
};

std::size_t PlainLoadAndSort(const QString& AFolder, int AUserID) {
  sqlite3* db = BenchSqliteOpen(AFolder);
  sqlite3_stmt* select = nullptr;
  BenchSqliteCheck(sqlite3_prepare_v2(db,
                                      "SELECT id, createdAt, reserved, userId, deviceId, value, "
                                      "event, date FROM glucoses WHERE userId = ?1 ORDER BY id",
                                      -1, &select, nullptr));
  sqlite3_bind_int(select, 1, AUserID);
  const auto text = [select](int AColumn) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, AColumn)),
                             sqlite3_column_bytes(select, AColumn));
  };
  std::vector<TPlainRow> rows;
  while (sqlite3_step(select) == SQLITE_ROW) {
    TPlainRow row{sqlite3_column_int64(select, 0),
                  sqlite3_column_int64(select, 3),
                  sqlite3_column_int64(select, 4),
                  sqlite3_column_int64(select, 5),
                  sqlite3_column_int64(select, 6),
                  text(1),
                  text(2),
                  text(7),
                  0};
    TDateTime date;
    TryIsoStrToDateTime(row.Date, date);
    row.Moment = date.ToMilliseconds();
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TPlainRow& A, const TPlainRow& B) { return A.Moment < B.Moment; });
  return rows.size();
}

// A data folder whose user holds 40,000 readings stored newest first, so the sort has work.
QString LoadFolder(QTemporaryDir& ADir) {
  Template(40000).CopyTo(ADir.path());
  TSqliteDatabase(QDir(ADir.path()).filePath("db.s3db"), 5000)
      .Exec(
          "UPDATE glucoses SET date = (SELECT g2.date FROM glucoses g2 WHERE g2.id = "
          "(SELECT max(id) FROM glucoses) + (SELECT min(id) FROM glucoses) - glucoses.id)");
  return ADir.path();
}

// The user's 40,000 readings loaded, sorted and cached into a reading source; "plain_ms" is
// the plain SELECT and sort of the same rows, measured in the same iterations.
void BM_LoadUserBesidePlainSelect(benchmark::State& AState) {
  Services();
  QTemporaryDir dir;
  const QString folder = LoadFolder(dir);
  const int user = Template(40000).UserID();
  TDB db(folder);
  double load = 0, plain = 0;
  bool loadFirst = true;
  for (auto _ : AState) {
    double loadTime = 0, plainTime = 0;
    const auto runLoad = [&] {
      loadTime = Seconds([&] {
        const TGlucoseDbAdater reading(user);
        benchmark::DoNotOptimize(reading.GetDateTime(reading.GetCount() - 1));
        if (reading.GetCount() != 40000) AState.SkipWithError("wrong count");
      });
    };
    const auto runPlain = [&] {
      plainTime = Seconds([&] { benchmark::DoNotOptimize(PlainLoadAndSort(folder, user)); });
    };
    if (loadFirst) {
      runLoad();
      runPlain();
    } else {
      runPlain();
      runLoad();
    }
    loadFirst = !loadFirst;
    AState.SetIterationTime(loadTime);
    load += loadTime;
    plain += plainTime;
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["plain_ms"] = benchmark::Counter(plain * 1000 / n);
  AState.counters["x_plain"] = benchmark::Counter(load / plain);
}
BENCHMARK(BM_LoadUserBesidePlainSelect)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

long StatusKb(const char* AField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(AField, 0) == 0) return std::stol(line.substr(std::string(AField).size()));
  return 0;
}

// The memory a load of the same user takes at its peak.
void BM_LoadUserIntoReadingSource(benchmark::State& AState) {
  Services();
  QTemporaryDir dir;
  const QString folder = LoadFolder(dir);
  TDB db(folder);
  double peakKb = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    // Freed memory goes back to the system first, so the peak counts this load alone.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = StatusKb("VmRSS:");
    AState.ResumeTiming();
    auto reading = std::make_shared<TGlucoseDbAdater>(Template(40000).UserID());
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
