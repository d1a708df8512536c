#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <termios.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <QAbstractEventDispatcher>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DownloadBenchSupport.h"
#include "GlucosePagesBenchSupport.h"
#include "ModelBenchSupport.h"
#include "device/DeviceSocket.h"
#include "device/FakeSocket.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/I18n.h"
#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"
#include "view/device/DeviceDownloadMgrDlg.h"
#include "view/framework/Application.h"
#include "view/framework/VForm.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmMain.h"

// The download a user watches, one per fresh program. The serial meter simulator plays a meter on
// a pseudo-terminal; the program reads it through its own serial transport with its progress
// window up, stores the new readings for the user who owns the meter and draws that user's
// glucose pages: logbook, chart and analysis, offscreen. Each download runs in a child process
// of its own, so no cache, connection or font is warm from the one before. The program's child
// starts as the program does, with its own application object.
//
// Timed from the moment the meter begins to send its end frame (the transfer itself runs at the
// meter's pace) until the event loop has nothing left to do, with logbook, chart and analysis
// drawn since and the progress bar drawn full. "from_first_ms" is the same end timed from the
// meter's first record. "plain_ms" is the same download done the plainest way, in a child of its
// own, alternately with the program's: the port read with plain reads, a plain progress bar, one
// prepared INSERT and one SELECT in date order through SQLite, and a plain table, a polyline of
// the last week and a weekday summary drawn in one window, under a plain application object.
//
// "cpu_ms" and "plain_cpu_ms" are the processor time of every thread of the child from the start
// of the end's handling (the conversion, the plain road's end frame) to the idle loop. The
// program reads the user's stored readings while the meter still sends: that read lies before
// the end and is in "from_first_ms" only, as the plain road's port reads are. For
// instruction counts, lay a data folder with "--prepare DIR" and run one child by hand under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --separate-threads=yes
// with "--program DIR USER DEVICE 40000 1000": collection runs over the same stretch.

namespace {

using TClock = std::chrono::steady_clock;
namespace F = SerialMeterFrames;

constexpr int Held = 40000;
constexpr int Downloaded = 1000;
// How long the loop must have had nothing to do: longer than a frame of the screen, so a paint
// that waits for the next frame still counts as work.
constexpr int QuietMs = 100;

double Ms(TClock::duration ADuration) {
  return std::chrono::duration<double, std::milli>(ADuration).count();
}

// Processor time of the whole child, every thread, in milliseconds: on a machine busy with
// other work it tells what the download costs where the time from the meter's end cannot.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The processor time of the child when the download's end began to be handled.
double& CpuAtEnd() {
  static double cpu = 0;
  return cpu;
}

void EndBegins() {
  CpuAtEnd() = CpuMs();
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
}

// Notes when the watched widgets draw, and whether a progress bar last drew itself full.
class TPaintWatch : public QObject {
 public:
  void Watch(QWidget* AWidget) { AWidget->installEventFilter(this); }
  // Forgets which widgets drew: from now on, every watched widget must draw again. A bar keeps
  // what it last drew.
  void Reset() { FDrawn.clear(); }
  bool AllDrawn(int AWidgets) const { return static_cast<int>(FDrawn.size()) >= AWidgets; }
  bool BarFull() const { return FBarFull; }
  TClock::time_point LastPaint() const { return FLast; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Paint) return false;
    FLast = TClock::now();
    if (const auto* bar = qobject_cast<QProgressBar*>(AWatched))
      FBarFull = bar->maximum() > 0 && bar->value() == bar->maximum();
    else if (std::find(FDrawn.begin(), FDrawn.end(), AWatched) == FDrawn.end())
      FDrawn.push_back(AWatched);
    return false;
  }

 private:
  std::vector<const QObject*> FDrawn;
  bool FBarFull = false;
  TClock::time_point FLast;
};

