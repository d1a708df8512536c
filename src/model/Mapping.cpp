/*
 * Reads db.conf and db.mapping into a configuration and a mapping of record classes to tables,
 * then runs sessions over SQLite that load records by reading each mapped column into its
 * attribute and write records back according to their status mark. TMapping::Load maps every class
 * in ModelClasses first and only then resolves has-many relations against the finished class
 * table. A TSession takes its configuration, mapping and connection from TSessionCache and opens a
 * transaction when it is built. It caches prepared statements by their SQL text and keeps an undo
 * entry for each key, mark or foreign key it changes in memory. Unless Commit ran, the destructor
 * rolls back and replays that undo list newest first, then returns an idle connection to the
 * cache.
 */
#include "model/Mapping.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/DBRecords.h"
#include "model/SessionCache.h"

namespace {

const QString ConfFile = QStringLiteral("db.conf");
const QString MappingFile = QStringLiteral("db.mapping");
// Only this section under "persistence" is read; any other environment in the file is ignored.
const QString Environment = QStringLiteral("release");
const QString Adapter = QStringLiteral("tk.sqlite3");

// Our own adapter, or the name a configuration written for the earlier program gives its SQLite
// adapter: both mean this mapping layer over SQLite.
bool KnownAdapter(const QString& AName) {
  // The match is case-insensitive, so any adapter name containing "sqlite3", such as "X.SQLite3",
  // is accepted.
  return AName == Adapter || AName.contains(QLatin1String("sqlite3"), Qt::CaseInsensitive);
}

// Every configuration error passes through here, so each message begins with the file's native
// path; [[noreturn]] lets callers use it like a throw.
[[noreturn]] void Fail(const QString& AFile, const QString& AMessage) {
  throw EMappingConfigError(QStringLiteral("Configuration file \"%1\": %2")
                                .arg(QDir::toNativeSeparators(AFile), AMessage));
}

// The checks run in this order so that a missing file, an unreadable file, malformed JSON and a
// non-object top level each get their own message.
QJsonObject ReadJson(const QString& APath) {
  QFile file(APath);
  if (!file.exists()) Fail(APath, QStringLiteral("the file is missing"));
  if (!file.open(QIODevice::ReadOnly))
    Fail(APath, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    Fail(APath, QStringLiteral("not valid JSON at offset %1 (%2)")
                    .arg(error.offset)
                    .arg(error.errorString()));
  if (!doc.isObject()) Fail(APath, QStringLiteral("the top level is not a JSON object"));
  return doc.object();
}

QString RequiredText(const QString& AFile, const QJsonObject& AObject, const QString& AKey,
                     const QString& AWhere) {
  const QJsonValue value = AObject.value(AKey);
  // An empty string counts as absent, and so does a value of any other JSON type, such as the
  // number 5 given for "table".
  if (!value.isString() || value.toString().isEmpty())
    Fail(AFile, QStringLiteral("%1 has no text \"%2\"").arg(AWhere, AKey));
  return value.toString();
}

// A number given as JSON number or as decimal text.
bool ReadInt(const QJsonValue& AValue, int& AResult) {
  // JSON numbers arrive as doubles: 3.0 passes, while 3.5 or 1e12 fail. Text is trimmed first, so
  // " 42 " gives 42. Null, booleans, arrays and objects return false and leave AResult untouched.
  bool ok = AValue.isDouble();
  if (ok) {
    const double d = AValue.toDouble();
    ok = d == std::floor(d) && std::fabs(d) < 1e9;
    AResult = static_cast<int>(d);
  } else if (AValue.isString()) {
    AResult = AValue.toString().trimmed().toInt(&ok);
  }
  return ok;
}

TFieldMap ReadField(const QString& AFile, const TClassInfo& AInfo, const QJsonValue& AValue,
                    const QString& AWhere) {
  // A field entry must be an object with a "name" the class has as an attribute and a non-empty
  // "field" giving its column.
  if (!AValue.isObject()) Fail(AFile, QStringLiteral("%1 is not an object").arg(AWhere));
  const QJsonObject object = AValue.toObject();
  const QString name = RequiredText(AFile, object, QStringLiteral("name"), AWhere);
  const TAttrInfo* attr = AInfo.Attribute(name);
  if (!attr)
    Fail(AFile,
         QStringLiteral("%1 maps \"%2\", which %3 does not have").arg(AWhere, name, AInfo.Name));
  return TFieldMap{attr, RequiredText(AFile, object, QStringLiteral("field"), AWhere)};
}

}  // namespace

TPersistenceConfig TPersistenceConfig::Load(const QString& AFolder) {
  const QString path = QDir(AFolder).filePath(ConfFile);
  const QJsonObject root = ReadJson(path);
  // toObject on a missing "persistence" gives an empty object, so a missing outer section ends in
  // the same "no section" failure as a missing "release".
  const QJsonValue env = root.value(QStringLiteral("persistence")).toObject().value(Environment);
  if (!env.isObject())
    Fail(path, QStringLiteral("there is no section \"persistence\" / \"%1\"").arg(Environment));
  const QJsonObject release = env.toObject();
  const QString where = QStringLiteral("\"persistence\" / \"%1\"").arg(Environment);
  const QString adapter = RequiredText(path, release, QStringLiteral("database_adapter"), where);
  if (!KnownAdapter(adapter))
    Fail(path, QStringLiteral("the database adapter \"%1\" is unknown (expected \"%2\")")
                   .arg(adapter, Adapter));
  // toString of a missing or non-string value is empty, so an absent "key_type" fails here too.
  if (release.value(QStringLiteral("key_type")).toString() != QLatin1String("integer"))
    Fail(path, QStringLiteral("\"key_type\" must be \"integer\""));
  TPersistenceConfig config;
  // Both 0 and "0" pass. Persist later compares record keys with this value to choose between
  // insert and update.
  if (!ReadInt(release.value(QStringLiteral("null_key_value")), config.NullKeyValue) ||
      config.NullKeyValue != 0)
    Fail(path, QStringLiteral("\"null_key_value\" must be 0"));
  const QJsonValue timeout = release.value(QStringLiteral("busy_timeout_ms"));
  // An absent timeout keeps the default of 5000; a negative number, a fraction or non-numeric text
  // fails.
  if (!timeout.isUndefined() &&
      (!ReadInt(timeout, config.BusyTimeoutMs) || config.BusyTimeoutMs < 0))
    Fail(path, QStringLiteral("\"busy_timeout_ms\" must be a number of milliseconds"));
  const QString file =
      RequiredText(path, release, QStringLiteral("database_connection_string"), where);
  // A relative name is resolved against AFolder, so "data.db" in "/x" becomes "/x/data.db"; an
  // absolute name stays as given.
  config.DatabaseFile = QDir(AFolder).absoluteFilePath(file);
  return config;
}

const TFieldMap* TClassMap::Field(const QString& AAttribute) const {
  // The key is checked first, so Field("ID") returns &Id. An attribute that is not mapped gives
  // nullptr.
  if (Id.Attr->Name == AAttribute) return &Id;
  for (const TFieldMap& field : Fields)
    if (field.Attr->Name == AAttribute) return &field;
  return nullptr;
}

const std::vector<const TClassInfo*>& ModelClasses() {
  // Built once on first call; Load fails unless every class in this list has an entry in
  // db.mapping.
  static const std::vector<const TClassInfo*> classes = {&TOption::Info(), &TUser::Info(),
                                                         &TDevice::Info(), &TGlucose::Info()};
  return classes;
}

std::shared_ptr<const TMapping> TMapping::Load(const QString& AFolder) {
  const QString path = QDir(AFolder).filePath(MappingFile);
  const QJsonObject root = ReadJson(path);
  auto mapping = std::make_shared<TMapping>();
  for (const TClassInfo* info : ModelClasses()) {
    const QJsonValue entry = root.value(info->Name);
    // Each class is looked up under its own class name; entries for names not in ModelClasses are
    // never read.
    if (!entry.isObject()) Fail(path, QStringLiteral("the class %1 is not mapped").arg(info->Name));
    const QJsonObject object = entry.toObject();
    // operator[] creates the entry. std::map nodes never move, so pointers to this TClassMap taken
    // later stay valid.
    TClassMap& map = mapping->FClasses[info->Name];
    map.Info = info;
    map.Table = RequiredText(path, object, QStringLiteral("table"), info->Name);
    map.Id = ReadField(path, *info, object.value(QStringLiteral("id")),
                       info->Name + QStringLiteral(" \"id\""));
    if (map.Id.Attr->Name != QLatin1String("ID"))
      Fail(path, QStringLiteral("the key of %1 must be \"ID\"").arg(info->Name));
    // A missing "fields" gives an empty array, so a class may map its key alone.
    const QJsonArray fields = object.value(QStringLiteral("fields")).toArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
      TFieldMap field = ReadField(path, *info, fields[i],
                                  QStringLiteral("%1 field %2").arg(info->Name).arg(i + 1));
      // Field also matches the key, so mapping "ID" again under "fields" is reported as a
      // duplicate.
      if (map.Field(field.Attr->Name))
        Fail(path, QStringLiteral("%1 maps \"%2\" twice").arg(info->Name, field.Attr->Name));
      map.Fields.push_back(field);
    }
  }
  // Filled only after every class is inserted; the pointers refer to nodes of FClasses and stay
  // valid for the mapping's lifetime.
  for (const auto& [name, map] : mapping->FClasses) mapping->FByInfo[map.Info] = &map;
  // Relations need every class mapped first.
  for (auto& [name, map] : mapping->FClasses) {
    const QJsonArray relations =
        root.value(name).toObject().value(QStringLiteral("has_many")).toArray();
    for (const QJsonValue& value : relations) {
      const QJsonObject object = value.toObject();
      const QString where = name + QStringLiteral(" \"has_many\"");
      const QString relationName = RequiredText(path, object, QStringLiteral("name"), where);
      THasManyMap hasMany;
      hasMany.Relation = map.Info->Relation(relationName);
      if (!hasMany.Relation)
        Fail(path, QStringLiteral("%1 has no relation \"%2\"").arg(name, relationName));
      const QString childClass = RequiredText(path, object, QStringLiteral("class_name"), where);
      if (childClass != hasMany.Relation->ChildClass)
        Fail(path, QStringLiteral("the relation %1.%2 holds %3, not %4")
                       .arg(name, relationName, hasMany.Relation->ChildClass, childClass));
      // at() is used because operator[] would insert an empty TClassMap for an unmapped name.
      hasMany.Child = &mapping->FClasses.at(childClass);
      const QString childField =
          RequiredText(path, object, QStringLiteral("child_field_name"), where);
      // This points into the child's Fields vector, which is already complete, so no later
      // push_back can move it.
      hasMany.ChildField = hasMany.Child->Field(childField);
      // The child field holds the parent's key, so only an integer attribute can serve;
      // PersistChildren reads and writes it with GetInt and SetInt.
      if (!hasMany.ChildField || hasMany.ChildField->Attr->Kind != TAttrKind::akInteger)
        Fail(
            path,
            QStringLiteral("%1 maps no whole-number attribute \"%2\"").arg(childClass, childField));
      map.HasMany.push_back(hasMany);
    }
  }
  return mapping;
}

