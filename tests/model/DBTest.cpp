/*
 * Exercises TDB and its helpers against a real SQLite data folder that TDataFolderFixture
 * prepares. The first tests cover option defaults and loading, upgrading an old file, storing and
 * loading users, devices and readings, rollback on failure, read-ahead during a sync and sorting
 * readings by time. Others expect errors for broken configuration and for corrupt, foreign,
 * locked, read-only or missing files. The last tests cover LayDataFolder and
 * KeepDataFolderPrivate: files laid once, a catalogue replaced only by its digest rule, data
 * synced before a rename, modes made private and concurrent lays. CreateText and Schema each open
 * their own connection, so they see only what TDB committed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

#include "ModelTestSupport.h"
#include "SyncRecorder.h"
#include "foundation/TextDate.h"
#include "model/DBUtils.h"
#include "model/DataFolder.h"
#include "model/Mapping.h"
#include "model/Schema.h"

namespace {

using tk_test::TDataFolderFixture;

// The tables as the first released version made them, before any of the nine added columns.
const char* const OldSchema[] = {
    "CREATE TABLE [option] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, [reserved] "
    "TEXT, "
    "[language] INTEGER, [timeFormat] INTEGER, [dateFormat] INTEGER, [printerName] TEXT, [hypo] "
    "INTEGER, "
    "[hyper] INTEGER, [hypoColor] TEXT, [hyperColor] TEXT, [glucoseUnit] INTEGER, [password] TEXT, "
    "[glucoseCntPerPeriod] INTEGER, [addr] TEXT, [passwordUse] INTEGER)",
    "CREATE TABLE [users] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, [reserved] "
    "TEXT, "
    "[firstName] TEXT, [lastName] TEXT, [email] TEXT, [gender] INTEGER, [birthdate] TEXT, [height] "
    "TEXT, "
    "[heightUnit] INTEGER, [weight] TEXT, [weightUnit] INTEGER, [diabeticSince] TEXT, "
    "[diabetesType] INTEGER, "
    "[hypo] INTEGER, [hyper] INTEGER)",
    "CREATE TABLE [devices] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, [reserved] "
    "TEXT, "
    "[userId] INTEGER, [kind] INTEGER, [model] INTEGER, [deviceIdCode] TEXT, [lastValues] TEXT, "
    "[syncDate] TEXT)",
    "CREATE TABLE [glucoses] ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [createdAt] TEXT, [reserved] "
    "TEXT, "
    "[userId] INTEGER, [deviceId] INTEGER, [value] INTEGER, [event] INTEGER, [date] TEXT)",
};

// Readings as a read hands them over: date texts with their keys.
TDB::TUserReadings Readings(const std::vector<QStringView>& ADates, const std::vector<int>& AKeys) {
  // Each date is appended to the one shared Dates text. Its row is added with its key, two zeros
  // and the length of Dates before the append as its start. AKeys must be at least as long as
  // ADates.
  TDB::TUserReadings read;
  for (std::size_t i = 0; i < ADates.size(); ++i) {
    const qsizetype at = read.Dates.size();
    read.Dates += ADates[i];
    read.Add(AKeys[i], 0, 0, at);
  }
  return read;
}

class DBTest : public TDataFolderFixture {
 protected:
  // Key, date text, value and event of each reading, in text order.
  static QStringList ReadingRows(const TDB::TUserReadings& ARead) {
    QStringList texts;
    for (const TDB::TUserReadings::TRow& row : ARead.Rows)
      texts << QStringLiteral("%1 %2 %3 %4")
                   .arg(row.Key)
                   .arg(ARead.Dates.mid(row.DateAt, row.DateLength))
                   .arg(row.Value)
                   .arg(row.Event);
    texts.sort();
    return texts;
  }
  // Puts one row in each old table: option row 1, user 3, that user's device 4 with code OLD1, and
  // one reading whose time uses dots as separators. This gives the upgrade tests data that must
  // survive.
  void MakeOldDatabase() {
    // The fixture has already laid a current database, so it is removed before the old one is
    // created in its place.
    QFile::remove(File("db.s3db"));
    TSqliteDatabase db(File("db.s3db"), 1000, TSqliteDatabase::TOpenMode::omCreate);
    for (const char* sql : OldSchema) db.Exec(QString::fromUtf8(sql));
    db.Exec(
        "INSERT INTO [option] (id, language, dateFormat, hypo, hyper, glucoseUnit, "
        "glucoseCntPerPeriod, "
        "passwordUse) VALUES (1, 0, 0, 80, 180, 1, 14, 0)");
    db.Exec(
        "INSERT INTO users (id, firstName, lastName, hypo, hyper) VALUES (3, 'Old', 'User', 75, "
        "190)");
    db.Exec("INSERT INTO devices (id, userId, deviceIdCode, lastValues) VALUES (4, 3, 'OLD1', '')");
    db.Exec(
        "INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (3, 4, 101, 16, "
        "'2015-01-02 03.04.00.000')");
  }
  // Returns the CREATE statement SQLite keeps for the named table or index, or an empty string
  // when there is none.
  QString CreateText(const QString& ATable) const {
    TSqliteDatabase db(File("db.s3db"), 1000);
    TSqliteStatement s(db, "SELECT sql FROM sqlite_master WHERE name = ?1");
    s.Bind(1, ATable);
    return s.Step() ? s.ColumnText(0) : QString();
  }
  // Joins every stored CREATE statement in name order. Two snapshots are equal only if no table,
  // index or column changed between them.
  QString Schema() const {
    TSqliteDatabase db(File("db.s3db"), 1000);
    TSqliteStatement s(
        db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)");
    return s.Step() ? s.ColumnText(0) : QString();
  }
  // Lowers the busy wait in db.conf from 5000 to 50 ms so the lock test fails fast. The replace
  // changes nothing unless the text is spelled exactly like this.
  void ShortBusyTimeout() {
    QByteArray conf = ReadFile("db.conf");
    conf.replace("\"busy_timeout_ms\": 5000", "\"busy_timeout_ms\": 50");
    WriteFile("db.conf", conf);
  }
};

// With an empty option table, the defaults exist only in memory with ID 0. Only OptionUpdate
// inserts them as row 1.
TEST_F(DBTest, FirstStartKeepsTheDefaultOptionInMemoryUntilTheFirstWrite) {
  TDB db(Folder());
  EXPECT_EQ(&DB(), &db);
  const TOption& o = db.Option();
  EXPECT_EQ(o.ID(), 0);
  EXPECT_EQ(o.PasswordUse(), 0);
  EXPECT_EQ(o.GlucoseUnit(), 0);
  EXPECT_EQ(o.GlucoseCntPerPeriod(), 7);
  EXPECT_EQ(o.Hypo(), 70);
  EXPECT_EQ(o.Hyper(), 200);
  EXPECT_EQ(o.Language(), 1);
  EXPECT_EQ(o.DateFormat(), 1);
  EXPECT_EQ(o.TimeFormat(), 0);
  EXPECT_EQ(o.ExportJpegQuality(), 90);
  EXPECT_EQ(Scalar("SELECT count(*) FROM option"), 0);
  // With no stored row, the PDF and chart preferences stay at their defaults.
  EXPECT_FALSE(ServiceClassList().Get<TPreferencePDF>().GetEmbeddedFont());
  EXPECT_EQ(ServiceClassList().Get<TPreferenceChart>().GetLayout(), TChartLayout::clSingle);
  db.OptionUpdate();
  EXPECT_EQ(db.Option().ID(), 1);
  EXPECT_EQ(Scalar("SELECT hyper FROM option WHERE id = 1"), 200);
}

// Each case replaces the culture source, and the TDB built afterwards derives language, glucose
// unit and date format from that culture.
TEST_F(DBTest, DefaultsFollowTheDesktopLanguageAndAnUnknownOneIsEnglish) {
  const struct {
    const char* Culture;
    int Language, Unit, DateFormat;
  } cases[] = {{"fi_FI", 3, 1, 2}, {"sv_SE", 4, 1, 2}, {"ko_KR", 0, 0, 0}, {"zh_CN", 2, 0, 1},
               {"it_IT", 5, 0, 2}, {"de_DE", 1, 0, 1}, {"C", 1, 0, 1}};
  for (const auto& c : cases) {
    Ti18n::SetSystemCultureName([&c] { return QString::fromLatin1(c.Culture); });
    TDB db(Folder());
    EXPECT_EQ(db.Option().Language(), c.Language) << c.Culture;
    EXPECT_EQ(db.Option().GlucoseUnit(), c.Unit) << c.Culture;
    EXPECT_EQ(db.Option().DateFormat(), c.DateFormat) << c.Culture;
  }
}

// A row with key 5 is not taken as the option row. The default still has ID 0 and goes in as key
// 1, which leaves two rows, and the next start reads key 1 back.
TEST_F(DBTest, TheDefaultRowGoesInWithKeyOneWhenTheTableHoldsAnotherRow) {
  Sql("INSERT INTO option (id, hypo) VALUES (5, 60)");
  {
    TDB db(Folder());
    EXPECT_EQ(db.Option().ID(), 0);
    db.Option().SetPasswordUse(1);
    db.Option().SetPassword("1234");
    db.OptionUpdate();
    EXPECT_EQ(db.Option().ID(), 1);
  }
  TDB again(Folder());
  EXPECT_EQ(again.Option().ID(), 1);
  EXPECT_EQ(again.Option().PasswordUse(), 1);
  EXPECT_EQ(again.Option().GetPassword(), "1234");
  EXPECT_EQ(Scalar("SELECT count(*) FROM option"), 2);
}

TEST_F(DBTest, StoredOptionIsLoadedAndItsPreferenceTextsHandedOn) {
  // The PDF text ends in CR LF and the chart text is comma-separated pairs. Both reach the
  // preference services on load. A stored JPEG quality of 0 reads as 90.
  Sql("INSERT INTO option (id, hypo, hyper, ExportJpegQuality, PDFSettings, ChartSettings) VALUES "
      "(1, 65, 210, 0, 'EmbeddedFont=True' || char(13, 10), 'AutoRangeX=True,ChartLayout=clTab')");
  TDB db(Folder());
  EXPECT_EQ(db.Option().ID(), 1);
  EXPECT_EQ(db.Option().Hypo(), 65);
  EXPECT_EQ(db.Option().ExportJpegQuality(), 90);
  EXPECT_TRUE(ServiceClassList().Get<TPreferencePDF>().GetEmbeddedFont());
  EXPECT_TRUE(ServiceClassList().Get<TPreferenceChart>().GetXAxisAutoRange());
  EXPECT_EQ(ServiceClassList().Get<TPreferenceChart>().GetLayout(), TChartLayout::clTab);
}

TEST_F(DBTest, PasswordKeyTextComesFromTheDataFolderSettings) {
  // The password is enciphered with a key text other than the default. Only if TDB takes the key
  // text from the settings file does it decipher back to "geheim".
  Sql("INSERT INTO option (id, password) VALUES (1, '" +
      TSHA256::Encrypt("0123456789abc", "geheim") + "')");
  WriteFile(SettingsFileName, "[Password]\nKeyText=0123456789abc\n");
  TDB db(Folder());
  EXPECT_EQ(db.Option().GetPassword(), "geheim");
}

// The first start adds the columns and the reading index to the old file and keeps its rows. A
// column added to an existing row reads as its default.
TEST_F(DBTest, UpgradesBringAnOldFileUpToDateOnceAndKeepItsData) {
  MakeOldDatabase();
  {
    TDB db(Folder());
    EXPECT_EQ(db.Option().Hypo(), 80);
    EXPECT_EQ(db.Option().ExportJpegQuality(), 90);  // a row older than the column
    const auto user = db.Load<TUser>(3, false);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->LastName(), "User");
    EXPECT_EQ(user->Phonenumber(), "");
    ASSERT_EQ(user->Devices().size(), 1u);
    ASSERT_EQ(user->Glucoses().size(), 1u);
    EXPECT_EQ(user->Glucoses()[0]->Value(), 101);
  }
  // Each added column must appear bracketed with its type in the CREATE text, because ColumnExists
  // only finds bracketed declarations.
  const struct {
    const char* Table;
    const char* Column;
    const char* Type;
  } added[] = {{"users", "phonenumber", "TEXT"},           {"devices", "serialNo", "TEXT"},
               {"option", "usersSortBy", "INTEGER"},       {"option", "ExportKind", "INTEGER"},
               {"option", "ExportJpegQuality", "INTEGER"}, {"option", "HeadSettings", "TEXT"},
               {"option", "FootSettings", "TEXT"},         {"option", "PDFSettings", "TEXT"},
               {"option", "ChartSettings", "TEXT"}};
  for (const auto& a : added) {
    EXPECT_TRUE(TSqlLiteUtil::ColumnExists(File("db.s3db"), a.Table, a.Column)) << a.Column;
    EXPECT_TRUE(CreateText(a.Table).contains(QStringLiteral("[%1] %2").arg(a.Column, a.Type)))
        << a.Column;
  }
  // The upgrade also creates the index on the readings' device and date.
  EXPECT_FALSE(CreateText("tk_glucoses_deviceId_date").isEmpty());
  const QString upgraded = Schema();
  { TDB again(Folder()); }
  EXPECT_EQ(Schema(), upgraded);
}

TEST_F(DBTest, AColumnAlreadyThereInBracketsIsLeftAlone) {
  // The fixture's database already declares phonenumber in brackets, so the start must leave the
  // users table untouched.
  const QString before = CreateText("users");
  ASSERT_TRUE(before.contains("[phonenumber]"));
  { TDB db(Folder()); }
  EXPECT_EQ(CreateText("users"), before);
  // A column declared without brackets reads as missing; its ALTER TABLE then fails quietly.
  Sql("CREATE TABLE plain (id INTEGER, phonenumber TEXT)");
  EXPECT_FALSE(TSqlLiteUtil::ColumnExists(File("db.s3db"), "plain", "phonenumber"));
  // Passed true, ColumnAdd reports a failed ALTER TABLE by returning false. This covers an
  // unbracketed duplicate column and a table that does not exist.
  EXPECT_FALSE(TSqlLiteUtil::ColumnAdd(File("db.s3db"), "plain", "phonenumber", "text", true));
  EXPECT_TRUE(TSqlLiteUtil::ColumnAdd(File("db.s3db"), "plain", "extra", "text", true));
  EXPECT_TRUE(TSqlLiteUtil::ColumnExists(File("db.s3db"), "plain", "extra"));
  EXPECT_FALSE(TSqlLiteUtil::ColumnAdd(File("db.s3db"), "missing", "x", "TEXT", true));
}

// Because the table name is bound, a quote inside it is matched literally and a quoted OR clause
// matches no table.
TEST_F(DBTest, ColumnExistsReadsTheTableNameAsABoundValue) {
  Sql("CREATE TABLE [we\"ird] ([a] TEXT)");
  EXPECT_TRUE(TSqlLiteUtil::ColumnExists(File("db.s3db"), "we\"ird", "a"));
  EXPECT_FALSE(TSqlLiteUtil::ColumnExists(File("db.s3db"), "x\" OR \"1\"=\"1", "id"));
  EXPECT_FALSE(
      TSqlLiteUtil::ColumnExists(File("db.s3db"), "users", "Phonenumber"));  // case-sensitive
  EXPECT_FALSE(
      TSqlLiteUtil::ColumnExists(File("db.s3db"), "users", "phone.umber"));  // no pattern letters
}

TEST_F(DBTest, TableNamesLeavesOutSqliteOwnTables) {
  // With false, names beginning with sqlite_ are left out. With true, sqlite_sequence is listed;
  // SQLite keeps that table for AUTOINCREMENT keys.
  const QStringList names = TSqlLiteUtil::TableNames(File("db.s3db"), false);
  EXPECT_TRUE(names.contains("users"));
  EXPECT_TRUE(names.contains("glucoses"));
  for (const QString& n : names) EXPECT_FALSE(n.contains("sqlite_"));
  EXPECT_TRUE(TSqlLiteUtil::TableNames(File("db.s3db"), true).contains("sqlite_sequence"));
}

TEST_F(DBTest, UsersDevicesAndReadingsGoInAndComeBack) {
  TDB db(Folder());
  TUser user;
  user.SetFirstName("Ada");
  user.SetLastName("Lovelace");
  user.SetPhonenumber("+358 40 123");
  user.SetHypo(72);
  user.SetHyper(180);
  auto device = std::make_unique<TDevice>();
  device->SetDeviceIDCode("ID1");
  device->SetSerialNo("SN-1");
  user.Devices().push_back(std::move(device));
  // UserUpdate inserts the user and then its devices, filling each device's ID and setting its
  // UserID to the new user key.
  db.UserUpdate(user);
  ASSERT_GT(user.ID(), 0);
  EXPECT_GT(user.Devices()[0]->ID(), 0);
  EXPECT_EQ(user.Devices()[0]->UserID(), user.ID());
  EXPECT_EQ(Scalar("SELECT userId FROM devices"), user.ID());

  tk_test::TReadingList list{{"2020-01-01 08:00:00.000", 100, 16},
                             {"2020-01-01 12:00:00.000", 150, 32}};
  // The readings are stored against the device's user, so the user's load below finds both.
  ASSERT_TRUE(db.DevicePacketSync(*user.Devices()[0], list));

  const auto loaded = db.Load<TUser>(user.ID(), false);  // relations come all the same
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Phonenumber(), "+358 40 123");
  EXPECT_EQ(loaded->Hyper(), 180);
  ASSERT_EQ(loaded->Devices().size(), 1u);
  EXPECT_EQ(loaded->Devices()[0]->SerialNo(), "SN-1");
  EXPECT_EQ(loaded->Glucoses().size(), 2u);
  // An unknown key gives nullptr rather than an exception.
  EXPECT_EQ(db.Load<TUser>(999, true), nullptr);
  // LoadByUserID and LoadList reach the same rows through the user key and through whole tables.
  EXPECT_EQ(db.LoadByUserID<TGlucose>(user.ID()).size(), 2u);
  EXPECT_EQ(db.LoadByUserID<TDevice>(user.ID()).size(), 1u);
  EXPECT_EQ(db.LoadList<TUser>(false).size(), 1u);
  EXPECT_EQ(db.LoadList<TUser>(false)[0]->Glucoses().size(), 2u);
  EXPECT_EQ(db.LoadList<TDevice>(false).size(), 1u);

  // What a reading source reads: of each reading what it shows.
  const std::optional<TDB::TUserReadings> read = db.ReadUserReadings(user.ID());
  ASSERT_TRUE(read);
  QStringList rows;
  for (const TDB::TUserReadings::TRow& row : read->Rows)
    rows << QStringLiteral("%1 %2 %3")
                .arg(read->Dates.mid(row.DateAt, row.DateLength))
                .arg(row.Value)
                .arg(row.Event);
  rows.sort();
  EXPECT_EQ(rows,
            QStringList({"2020-01-01 08:00:00.000 100 16", "2020-01-01 12:00:00.000 150 32"}));
  // For a key with no user row, ReadUserReadings gives an empty optional.
  EXPECT_FALSE(db.ReadUserReadings(999));

  // Update writes the changed fields of a row that is already stored.
  loaded->SetEmail("ada@example.org");
  db.Update(*loaded);
  EXPECT_EQ(db.Load<TUser>(user.ID(), false)->Email(), "ada@example.org");

  // DeviceExists looks a device up by its identity code and hands it out through found. When no
  // code matches, it resets found to null.
  std::unique_ptr<TDevice> found;
  EXPECT_TRUE(db.DeviceExists("ID1", found));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->UserID(), user.ID());
  EXPECT_FALSE(db.DeviceExists("nope", found));
  EXPECT_EQ(found, nullptr);
}

// The user list counts readings by user without reading them: each user with its own devices and
// the count of exactly its own readings, also when rows of gone users or without a user are left.
TEST_F(DBTest, UsersCountedComeWithTheirDevicesAndTheCountOfTheirOwnReadings) {
  TDB db(Folder());
  // Ada and Bo each get a user and a device; Cy is a user with no device.
  auto ada = AddUserWithDevice(db, "ADA1");
  auto bo = AddUserWithDevice(db, "BO1");
  TUser cy;
  cy.SetFirstName("Cy");
  db.UserUpdate(cy);
  tk_test::TReadingList three{{"2020-01-01 08:00:00.000", 100, 16},
                              {"2020-01-01 12:00:00.000", 150, 32},
                              {"2020-01-02 08:00:00.000", 90, 0}};
  tk_test::TReadingList one{{"2020-03-01 08:00:00.000", 120, 0}};
  // Ada gets three readings and Bo gets one, so the expected counts are 3, 1 and 0.
  db.DevicePacketSync(*ada, three);
  db.DevicePacketSync(*bo, one);
  // A second meter of Ada's, and rows that belong to nobody listed.
  Sql(QStringLiteral("INSERT INTO devices (userId, deviceIdCode, lastValues) VALUES (%1, 'ADA2', "
                     "'')")
          .arg(ada->UserID()));
  // A device and a reading of a user key that has no row, plus a reading with a NULL user, must be
  // neither counted nor attached.
  Sql("INSERT INTO devices (userId, deviceIdCode, lastValues) VALUES (999, 'GONE', '')");
  Sql("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (999, 1, 1, 0, '')");
  Sql("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (NULL, 1, 1, 0, '')");

  // Entries come in the order the users were added. Each holds the user with its devices and the
  // count of its readings.
  const std::vector<TDB::TCountedUser> users = db.LoadUsersCounted();
  ASSERT_EQ(users.size(), 3u);
  struct TExpected {
    int ID;
    int Count;
    QStringList Devices;
  };
  const TExpected expected[] = {
      {ada->UserID(), 3, {"ADA1", "ADA2"}}, {bo->UserID(), 1, {"BO1"}}, {cy.ID(), 0, {}}};
  for (std::size_t i = 0; i < users.size(); ++i) {
    SCOPED_TRACE(i);
    const TUser& user = *users[i].User;
    EXPECT_EQ(user.ID(), expected[i].ID);
    EXPECT_EQ(users[i].GlucoseCnt, expected[i].Count);
    // The readings are only counted, never loaded into the user.
    EXPECT_TRUE(user.Glucoses().empty());
    QStringList devices;
    for (const auto& device : user.Devices()) {
      devices << device->DeviceIDCode();
      // Each device's Owner must point at the very user object in the entry.
      EXPECT_EQ(device->Owner(), &user);
    }
    EXPECT_EQ(devices, expected[i].Devices);
  }
  TDateTime synced;
  // Ada's first device was synced above, so LastSyncDate finds a date for her.
  EXPECT_TRUE(users[0].User->LastSyncDate(synced));
}

TEST_F(DBTest, TextsAreStoredExactlyAsGiven) {
  TDB db(Folder());
  TUser user;
  // Quotes, a semicolon, an SQL comment marker and a non-BMP character must come back unchanged,
  // and no table may be dropped, because the text goes in as a bound value.
  const QString name = QString::fromUtf8("김 \"O'Brien\"; DROP TABLE users; -- 😀");
  user.SetFirstName(name);
  db.Update(user);
  EXPECT_EQ(db.Load<TUser>(user.ID(), false)->FirstName(), name);
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 1);
}

TEST_F(DBTest, SeveralDevicesWithOneIdentityRaise) {
  TDB db(Folder());
  // Two device rows share one code, so the lookup cannot decide between them.
  Sql("INSERT INTO devices (userId, deviceIdCode) VALUES (1, 'TWICE'), (2, 'TWICE')");
  std::unique_ptr<TDevice> found;
  try {
    db.DeviceExists("TWICE", found);
    FAIL();
  } catch (const EDatabaseError& e) {
    // The exact message is expected, trailing space included.
    EXPECT_EQ(e.Message(), "Not expected multiple result rows ");
  }
}

TEST_F(DBTest, DeviceUserExistsDeletesTheDeviceOfAGoneUser) {
  TDB db(Folder());
  // A null device gives false.
  EXPECT_FALSE(db.DeviceUserExists(nullptr));
  auto device = AddUserWithDevice(db);
  ASSERT_TRUE(device);
  EXPECT_TRUE(db.DeviceUserExists(device.get()));
  Sql("DELETE FROM users");
  // Once the user is gone, the check also deletes the device row, which leaves the devices table
  // empty.
  EXPECT_FALSE(db.DeviceUserExists(device.get()));
  EXPECT_EQ(Scalar("SELECT count(*) FROM devices"), 0);
}

TEST_F(DBTest, UserDeleteRemovesReadingsDevicesAndUserTogether) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  auto other = AddUserWithDevice(db, "OTHER");
  tk_test::TReadingList list{{"2020-01-01 08:00:00.000", 100, 16}};
  db.DevicePacketSync(*device, list);
  db.DevicePacketSync(*other, list);
  // Deleting one user takes its device and reading and keeps the other user's. An unknown key is a
  // no-op.
  db.UserDelete(device->UserID());
  db.UserDelete(12345);  // no such user: nothing happens
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM devices"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 1);
}

// The user's readings are read while a download is stored: what comes back is what a read after
// the store gives, the download's readings once, with their keys, and nothing of other users.
TEST_F(DBTest, StoringADownloadGivesTheUsersReadingsWithIt) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  auto other = AddUserWithDevice(db, "OTHER");
  tk_test::TReadingList held;
  std::vector<tk_test::TReading> readings;
  std::vector<QByteArray> dates;
  for (int day = 1; day <= 28; ++day)
    dates.push_back(
        QStringLiteral("2020-02-%1 10:00:00.000").arg(day, 2, 10, QLatin1Char('0')).toUtf8());
  // The first 20 days are held by both devices, so each user starts with 20 readings.
  for (int day = 0; day < 20; ++day) readings.push_back({dates[day].constData(), 100 + day, 0});
  held.Set(readings);
  ASSERT_TRUE(db.DevicePacketSync(*device, held));
  ASSERT_TRUE(db.DevicePacketSync(*other, held));
  // The meter still holds the stored readings and adds some of the days between them and after.
  readings.push_back({"2020-02-05 11:00:00.000", 7, 16});
  // Days 21 to 28 are added, so with the 11:00 reading on day 5 the download brings 9 readings not
  // yet stored.
  for (int day = 20; day < 28; ++day) readings.push_back({dates[day].constData(), 200 + day, 32});
  tk_test::TReadingList download;
  download.Set(readings);
  // 20 held readings plus 1 + 8 new ones give 29. The read returned must match a fresh read after
  // the store.
  const std::optional<TDB::TUserReadings> read = db.DevicePacketSyncAndRead(*device, download);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Rows.size(), 29u);
  EXPECT_EQ(
      Scalar(
          QStringLiteral("SELECT count(*) FROM glucoses WHERE userId = %1").arg(device->UserID())),
      29);
  EXPECT_EQ(ReadingRows(*read), ReadingRows(*db.ReadUserReadings(device->UserID())));
  // Again: nothing new is stored, and the same readings come back.
  const std::optional<TDB::TUserReadings> again = db.DevicePacketSyncAndRead(*device, download);
  ASSERT_TRUE(again);
  EXPECT_EQ(ReadingRows(*again), ReadingRows(*read));
  // A device without a user stores nothing and reads nothing.
  TDevice orphan;
  EXPECT_FALSE(db.DevicePacketSyncAndRead(orphan, download));
  // 20 readings of the other user plus 29 of this user; the orphan added none.
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 49);
}

// Readings read while the meter still sends are given only while they are still what is stored:
// whatever another connection commits before the store, the readings given are the stored ones.
TEST_F(DBTest, ReadingsReadAheadGiveWayToWhatWasCommittedSince) {
  TDB db(Folder());
  auto other = AddUserWithDevice(db, "OTHER");
  const struct {
    const char* Between;
    const char* Sql;  // %1 the user's key, %2 the device's, %3 the other user's
  } cases[] = {
      {"nothing", nullptr},
      {"a reading of the user added",
       "INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%1, %2, 55, 0, "
       "'2020-01-01 06:00:00.000')"},
      {"a reading of the user deleted",
       "DELETE FROM glucoses WHERE id = (SELECT min(id) FROM glucoses WHERE userId = %1)"},
      {"a reading moved to another user",
       "UPDATE glucoses SET userId = %3 WHERE id = (SELECT max(id) FROM glucoses WHERE userId = "
       "%1)"},
      {"a reading of another user added",
       "INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (%3, %2, 66, 0, "
       "'2020-01-01 07:00:00.000')"},
  };
  // Each case gets a fresh user and meter, so one case's changes cannot affect another case's
  // readings.
  int meter = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Between);
    auto device = AddUserWithDevice(db, QStringLiteral("METER%1").arg(++meter));
    tk_test::TReadingList held{{"2020-01-02 08:00:00.000", 100, 16},
                               {"2020-01-03 08:00:00.000", 110, 0},
                               {"2020-01-04 08:00:00.000", 120, 32}};
    ASSERT_TRUE(db.DevicePacketSync(*device, held));
    // ReadAhead returns an object that reads the user's readings, and Wait blocks until that read
    // is done.
    const std::unique_ptr<TDB::TReadingsAhead> ahead = db.ReadAhead(device->UserID());
    // Read before the commit, the readings ahead are stale after it and must be read again.
    ahead->Wait();
    if (c.Sql) {
      // By number: chained arg() would fill the lowest marker left, whatever its number.
      QString sql = QString::fromUtf8(c.Sql);
      Sql(sql.replace("%1", QString::number(device->UserID()))
              .replace("%2", QString::number(device->ID()))
              .replace("%3", QString::number(other->UserID())));
    }
    tk_test::TReadingList download{{"2020-01-02 08:00:00.000", 100, 16},
                                   {"2020-01-03 08:00:00.000", 110, 0},
                                   {"2020-01-04 08:00:00.000", 120, 32},
                                   {"2020-01-05 08:00:00.000", 130, 0},
                                   {"2020-01-06 08:00:00.000", 140, 16}};
    // With ahead passed, the store may reuse the early read only while the file is unchanged
    // since. Each case must equal a fresh read, whether or not something was committed in between.
    const std::optional<TDB::TUserReadings> read =
        db.DevicePacketSyncAndRead(*device, download, ahead.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(ReadingRows(*read), ReadingRows(*db.ReadUserReadings(device->UserID())));
  }
  // Readings read ahead for another user are not given for this one.
  auto device = AddUserWithDevice(db, "LAST");
  // ahead was read for the other user, so its rows must not serve this device's user.
  const std::unique_ptr<TDB::TReadingsAhead> ahead = db.ReadAhead(other->UserID());
  tk_test::TReadingList one{{"2020-01-07 08:00:00.000", 150, 0}};
  const std::optional<TDB::TUserReadings> read =
      db.DevicePacketSyncAndRead(*device, one, ahead.get());
  ASSERT_TRUE(read);
  EXPECT_EQ(ReadingRows(*read), ReadingRows(*db.ReadUserReadings(device->UserID())));
}

// What tells a reading done ahead that nothing was committed since: the file's change counter,
// which any connection's commit moves on and which a write-ahead log leaves alone.
TEST_F(DBTest, TheChangeCounterMovesWithEveryCommitOfAnyConnection) {
  { TDB db(Folder()); }
  // This connection is kept open and sees the counter move after a commit through the fixture's
  // Sql helper as well as after its own.
  TSqliteDatabase mine(File("db.s3db"), 1000);
  const std::optional<std::uint32_t> first = mine.ChangeCounter();
  ASSERT_TRUE(first);
  EXPECT_EQ(mine.ChangeCounter(), first);
  Sql("INSERT INTO users (firstName) VALUES ('Bo')");
  const std::optional<std::uint32_t> second = mine.ChangeCounter();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  mine.Exec("INSERT INTO users (firstName) VALUES ('Cy')");
  EXPECT_NE(mine.ChangeCounter(), second);
  // Once the file is in WAL mode, ChangeCounter gives no value, so the counter can no longer
  // signal that nothing changed.
  mine.Exec("PRAGMA journal_mode=WAL");
  EXPECT_FALSE(mine.ChangeCounter());
}

TEST_F(DBTest, AFailedUserDeleteLeavesTheWholeUser) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  tk_test::TReadingList list{{"2020-01-01 08:00:00.000", 100, 16},
                             {"2020-01-02 08:00:00.000", 110, 0}};
  db.DevicePacketSync(*device, list);
  // The trigger aborts the user row's delete. Whatever UserDelete deleted before that must roll
  // back, leaving the user, device and both readings.
  Sql("CREATE TRIGGER fail BEFORE DELETE ON users BEGIN SELECT RAISE(ABORT, 'injected'); END");
  EXPECT_THROW(db.UserDelete(device->UserID()), EDatabaseError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM devices"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 2);
}

TEST_F(DBTest, AFailedUserUpdateStoresNothingAndRestoresTheKeys) {
  TDB db(Folder());
  // The trigger aborts the device insert that follows the user insert in the same UserUpdate.
  Sql("CREATE TRIGGER fail BEFORE INSERT ON devices BEGIN SELECT RAISE(ABORT, 'injected'); END");
  TUser user;
  user.SetFirstName("New");
  user.Devices().push_back(std::make_unique<TDevice>());
  EXPECT_THROW(db.UserUpdate(user), EDatabaseError);
  // Besides the rollback, UserUpdate resets the IDs it had filled in, so a retry inserts user and
  // device as new rows.
  EXPECT_EQ(user.ID(), 0);
  EXPECT_EQ(user.Devices()[0]->ID(), 0);
  EXPECT_EQ(user.Devices()[0]->UserID(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 0);
  Sql("DROP TRIGGER fail");
  // With the trigger gone, the same objects go in as one user with its one device.
  db.UserUpdate(user);
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM devices WHERE userId = " + QString::number(user.ID())), 1);
}

TEST_F(DBTest, UpdatingARowThatIsGoneRaisesInsteadOfLosingTheEdit) {
  TDB db(Folder());
  TUser user;
  db.Update(user);
  Sql("DELETE FROM users");
  user.SetFirstName("Edit");
  // The row is gone, so the update changes no row and raises instead of passing silently.
  EXPECT_THROW(db.Update(user), EDatabaseError);
}

TEST_F(DBTest, DeleteRemovesOneRow) {
  TDB db(Folder());
  TUser user;
  db.Update(user);
  // Delete removes the row by the ID that Update gave the user.
  db.Delete(user);
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), 0);
}

TEST_F(DBTest, UserGlucoseSortReadsTheDatesWhateverTheirTimeSeparator) {
  // Dates use ':' or '.' as time separators, and one entry is not a date at all.
  const std::vector<QStringView> list{u"2020-01-02 10.00.00.000", u"garbage",
                                      u"2020-01-02 09:30:00.000", u"2020-01-01 23.59.00.000",
                                      u"2020-01-02 09.30.00.000"};
  // The one moment written both ways goes in key order, whatever order the rows came in.
  const TDB::TUserReadings read = Readings(list, {5, 9, 7, 1, 3});
  QStringList order;
  std::vector<TDateTime> dates;
  // UserGlucoseSort returns row indices in time order. Rows whose date parses are Dated and carry
  // the parsed Time. The unparsable row is not Dated and comes last.
  for (const std::size_t i : TDB::UserGlucoseSort(read)) {
    order << list[i].toString();
    if (read.Rows[i].Dated) dates.push_back(read.Rows[i].Time);
  }
  // 09:30 is written with a dot under key 3 and with a colon under key 7, so the dot form comes
  // first.
  EXPECT_EQ(order, QStringList({"2020-01-01 23.59.00.000", "2020-01-02 09.30.00.000",
                                "2020-01-02 09:30:00.000", "2020-01-02 10.00.00.000", "garbage"}));
  EXPECT_EQ(dates, std::vector<TDateTime>(
                       {TDateTime::Encode(2020, 1, 1, 23, 59), TDateTime::Encode(2020, 1, 2, 9, 30),
                        TDateTime::Encode(2020, 1, 2, 9, 30), TDateTime::Encode(2020, 1, 2, 10)}));
}

// Several downloads, each in time order, overlapping each other and sharing moments, handed over
// in date order as the index gives them or in stored order: the readings come out in time order,
// and readings of one moment in the order they were stored.
TEST_F(DBTest, UserGlucoseSortMergesDownloadsInStoredOrderForEqualMoments) {
  // A reading's key is its position in texts, so key order is stored order.
  std::vector<QString> texts;  // in stored order: the key is the position
  std::vector<std::pair<TDateTime, int>> expected;
  // Six runs of ten readings three hours apart start at hour 40, 0, 13, 13, 90 and 5. The runs
  // overlap in time, and the two runs from 13 share every moment.
  for (const int start : {40, 0, 13, 13, 90, 5}) {
    for (int hour = start; hour < start + 30; hour += 3) {
      const TDateTime date = TDateTime::Encode(2021, 3, 1).AddDays(hour / 24.0);
      // The expected moment is the text parsed back, so any rounding in the text form becomes part
      // of the expectation.
      expected.emplace_back(IsoStrToDateTime(DateTimeToIsoStr(date)), texts.size());
      texts.push_back(DateTimeToIsoStr(date));
    }
  }
  // stable_sort keeps equal moments in key order, which is the order UserGlucoseSort must give
  // them in.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<int> stored(texts.size());
  std::iota(stored.begin(), stored.end(), 0);
  std::vector<int> byText = stored;
  // byText orders rows by their date text; this is the second handover order the sort must handle.
  std::stable_sort(byText.begin(), byText.end(),
                   [&texts](int A, int B) { return texts[A] < texts[B]; });
  std::reverse(byText.begin(), byText.end());  // equal texts against their stored order
  // Both handovers must give the same sequence of keys and times.
  for (const std::vector<int>& keys : {stored, byText}) {
    std::vector<QStringView> list;
    for (const int key : keys) list.push_back(texts[key]);
    const TDB::TUserReadings read = Readings(list, keys);
    const std::vector<std::size_t> sorted = TDB::UserGlucoseSort(read);
    ASSERT_EQ(sorted.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(read.Rows[sorted[i]].Key, expected[i].second);
      EXPECT_EQ(read.Rows[sorted[i]].Time, expected[i].first);
    }
  }
}

// The read splits the user's readings at the middle of their dates and reads both halves at once:
// every reading comes exactly once, with dates that are missing, not texts or do not parse, and
// with another user's readings beside them.
TEST_F(DBTest, ReadUserReadingsGivesEveryReadingOnceWhereverItsDateFalls) {
  TDB db(Folder());
  TUser user, other;
  db.UserUpdate(user);
  db.UserUpdate(other);
  // The date goes into the SQL as raw text, so NULL and a blob literal can be stored in place of a
  // date.
  const auto add = [this](const TUser& AUser, const QString& ADate, int AValue) {
    Sql(QStringLiteral("INSERT INTO glucoses (userId, deviceId, value, event, date) "
                       "VALUES (%1, 1, %2, 0, %3)")
            .arg(AUser.ID())
            .arg(AValue)
            .arg(ADate));
  };
  // The user's value equals the day, and the other user has 28 readings of value 500 on the same
  // days at 11:00.
  for (int day = 1; day <= 28; ++day) {
    add(user, QStringLiteral("'2020-02-%1 10:00:00.000'").arg(day, 2, 10, QLatin1Char('0')), day);
    add(other, QStringLiteral("'2020-02-%1 11:00:00.000'").arg(day, 2, 10, QLatin1Char('0')), 500);
  }
  // Beside the ordinary dates: one in the middle of the first and the last, one with other
  // separators, none, a bare day, a text that is no date and a value that is no text.
  add(user, "'2020-02-14 22:00:00.000'", 100);
  add(user, "'2020-02-14 22.00.00.000'", 101);
  add(user, "NULL", 102);
  add(user, "'2020-02-14'", 103);
  add(user, "'2020-02-14 garbage'", 104);
  add(user, "X'00'", 105);
  std::multiset<int> values;
  const std::optional<TDB::TUserReadings> read = db.ReadUserReadings(user.ID());
  ASSERT_TRUE(read);
  std::set<int> keys;
  for (const TDB::TUserReadings::TRow& row : read->Rows) {
    values.insert(row.Value);
    keys.insert(row.Key);
  }
  // 28 ordinary readings plus 6 odd ones give 34 rows, each with its own key.
  EXPECT_EQ(read->Rows.size(), 34u);
  EXPECT_EQ(keys.size(), 34u);
  std::multiset<int> expected{100, 101, 102, 103, 104, 105};
  for (int day = 1; day <= 28; ++day) expected.insert(day);
  // Matching the value multiset shows that no reading of the other user slipped in and none of
  // this user's was dropped or doubled.
  EXPECT_EQ(values, expected);
  // The largest key read equals the user's largest stored id, so the last reading stored is among
  // those read.
  EXPECT_EQ(
      static_cast<std::int64_t>(*keys.rbegin()),
      Scalar(QStringLiteral("SELECT max(id) FROM glucoses WHERE userId = %1").arg(user.ID())));
}

TEST_F(DBTest, LogFileDeleteTakesOnlyTheProgramsOwnLogs) {
  // Two log names of the program, one with a number, and two names that must survive: another .log
  // and the program's name with another extension.
  for (const char* name : {"TarvelKivra.log", "TarvelKivra.1.log", "other.log", "TarvelKivra.txt"})
    WriteFile(name, "x");
  QDir(Folder()).mkdir("sub");
  WriteFile("sub/TarvelKivra.log", "x");
  // Opening TDB deletes the program's own logs at the top of the data folder only; the copy in sub
  // stays.
  TDB db(Folder());
  EXPECT_FALSE(QFile::exists(File("TarvelKivra.log")));
  EXPECT_FALSE(QFile::exists(File("TarvelKivra.1.log")));
  EXPECT_TRUE(QFile::exists(File("other.log")));
  EXPECT_TRUE(QFile::exists(File("TarvelKivra.txt")));
  EXPECT_TRUE(QFile::exists(File("sub/TarvelKivra.log")));
}

// Each case breaks or removes db.conf or db.mapping. The TDB then raises EMappingConfigError
// naming the file and the offending key or missing class. The saved content is written back after
// each case.
TEST_F(DBTest, MissingOrBrokenConfigurationIsNamed) {
  const struct {
    const char* File;
    QByteArray Content;  // empty: the file is removed
    const char* Expected;
  } cases[] = {
      {"db.conf", {}, "db.conf"},
      {"db.conf", "{ not json", "db.conf"},
      {"db.conf",
       R"({"persistence": {"release": {"database_adapter": "tk.sqlite3", "key_type": "integer",
                      "null_key_value": 5, "database_connection_string": "db.s3db"}}})",
       "null_key_value"},
      {"db.mapping", {}, "db.mapping"},
      {"db.mapping", "[1, 2]", "db.mapping"},
      {"db.mapping", R"({"TOption": {"table": "option", "id": {"name": "ID", "field": "id"}}})",
       "TUser"},
  };
  for (const auto& c : cases) {
    const QByteArray saved = ReadFile(c.File);
    if (c.Content.isEmpty())
      QFile::remove(File(c.File));
    else
      WriteFile(c.File, c.Content);
    try {
      TDB db(Folder());
      ADD_FAILURE() << c.File;
    } catch (const EMappingConfigError& e) {
      EXPECT_TRUE(e.Message().contains(c.File)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(c.Expected)) << e.Message().toStdString();
    }
    WriteFile(c.File, saved);
  }
}

TEST_F(DBTest, ACorruptOrForeignDatabaseIsNamedAndLeftUnchanged) {
  // The file starts with SQLite's header text and the rest is filler, so opening fails. The bytes
  // must stay exactly as they were.
  const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(4096, '\x5A');
  WriteFile("db.s3db", garbage);
  try {
    TDB db(Folder());
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("db.s3db")) << e.Message().toStdString();
  }
  EXPECT_EQ(ReadFile("db.s3db"), garbage);

  QFile::remove(File("db.s3db"));
  {
    // A valid SQLite file with a users table of other columns is refused as foreign, again without
    // being written.
    TSqliteDatabase foreign(File("db.s3db"), 1000, TSqliteDatabase::TOpenMode::omCreate);
    foreign.Exec("CREATE TABLE users (id INTEGER, name TEXT)");
    foreign.Exec("INSERT INTO users VALUES (1, 'x')");
  }
  const QByteArray before = ReadFile("db.s3db");
  try {
    TDB db(Folder());
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("db.s3db")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("not a database of this program"))
        << e.Message().toStdString();
  }
  EXPECT_EQ(ReadFile("db.s3db"), before);

  QFile::remove(File("db.s3db"));
  // With the file missing, TDB raises and creates no file in its place.
  EXPECT_THROW(TDB db(Folder()), EDatabaseError);
  EXPECT_FALSE(QFile::exists(File("db.s3db")));  // never made empty behind our back
}

// A file that lacks a mapped column is refused before anything is written to it: the upgrade
// once made its index first (SQLite took the missing quoted column for a text) and only then did
// the check refuse the file.
TEST_F(DBTest, AFileWithoutAMappedColumnIsRefusedUntouched) {
  const struct {
    const char* Name;
    // Each case renames one old column so that the mapping misses it. The file must be refused
    // with the column named and left byte for byte unchanged.
    const char* From;  // a column of the old tables, renamed so that the mapping misses it
    const char* To;
    const char* Message;
  } cases[] = {
      {"readings without their date", "[date] TEXT)", "[when] TEXT)",
       "table \"glucoses\" has no column \"date\""},
      {"devices without their identifier, columns still to be added", "[deviceIdCode] TEXT",
       "[code] TEXT", "table \"devices\" has no column \"deviceIdCode\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(File("db.s3db"));
    {
      TSqliteDatabase db(File("db.s3db"), 1000, TSqliteDatabase::TOpenMode::omCreate);
      for (const char* sql : OldSchema) {
        // Only the first match in each CREATE text is replaced; the From strings are chosen to
        // occur in just one table.
        db.Exec(QString::fromUtf8(sql).replace(QLatin1String(c.From), QLatin1String(c.To)));
      }
    }
    const QByteArray before = ReadFile("db.s3db");
    try {
      TDB db(Folder());
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(c.Message)) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadFile("db.s3db"), before);
  }
}

TEST_F(DBTest, ALockedDatabaseIsNamedAndNothingChanges) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  // This works after the TDB was built because each call rereads db.conf.
  ShortBusyTimeout();
  TSqliteDatabase other(File("db.s3db"), 1000);
  // The other connection holds an exclusive lock, so the sync waits only 50 ms before it raises.
  other.Exec("BEGIN EXCLUSIVE");
  tk_test::TReadingList list{{"2020-01-01 08:00:00.000", 100, 16}};
  try {
    db.DevicePacketSync(*device, list);
    ADD_FAILURE();
  } catch (const EDatabaseLocked& e) {
    EXPECT_TRUE(e.Message().contains("db.s3db")) << e.Message().toStdString();
  }
  // The failed sync leaves the device's LastValues as it was.
  EXPECT_EQ(device->LastValues(), "");
  // After the lock is released, the committed count shows that nothing of the sync was stored.
  other.Exec("COMMIT");
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 0);
}

TEST_F(DBTest, TextInANumericColumnIsNamedAndNothingChanges) {
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  // SQLite keeps 'seventy' as text in an INTEGER column, and the load then raises, naming the
  // file, the column and the value.
  Sql("UPDATE users SET hypo = 'seventy'");
  try {
    db.Load<TUser>(device->UserID(), false);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("db.s3db")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("\"hypo\"")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("seventy")) << e.Message().toStdString();
  }
  Sql("UPDATE users SET hypo = '72'");  // numeric text reads as its number
  EXPECT_EQ(db.Load<TUser>(device->UserID(), false)->Hypo(), 72);
  Sql("UPDATE glucoses SET value = 1");  // nothing to update: still fine
  // A real 12.5 in the integer value column also makes the user's load raise, and the failed load
  // writes nothing.
  Sql("INSERT INTO glucoses (userId, deviceId, value, event, date) VALUES (" +
      QString::number(device->UserID()) + ", 1, 12.5, 0, '2020-01-01 00:00:00.000')");
  EXPECT_THROW(db.Load<TUser>(device->UserID(), false), EDatabaseError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM glucoses"), 1);
}

// Calls keep the parsed files and the connection between them, but never past a change.
TEST_F(DBTest, EachCallSeesTheFilesAsTheyAreNow) {
  // The parsed files and the connection may be kept between calls, but each call must notice a
  // changed file.
  TDB db(Folder());
  auto device = AddUserWithDevice(db);
  const QByteArray withOneUser = ReadFile("db.s3db");
  EXPECT_EQ(db.LoadList<TUser>(false).size(), 1u);

  // The database replaced by another file: the next call reads the new one.
  TUser second;
  second.SetFirstName("Bo");
  db.UserUpdate(second);
  EXPECT_EQ(db.LoadList<TUser>(false).size(), 2u);
  // Remove then write gives the path a new file, so a connection kept on the old one would still
  // count two users.
  QFile::remove(File("db.s3db"));
  WriteFile("db.s3db", withOneUser);
  EXPECT_EQ(db.LoadList<TUser>(false).size(), 1u);

  // A mapping that names another table: the next call fails on it instead of using the old one.
  const QByteArray mapping = ReadFile("db.mapping");
  QByteArray renamed = mapping;
  // Renaming the users table in the mapping must fail the next call rather than reuse the parsed
  // mapping; restoring the mapping restores the result.
  renamed.replace("\"users\"", "\"people\"");
  ASSERT_NE(renamed, mapping);
  WriteFile("db.mapping", renamed);
  EXPECT_THROW(db.LoadList<TUser>(false), EDatabaseError);
  WriteFile("db.mapping", mapping);
  EXPECT_EQ(db.LoadList<TUser>(false).size(), 1u);

  // The database gone: named as missing, never made anew and empty.
  QFile::remove(File("db.s3db"));
  EXPECT_THROW(db.LoadList<TUser>(false), EDatabaseError);
  EXPECT_FALSE(QFile::exists(File("db.s3db")));
}

TEST_F(DBTest, AMissingDatabaseOrAFolderInItsPlaceIsNamedWithTheSystemsReason) {
  // The expected message names the file with native separators and the errno text that
  // SystemReason gives.
  const QString database = QDir::toNativeSeparators(File("db.s3db"));
  const struct {
    const char* Name;
    bool Folder;
    int Reason;
  } cases[] = {{"missing", false, ENOENT}, {"a folder", true, EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(File("db.s3db"));
    if (c.Folder) {
      ASSERT_TRUE(QDir(Folder()).mkdir("db.s3db"));
    }
    try {
      TDB db(Folder());
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Database file \"%1\" cannot be opened: %2")
                                 .arg(database, SystemReason(c.Reason)));
    }
    // The folder case must still be a folder and the missing case must still be absent.
    EXPECT_EQ(QFileInfo(File("db.s3db")).isDir(), c.Folder);
    // rmdir resets the folder case and does nothing when no folder was made.
    QDir(Folder()).rmdir("db.s3db");
  }
}

// Opened as it is, a database that cannot be written would fail only at the first reading stored.
TEST_F(DBTest, ADatabaseThatCannotBeWrittenStopsTheStartWithTheReason) {
  const QByteArray stored = ReadFile("db.s3db");
  const struct {
    const char* Name;
    bool FolderReadOnly;
    bool FileReadOnly;
    QString Expected;
  } cases[] = {
      {"file", false, true, QStringLiteral("is read-only (%1)").arg(SystemReason(EACCES))},
      {"folder", true, false,
       QStringLiteral("as its folder \"%1\" is read-only").arg(QDir::toNativeSeparators(Folder()))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // TReadOnlyScope makes the folder or file read-only for its lifetime. Held is false when the
    // account can still write, and the test is then skipped.
    const tk_test::TReadOnlyScope readOnly(Folder(), c.FolderReadOnly,
                                           c.FileReadOnly ? QStringList{"db.s3db"} : QStringList{});
    if (!readOnly.Held()) GTEST_SKIP() << "the files cannot be made read-only for this account";
    try {
      TDB db(Folder());
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().startsWith(
          QStringLiteral("Database file \"%1\"").arg(QDir::toNativeSeparators(File("db.s3db")))))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(c.Expected)) << e.Message().toStdString();
      // Every case ends its message with the same sentence after the file-specific reason.
      EXPECT_TRUE(e.Message().endsWith("nothing could be stored, so the program does not start"))
          << e.Message().toStdString();
    }
  }
  // The refused start leaves the database bytes unchanged.
  EXPECT_EQ(ReadFile("db.s3db"), stored);
  // No file with probe in its name may be left behind in the folder.
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).filter("probe"), QStringList{});
}

// What the folder lacks cannot be laid into a read-only folder: the message names the file that
// is missing, not the temporary one it would be written to, and the system's reason.
TEST_F(DBTest, AFolderThatRefusesTheMissingFilesNamesTheFileAndTheReason) {
  const QString data = QDir(Folder()).filePath("data");
  const QString share = QDir(Folder()).filePath("share");
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_TRUE(QDir().mkpath(share));
  // Only what the build ships: the default pictures may not be there.
  for (const QString& name : ShippedFileNames())
    QFile::copy(QStringLiteral(TK_SOURCE_SHARE_DIR "/") + name, QDir(share).filePath(name));
  const struct {
    const char* Name;
    QStringList Present;
    QString Missing;
  } cases[] = {
      {"empty folder", {}, "db.conf"},
      {"only the database missing", ShippedFileNames(), "db.s3db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The present files are copied before the folder is made read-only, so only the missing one
    // has to be written.
    for (const QString& name : c.Present)
      QFile::copy(QDir(share).filePath(name), QDir(data).filePath(name));
    const tk_test::TReadOnlyScope readOnly(data, true, {});
    if (!readOnly.Held()) GTEST_SKIP() << "the folder cannot be made read-only for this account";
    try {
      // Any Exception from the lay is accepted; its message must quote the missing file's own path
      // and end in EACCES's text.
      LayDataFolder(share, data);
      ADD_FAILURE();
    } catch (const Exception& e) {
      const QString missing = QDir::toNativeSeparators(QDir(data).filePath(c.Missing));
      EXPECT_TRUE(e.Message().contains("\"" + missing + "\"")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(": " + SystemReason(EACCES))) << e.Message().toStdString();
    }
    // The file that could not be written must not appear.
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(c.Missing)));
  }
}

TEST_F(DBTest, DataFolderIsLaidOnceAndNeverOverwritten) {
  QTemporaryDir dir;
  const QString data = QDir(dir.path()).filePath("data");
  // LayDataFolder creates the folder and returns the names of the files it wrote.
  const QStringList laid = LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
  EXPECT_TRUE(laid.contains("db.conf"));
  EXPECT_TRUE(laid.contains("db.mapping"));
  EXPECT_TRUE(laid.contains("i18n.dat"));
  EXPECT_TRUE(laid.contains("db.s3db"));
  QFile conf(QDir(data).filePath("db.conf"));
  ASSERT_TRUE(conf.open(QIODevice::Append));
  conf.write("\n");
  conf.close();
  // db.conf changed by an appended newline is not overwritten; the second lay writes nothing.
  EXPECT_TRUE(LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data).isEmpty());
  EXPECT_TRUE(QFile(QDir(data).filePath("db.conf")).size() > 0);
  // Double quotes are left out of the schema statements because SQLite reads a double-quoted name
  // that matches no column as a string literal.
  for (const QString& sql : SchemaStatements())
    EXPECT_FALSE(sql.contains("\"")) << sql.toStdString();
}

// A newer program brings texts that an older catalogue lacks: the catalogue is replaced while it
// is as a program laid it, or laid by one that kept no digest; one changed since is kept for the
// check that reads it.
TEST_F(DBTest, AnOlderCatalogueIsReplacedUnlessChangedSinceItWasLaid) {
  QFile shippedFile(QStringLiteral(TK_SOURCE_SHARE_DIR "/i18n.dat"));
  ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
  const QByteArray shipped = shippedFile.readAll();
  // The older catalogue is the shipped one cut at its last blank line, so it lacks the final
  // block.
  const QByteArray older = shipped.left(shipped.lastIndexOf("\n\n"));
  const QByteArray olderDigest =
      QCryptographicHash::hash(older, QCryptographicHash::Sha256).toHex();
  const struct {
    const char* Name;
    std::optional<QByteArray> Digest;
    bool Replaced;
  } cases[] = {
      {"as laid", olderDigest, true},
      {"laid without a digest", std::nullopt, true},
      {"changed since it was laid", QByteArray(64, 'a'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath("data");
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
    const auto write = [&](const QString& AName, const QByteArray& ABytes) {
      QFile file(QDir(data).filePath(AName));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(ABytes);
    };
    write("i18n.dat", older);
    // Each case starts without a digest file and writes one only if it has a Digest.
    QFile::remove(QDir(data).filePath(CatalogueDigestName));
    if (c.Digest) write(CatalogueDigestName, *c.Digest);

    // The names returned include i18n.dat only when it was replaced.
    EXPECT_EQ(LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data).contains("i18n.dat"),
              c.Replaced);
    QFile present(QDir(data).filePath("i18n.dat"));
    ASSERT_TRUE(present.open(QIODevice::ReadOnly));
    EXPECT_EQ(present.readAll(), c.Replaced ? shipped : older);
    // Replaced once, then left alone.
    EXPECT_FALSE(LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data).contains("i18n.dat"));
  }
}

// A power cut soon after a file is laid leaves it whole or as it was, never empty under its name:
// the whole file reaches the disk under its temporary name, and its name after the rename.
TEST_F(DBTest, EveryLaidFileReachesTheDiskBeforeItsNameDoes) {
  QTemporaryDir home;
  const QString data = QDir(home.path()).filePath("data");
  ASSERT_TRUE(QDir().mkpath(data));
  const QString folder = QFileInfo(data).canonicalFilePath();
  // For each name, looks for a recorded fsync of a file with the laid inode and final size, made
  // while the folder entry did not yet point at it. From that sync on, it then looks for a sync of
  // the folder whose entry does point at the inode.
  const auto expectSynced = [&](const QStringList& ANames,
                                const std::vector<tk_test::TSyncRecorder::TSync>& ASyncs) {
    for (const QString& name : ANames) {
      SCOPED_TRACE(name.toStdString());
      struct stat laid {};
      ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &laid), 0);
      const auto synced = std::find_if(ASyncs.begin(), ASyncs.end(), [&](const auto& ASync) {
        const auto entry = ASync.Entries.find(name);
        return ASync.Inode == laid.st_ino && ASync.Size == laid.st_size &&
               (entry == ASync.Entries.end() || entry->second != laid.st_ino);
      });
      ASSERT_NE(synced, ASyncs.end()) << "the file's data was not synced before its rename";
      EXPECT_NE(std::find_if(synced, ASyncs.end(),
                             [&](const auto& ASync) {
                               const auto entry = ASync.Entries.find(name);
                               return ASync.Path == folder && entry != ASync.Entries.end() &&
                                      entry->second == laid.st_ino;
                             }),
                ASyncs.end())
          << "the folder was not synced after the rename";
    }
  };
  {
    const tk_test::TSyncRecorder syncs;
    const QStringList laid = LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
    ASSERT_TRUE(laid.contains("i18n.dat") && laid.contains("db.s3db"));
    // The digest file is laid beside the catalogue and must be synced the same way.
    expectSynced(laid + QStringList{CatalogueDigestName}, syncs.Syncs());
  }
  // A newer program replaces a catalogue that is still as an older one laid it.
  QFile catalogue(QDir(data).filePath("i18n.dat"));
  ASSERT_TRUE(catalogue.open(QIODevice::ReadWrite));
  // Dropping the last byte and storing that shorter text's digest makes the catalogue look as an
  // older program laid it, so the next lay replaces just i18n.dat.
  const QByteArray older = catalogue.readAll().chopped(1);
  ASSERT_TRUE(catalogue.resize(older.size()));
  catalogue.close();
  QFile digest(QDir(data).filePath(CatalogueDigestName));
  ASSERT_TRUE(digest.open(QIODevice::WriteOnly | QIODevice::Truncate));
  digest.write(QCryptographicHash::hash(older, QCryptographicHash::Sha256).toHex());
  digest.close();
  const tk_test::TSyncRecorder syncs;
  ASSERT_EQ(LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data), QStringList{"i18n.dat"});
  // The replacement rewrites the digest too, and both must reach the disk in the same order as a
  // first lay.
  expectSynced({"i18n.dat", CatalogueDigestName}, syncs.Syncs());
}

// lstat reports a link's own mode rather than its target's. Only the permission bits are kept.
mode_t ModeOf(const QString& APath) {
  struct stat entry {};
  EXPECT_EQ(::lstat(QFile::encodeName(APath).constData(), &entry), 0) << APath.toStdString();
  return entry.st_mode & 07777;
}

// Readings are health data: a new data folder and every file laid into it belong to the user
// alone, and an older folder that others could read is closed at the next start.
TEST_F(DBTest, TheDataFolderIsTheUsersAloneAndAnOpenOneIsClosed) {
  QTemporaryDir home;
  const QString data = QDir(home.path()).filePath("share/TarvelKivra");
  LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
  // The new folder is 0700 and each laid file 0600.
  EXPECT_EQ(ModeOf(data), 0700u);
  const QStringList laid = QDir(data).entryList(QDir::Files);
  EXPECT_TRUE(laid.contains("db.s3db"));
  for (const QString& name : laid)
    EXPECT_EQ(ModeOf(QDir(data).filePath(name)), 0600u) << name.toStdString();

  // As an older version left it.
  ::chmod(QFile::encodeName(data).constData(), 0755);
  ::chmod(QFile::encodeName(QDir(data).filePath("db.s3db")).constData(), 0644);
  ::chmod(QFile::encodeName(QDir(data).filePath("i18n.dat")).constData(), 0660);
  ASSERT_TRUE(QDir(data).mkdir("Mail"));
  ::chmod(QFile::encodeName(QDir(data).filePath("Mail")).constData(), 0750);
  // A link is followed by nobody here; what it points to is not the folder's to change.
  const QString outside = QDir(home.path()).filePath("outside.txt");
  QFile(outside).open(QIODevice::WriteOnly);
  ::chmod(QFile::encodeName(outside).constData(), 0644);
  ASSERT_TRUE(QFile::link(outside, QDir(data).filePath("link.txt")));

  // KeepDataFolderPrivate returns each entry it tightened, with "." for the folder itself. The
  // subfolder is tightened to 0700, while the link and its target are left out.
  QStringList tightened = KeepDataFolderPrivate(data);
  tightened.sort();
  EXPECT_EQ(tightened, (QStringList{".", "Mail", "db.s3db", "i18n.dat"}));
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(QDir(data).filePath("db.s3db")), 0600u);
  EXPECT_EQ(ModeOf(QDir(data).filePath("i18n.dat")), 0600u);
  EXPECT_EQ(ModeOf(QDir(data).filePath("Mail")), 0700u);
  EXPECT_EQ(ModeOf(outside), 0644u);
  // A second call finds nothing left to tighten.
  EXPECT_TRUE(KeepDataFolderPrivate(data).isEmpty());
}

// Copies of the program started together lay the same folder at the same moment: each takes what
// the other laid, none fails, and the folder ends whole.
TEST_F(DBTest, CopiesLayingOneFolderAtOnceAllSucceedAndLeaveItWhole) {
  QTemporaryDir home;
  const QString data = QDir(home.path()).filePath("TarvelKivra");
  constexpr int Copies = 8;
  // Each thread decrements and then spins until all have started, so the lays start together.
  std::atomic<int> waiting{Copies};
  std::vector<QString> errors(Copies);
  std::vector<std::thread> copies;
  for (int i = 0; i < Copies; ++i)
    copies.emplace_back([&, i] {
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      try {
        LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
      } catch (const Exception& e) {
        // Each thread writes only its own slot, so no lock is needed on errors.
        errors[i] = e.Message();
      }
    });
  for (std::thread& copy : copies) copy.join();
  for (const QString& error : errors) EXPECT_EQ(error, QString());
  for (const QString& name : ShippedFileNames()) {
    QFile shipped(QStringLiteral(TK_SOURCE_SHARE_DIR "/") + name);
    // A file the build does not ship is skipped.
    if (!shipped.open(QIODevice::ReadOnly)) continue;
    QFile laid(QDir(data).filePath(name));
    ASSERT_TRUE(laid.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(laid.readAll(), shipped.readAll()) << name.toStdString();
  }
  // No temporary *.new file may survive the race.
  EXPECT_EQ(QDir(data).entryList({"*.new"}, QDir::Files | QDir::Hidden), QStringList());
  // The database laid by whichever copy won must be a whole SQLite file.
  TSqliteDatabase db(QDir(data).filePath("db.s3db"), 1000);
  TSqliteStatement check(db, "PRAGMA integrity_check");
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.ColumnText(0), "ok");
}

// A start that cannot lay its folder says which file or folder, and the system's reason: never
// "Unknown error", never a message without a reason.
TEST_F(DBTest, AFolderThatCannotBeLaidIsNamedWithTheSystemsReason) {
  QTemporaryDir home;
  const QString readOnlyHome = QDir(home.path()).filePath("read-only");
  ASSERT_TRUE(QDir().mkpath(readOnlyHome));
  const QString fileHome = QDir(home.path()).filePath("a-file");
  QFile(fileHome).open(QIODevice::WriteOnly);
  {
    const QString data = QDir(readOnlyHome).filePath("TarvelKivra");
    const tk_test::TReadOnlyScope readOnly(readOnlyHome, true, {});
    if (!readOnly.Held()) GTEST_SKIP() << "the folder cannot be made read-only for this account";
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the Exception.
    EXPECT_THROW(
        try { MakeDataFolder(data); } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "Cannot use the data folder " + QDir::toNativeSeparators(data) +
                                     ": " + SystemReason(EACCES));
          throw;
        },
        Exception);
  }
  // A folder path under a regular file fails with ENOTDIR.
  const QString underFile = QDir(fileHome).filePath("TarvelKivra");
  EXPECT_THROW(
      try { MakeDataFolder(underFile); } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot use the data folder " + QDir::toNativeSeparators(underFile) +
                                   ": " + SystemReason(ENOTDIR));
        throw;
      },
      Exception);

  // A disk that fills while a file is laid: the write is cut short, the next one says why.
  const QString data = QDir(home.path()).filePath("full");
  // SIGXFSZ is ignored, so exceeding RLIMIT_FSIZE makes the write fail with EFBIG instead of
  // ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // The 1000-byte soft limit applies to every file the lay writes in this process; it and the
  // signal action are restored right after.
  const rlimit full{1000, limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &full);
  QString message;
  try {
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), data);
  } catch (const Exception& e) {
    message = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::sigaction(SIGXFSZ, &before, nullptr);
  // The message names the file being laid, not its temporary, and ends in EFBIG's text.
  EXPECT_TRUE(message.startsWith("The file \"" + QDir::toNativeSeparators(data) + "/"));
  EXPECT_TRUE(message.endsWith("\" cannot be laid into the data folder: " + SystemReason(EFBIG)))
      << message.toStdString();
  // The cut-short write must leave no temporary *.new file.
  EXPECT_EQ(QDir(data).entryList({"*.new"}, QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
