#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

#include "foundation/Exceptions.h"

struct sqlite3;
struct sqlite3_stmt;

// A failure of the database file or of a statement on it; the message names the file.
TK_DECLARE_EXCEPTION(EDatabaseError, Exception);
// The database is held by another connection longer than the busy time-out.
TK_DECLARE_EXCEPTION(EDatabaseLocked, EDatabaseError);

class TSqliteDatabase;

// One prepared statement. Values are always bound, never written into the statement text.
class TSqliteStatement {
 public:
  TSqliteStatement(TSqliteDatabase& ADatabase, const QString& ASql);
  ~TSqliteStatement();
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  // Parameter indexes start at 1.
  void Bind(int AIndex, std::int64_t AValue);
  void Bind(int AIndex, const QString& AValue);
  void BindNull(int AIndex);

  // Runs one step: true when a row is ready to be read, false when the statement is done.
  bool Step();
  // Makes the statement ready to run again; the bindings stay.
  void Reset();

  int ColumnCount() const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
  int ColumnType(int AColumn) const;
  std::int64_t ColumnInt64(int AColumn) const;
  double ColumnDouble(int AColumn) const;
  QString ColumnText(int AColumn) const;
  // The text as SQLite holds it, UTF-8, valid until the next step or reset.
  QByteArrayView ColumnUtf8(int AColumn) const;

 private:
  TSqliteDatabase& FDatabase;
  sqlite3_stmt* FStatement = nullptr;
};

// One connection to a database file that must exist already: a missing file (or a folder in its
// place) is an error, never an empty new database.
class TSqliteDatabase {
 public:
  enum class TOpenMode { omExisting, omCreate };

  TSqliteDatabase(const QString& APath, int ABusyTimeoutMs,
                  TOpenMode AMode = TOpenMode::omExisting);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  // Runs statements without parameters or results (schema texts, transaction control).
  void Exec(const QString& ASql);
  std::int64_t LastInsertRowId() const;
  int Changes() const;

  const QString& Path() const { return FPath; }
  // The file the connection has open is no longer the one its name leads to (deleted, replaced).
  bool FileMoved() const;
  // No transaction is open.
  bool Idle() const;
  // The file's change counter, which every commit of any connection moves on; read while a
  // transaction holds the file, two equal counters mean nothing was committed in between. None
  // in write-ahead-log mode, where commits leave it, or when the header cannot be read.
  std::optional<std::uint32_t> ChangeCounter() const;
  sqlite3* Handle() const { return FDb; }

  // Raises the error of a result code for this file; AWhat says what was being done.
  [[noreturn]] void Raise(int ACode, const QString& AWhat) const;

 private:
  QString FPath;
  sqlite3* FDb = nullptr;
};

// A name as SQL reads it: in double quotes, inner quotes doubled.
QString QuoteIdentifier(const QString& AName);

// The system's text for an errno value.
QString SystemReason(int AErrno);