TSession::TSession(const QString& AFolder, TSessionKind AKind) : FFolder(AFolder) {
  TSessionParts parts = TSessionCache::Take(AFolder);
  FConfig = std::move(parts.Config);
  FMapping = std::move(parts.Mapping);
  FDatabase = std::move(parts.Database);
  // In SQLite, BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN takes locks only
  // when the first statement needs them.
  FDatabase->Exec(AKind == TSessionKind::skWrite ? QStringLiteral("BEGIN IMMEDIATE")
                                                 : QStringLiteral("BEGIN"));
}

TSession::~TSession() {
  if (!FCommitted) {
    // FWrites holds raw pointers into FStatements, so it is cleared first. Finalizing the
    // statements before ROLLBACK leaves none pending on the connection.
    FWrites.clear();
    FStatements.clear();
    // sqlite3_exec is called on the handle directly, and its result is ignored.
    sqlite3_exec(FDatabase->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // Entries are replayed newest first, so a record tracked twice ends with the key and mark
    // saved at its first Track.
    for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it) {
      if (it->Other) {
        it->Other();
      } else {
        it->Object->SetID(it->Id);
        it->Object->SetObjStatus(it->Status);
      }
    }
  }
  // Only an idle connection goes back to the cache; otherwise the unique_ptr destroys it along
  // with the session.
  if (FDatabase->Idle()) TSessionCache::GiveBack(FFolder, std::move(FDatabase));
}

