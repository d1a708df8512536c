/*
 * Wraps the SQLite C interface in a connection and a prepared statement that turn each failing
 * result code into an exception naming the file. In the default mode the connection checks that
 * the file exists before opening, then turns on extended result codes and the busy time-out.
 * Statements keep a reference to their connection and report through its Raise, which sorts codes
 * into locked, damaged and other failures.
 */
#include "model/Sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

QString FileLabel(const QString& APath) {
  return QDir::toNativeSeparators(APath);
}

// A missing file would be made anew and empty by SQLite; a folder in its place would read as
// missing. Either is named with the system's reason.
void RequireFile(const QString& APath) {
  struct stat info {};
  // The error is stat's own errno when stat fails, EISDIR when the path is a folder, and otherwise
  // 0.
  const int error = ::stat(QFile::encodeName(APath).constData(), &info) != 0 ? errno
                    : S_ISDIR(info.st_mode)                                  ? EISDIR
                                                                             : 0;
  if (error != 0)
    throw EDatabaseError(QStringLiteral("Database file \"%1\" cannot be opened: %2")
                             .arg(FileLabel(APath), SystemReason(error)));
}

}  // namespace

QString SystemReason(int AErrno) {
  return QString::fromLocal8Bit(std::strerror(AErrno));
}

QString QuoteIdentifier(const QString& AName) {
  QString quoted = AName;
  // The name a"b becomes "a""b", which SQL reads back as a"b.
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TSqliteDatabase::TSqliteDatabase(const QString& APath, int ABusyTimeoutMs, TOpenMode AMode)
    : FPath(APath) {
  if (AMode == TOpenMode::omExisting) RequireFile(APath);
  // NOMUTEX leaves out SQLite's per-connection lock, so one connection must not be used from two
  // threads at once.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (AMode == TOpenMode::omCreate) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(QFile::encodeName(APath).constData(), &FDb, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message =
        FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(FDb);
    FDb = nullptr;
    throw EDatabaseError(
        QStringLiteral("Database file \"%1\" cannot be opened: %2").arg(FileLabel(APath), message));
  }
  // Extended codes keep the primary code in their low byte, which Raise masks back out.
  sqlite3_extended_result_codes(FDb, 1);
  sqlite3_busy_timeout(FDb, ABusyTimeoutMs);
}

TSqliteDatabase::~TSqliteDatabase() {
  sqlite3_close_v2(FDb);
}

void TSqliteDatabase::Raise(int ACode, const QString& AWhat) const {
  // Masking the low eight bits maps an extended code such as SQLITE_BUSY_SNAPSHOT back to
  // SQLITE_BUSY.
  const int primary = ACode & 0xFF;
  const QString file = FileLabel(FPath);
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw EDatabaseLocked(
        QStringLiteral("Database file \"%1\" is locked by another program; %2 was not done")
            .arg(file, AWhat));
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
    throw EDatabaseError(QStringLiteral("Database file \"%1\" is damaged or not a database (%2)")
                             .arg(file, QString::fromUtf8(sqlite3_errstr(ACode))));
  throw EDatabaseError(QStringLiteral("Database file \"%1\": %2 failed: %3")
                           .arg(file, AWhat, QString::fromUtf8(sqlite3_errmsg(FDb))));
}

void TSqliteDatabase::Exec(const QString& ASql) {
  const int rc = sqlite3_exec(FDb, ASql.toUtf8().constData(), nullptr, nullptr, nullptr);
  // The first two words of the statement name what failed, for example "CREATE TABLE" for a schema
  // text, which keeps long SQL out of the message.
  if (rc != SQLITE_OK) Raise(rc, ASql.section(QLatin1Char(' '), 0, 1));
}

