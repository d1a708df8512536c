#pragma once

#include <sys/types.h>

#include <QString>
#include <map>
#include <vector>

namespace tk_test {

// What the process asks the system to put on the disk (fsync, fdatasync) while one lives, with
// what the file or folder was at that moment: a power cut keeps only what was synced.
class TSyncRecorder {
 public:
  struct TSync {
    QString Path;  // as the system names the file or folder synced
    ino_t Inode = 0;
    qint64 Size = 0;
    // The entries of the folder synced, or of the folder that holds the file synced, with their
    // files: whether a file had its name yet.
    std::map<QString, ino_t> Entries;
  };

  TSyncRecorder();
  ~TSyncRecorder();
  TSyncRecorder(const TSyncRecorder&) = delete;
  TSyncRecorder& operator=(const TSyncRecorder&) = delete;

  std::vector<TSync> Syncs() const;

  // Called by the process's fsync and fdatasync before the system's.
  static void Record(int AFd);
};

}  // namespace tk_test