void TSession::Commit() {
  // As in the destructor, the raw pointers go before their owners, and every statement is
  // finalized before COMMIT runs.
  FWrites.clear();
  FStatements.clear();
  FDatabase->Exec(QStringLiteral("COMMIT"));
  FCommitted = true;
}

TSqliteStatement& TSession::Cached(const QString& ASql) {
  // Keyed by the full SQL text: the first use prepares the statement, and later uses with the same
  // text reuse it. The unique_ptr keeps its address fixed, so FWrites may point at it.
  auto& statement = FStatements[ASql];
  if (!statement) statement = std::make_unique<TSqliteStatement>(*FDatabase, ASql);
  return *statement;
}

namespace {

QString ColumnList(const TClassMap& AMap, const std::vector<const TFieldMap*>& AFields) {
  // The key is always the first column, so column 0 of every row is the key and the listed
  // attributes follow from column 1.
  QStringList columns{QuoteIdentifier(AMap.Id.Column)};
  for (const TFieldMap* field : AFields) columns << QuoteIdentifier(field->Column);
  return columns.join(QLatin1Char(','));
}

const TFieldMap& RequireField(const TClassMap& AMap, const QString& AAttribute) {
  const TFieldMap* field = AMap.Field(AAttribute);
  if (!field)
    throw EMappingError(
        QStringLiteral("%1 maps no attribute \"%2\"").arg(AMap.Info->Name, AAttribute));
  return *field;
}

// The stored value as a whole number; a value that is not one raises.
int WholeNumber(TSqliteStatement& AStatement, int AColumn, const TFieldMap& AField,
                const TClassMap& AMap, const TSqliteDatabase& ADatabase) {
  const int type = AStatement.ColumnType(AColumn);
  bool ok = true;
  std::int64_t value = 0;
  if (type == SQLITE_INTEGER) {
    value = AStatement.ColumnInt64(AColumn);
  } else if (type == SQLITE_FLOAT) {
    const double d = AStatement.ColumnDouble(AColumn);
    ok = d == std::floor(d) && std::fabs(d) < 2e9;
    value = ok ? static_cast<std::int64_t>(d) : 0;
  } else if (type == SQLITE_TEXT) {
    value = AStatement.ColumnText(AColumn).trimmed().toLongLong(&ok);
  } else if (type == SQLITE_BLOB) {
    ok = false;
  }
  ok = ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
  if (!ok)
    throw EMappingError(
        QStringLiteral("Database file \"%1\": the value \"%2\" in column \"%3\" of table \"%4\" "
                       "(row %5) is not a whole number")
            .arg(QDir::toNativeSeparators(ADatabase.Path()),
                 type == SQLITE_BLOB ? QStringLiteral("(binary)") : AStatement.ColumnText(AColumn),
                 AField.Column, AMap.Table, AStatement.ColumnText(0)));
  return static_cast<int>(value);
}

// Reads one stored value into its attribute; a value that is not a whole number raises.
void ReadValue(TSqliteStatement& AStatement, int AColumn, const TFieldMap& AField,
               const TClassMap& AMap, TDBModel& AObject, const TSqliteDatabase& ADatabase) {
  const TAttrInfo& attr = *AField.Attr;
  if (attr.Kind == TAttrKind::akText)
    attr.SetText(AObject, AStatement.ColumnType(AColumn) == SQLITE_NULL
                              ? QString()
                              : AStatement.ColumnText(AColumn));
  else
    attr.SetInt(AObject, WholeNumber(AStatement, AColumn, AField, AMap, ADatabase));
}

void BindValue(TSqliteStatement& AStatement, int AIndex, const TAttrInfo& AAttr,
               const TDBModel& AObject) {
  // Integer attributes are bound as 64-bit integers, and every other kind is bound as text.
  if (AAttr.Kind == TAttrKind::akInteger)
    AStatement.Bind(AIndex, static_cast<std::int64_t>(AAttr.GetInt(AObject)));
  else
    AStatement.Bind(AIndex, AAttr.GetText(AObject));
}

}  // namespace

