#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Linked beside the program's own main(): the whole start-up runs as it does for a user, and the
// first time the event loop goes idle with the user list shown, the milliseconds since the
// moment the starter gave in TK_PROBE_STARTED_NS (steady clock) are written to the standard output
// and the program ends.

namespace {

bool UserListShown() {
  for (const QWidget* widget : QApplication::allWidgets())
    if (widget->inherits("TvUserListForm") && widget->isVisible()) return true;
  return false;
}

void QuitWhenIdleWithTheUserList() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), [] {
                       static bool done = false;
                       if (done || !UserListShown()) return;
                       done = true;
                       const long long now =
                           std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
                       const char* given = std::getenv("TK_PROBE_STARTED_NS");
                       const long long started = given ? std::atoll(given) : now;
                       std::printf("%.3f\n", static_cast<double>(now - started) / 1e6);
                       std::fflush(stdout);
                       QCoreApplication::exit(0);
                     });
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(QuitWhenIdleWithTheUserList)
