/*
 * Caches, per data folder keyed by its absolute path, the parsed configuration and mapping and one
 * idle database connection. Take compares stat stamps of db.conf and db.mapping with those seen
 * last time, reloads on any difference, and hands out the idle connection or opens a new one.
 * GiveBack offers a connection for reuse and Forget drops the folder. One mutex guards the whole
 * map.
 */
#include "model/SessionCache.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <map>
#include <mutex>

namespace {

// Which file a name leads to and how it was when read.
struct TFileStamp {
  // Device, inode, size and nanosecond modification time together tell a rewritten or replaced
  // file from the same one. The default stamp, with size -1, stands for a file that stat could not
  // find.
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = -1;
  std::int64_t ModifiedNs = -1;

  static TFileStamp Of(const QString& APath) {
    struct stat info {};
    if (::stat(QFile::encodeName(APath).constData(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, info.st_size,
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
  }
  bool operator==(const TFileStamp&) const = default;
};

struct TFolder {
  TFileStamp Conf;
  TFileStamp Mapping;
  TPersistenceConfig Config;
  std::shared_ptr<const TMapping> Map;
  std::unique_ptr<TSqliteDatabase> Idle;
};

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::map<QString, TFolder>& Folders() {
  static std::map<QString, TFolder> folders;
  return folders;
}

QString Key(const QString& AFolder) {
  return QDir(AFolder).absolutePath();
}

}  // namespace

TSessionParts TSessionCache::Take(const QString& AFolder) {
  const QDir dir(AFolder);
  const TFileStamp conf = TFileStamp::Of(dir.filePath(QStringLiteral("db.conf")));
  const TFileStamp mapping = TFileStamp::Of(dir.filePath(QStringLiteral("db.mapping")));
  TSessionParts parts;
  // Connections to drop are moved here so that they close at the end of the function, after the
  // lock is released.
  std::unique_ptr<TSqliteDatabase> stale;
  {
    const std::lock_guard lock(CacheLock());
    TFolder& folder = Folders()[Key(AFolder)];
    // A negative size means stat failed, so a missing file forces a reload on every call, even if
    // it was missing the last time too.
    if (!folder.Map || folder.Conf != conf || folder.Mapping != mapping || conf.Size < 0 ||
        mapping.Size < 0) {
      // A missing file is read anyway, so that it is named as missing.
      folder.Config = TPersistenceConfig::Load(AFolder);
      folder.Map = TMapping::Load(AFolder);
      folder.Conf = conf;
      folder.Mapping = mapping;
      stale = std::move(folder.Idle);
    }
    parts.Config = folder.Config;
    parts.Mapping = folder.Map;
    // A database file replaced or deleted since leaves the connection on the old one.
    if (folder.Idle && !folder.Idle->FileMoved())
      parts.Database = std::move(folder.Idle);
    else
      stale = std::move(folder.Idle);
  }
  // Opening happens outside the lock, so a slow open does not hold up other folders.
  if (!parts.Database)
    parts.Database =
        std::make_unique<TSqliteDatabase>(parts.Config.DatabaseFile, parts.Config.BusyTimeoutMs);
  return parts;
}

void TSessionCache::GiveBack(const QString& AFolder, std::unique_ptr<TSqliteDatabase> ADatabase) {
  const std::lock_guard lock(CacheLock());
  const auto found = Folders().find(Key(AFolder));
  // The connection is dropped and closed instead of kept when the folder was forgotten since, when
  // the idle slot is already filled, or when it opens a file other than the one the current
  // configuration names.
  if (found == Folders().end() || found->second.Idle ||
      found->second.Config.DatabaseFile != ADatabase->Path())
    return;
  found->second.Idle = std::move(ADatabase);
}

void TSessionCache::Forget(const QString& AFolder) {
  // Declared before the lock, so the connection closes only after the lock has been released.
  std::unique_ptr<TSqliteDatabase> closing;
  const std::lock_guard lock(CacheLock());
  const auto found = Folders().find(Key(AFolder));
  if (found == Folders().end()) return;
  closing = std::move(found->second.Idle);
  Folders().erase(found);
}
