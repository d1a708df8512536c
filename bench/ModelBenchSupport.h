#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "model/MeasurementList.h"

// ACount readings, one every 3 hours from the AFirst-th on (from 2015-01-01 07:00); with
// AWithOldest, one more reading a year before all of them comes first.
class TBenchReadings : public TMeasurementList {
 public:
  TBenchReadings(int AFirst, int ACount, bool AWithOldest = false);

 protected:
  void Convert(const TBytesList&, int, TDatas&) override {}
};

// A data folder whose database holds one user with one device (identity ADeviceIDCode) and AHeld
// readings of it: made once, copied for every iteration.
class TBenchDatabase {
 public:
  TBenchDatabase(int AHeld, const QString& ADeviceIDCode);
  // A fresh copy in ATarget.
  void CopyTo(const QString& ATarget) const;
  QString Folder() const { return FDir.path(); }
  int UserID() const { return FUserID; }
  int DeviceID() const { return FDeviceID; }

 private:
  QTemporaryDir FDir;
  int FUserID = 0;
  int FDeviceID = 0;
};

// Copies the data folder AFrom (its configuration, catalogue and database) over ATarget.
void BenchDataFolderCopy(const QString& AFrom, const QString& ATarget);

// The router, the registries with the preference services, and English as the desktop's
// language: what the database service needs around it.
void BenchServicesCreate();
void BenchServicesDestroy();

// The plain baselines, which go to SQLite's C API and check nothing but its result codes.
// Raises SQLite's text for a result other than AExpected.
void BenchSqliteCheck(int ACode, int AExpected = SQLITE_OK);
// The database of the data folder AFolder, open for reading and writing.
sqlite3* BenchSqliteOpen(const QString& AFolder);
// A reading as a plain baseline stores it.
struct TBenchPlainReading {
  QByteArray Date;
  int Value;
  int Event;
};
// The plainest store of a download: one prepared INSERT in one transaction.
void BenchPlainInsert(sqlite3* ADatabase, int AUserID, int ADeviceID,
                      const std::vector<TBenchPlainReading>& AReadings);
