#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ModelBenchSupport.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "view/framework/VForm.h"
#include "view/grid/Grid.h"
#include "view/user/UserListForm.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserListForm.h"
#include "viewmodel/VmUserListSelectDlg.h"

// The user list as the user waits for it: the page loaded and drawn over users with many
// readings, beside what SQLite needs to hand over the user rows and their reading counts; and the
// program's whole start-up in a fresh process with a large user, beside the same start-up over an
// empty database. Each pair runs in turns in the same iterations.

namespace {

using TClock = std::chrono::steady_clock;

template <typename F>
double Seconds(F AWork) {
  const TClock::time_point start = TClock::now();
  AWork();
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// AUsers users, each with one meter and AReadings readings of it.
QString UsersFolder(QTemporaryDir& ADir, int AUsers, int AReadings) {
  LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), ADir.path());
  TDB db(ADir.path());
  const TBenchReadings readings(0, AReadings);
  for (int i = 0; i < AUsers; ++i) {
    TUser user;
    user.SetFirstName(QStringLiteral("User"));
    user.SetLastName(QString::number(i));
    user.Devices().push_back(std::make_unique<TDevice>());
    user.Devices()[0]->SetDeviceIDCode(QStringLiteral("BENCH%1").arg(i));
    db.UserUpdate(user);
    db.DevicePacketSync(*user.Devices()[0], readings);
  }
  return ADir.path();
}

// The baseline: the user rows and the count of readings per user, as SQLite gives them.
int PlainUsersAndCounts(const QString& AFolder) {
  sqlite3* db = BenchSqliteOpen(AFolder);
  const auto rows = [db](const char* ASql) {
    sqlite3_stmt* statement = nullptr;
    BenchSqliteCheck(sqlite3_prepare_v2(db, ASql, -1, &statement, nullptr));
    int count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i)
        benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
      ++count;
    }
    sqlite3_finalize(statement);
    return count;
  };
  const int users = rows("SELECT * FROM users ORDER BY id");
  rows("SELECT userId, COUNT(*) FROM glucoses GROUP BY userId");
  sqlite3_close(db);
  return users;
}

// The user list page with the view models it needs, shown offscreen.
class TUserListPage {
 public:
  TUserListPage() {
    Add<TvmUserListForm>();
    Add<TvmUserListSelectDlg>();
    Add<TvmUserEditDlg>();
    FPage = std::make_unique<TvUserListForm>();
    FPage->resize(1100, 600);
    FPage->show();
    QCoreApplication::processEvents();
  }
  ~TUserListPage() {
    FPage.reset();
    while (!FRemove.empty()) {
      FRemove.back()();
      FRemove.pop_back();
    }
  }
  TUserListPage(const TUserListPage&) = delete;
  TUserListPage& operator=(const TUserListPage&) = delete;

  // What docking the page does, and what the event loop does next: layouts and paint.
  int LoadAndDraw() {
    FPage->Load(true);
    QCoreApplication::sendPostedEvents();
    return FPage->findChild<TGrid*>(QStringLiteral("Grid"))->model()->rowCount();
  }

 private:
  template <typename T>
  void Add() {
    GenericClassList().Add(std::make_unique<T>());
    FRemove.emplace_back([] { GenericClassList().Remove<T>(); });
  }

  std::vector<std::function<void()>> FRemove;
  std::unique_ptr<TvUserListForm> FPage;
};

// The page over 20 users of 20,000 readings each; "plain_ms" is the baseline's time and "x_plain"
// the page's time over it.
void BM_UserListBesidePlainCount(benchmark::State& AState) {
  BenchServicesCreate();
  vFormsCreate();
  const int users = static_cast<int>(AState.range(0));
  QTemporaryDir dir;
  const QString folder = UsersFolder(dir, users, static_cast<int>(AState.range(1)));
  {
    TDB db(folder);
    const Ti18n localisation(folder);
    TUserListPage page;
    double list = 0, plain = 0;
    bool listFirst = true;
    for (auto _ : AState) {
      double listTime = 0, plainTime = 0;
      const auto runList = [&] {
        listTime = Seconds([&] {
          if (page.LoadAndDraw() != users) AState.SkipWithError("not every user was listed");
        });
      };
      const auto runPlain = [&] {
        plainTime = Seconds([&] { benchmark::DoNotOptimize(PlainUsersAndCounts(folder)); });
      };
      if (listFirst) {
        runList();
        runPlain();
      } else {
        runPlain();
        runList();
      }
      listFirst = !listFirst;
      AState.SetIterationTime(listTime);
      list += listTime;
      plain += plainTime;
    }
    const auto n = static_cast<double>(AState.iterations());
    AState.counters["plain_ms"] = benchmark::Counter(plain * 1000 / n);
    AState.counters["x_plain"] = benchmark::Counter(list / plain);
  }
  vFormsFree();
  BenchServicesDestroy();
}
BENCHMARK(BM_UserListBesidePlainCount)
    ->Args({20, 20000})
    ->ArgNames({"users", "readings"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The program started in a fresh process over a copy of ADataFolder's files, until its event loop
// is first idle with the user list shown: the milliseconds the probe reports.
double StartUp(const QString& AFilesFrom) {
  QTemporaryDir home, runtime;
  const QString data = QDir(home.path()).filePath(QStringLiteral("TarvelKivra"));
  QDir().mkpath(data);
  for (const QString& name : QDir(AFilesFrom).entryList(QDir::Files))
    QFile::copy(QDir(AFilesFrom).filePath(name), QDir(data).filePath(name));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
  QProcess probe;
  probe.setProcessChannelMode(QProcess::SeparateChannels);
  environment.insert(QStringLiteral("TK_PROBE_STARTED_NS"),
                     QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         TClock::now().time_since_epoch())
                                         .count()));
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(TK_STARTUP_PROBE), {});
  if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
    throw std::runtime_error("the program did not start up to its user list");
  bool ok = false;
  const double ms = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
  if (!ok) throw std::runtime_error("the program reported no start-up time");
  return ms;
}

// Start-up with one user of AState.range(0) readings; "empty_ms" is the start-up over an empty
// database and "x_empty" the ratio of the two.
void BM_StartUpBesideEmptyDatabase(benchmark::State& AState) {
  BenchServicesCreate();
  const TBenchDatabase full(static_cast<int>(AState.range(0)), QStringLiteral("BENCH"));
  QTemporaryDir fullDir, emptyDir;
  full.CopyTo(fullDir.path());
  LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), emptyDir.path());
  BenchServicesDestroy();
  double withUser = 0, empty = 0;
  bool userFirst = true;
  for (auto _ : AState) {
    double userTime = 0, emptyTime = 0;
    try {
      if (userFirst) {
        userTime = StartUp(fullDir.path());
        emptyTime = StartUp(emptyDir.path());
      } else {
        emptyTime = StartUp(emptyDir.path());
        userTime = StartUp(fullDir.path());
      }
    } catch (const std::exception& e) {
      AState.SkipWithError(e.what());
      break;
    }
    userFirst = !userFirst;
    AState.SetIterationTime(userTime / 1000);
    withUser += userTime;
    empty += emptyTime;
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["empty_ms"] = benchmark::Counter(empty / n);
  AState.counters["x_empty"] = benchmark::Counter(withUser / empty);
}
BENCHMARK(BM_StartUpBesideEmptyDatabase)
    ->Arg(160000)
    ->ArgNames({"readings"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