TObjectList<TDBModel> TSession::Query(const TClassMap& AMap, const QString& AWhere,
                                      const std::function<void(TSqliteStatement&)>& ABind,
                                      bool ALoadRelations) {
  std::vector<const TFieldMap*> fields;
  for (const TFieldMap& field : AMap.Fields) fields.push_back(&field);
  // The WHERE clause is part of the cache key, so each query shape gets its own prepared
  // statement.
  TSqliteStatement& statement =
      Cached(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                 .arg(ColumnList(AMap, fields), QuoteIdentifier(AMap.Table), AWhere,
                      QuoteIdentifier(AMap.Id.Column)));
  ABind(statement);
  TObjectList<TDBModel> result;
  try {
    // On error the statement is reset before the exception leaves, so the cached statement can run
    // again in this session.
    while (statement.Step()) {
      auto object = AMap.Info->Create();
      ReadValue(statement, 0, AMap.Id, AMap, *object, *FDatabase);
      for (std::size_t i = 0; i < fields.size(); ++i)
        ReadValue(statement, static_cast<int>(i) + 1, *fields[i], AMap, *object, *FDatabase);
      object->SetObjStatus(TdormObjectStatus::osClean);
      result.push_back(std::move(object));
    }
  } catch (...) {
    statement.Reset();
    throw;
  }
  statement.Reset();
  // Relations are loaded only after the reset: LoadRelations may reach this same cached statement,
  // for example through a child of the same class, and it must not still be mid-step.
  if (ALoadRelations)
    for (auto& object : result) LoadRelations(AMap, *object);
  return result;
}

