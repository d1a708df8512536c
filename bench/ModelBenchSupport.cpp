/*
 * Bench data and baselines for the model. `TBenchReadings` makes generated readings.
 * `TBenchDatabase` lays a data folder once, with one user, one device and the readings held for
 * it, and `BenchDataFolderCopy` gives each iteration a fresh copy, forced to disk.
 * `BenchServicesCreate` and `BenchServicesDestroy` bracket the services around the database. The
 * plain baselines open the same database file through SQLite's C API and insert rows directly.
 */
#include "ModelBenchSupport.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "foundation/Services.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/Preference.h"

// Readings are 1/8 day, or 3 hours, apart. With `AFirst` = 0, `i` = 1 lies at 10:00 with value 60
// + 37 = 97. The event cycles 0, 16, 32. The extra reserved slot is for the oldest reading.
TBenchReadings::TBenchReadings(int AFirst, int ACount, bool AWithOldest) {
  const TDateTime start = TDateTime::Encode(2015, 1, 1, 7, 0);
  TDatas datas;
  datas.reserve(static_cast<std::size_t>(ACount) + 1);
  const auto add = [&datas](TDateTime ADate, int AIndex) {
    TStringList r;
    r.SetString("Date", DateTimeToIsoStr(ADate));
    r.SetInteger("Value", 60 + (AIndex * 37) % 300);
    r.SetInteger("Event", (AIndex % 3) * 16);
    datas.push_back(std::move(r));
  };
  if (AWithOldest) add(start.AddDays(-365), 0);
  for (int i = AFirst; i < AFirst + ACount; ++i) add(start.AddDays(i / 8.0), i);
  Assign(std::move(datas));
}

TBenchDatabase::TBenchDatabase(int AHeld, const QString& ADeviceIDCode) {
  LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), FDir.path());
  TDB db(FDir.path());
  TUser user;
  user.Devices().push_back(std::make_unique<TDevice>());
  user.Devices()[0]->SetDeviceIDCode(ADeviceIDCode);
  // The IDs are read only after `UserUpdate` has stored the user and its device.
  db.UserUpdate(user);
  FUserID = user.ID();
  FDeviceID = user.Devices()[0]->ID();
  if (AHeld > 0) db.DevicePacketSync(*user.Devices()[0], TBenchReadings(0, AHeld));
}

void TBenchDatabase::CopyTo(const QString& ATarget) const {
  BenchDataFolderCopy(FDir.path(), ATarget);
}

void BenchDataFolderCopy(const QString& AFrom, const QString& ATarget) {
  for (const char* name : {"db.conf", "db.mapping", "i18n.dat", "db.s3db"}) {
    const QString target = QDir(ATarget).filePath(name);
    // `QFile::copy` does not overwrite an existing file, so the target is removed first.
    QFile::remove(target);
    QFile::copy(QDir(AFrom).filePath(name), target);
    // A user's files lie on the disk: a copy still in the cache would be written out by the
    // first commit's sync, a cost no user meets.
    QFile copy(target);
    if (!copy.open(QIODevice::ReadOnly) || ::fsync(copy.handle()) != 0)
      throw std::runtime_error("the data folder's copy does not reach the disk");
  }
}

void BenchServicesCreate() {
  ServicesCreate();
  ServiceClassList().Add(std::make_unique<TPreferencePDF>());
  ServiceClassList().Add(std::make_unique<TPreferenceChart>());
  // A fixed culture keeps results the same on every machine; `BenchServicesDestroy` resets it with
  // an empty function.
  Ti18n::SetSystemCultureName([] { return QStringLiteral("en_US"); });
}

void BenchServicesDestroy() {
  Ti18n::SetSystemCultureName({});
  ServicesDestroy();
}

void BenchSqliteCheck(int ACode, int AExpected) {
  // `sqlite3_errstr` gives SQLite's English text for the code.
  if (ACode != AExpected) throw std::runtime_error(sqlite3_errstr(ACode));
}

sqlite3* BenchSqliteOpen(const QString& AFolder) {
  sqlite3* db = nullptr;
  BenchSqliteCheck(sqlite3_open_v2(QFile::encodeName(QDir(AFolder).filePath("db.s3db")).constData(),
                                   &db, SQLITE_OPEN_READWRITE, nullptr));
  return db;
}

void BenchPlainInsert(sqlite3* ADatabase, int AUserID, int ADeviceID,
                      const std::vector<TBenchPlainReading>& AReadings) {
  // `IMMEDIATE` takes the write lock at the start, so no insert waits for it later.
  BenchSqliteCheck(sqlite3_exec(ADatabase, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  sqlite3_stmt* insert = nullptr;
  BenchSqliteCheck(sqlite3_prepare_v2(ADatabase,
                                      "INSERT INTO glucoses (createdAt, reserved, userId, "
                                      "deviceId, value, event, date) VALUES ('', '', ?1, ?2, ?3, "
                                      "?4, ?5)",
                                      -1, &insert, nullptr));
  for (const TBenchPlainReading& r : AReadings) {
    sqlite3_bind_int(insert, 1, AUserID);
    sqlite3_bind_int(insert, 2, ADeviceID);
    sqlite3_bind_int(insert, 3, r.Value);
    sqlite3_bind_int(insert, 4, r.Event);
    // With `SQLITE_STATIC`, SQLite does not copy the text: `r.Date` must stay unchanged until the
    // step, which it does under the const reference.
    sqlite3_bind_text(insert, 5, r.Date.constData(), static_cast<int>(r.Date.size()),
                      SQLITE_STATIC);
    BenchSqliteCheck(sqlite3_step(insert), SQLITE_DONE);
    // Resets the prepared statement so it can be reused; all five parameters are bound again on
    // the next pass.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  BenchSqliteCheck(sqlite3_exec(ADatabase, "COMMIT", nullptr, nullptr, nullptr));
}
