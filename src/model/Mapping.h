#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/Exceptions.h"
#include "model/DBCommon.h"
#include "model/Sqlite.h"

// "db.conf" or "db.mapping" is missing or does not say what the mapping layer needs.
TK_DECLARE_EXCEPTION(EMappingConfigError, Exception);
// A stored value does not fit its attribute, or a persist found no row to change.
TK_DECLARE_EXCEPTION(EMappingError, EDatabaseError);

// The "release" environment of "db.conf".
struct TPersistenceConfig {
  QString DatabaseFile;  // absolute
  int NullKeyValue = 0;
  int BusyTimeoutMs = 5000;

  // Reads AFolder/db.conf; a database file named relatively lies in AFolder.
  static TPersistenceConfig Load(const QString& AFolder);
};

struct TFieldMap {
  const TAttrInfo* Attr = nullptr;
  QString Column;
};

struct TClassMap;

struct THasManyMap {
  const TRelationInfo* Relation = nullptr;
  const TClassMap* Child = nullptr;
  const TFieldMap* ChildField = nullptr;
};

// One record class as "db.mapping" stores it.
struct TClassMap {
  const TClassInfo* Info = nullptr;
  QString Table;
  TFieldMap Id;
  std::vector<TFieldMap> Fields;  // without the key
  std::vector<THasManyMap> HasMany;

  const TFieldMap* Field(const QString& AAttribute) const;
};

// The contents of "db.mapping" bound to the record classes of the program.
class TMapping {
 public:
  // Reads AFolder/db.mapping; every record class must be mapped, every mapped name must exist.
  static std::shared_ptr<const TMapping> Load(const QString& AFolder);

  const TClassMap& Of(const TClassInfo& AInfo) const { return *FByInfo.at(&AInfo); }
  const std::map<QString, TClassMap>& Classes() const { return FClasses; }

 private:
  std::map<QString, TClassMap> FClasses;
  std::map<const TClassInfo*, const TClassMap*> FByInfo;
};

// Every record class the mapping must cover.
const std::vector<const TClassInfo*>& ModelClasses();

// The row a partial read stands on: its columns read as the mapped attributes would be.
class TPartialRow {
 public:
  TPartialRow(TSqliteStatement& AStatement, const TClassMap& AMap,
              const std::vector<const TFieldMap*>& AColumns, const TSqliteDatabase& ADatabase)
      : FStatement(AStatement), FMap(AMap), FFields(AColumns), FDatabase(ADatabase) {}
  int Key() const;
  // Raises EMappingError when the stored value is not a whole number.
  int Integer(int AColumn) const;
  // Appends the text to ATo, which a caller reading row after row keeps as one buffer.
  void TextAppend(int AColumn, QString& ATo) const;

 private:
  TSqliteStatement& FStatement;
  const TClassMap& FMap;
  const std::vector<const TFieldMap*>& FFields;
  const TSqliteDatabase& FDatabase;
};

// A writing session locks the database for writing from its start, so that no other writer comes
// between its reads and its writes; a reading session takes no such lock, so sessions on other
// threads read beside it.
enum class TSessionKind { skWrite, skRead };

// One session: a connection with one transaction. The owner commits at the end of its work;
// a session destroyed without a commit rolls the transaction back and restores the keys and
// marks it gave records in memory, so a failed operation leaves neither file nor objects changed.
// The connection and the parsed files come from the folder's session cache and go back to it.
class TSession {
 public:
  explicit TSession(const QString& AFolder, TSessionKind AKind = TSessionKind::skWrite);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  void Commit();

  std::unique_ptr<TDBModel> Load(const TClassInfo& AInfo, int AID, bool ALoadRelations);
  // Every row (AAttribute empty) or the rows whose attribute equals the value, in key order.
  TObjectList<TDBModel> LoadList(const TClassInfo& AInfo, bool ALoadRelations,
                                 const QString& AAttribute = {}, int AValue = 0);
  TObjectList<TDBModel> LoadList(const TClassInfo& AInfo, bool ALoadRelations,
                                 const QString& AAttribute, const QString& AValue);