void TSession::LoadRelations(const TClassMap& AMap, TDBModel& AObject) {
  for (const THasManyMap& hasMany : AMap.HasMany) {
    // The list is cleared first, so loading a record again does not duplicate its children.
    hasMany.Relation->Clear(AObject);
    const int key = AObject.ID();
    // Runs one query per relation per parent. Passing true loads each child's own relations, so
    // the whole has-many tree below AObject is read.
    TObjectList<TDBModel> children = Query(
        *hasMany.Child,
        QStringLiteral(" WHERE %1 = ?1").arg(QuoteIdentifier(hasMany.ChildField->Column)),
        [key](TSqliteStatement& S) { S.Bind(1, static_cast<std::int64_t>(key)); }, true);
    for (auto& child : children) hasMany.Relation->Add(AObject, std::move(child));
  }
}

std::unique_ptr<TDBModel> TSession::Load(const TClassInfo& AInfo, int AID, bool ALoadRelations) {
  const TClassMap& map = FMapping->Of(AInfo);
  TObjectList<TDBModel> rows = Query(
      map, QStringLiteral(" WHERE %1 = ?1").arg(QuoteIdentifier(map.Id.Column)),
      [AID](TSqliteStatement& S) { S.Bind(1, static_cast<std::int64_t>(AID)); }, ALoadRelations);
  // Gives nullptr when no row has the key; at most one row is expected, and any further rows are
  // dropped.
  return rows.empty() ? nullptr : std::move(rows.front());
}

TObjectList<TDBModel> TSession::LoadList(const TClassInfo& AInfo, bool ALoadRelations,
                                         const QString& AAttribute, int AValue) {
  const TClassMap& map = FMapping->Of(AInfo);
  // An empty attribute means no WHERE clause, so AValue is ignored and every row comes back.
  if (AAttribute.isEmpty())
    return Query(
        map, QString(), [](TSqliteStatement&) {}, ALoadRelations);
  return Query(
      map,
      QStringLiteral(" WHERE %1 = ?1").arg(QuoteIdentifier(RequireField(map, AAttribute).Column)),
      [AValue](TSqliteStatement& S) { S.Bind(1, static_cast<std::int64_t>(AValue)); },
      ALoadRelations);
}

TObjectList<TDBModel> TSession::LoadList(const TClassInfo& AInfo, bool ALoadRelations,
                                         const QString& AAttribute, const QString& AValue) {
  const TClassMap& map = FMapping->Of(AInfo);
  return Query(
      map,
      QStringLiteral(" WHERE %1 = ?1").arg(QuoteIdentifier(RequireField(map, AAttribute).Column)),
      [&AValue](TSqliteStatement& S) { S.Bind(1, AValue); }, ALoadRelations);
}

