#pragma once

#include <QString>

// A lock file that marks a running copy of the program. Every copy takes it; the system releases
// it when the process ends, however it ends, so a lock is never left behind.
class TInstanceLock {
 public:
  // AFileName: the lock file; it is created when missing and never removed.
  explicit TInstanceLock(const QString& AFileName);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Takes the lock unless another process holds it. True when this object holds it afterwards;
  // false also when the file cannot be created or opened.
  bool TryAcquire();

  // The folder of the lock files: the user's runtime folder, else /tmp.
  static QString DefaultFolder();

 private:
  QString FFileName;
  int FHandle = -1;
  bool FHeld = false;
};