// Runs the event loop until it has had nothing to do for QuietMs after ADone holds: no posted
// event, no timer due, no input. Gives the moment it ran out of work.
TClock::time_point RunUntilIdle(const TPaintWatch& APaints, const std::function<bool()>& ADone) {
  QEventLoop loop;
  TClock::time_point blocked, idle;
  QTimer quiet;
  quiet.setSingleShot(true);
  quiet.setTimerType(Qt::PreciseTimer);
  quiet.setInterval(QuietMs);
  // The dispatcher announces that it will wait only when no posted event is left.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &loop, [&] {
                     blocked = TClock::now();
                     quiet.start();
                   });
  QObject::connect(&quiet, &QTimer::timeout, &loop, [&] {
    if (APaints.LastPaint() <= blocked && ADone()) {
      idle = blocked;
      loop.quit();
    }
  });
  QTimer limit;
  bool late = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    late = true;
    loop.quit();
  });
  limit.start(600000);
  loop.exec();
  if (late) throw std::runtime_error("the download did not end within ten minutes");
  return idle;
}

TSerialMeterScript BenchMeter(int ADownload) {
  TSerialMeterScript script;
  script.Records = BenchRecordFrames(ADownload);
  // A host slowed down by an instrumenting run must not meet a meter that has given up.
  script.Timeout = std::chrono::minutes(5);
  return script;
}

struct TFigures {
  double FromEnd;
  double FromFirst;
  double Cpu;
};

// The figures of one download, at the idle loop.
void Print(const TSerialMeterSim& ASim, TClock::time_point AIdle) {
  CALLGRIND_TOGGLE_COLLECT;
  const double cpu = CpuMs() - CpuAtEnd();
  std::printf("%.3f %.3f %.3f\n", Ms(AIdle - ASim.EndBegan()), Ms(AIdle - ASim.RecordsBegan()),
              cpu);
}

// The program's road: its serial transport, main view model, progress window and glucose pages.
int RunProgram(const QString& AFolder, int AHeld, int ADownload) {
  BenchServicesCreate();
  vFormsCreate();
  {
    TDB db(AFolder);
    const Ti18n localisation(AFolder);
    GenericClassList().Add(
        std::make_unique<TvmDeviceDownloadMgrDlg>(TvDeviceDownloadMgrDlg::Open));
    TGlucosePages pages;
    TPaintWatch paints;
    for (QWidget* viewport : pages.Viewports()) paints.Watch(viewport);
    TSerialMeterSim sim(BenchMeter(ADownload));
    auto devices = std::make_shared<TFakeDevices>();
    TDeviceSocket socket(std::make_unique<TDeviceSocketFactory>(), FakeDiscovery(devices));
    TvmMain main(socket, [](const QString&) { return true; });
    main.DeviceFind();
    devices->Plug(FakeBridge(sim.PortName()));
    bool converting = false, barWatched = false;
    // The progress window is made by the download that announces itself first.
    Router().On(QLatin1String(RouterKey::enDeviceDownloadMeasure), [&] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            bar && !barWatched) {
          paints.Watch(bar);
          barWatched = true;
        }
    });
    Router().On(QLatin1String(RouterKey::enDeviceDataConvert), [&] {
      if (converting || !Router().GetValue<TProgressInfo>().Total) return;
      converting = true;
      paints.Reset();
      EndBegins();
    });
    sim.Start();
    const TClock::time_point idle = RunUntilIdle(paints, [&] {
      return converting && paints.AllDrawn(3) && paints.BarFull() &&
             GenericClassList().Get<TvmGlucoseChart>().GetCount() == AHeld + ADownload;
    });
    Print(sim, idle);
    GenericClassList().Remove<TvmDeviceDownloadMgrDlg>();
  }
  vFormsFree();
  BenchServicesDestroy();
  return 0;
}

// The plain road's readings, as it reads them back.
struct TPlainReading {
  QString Date;
  int Value;
  int Event;
  QDateTime Time;
};