int TPartialRow::Key() const {
  // The key is read as is, without the whole-number check that Integer applies.
  return static_cast<int>(FStatement.ColumnInt64(0));
}

int TPartialRow::Integer(int AColumn) const {
  // FFields has the key at index 0, so column n lines up with FFields[n].
  return WholeNumber(FStatement, AColumn, *FFields[static_cast<std::size_t>(AColumn)], FMap,
                     FDatabase);
}

void TPartialRow::TextAppend(int AColumn, QString& ATo) const {
  const QByteArrayView text = FStatement.ColumnUtf8(AColumn);
  // Stored texts are dates and names, nearly always plain ASCII: those need no decoding.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  // NULL and non-ASCII text are decoded by ColumnText.
  if (text.isNull() || !ascii) {
    ATo += FStatement.ColumnText(AColumn);
    return;
  }
  // Fast path: every ASCII byte maps to the QChar of the same value. Appending "abc" to "x"
  // resizes the string to 4 and writes positions 1 to 3.
  const qsizetype at = ATo.size();
  ATo.resize(at + text.size());
  QChar* to = ATo.data() + at;
  for (const char c : text) *to++ = QLatin1Char(c);
}

void TSession::ReadPartialList(const TClassInfo& AInfo, const QStringList& ARead,
                               const QString& AAttribute, int AValue,
                               const std::function<void(const TPartialRow&)>& ARow) {
  const TClassMap& map = FMapping->Of(AInfo);
  std::vector<const TFieldMap*> fields;
  // Each name in ARead must be mapped; RequireField raises before any SQL is built.
  for (const QString& name : ARead) fields.push_back(&RequireField(map, name));
  TSqliteStatement& statement =
      Cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                 .arg(ColumnList(map, fields), QuoteIdentifier(map.Table),
                      QuoteIdentifier(RequireField(map, AAttribute).Column)));
  statement.Bind(1, static_cast<std::int64_t>(AValue));
  // ColumnList already put the key first in the SQL; inserting it here makes FFields match the
  // result columns one to one.
  fields.insert(fields.begin(), &map.Id);
  // The row refers to this call's statement and field list, so ARow must not keep it past its own
  // call.
  const TPartialRow row(statement, map, fields, *FDatabase);
  try {
    while (statement.Step()) ARow(row);
  } catch (...) {
    statement.Reset();
    throw;
  }
  statement.Reset();
}

void TSession::Track(TDBModel& AObject) {
  // Saves the key and mark before a change, so a rollback can put them back.
  FUndo.push_back(TUndo{&AObject, AObject.ID(), AObject.ObjStatus(), nullptr});
}

TSqliteStatement& TSession::Statement(const TClassMap& AMap, TWrite AKind) {
  // The reference points into FWrites, and Cached below changes only FStatements, so the reference
  // stays valid.
  TSqliteStatement*& cached = FWrites[{&AMap, AKind}];
  if (cached) return *cached;
  QStringList columns, params, sets;
  if (AKind == TWrite::wInsertWithKey) {
    columns << QuoteIdentifier(AMap.Id.Column);
    params << QStringLiteral("?1");
  }
  for (const TFieldMap& field : AMap.Fields) {
    columns << QuoteIdentifier(field.Column);
    // With a key, ?1 is the key and the fields start at ?2. Update parameters are numbered from
    // ?1, and the key follows the last field. For fields a and b: the insert uses ?1 and ?2, the
    // keyed insert uses ?1 to ?3, and the update sets a to ?1 and b to ?2 and matches the key to
    // ?3.
    params << QStringLiteral("?%1").arg(params.size() + 1);
    sets << QStringLiteral("%1 = ?%2").arg(QuoteIdentifier(field.Column)).arg(sets.size() + 1);
  }
  const QString table = QuoteIdentifier(AMap.Table);
  const QString key = QuoteIdentifier(AMap.Id.Column);
  QString sql;
  switch (AKind) {
    case TWrite::wInsert:
    case TWrite::wInsertWithKey:
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
      break;
    case TWrite::wUpdate:
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                .arg(table, sets.join(QLatin1Char(',')), key)
                .arg(sets.size() + 1);
      break;
    case TWrite::wDelete:
      sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(table, key);
      break;
  }
  cached = &Cached(sql);
  return *cached;
}