  // The rows whose attribute equals the value, each handed to ARow with the key (column 0) and
  // only the attributes named in ARead (columns 1, 2, ...), without a record made of it: for a
  // caller that takes tens of thousands of rows and keeps few of their values. The rows come in the order of the index that holds what is read, not in key order:
  // sorting them by key would cost SQLite more than the whole read.
  void ReadPartialList(const TClassInfo& AInfo, const QStringList& ARead, const QString& AAttribute,
                       int AValue, const std::function<void(const TPartialRow&)>& ARow);

  template <typename T>
  std::unique_ptr<T> Load(int AID, bool ALoadRelations) {
    return std::unique_ptr<T>(static_cast<T*>(Load(T::Info(), AID, ALoadRelations).release()));
  }
  template <typename T, typename V = int>
  TObjectList<T> LoadList(bool ALoadRelations, const QString& AAttribute = {},
                          const V& AValue = {}) {
    return Cast<T>(LoadList(T::Info(), ALoadRelations, AAttribute, AValue));
  }

  // Writes the record by its mark: dirty inserts (key is the null key) or updates, deleted
  // deletes; then its has-many children, each given the parent's key first.
  void Persist(TDBModel& AObject);
  template <typename T>
  void Persist(TObjectList<T>& AList) {
    for (auto& item : AList) Persist(*item);
  }
  // Inserts the record under the given key.
  void InsertWithKey(TDBModel& AObject, int AKey);

  TSqliteDatabase& Database() { return *FDatabase; }
  const TMapping& Mapping() const { return *FMapping; }
  const TPersistenceConfig& Config() const { return FConfig; }
  // Runs on rollback, newest first: restores what the operation changed in memory.
  void OnRollback(std::function<void()> AUndo) {
    FUndo.push_back(TUndo{nullptr, 0, TdormObjectStatus::osUnknown, std::move(AUndo)});
  }

 private:
  template <typename T>
  static TObjectList<T> Cast(TObjectList<TDBModel> AList) {
    TObjectList<T> result;
    result.reserve(AList.size());
    for (auto& item : AList) result.emplace_back(static_cast<T*>(item.release()));
    return result;
  }

  // Reads every attribute of every row found.
  TObjectList<TDBModel> Query(const TClassMap& AMap, const QString& AWhere,
                              const std::function<void(TSqliteStatement&)>& ABind,
                              bool ALoadRelations);
  void LoadRelations(const TClassMap& AMap, TDBModel& AObject);
  void Insert(const TClassMap& AMap, TDBModel& AObject, const int* AKey);
  void Update(const TClassMap& AMap, TDBModel& AObject);
  void Remove(const TClassMap& AMap, TDBModel& AObject);
  void PersistChildren(const TClassMap& AMap, TDBModel& AObject);
  TSqliteStatement& Cached(const QString& ASql);
  // The insert (with or without the key), update or delete statement of a class.
  enum class TWrite { wInsert, wInsertWithKey, wUpdate, wDelete };
  TSqliteStatement& Statement(const TClassMap& AMap, TWrite AKind);
  void Track(TDBModel& AObject);

  QString FFolder;
  TPersistenceConfig FConfig;
  std::shared_ptr<const TMapping> FMapping;
  std::unique_ptr<TSqliteDatabase> FDatabase;
  std::map<QString, std::unique_ptr<TSqliteStatement>> FStatements;
  std::map<std::pair<const TClassMap*, TWrite>, TSqliteStatement*> FWrites;
  // What a rollback restores in memory, newest last: a record's key and mark, or any other step.
  struct TUndo {
    TDBModel* Object;
    int Id;
    TdormObjectStatus Status;
    std::function<void()> Other;
  };
  std::vector<TUndo> FUndo;
  bool FCommitted = false;
};