class TPlainTable : public QAbstractTableModel {
 public:
  explicit TPlainTable(const std::vector<TPlainReading>& AReadings) : FReadings(AReadings) {}
  void Reload() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex&) const override { return static_cast<int>(FReadings.size()); }
  int columnCount(const QModelIndex&) const override { return 3; }
  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole) return {};
    const TPlainReading& r = FReadings[static_cast<std::size_t>(AIndex.row())];
    return AIndex.column() == 0 ? QVariant(r.Date)
                                : QVariant(AIndex.column() == 1 ? r.Value : r.Event);
  }

 private:
  const std::vector<TPlainReading>& FReadings;
};

// The last week of readings as a polyline.
class TPlainChart : public QWidget {
 public:
  explicit TPlainChart(const std::vector<TPlainReading>& AReadings) : FReadings(AReadings) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FReadings.empty()) return;
    const QDateTime last = FReadings.back().Time;
    const qint64 span = 7LL * 24 * 3600 * 1000;
    QPolygonF line;
    for (auto r = FReadings.rbegin(); r != FReadings.rend(); ++r) {
      const qint64 back = r->Time.msecsTo(last);
      if (back > span) break;
      line.prepend(QPointF(width() * (1.0 - double(back) / double(span)),
                           height() * (1.0 - r->Value / 600.0)));
    }
    painter.drawPolyline(line);
  }

 private:
  const std::vector<TPlainReading>& FReadings;
};