void TSession::Insert(const TClassMap& AMap, TDBModel& AObject, const int* AKey) {
  TSqliteStatement& statement = Statement(AMap, AKey ? TWrite::wInsertWithKey : TWrite::wInsert);
  int index = 0;
  // Indexes are pre-incremented, so the first bind is 1, matching ?1 in the statement from
  // Statement().
  if (AKey) statement.Bind(++index, static_cast<std::int64_t>(*AKey));
  for (const TFieldMap& field : AMap.Fields) BindValue(statement, ++index, *field.Attr, AObject);
  statement.Step();
  statement.Reset();
  // Tracked before SetID, so a rollback brings back the old key and mark; the new row's rowid then
  // becomes the record's key.
  Track(AObject);
  AObject.SetID(static_cast<int>(FDatabase->LastInsertRowId()));
}

void TSession::Update(const TClassMap& AMap, TDBModel& AObject) {
  TSqliteStatement& statement = Statement(AMap, TWrite::wUpdate);
  int index = 0;
  for (const TFieldMap& field : AMap.Fields) BindValue(statement, ++index, *field.Attr, AObject);
  statement.Bind(++index, static_cast<std::int64_t>(AObject.ID()));
  statement.Step();
  statement.Reset();
  // Zero changed rows means no row has the record's key, so the update raises instead of passing
  // silently.
  if (FDatabase->Changes() == 0)
    throw EMappingError(QStringLiteral("Database file \"%1\": table \"%2\" has no row %3 to update")
                            .arg(QDir::toNativeSeparators(FDatabase->Path()), AMap.Table)
                            .arg(AObject.ID()));
}

void TSession::Remove(const TClassMap& AMap, TDBModel& AObject) {
  TSqliteStatement& statement = Statement(AMap, TWrite::wDelete);
  // The number of changed rows is not checked, and nothing is tracked, because the record is not
  // changed in memory.
  statement.Bind(1, static_cast<std::int64_t>(AObject.ID()));
  statement.Step();
  statement.Reset();
}

void TSession::Persist(TDBModel& AObject) {
  const TClassMap& map = FMapping->Of(AObject.ClassInfo());
  switch (AObject.ObjStatus()) {
    case TdormObjectStatus::osDirty:
      // A dirty record whose key equals the null key is inserted and gets its rowid. For example,
      // a record with ID 0 becomes row 5, is marked clean, and its children then receive 5.
      if (AObject.ID() == FConfig.NullKeyValue) {
        Insert(map, AObject, nullptr);
      } else {
        Update(map, AObject);
        // Tracked after the update but before the mark turns clean, so a rollback brings back the
        // dirty mark.
        Track(AObject);
      }
      AObject.SetObjStatus(TdormObjectStatus::osClean);
      break;
    case TdormObjectStatus::osDeleted:
      Remove(map, AObject);
      // A deleted record returns here, and its children are not visited.
      return;
    default:
      break;
  }
  PersistChildren(map, AObject);
}

void TSession::PersistChildren(const TClassMap& AMap, TDBModel& AObject) {
  for (const THasManyMap& hasMany : AMap.HasMany) {
    const TAttrInfo& key = *hasMany.ChildField->Attr;
    hasMany.Relation->ForEach(AObject, [&](TDBModel& child) {
      // Only a child whose parent key differs is changed. Its old key and mark are tracked, and
      // its old foreign key is saved for rollback. A clean child is then marked dirty, so the
      // recursive Persist updates its row.
      const int old = key.GetInt(child);
      if (old != AObject.ID()) {
        Track(child);
        OnRollback([&child, &key, old] { key.SetInt(child, old); });
        key.SetInt(child, AObject.ID());
        if (child.ObjStatus() == TdormObjectStatus::osClean)
          child.SetObjStatus(TdormObjectStatus::osDirty);
      }
      Persist(child);
    });
  }
}

void TSession::InsertWithKey(TDBModel& AObject, int AKey) {
  Insert(FMapping->Of(AObject.ClassInfo()), AObject, &AKey);
  // The mark becomes clean without being checked first, and the children are then written under
  // AKey, or under the rowid that Insert set.
  AObject.SetObjStatus(TdormObjectStatus::osClean);
  PersistChildren(FMapping->Of(AObject.ClassInfo()), AObject);
}