bool TSqliteDatabase::FileMoved() const {
  // moved starts at 1 and a failed file control also counts as moved, so a connection whose file
  // cannot be checked is treated as moved.
  int moved = 1;
  return sqlite3_file_control(FDb, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
         moved != 0;
}

bool TSqliteDatabase::Idle() const {
  // SQLite is in autocommit mode exactly when no transaction is open, so a nonzero answer means
  // idle.
  return sqlite3_get_autocommit(FDb) != 0;
}

std::optional<std::uint32_t> TSqliteDatabase::ChangeCounter() const {
  // Read through SQLite's own handle of the file: closing a descriptor of our own would drop
  // every lock the process holds on it.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(FDb, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      !file || !file->pMethods)
    return std::nullopt;
  unsigned char header[28];
  // The first 28 bytes cover the format versions at 18 and 19 and the counter at 24 to 27.
  if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return std::nullopt;
  // The file format versions at 18 and 19 are 2 in write-ahead-log mode.
  if (header[18] == 2 || header[19] == 2) return std::nullopt;
  // The counter is stored most significant byte first; bytes 00 00 01 02 give 258.
  return static_cast<std::uint32_t>(header[24]) << 24 | static_cast<std::uint32_t>(header[25]) << 16 |
         static_cast<std::uint32_t>(header[26]) << 8 | static_cast<std::uint32_t>(header[27]);
}

std::int64_t TSqliteDatabase::LastInsertRowId() const {
  return sqlite3_last_insert_rowid(FDb);
}

int TSqliteDatabase::Changes() const {
  return sqlite3_changes(FDb);
}

TSqliteStatement::TSqliteStatement(TSqliteDatabase& ADatabase, const QString& ASql)
    : FDatabase(ADatabase) {
  const QByteArray sql = ASql.toUtf8();
  const int rc = sqlite3_prepare_v2(ADatabase.Handle(), sql.constData(),
                                    static_cast<int>(sql.size()), &FStatement, nullptr);
  if (rc != SQLITE_OK) {
    // A failed prepare may still leave a statement behind, so it is finalized and cleared here.
    // Raise does not return, so the constructor throws and the destructor never runs for this
    // object.
    sqlite3_finalize(FStatement);
    FStatement = nullptr;
    ADatabase.Raise(rc, QStringLiteral("preparing \"%1\"").arg(ASql));
  }
}

TSqliteStatement::~TSqliteStatement() {
  sqlite3_finalize(FStatement);
}

void TSqliteStatement::Bind(int AIndex, std::int64_t AValue) {
  const int rc = sqlite3_bind_int64(FStatement, AIndex, AValue);
  if (rc != SQLITE_OK) FDatabase.Raise(rc, QStringLiteral("binding a value"));
}

void TSqliteStatement::Bind(int AIndex, const QString& AValue) {
  // A null QString is still stored as text, so a column written by the program never reads NULL.
  const int rc = sqlite3_bind_text16(
      FStatement, AIndex,
      AValue.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(AValue.utf16()),
      static_cast<int>(AValue.size() * 2), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) FDatabase.Raise(rc, QStringLiteral("binding a value"));
}

void TSqliteStatement::BindNull(int AIndex) {
  const int rc = sqlite3_bind_null(FStatement, AIndex);
  if (rc != SQLITE_OK) FDatabase.Raise(rc, QStringLiteral("binding a value"));
}

bool TSqliteStatement::Step() {
  const int rc = sqlite3_step(FStatement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The SQL text is read for the message before the reset. The reset leaves the statement ready to
  // run again once the caller has handled the error.
  const QString sql = QString::fromUtf8(sqlite3_sql(FStatement));
  sqlite3_reset(FStatement);
  FDatabase.Raise(rc, QStringLiteral("\"%1\"").arg(sql));
}

void TSqliteStatement::Reset() {
  sqlite3_reset(FStatement);
}

int TSqliteStatement::ColumnCount() const {
  return sqlite3_column_count(FStatement);
}

int TSqliteStatement::ColumnType(int AColumn) const {
  return sqlite3_column_type(FStatement, AColumn);
}

std::int64_t TSqliteStatement::ColumnInt64(int AColumn) const {
  return sqlite3_column_int64(FStatement, AColumn);
}

double TSqliteStatement::ColumnDouble(int AColumn) const {
  return sqlite3_column_double(FStatement, AColumn);
}

// SQLite files store UTF-8 unless made otherwise; Qt's own decoder is far quicker than SQLite's
// UTF-16 translation, which dominated the loading of a user's readings.
QString TSqliteStatement::ColumnText(int AColumn) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, AColumn));
  // A NULL column gives a null QString, which stays distinct from an empty text.
  if (!text) return QString();
  return QString::fromUtf8(text, sqlite3_column_bytes(FStatement, AColumn));
}

QByteArrayView TSqliteStatement::ColumnUtf8(int AColumn) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, AColumn));
  // A NULL column gives an empty view.
  if (!text) return {};
  return QByteArrayView(text, sqlite3_column_bytes(FStatement, AColumn));
}
