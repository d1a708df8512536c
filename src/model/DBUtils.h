#pragma once

#include <QString>
#include <QStringList>

// Raw schema statements the mapping layer does not offer; each opens the file itself.
class TSqlLiteUtil {
 public:
  static constexpr int DefaultBusyTimeoutMs = 5000;

  // True when the table's creation text names the column in square brackets (case-sensitive).
  static bool ColumnExists(const QString& ADBPath, const QString& ATable, const QString& ACol,
                           int ABusyTimeoutMs = DefaultBusyTimeoutMs);
  // Adds the column; false when the statement fails (missing table, column already there). A file
  // that is locked, damaged or not a database raises instead. IsNull has no effect.
  static bool ColumnAdd(const QString& ADBPath, const QString& ATable, const QString& ACol,
                        const QString& AColType, bool IsNull,
                        int ABusyTimeoutMs = DefaultBusyTimeoutMs);
  static QStringList TableNames(const QString& ADBPath, bool Contain_sqlite_,
                                int ABusyTimeoutMs = DefaultBusyTimeoutMs);
};
