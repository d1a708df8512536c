/*
 * Runs schema statements directly on an SQLite file. Each call opens its own connection with the
 * given busy timeout. A column check reads the table's creation text from sqlite_master. A column
 * add refuses any name or type that bracket quoting cannot hold, then issues an ALTER TABLE.
 */
#include "model/DBUtils.h"

#include <sqlite3.h>
#include <QRegularExpression>

#include "foundation/Exceptions.h"
#include "model/Sqlite.h"

bool TSqlLiteUtil::ColumnExists(const QString& ADBPath, const QString& ATable, const QString& ACol,
                                int ABusyTimeoutMs) {
  TSqliteDatabase db(ADBPath, ABusyTimeoutMs);
  TSqliteStatement statement(
      db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  // The table name is bound as a parameter. A missing table yields no rows, an empty text and
  // false. A column written without square brackets is never found.
  statement.Bind(1, ATable);
  QString text;
  while (statement.Step()) text += QStringLiteral("\r\n") + statement.ColumnText(0);
  const QRegularExpression pattern(
      QStringLiteral("\\[%1\\]").arg(QRegularExpression::escape(ACol)));
  return pattern.match(text).hasMatch();
}

bool TSqlLiteUtil::ColumnAdd(const QString& ADBPath, const QString& ATable, const QString& ACol,
                             const QString& AColType, bool, int ABusyTimeoutMs) {
  static const QRegularExpression typePattern(QStringLiteral("^[A-Za-z ]+$"));
  // The names go inside square brackets, so a "]" would end the quoting early; the type is written
  // bare, so only letters and spaces pass.
  if (ATable.contains(QLatin1Char(']')) || ACol.contains(QLatin1Char(']')) ||
      !typePattern.match(AColType).hasMatch())
    throw EArgumentException(
        QStringLiteral("ColumnAdd: \"%1\", \"%2\", \"%3\" cannot be written as a column")
            .arg(ATable, ACol, AColType));
  TSqliteDatabase db(ADBPath, ABusyTimeoutMs);
  try {
    db.Exec(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3")
                .arg(ATable, ACol, AColType.toUpper()));
    return true;
  } catch (const EDatabaseLocked&) {
    // A locked file goes up to the caller rather than reading as a failed statement.
    throw;
  } catch (const EDatabaseError&) {
    // Only a fault of the statement itself is ignored; the file must be a readable database.
    TSqliteStatement check(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    check.Step();
    return false;
  }
}

QStringList TSqlLiteUtil::TableNames(const QString& ADBPath, bool Contain_sqlite_,
                                     int ABusyTimeoutMs) {
  TSqliteDatabase db(ADBPath, ABusyTimeoutMs);
  TSqliteStatement statement(db, QStringLiteral("SELECT name FROM sqlite_master"));
  QStringList names;
  while (statement.Step()) {
    const QString name = statement.ColumnText(0);
    // The filter matches "sqlite_" anywhere in the name. When Contain_sqlite_ is false, a user
    // table whose name contains it is left out as well.
    if (Contain_sqlite_ || !name.contains(QLatin1String("sqlite_"))) names << name;
  }
  return names;
}
