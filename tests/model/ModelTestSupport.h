#pragma once

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <optional>

#include "foundation/DateTime.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/MeasurementList.h"
#include "model/Preference.h"
#include "model/Sqlite.h"

namespace tk_test {

// One reading of a test download.
struct TReading {
  const char* Date;
  int Value;
  int Event;
};

// Gives AUser the readings to store with it (the database service writes them with the user).
inline void ReadingsAdd(TUser& AUser, std::initializer_list<TReading> AReadings) {
  for (const TReading& r : AReadings) {
    auto reading = std::make_unique<TGlucose>();
    reading->SetDate(QString::fromLatin1(r.Date));
    reading->SetValue(r.Value);
    reading->SetEvent(r.Event);
    reading->SetObjStatus(TdormObjectStatus::osDirty);
    AUser.Glucoses().push_back(std::move(reading));
  }
}

// A measurement list filled directly, as the device layer's converters leave it.
class TReadingList : public TMeasurementList {
 public:
  TReadingList() = default;
  TReadingList(std::initializer_list<TReading> AReadings) { Set(AReadings); }
  template <typename R>
  void Set(const R& AReadings) {
    TDatas datas;
    for (const TReading& r : AReadings)
      datas.push_back(Record(QString::fromUtf8(r.Date), r.Value, r.Event));
    Assign(std::move(datas));
  }
  static TStringList Record(const QString& ADate, int AValue, int AEvent) {
    TStringList record;
    record.SetString("Date", ADate);
    record.SetInteger("Value", AValue);
    record.SetInteger("Event", AEvent);
    return record;
  }

 protected:
  void Convert(const TBytesList&, int, TDatas&) override {}
};

// The services a database service needs: router, registries with both preference objects,
// an English desktop, and a fixed clock.
class TServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicesCreate();
    ServiceClassList().Add(std::make_unique<TPreferencePDF>());
    ServiceClassList().Add(std::make_unique<TPreferenceChart>());
    Ti18n::SetSystemCultureName([] { return QStringLiteral("en_US"); });
  }
  void TearDown() override {
    Ti18n::SetSystemCultureName({});
    ServicesDestroy();
  }

  TFixedClock FClock{TDateTime::Encode(2020, 6, 15, 12, 30, 0)};
};

// A data folder with the shipped files and a new database.
class TDataFolderFixture : public TServicesFixture {
 protected:
  void SetUp() override {
    TServicesFixture::SetUp();
    ASSERT_TRUE(FDir.isValid());
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), FDir.path());
  }

  QString Folder() const { return FDir.path(); }
  QString File(const QString& AName) const { return QDir(FDir.path()).filePath(AName); }
  // Runs SQL on the database file directly, outside the service.
  void Sql(const QString& ASql) const {
    TSqliteDatabase db(File("db.s3db"), 1000);
    db.Exec(ASql);
  }
  std::int64_t Scalar(const QString& ASql) const {
    TSqliteDatabase db(File("db.s3db"), 1000);
    TSqliteStatement s(db, ASql);
    return s.Step() ? s.ColumnInt64(0) : -1;
  }
  void WriteFile(const QString& AName, const QByteArray& AContent) const {
    QFile f(File(AName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AContent);
  }
  QByteArray ReadFile(const QString& AName) const {
    QFile f(File(AName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A stored user with one device; returns the device.
  std::unique_ptr<TDevice> AddUserWithDevice(TDB& ADB, const QString& AIDCode = "ID0001CODE") {
    TUser user;
    user.SetFirstName("Ada");
    auto device = std::make_unique<TDevice>();
    device->SetDeviceIDCode(AIDCode);
    user.Devices().push_back(std::move(device));
    ADB.UserUpdate(user);
    std::unique_ptr<TDevice> stored;
    ADB.DeviceExists(AIDCode, stored);
    return stored;
  }

  QTemporaryDir FDir;
};

// Takes the right to write away from a folder and some of its files while it lives. Modes do not
// stop root, so a test run as root uses the files as another account meanwhile (the file-system
// identity of this thread only). Held() is false when neither works; such a test is skipped.
class TReadOnlyScope {
 public:
  TReadOnlyScope(const QString& AFolder, bool AFolderReadOnly, const QStringList& AReadOnlyFiles)
      : FFolder(AFolder), FParent(QFileInfo(AFolder).absolutePath()) {
    // The account must reach the folder through the folder it lies in: that one gains the right
    // to pass through, and nothing else, until the scope ends.
    struct stat parent {};
    if (stat(QFile::encodeName(FParent).constData(), &parent) == 0) {
      FParentMode = parent.st_mode & 07777;
      SetMode(FParent, *FParentMode | 0055);
    }
    for (const QString& name : QDir(AFolder).entryList(QDir::Files))
      SetMode(QDir(AFolder).filePath(name), AReadOnlyFiles.contains(name) ? 0444 : 0666);
    SetMode(AFolder, AFolderReadOnly ? 0555 : 0777);
    if (geteuid() == 0) {
      setfsuid(Nobody);
      FHeld = setfsuid(Nobody) == static_cast<int>(Nobody);
      if (!FHeld) setfsuid(0);
    } else {
      FHeld = true;
    }
  }
  ~TReadOnlyScope() {
    if (geteuid() == 0) setfsuid(0);
    SetMode(FFolder, 0700);
    for (const QString& name : QDir(FFolder).entryList(QDir::Files))
      SetMode(QDir(FFolder).filePath(name), 0600);
    if (FParentMode) SetMode(FParent, *FParentMode);
  }
  TReadOnlyScope(const TReadOnlyScope&) = delete;
  TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

  bool Held() const { return FHeld; }

 private:
  static constexpr uid_t Nobody = 65534;
  static void SetMode(const QString& APath, mode_t AMode) {
    chmod(QFile::encodeName(APath).constData(), AMode);
  }

  QString FFolder;
  QString FParent;
  std::optional<mode_t> FParentMode;
  bool FHeld = false;
};

// A data folder with the database and localisation services running over it.
class TServicesRunningFixture : public TDataFolderFixture {
 protected:
  void SetUp() override {
    TDataFolderFixture::SetUp();
    FDB = std::make_unique<TDB>(Folder());
    FI18n = std::make_unique<Ti18n>(Folder());
  }
  void TearDown() override {
    FI18n.reset();
    FDB.reset();
    TDataFolderFixture::TearDown();
  }

  // Switches to another language: the option row, then the localisation's texts and formats read
  // again.
  void LanguageSet(int ALanguage) {
    FDB->Option().SetLanguage(ALanguage);
    FI18n->LocalInfosAssign();
  }

  std::unique_ptr<TDB> FDB;
  std::unique_ptr<Ti18n> FI18n;
};

}  // namespace tk_test