class TPlainDownload : public QWidget {
 public:
  TPlainDownload(const QString& AFolder, int AUserID, int ADeviceID)
      : FFolder(AFolder), FUserID(AUserID), FDeviceID(ADeviceID), FTable(FReadings),
        FChart(FReadings) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&FBar);
    FView.setModel(&FTable);
    layout->addWidget(&FView, 3);
    layout->addWidget(&FChart, 2);
    FSummary.setRowCount(7);
    FSummary.setColumnCount(4);
    layout->addWidget(&FSummary, 2);
    resize(1180, 760);
  }

  void Open(const QString& APort) {
    FPort = ::open(QFile::encodeName(APort).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (FPort < 0) throw std::runtime_error("the port does not open");
    termios raw{};
    tcgetattr(FPort, &raw);
    cfmakeraw(&raw);
    tcsetattr(FPort, TCSANOW, &raw);
    FNotifier = std::make_unique<QSocketNotifier>(FPort, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Read(); });
  }
  ~TPlainDownload() override {
    FNotifier.reset();
    if (FPort >= 0) ::close(FPort);
  }

  std::vector<QWidget*> Viewports() { return {FView.viewport(), &FChart, FSummary.viewport()}; }
  QProgressBar* Bar() { return &FBar; }
  std::size_t Count() const { return FReadings.size(); }
  bool Ended() const { return FEnded; }
  std::function<void()> OnEnd;

 private:
  void Read() {
    char chunk[4096];
    for (ssize_t n; (n = ::read(FPort, chunk, sizeof chunk)) > 0;) FRx.append(chunk, n);
    while (FRx.size() >= 3 && FRx.size() >= static_cast<unsigned char>(FRx[2]) + 3) {
      const QByteArray frame = FRx.left(static_cast<unsigned char>(FRx[2]) + 3);
      FRx.remove(0, frame.size());
      Frame(frame);
    }
  }
  void Send(const TBytes& AFrame) {
    if (::write(FPort, AFrame.data(), AFrame.size()) != static_cast<ssize_t>(AFrame.size()))
      throw std::runtime_error("the port takes no answer");
  }
  void Frame(const QByteArray& AFrame) {
    const auto byte = [&AFrame](int AAt) { return static_cast<unsigned char>(AFrame[AAt]); };
    const unsigned char header = byte(0);
    switch (byte(3)) {
      case 0x10:
        if (byte(4) == 0x30) Send(F::HostSearched(header));
        if (byte(4) == 0x70) End();
        break;
      case 0x30:
        FBar.setMaximum(byte(4) << 8 | byte(5));
        Send(F::HostReceived(header));
        break;
      case 0x20:
        FDownload.push_back(
            {QString::asprintf("20%02d-%02d-%02d %02d:%02d:00.000", byte(5), byte(6), byte(7),
                               byte(8), byte(9))
                 .toLatin1(),
             byte(10) << 8 | byte(11), byte(12)});
        FBar.setValue(static_cast<int>(FDownload.size()));
        Send(F::HostReceived(header));
        break;
      default:
        break;
    }
  }
  void End() {
    EndBegins();
    FEnded = true;
    if (OnEnd) OnEnd();
    sqlite3* db = BenchSqliteOpen(FFolder);
    BenchPlainInsert(db, FUserID, FDeviceID, FDownload);
    sqlite3_stmt* select = nullptr;
    BenchSqliteCheck(sqlite3_prepare_v2(
        db, "SELECT date, value, event FROM glucoses WHERE userId = ?1 ORDER BY date", -1,
        &select, nullptr));
    sqlite3_bind_int(select, 1, FUserID);
    while (sqlite3_step(select) == SQLITE_ROW) {
      TPlainReading r{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                        sqlite3_column_bytes(select, 0)),
                      sqlite3_column_int(select, 1), sqlite3_column_int(select, 2), {}};
      const auto field = [&r](int AAt, int ALength) { return r.Date.mid(AAt, ALength).toInt(); };
      r.Time = QDateTime(QDate(field(0, 4), field(5, 2), field(8, 2)),
                         QTime(field(11, 2), field(14, 2), field(17, 2)), Qt::UTC);
      FReadings.push_back(std::move(r));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    FTable.Reload();
    FChart.update();
    Summarise();
  }
  void Summarise() {
    struct TDay {
      int Count = 0;
      double Sum = 0;
      int Min = 1 << 30, Max = 0;
    } days[7];
    for (const TPlainReading& r : FReadings) {
      TDay& d = days[r.Time.date().dayOfWeek() - 1];
      ++d.Count;
      d.Sum += r.Value;
      d.Min = std::min(d.Min, r.Value);
      d.Max = std::max(d.Max, r.Value);
    }
    for (int i = 0; i < 7; ++i) {
      const double mean = days[i].Count ? days[i].Sum / days[i].Count : 0;
      const QString cells[] = {QString::number(days[i].Count), QString::number(mean, 'f', 1),
                               QString::number(days[i].Min), QString::number(days[i].Max)};
      for (int c = 0; c < 4; ++c) FSummary.setItem(i, c, new QTableWidgetItem(cells[c]));
    }
  }

  QString FFolder;
  int FUserID;
  int FDeviceID;
  int FPort = -1;
  std::unique_ptr<QSocketNotifier> FNotifier;
  QByteArray FRx;
  std::vector<TBenchPlainReading> FDownload;
  std::vector<TPlainReading> FReadings;
  bool FEnded = false;
  QProgressBar FBar;
  TPlainTable FTable;
  QTableView FView;
  TPlainChart FChart;
  QTableWidget FSummary;
};

int RunPlain(const QString& AFolder, int AUserID, int ADeviceID, int AHeld, int ADownload) {
  TPlainDownload window(AFolder, AUserID, ADeviceID);
  window.show();
  QCoreApplication::processEvents();
  TPaintWatch paints;
  for (QWidget* viewport : window.Viewports()) paints.Watch(viewport);
  paints.Watch(window.Bar());
  TSerialMeterSim sim(BenchMeter(ADownload));
  window.Open(sim.PortName());
  window.OnEnd = [&paints] { paints.Reset(); };
  sim.Start();
  const TClock::time_point idle = RunUntilIdle(paints, [&] {
    return window.Ended() && paints.AllDrawn(3) && paints.BarFull() &&
           window.Count() == static_cast<std::size_t>(AHeld + ADownload);
  });
  Print(sim, idle);
  return 0;
}

