/*
 * Defines the process's own fsync and fdatasync. Each call first passes its descriptor to
 * TSyncRecorder::Record and then forwards to the next definition found through dlsym with
 * RTLD_NEXT. While a recorder object lives, Record stores the path, inode, size and folder listing
 * of what was synced. The recorder's constructor starts the shared list and its destructor drops
 * it, and one mutex guards that list for every caller.
 */
#include "SyncRecorder.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <optional>

namespace tk_test {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// Empty while no recorder lives.
std::optional<std::vector<TSyncRecorder::TSync>>& Recorded() {
  // nullopt means no recorder lives, so Record discards the call.
  static std::optional<std::vector<TSyncRecorder::TSync>> recorded;
  return recorded;
}

TSyncRecorder::TSync Describe(int AFd) {
  TSyncRecorder::TSync sync;
  char path[4096];
  // readlink does not add a terminating zero, so only the returned length of the buffer is used.
  const ssize_t length =
      ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(AFd)).constData(), path,
                 sizeof path);
  if (length > 0) sync.Path = QFile::decodeName(QByteArray(path, length));
  struct stat file {};
  // If fstat fails, the sync keeps only its path.
  if (::fstat(AFd, &file) != 0) return sync;
  sync.Inode = file.st_ino;
  sync.Size = file.st_size;
  // A temporary file without a name yet shows as "#inode (deleted)" in its folder.
  const QDir folder(S_ISDIR(file.st_mode) ? sync.Path : QFileInfo(sync.Path).path());
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot)) {
    struct stat entry {};
    // lstat records a link's own inode, not its target's.
    if (::lstat(QFile::encodeName(folder.filePath(name)).constData(), &entry) == 0)
      sync.Entries[name] = entry.st_ino;
  }
  return sync;
}

int CallSystem(const char* AName, int AFd) {
  using TSyncFunction = int (*)(int);
  // RTLD_NEXT skips this program's definition and reaches the next one in load order.
  return reinterpret_cast<TSyncFunction>(::dlsym(RTLD_NEXT, AName))(AFd);
}

}  // namespace

TSyncRecorder::TSyncRecorder() {
  const std::lock_guard guard(Lock());
  Recorded().emplace();
}

TSyncRecorder::~TSyncRecorder() {
  const std::lock_guard guard(Lock());
  Recorded().reset();
}

std::vector<TSyncRecorder::TSync> TSyncRecorder::Syncs() const {
  const std::lock_guard guard(Lock());
  // Returns a copy taken under the lock; the list is present because this recorder is alive.
  return *Recorded();
}

void TSyncRecorder::Record(int AFd) {
  const std::lock_guard guard(Lock());
  // Describe runs under the lock, so concurrent syncs are recorded one at a time.
  if (Recorded()) Recorded()->push_back(Describe(AFd));
}

}  // namespace tk_test

// The test program's own, so that every caller in the process reaches them first.
extern "C" int fsync(int AFd) {
  tk_test::TSyncRecorder::Record(AFd);
  return tk_test::CallSystem("fsync", AFd);
}

extern "C" int fdatasync(int AFd) {
  tk_test::TSyncRecorder::Record(AFd);
  return tk_test::CallSystem("fdatasync", AFd);
}
