#include "platform/TermSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "foundation/Exceptions.h"

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
std::array<int, 2> SignalPipe{-1, -1};

// Read by the signal handlers, so plain values of the one type they may read.
volatile sig_atomic_t EndWithinSeconds = 0;
volatile sig_atomic_t EndAsked = 0;
volatile sig_atomic_t ForcedExitCode = 0;

void OnTermSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
  // The first request sets the deadline; a second one does not put it off.
  if (EndWithinSeconds > 0 && !EndAsked) {
    EndAsked = 1;
    ::alarm(static_cast<unsigned>(EndWithinSeconds));
  }
  errno = savedErrno;
}

void OnDeadline(int) {
  ::_exit(ForcedExitCode);
}

void Install(int ASignal, void (*AHandler)(int), struct sigaction& APrevious) {
  struct sigaction action {};
  action.sa_handler = AHandler;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(ASignal, &action, &APrevious);
}

}  // namespace

TTermSignal::TTermSignal(std::function<void()> AOnSignal, unsigned AEndWithinSeconds)
    : FOnSignal(std::move(AOnSignal)) {
  if (SignalPipe[0] >= 0) throw Exception(QStringLiteral("The end signals are already handled"));
  if (::pipe2(SignalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
    throw Exception(QStringLiteral("Cannot handle the end signals: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
  FNotifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Received(); });
  EndWithinSeconds = static_cast<sig_atomic_t>(AEndWithinSeconds);
  EndAsked = 0;
  ForcedExitCode = 0;
  if (AEndWithinSeconds > 0) Install(SIGALRM, OnDeadline, FPreviousAlarm);
  Install(SIGTERM, OnTermSignal, FPreviousTerm);
  Install(SIGINT, OnTermSignal, FPreviousInt);
  sigset_t ends;
  ::sigemptyset(&ends);
  ::sigaddset(&ends, SIGTERM);
  ::sigaddset(&ends, SIGINT);
  ::pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
}

void TTermSignal::HoldUntilHandled() {
  sigset_t ends;
  ::sigemptyset(&ends);
  ::sigaddset(&ends, SIGTERM);
  ::sigaddset(&ends, SIGINT);
  ::pthread_sigmask(SIG_BLOCK, &ends, nullptr);
}

void TTermSignal::SetForcedExitCode(int ACode) {
  ForcedExitCode = ACode;
}

TTermSignal::~TTermSignal() {
  // With a deadline the handlers stay until the process is gone: a request that comes while the
  // process ends (its exit may take a while) ends it by the deadline and the forced exit code, not
  // by the signal's default.
  if (EndWithinSeconds == 0) {
    ::sigaction(SIGTERM, &FPreviousTerm, nullptr);
    ::sigaction(SIGINT, &FPreviousInt, nullptr);
  }
  FNotifier.reset();
  ::close(SignalPipe[0]);
  ::close(SignalPipe[1]);
  SignalPipe = {-1, -1};
}

void TTermSignal::Received() {
  std::array<char, 64> bytes{};
  while (::read(SignalPipe[0], bytes.data(), bytes.size()) > 0) {
  }
  if (FOnSignal) FOnSignal();
}
