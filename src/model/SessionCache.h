#pragma once

#include <QString>
#include <memory>

#include "model/Mapping.h"

// What a session of a data folder is made of.
struct TSessionParts {
  TPersistenceConfig Config;
  std::shared_ptr<const TMapping> Mapping;
  std::unique_ptr<TSqliteDatabase> Database;
};

// What the sessions of a data folder share while "db.conf", "db.mapping" and the database stay
// the same files with the same contents: the parsed configuration and mapping, and one idle
// connection. Reading both files and opening the database again cost more than most calls.
class TSessionCache {
 public:
  // The folder's configuration and mapping (read again when either file changed) and its idle
  // connection, or a new one when a session holds it or the database file was replaced. Raises
  // as reading the files or opening the database raises.
  static TSessionParts Take(const QString& AFolder);
  // Keeps ADatabase, which is outside any transaction, as the folder's idle connection.
  static void GiveBack(const QString& AFolder, std::unique_ptr<TSqliteDatabase> ADatabase);
  // Forgets the folder: its idle connection closes.
  static void Forget(const QString& AFolder);
};