// Runs one child of this program and reads its figures.
TFigures RunChild(const QString& AMode, const TBenchDatabase& ASource) {
  QTemporaryDir dir;
  BenchDataFolderCopy(ASource.Folder(), dir.path());
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {AMode, dir.path(), QString::number(ASource.UserID()),
               QString::number(ASource.DeviceID()), QString::number(Held),
               QString::number(Downloaded)});
  if (!child.waitForFinished(660000) || child.exitStatus() != QProcess::NormalExit ||
      child.exitCode() != 0)
    throw std::runtime_error(("the child " + AMode + " failed: " + child.readAllStandardError())
                                 .toStdString());
  const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
  if (figures.size() != 3) throw std::runtime_error("the child gave no figures");
  return {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble()};
}

void BM_WatchedDownload(benchmark::State& AState) {
  BenchServicesCreate();
  const TBenchDatabase source(Held, BenchIDText + BenchIDCodeText);
  BenchServicesDestroy();
  double plain = 0, fromFirst = 0, plainFromFirst = 0, cpu = 0, plainCpu = 0;
  bool programFirst = true;
  for (auto _ : AState) {
    TFigures program{}, baseline{};
    try {
      if (programFirst) {
        program = RunChild(QStringLiteral("--program"), source);
        baseline = RunChild(QStringLiteral("--plain"), source);
      } else {
        baseline = RunChild(QStringLiteral("--plain"), source);
        program = RunChild(QStringLiteral("--program"), source);
      }
    } catch (const std::exception& E) {
      AState.SkipWithError(E.what());
      break;
    }
    programFirst = !programFirst;
    AState.SetIterationTime(program.FromEnd / 1000);
    plain += baseline.FromEnd;
    fromFirst += program.FromFirst;
    plainFromFirst += baseline.FromFirst;
    cpu += program.Cpu;
    plainCpu += baseline.Cpu;
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["plain_ms"] = plain / n;
  AState.counters["from_first_ms"] = fromFirst / n;
  AState.counters["plain_from_first_ms"] = plainFromFirst / n;
  AState.counters["cpu_ms"] = cpu / n;
  AState.counters["plain_cpu_ms"] = plainCpu / n;
}
BENCHMARK(BM_WatchedDownload)
    ->ArgNames({"held", "download"})
    ->Args({Held, Downloaded})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11);

// Lays a data folder whose user holds Held readings into ATarget, for a child run by hand.
int Prepare(const QString& ATarget) {
  BenchServicesCreate();
  const TBenchDatabase source(Held, BenchIDText + BenchIDCodeText);
  BenchDataFolderCopy(source.Folder(), ATarget);
  std::printf("user %d device %d\n", source.UserID(), source.DeviceID());
  BenchServicesDestroy();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode == QLatin1String("--program") || mode == QLatin1String("--plain")) {
    if (argc != 7) return 2;
    const bool program = mode == QLatin1String("--program");
    // The dispatcher without GLib tells when it is about to wait with nothing posted.
    qputenv("QT_NO_GLIB", "1");
    const std::unique_ptr<QApplication> app = program
                                                  ? std::make_unique<TApplication>(argc, argv)
                                                  : std::make_unique<QApplication>(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int held = std::atoi(argv[5]), download = std::atoi(argv[6]);
    try {
      return program
                 ? RunProgram(folder, held, download)
                 : RunPlain(folder, std::atoi(argv[3]), std::atoi(argv[4]), held, download);
    } catch (const std::exception& E) {
      std::fprintf(stderr, "%s\n", E.what());
      return 1;
    }
  }
  QApplication app(argc, argv);
  if (mode == QLatin1String("--prepare") && argc == 3)
    return Prepare(QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
