/*
 * Holds the statements that build a new database: the option, users, devices and glucoses tables,
 * then indexes on readings by user and date, readings by device and date, and devices by identity
 * code. WriteSchema opens the file in the default existing-file mode, so the file must already
 * exist. It runs every statement inside one transaction and reports a database failure as text
 * instead of raising it.
 */
#include "model/Schema.h"


#include "model/Sqlite.h"

const QStringList& SchemaStatements() {
  // A function-local static builds the list once, on the first call, and later calls share it.
  static const QStringList statements = {
      QStringLiteral("CREATE TABLE [option] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] "
                     "TEXT, [reserved] TEXT, "
                     "[language] INTEGER, [timeFormat] INTEGER, [dateFormat] INTEGER, "
                     "[printerName] TEXT, [hypo] INTEGER, "
                     "[hyper] INTEGER, [hypoColor] TEXT, [hyperColor] TEXT, [glucoseUnit] INTEGER, "
                     "[password] TEXT, "
                     "[glucoseCntPerPeriod] INTEGER, [addr] TEXT, [passwordUse] INTEGER, "
                     "[usersSortBy] INTEGER, "
                     "[ExportKind] INTEGER, [ExportJpegQuality] INTEGER, [HeadSettings] TEXT, "
                     "[FootSettings] TEXT, "
                     "[PDFSettings] TEXT, [ChartSettings] TEXT)"),
      QStringLiteral(
          "CREATE TABLE [users] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, "
          "[reserved] TEXT, "
          "[firstName] TEXT, [lastName] TEXT, [email] TEXT, [phonenumber] TEXT, [gender] INTEGER, "
          "[birthdate] TEXT, [height] TEXT, [heightUnit] INTEGER, [weight] TEXT, [weightUnit] "
          "INTEGER, "
          "[diabeticSince] TEXT, [diabetesType] INTEGER, [hypo] INTEGER, [hyper] INTEGER)"),
      QStringLiteral("CREATE TABLE [devices] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] "
                     "TEXT, [reserved] TEXT, "
                     "[userId] INTEGER, [kind] INTEGER, [model] INTEGER, [deviceIdCode] TEXT, "
                     "[lastValues] TEXT, "
                     "[syncDate] TEXT, [serialNo] TEXT)"),
      QStringLiteral(
          "CREATE TABLE [glucoses] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, "
          "[reserved] TEXT, "
          "[userId] INTEGER, [deviceId] INTEGER, [value] INTEGER, [event] INTEGER, [date] TEXT)"),
      QStringLiteral("CREATE INDEX [tk_glucoses_userId_date] ON [glucoses] ([userId], [date], "
                     "[value], [event])"),
      QStringLiteral("CREATE INDEX [tk_glucoses_deviceId_date] ON [glucoses] ([deviceId], [date])"),
      QStringLiteral("CREATE INDEX [tk_devices_deviceIdCode] ON [devices] ([deviceIdCode])"),
  };
  return statements;
}

QString WriteSchema(const QString& APath) {
  try {
    // 1000 is the busy time-out in milliseconds, so a briefly locked file is retried for up to a
    // second before raising.
    TSqliteDatabase db(APath, 1000);
    // The schema is created inside one transaction. If a statement raises, COMMIT is skipped and
    // the connection closes when db leaves the try block. SQLite rolls back an uncommitted
    // transaction on close, so the file keeps none of the tables.
    db.Exec(QStringLiteral("BEGIN"));
    for (const QString& statement : SchemaStatements()) db.Exec(statement);
    db.Exec(QStringLiteral("COMMIT"));
  } catch (const EDatabaseError& E) {
    // Only database errors become the answer; any other exception passes on to the caller.
    return E.Message();
  }
  return QString();
}
