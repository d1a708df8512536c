/*
 * Implements the database service for one data folder. It checks and upgrades the SQLite file,
 * loads the single option row, and reads and writes users, devices and glucose readings through
 * sessions. Every write opens a TSession, marks objects dirty or deleted, registers OnRollback
 * actions that restore their in-memory marks if no commit happens, persists, and commits.
 * PacketSync stores only the readings of a download the device does not hold yet.
 * DevicePacketSyncAndRead also returns the user's readings, reusing a read done ahead on another
 * thread while the database is unchanged, and UserGlucoseSort orders those readings by time.
 */
#include "model/DB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Services.h"
#include "foundation/TextDate.h"
#include "model/DBUtils.h"
#include "model/DataFolder.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"
#include "model/Preference.h"
#include "model/SessionCache.h"

namespace {

// Points to the instance DB() returns. The constructor sets it, and a destructor clears it only
// when it still points at that instance.
TDB*& Current() {
  static TDB* current = nullptr;
  return current;
}

// One column that an upgrade adds: its table, its column name and its SQL type.
struct TUpgrade {
  const char* Table;
  const char* Column;
  const char* Type;
};

// The columns later versions added, in the order they came.
constexpr TUpgrade Upgrades[] = {
    {"users", "phonenumber", "TEXT"},            // AddUserPhoneFieldtoUserTable
    {"devices", "serialNo", "TEXT"},             // AddSerialNoFieldToDevicesTable
    {"option", "usersSortBy", "INTEGER"},        // AddUserListSortFieldToOptionTable
    {"option", "ExportKind", "INTEGER"},         // AddExportKindFieldToOptionTable
    {"option", "ExportJpegQuality", "INTEGER"},  // AddExportJpegQualityFieldToOptionTable
    {"option", "HeadSettings", "TEXT"},          // AddHeadSettingsFieldToOptionTable
    {"option", "FootSettings", "TEXT"},          // AddFootSettingsFieldToOptionTable
    {"option", "PDFSettings", "TEXT"},           // AddPDFSettingsFiledToOptionTable
    {"option", "ChartSettings", "TEXT"},         // AddChartSettingsFieldToOptionTable
};

// Compares case-insensitively, as SQLite names do; CheckTables uses it to skip the columns that
// Upgrade will add.
bool AddedByUpgrade(const QString& ATable, const QString& AColumn) {
  return std::any_of(std::begin(Upgrades), std::end(Upgrades), [&](const TUpgrade& AUpgrade) {
    return ATable.compare(QLatin1String(AUpgrade.Table), Qt::CaseInsensitive) == 0 &&
           AColumn.compare(QLatin1String(AUpgrade.Column), Qt::CaseInsensitive) == 0;
  });
}

QString FileLabel(const QString& APath) {
  return QDir::toNativeSeparators(APath);
}

// A reading as the multiset of a device counts it: the moment of its date (or the text itself
// when it is no date), its value and its event.
QString ReadingKey(const QString& ADate, int AValue, int AEvent) {
  // Two texts that parse to the same moment give the same key. A text that does not parse keeps
  // its own characters behind "t:", so it never equals a numeric moment.
  TDateTime date;
  const QString when = TryIsoStrToDateTime(ADate, date) ? QString::number(date.ToMilliseconds())
                                                        : QStringLiteral("t:") + ADate;
  return when + QLatin1Char('|') + QString::number(AValue) + QLatin1Char('|') +
         QString::number(AEvent);
}

// The first ten characters of the ISO text, the day part that NewReadings compares with stored
// date texts.
QString DayText(TDateTime ADate) {
  return DateTimeToIsoStr(ADate).left(10);
}

// A database that cannot be written would fail at the first reading a download stores. SQLite
// writes the file and, beside it, its journal: both must be possible, or the program does not
// start on it.
void RequireWritable(const QString& AFile) {
  const auto fail = [&AFile](const QString& AWhat) {
    throw EDatabaseError(
        QStringLiteral("Database file \"%1\" %2: nothing could be stored, so the program does "
                       "not start")
            .arg(FileLabel(AFile), AWhat));
  };
  QFile file(AFile);
  // ExistingOnly keeps this test from creating a missing file, and Append leaves the content
  // untouched.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
    fail(QStringLiteral("is read-only (%1)").arg(file.errorString()));
  file.close();
  const QString folder = QFileInfo(AFile).absolutePath();
  // A temporary file in the same folder proves that the journal can be created there;
  // QTemporaryFile removes it when probe goes out of scope.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tk-write-probe-XXXXXX")));
  if (!probe.open())
    fail(QStringLiteral("cannot be written, as its folder \"%1\" is read-only (%2)")
             .arg(FileLabel(folder), probe.errorString()));
}

}  // namespace

TDB& DB() {
  // Throws, rather than handing out a null reference, while no TDB exists.
  if (!Current())
    throw Exception(QStringLiteral("The database service is used before it was created"));
  return *Current();
}

TDB::TDB(const QString& AFolder) : FFolder(QDir(AFolder).absolutePath()) {
  // FormCreate runs before Current is set, so a constructor that throws never leaves DB() pointing
  // at a half-made object.
  FormCreate();
  Current() = this;
}

TDB::~TDB() {
  if (Current() == this) Current() = nullptr;
  TSessionCache::Forget(FFolder);
}

// The log files are deleted before anything else. The first CheckTables refuses a foreign file
// before RequireWritable and Upgrade touch it.
void TDB::FormCreate() {
  LogFileDelete();
  FConfig = TPersistenceConfig::Load(FFolder);
  const std::shared_ptr<const TMapping> mapping = TMapping::Load(FFolder);
  CheckTables(*mapping, false);
  RequireWritable(FConfig.DatabaseFile);
  Upgrade(*mapping);
  CheckTables(*mapping, true);
  // The option row has key 1. When it is missing, the default is made in memory only, and
  // OptionUpdate inserts it with that key.
  FOption = Load<TOption>(1, false);
  if (!FOption) DefaultOption();
  FOption->SetKeyText(PasswordKeyText(FFolder));
  // A stored quality of 0 becomes 90 in memory; the file is not changed here.
  if (FOption->ExportJpegQuality() == 0) FOption->SetExportJpegQuality(90);
  ServiceClassList().Get<TPreferencePDF>().Update(FOption->PDFSettings());
  ServiceClassList().Get<TPreferenceChart>().Update(FOption->ChartSettings());
}

// Before the upgrades every table and every mapped column that no upgrade adds is checked, so a
// file that is refused is never altered (an index on a missing column would be made on a text
// literal); afterwards every mapped column must be there.
void TDB::CheckTables(const TMapping& AMapping, bool AUpgraded) const {
  // One connection serves both checks. Each statement is reset after its step so it can be bound
  // again for the next table or column.
  TSqliteDatabase db(FConfig.DatabaseFile, FConfig.BusyTimeoutMs);
  TSqliteStatement tables(
      db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  TSqliteStatement columns(
      db,
      QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"));
  for (const auto& [name, map] : AMapping.Classes()) {
    tables.Bind(1, map.Table);
    tables.Step();
    const bool present = tables.ColumnInt64(0) > 0;
    tables.Reset();
    if (!present)
      throw EDatabaseError(
          QStringLiteral("Database file \"%1\" has no table \"%2\" (db.mapping stores %3 there); "
                         "it is not a database of this program")
              .arg(FileLabel(FConfig.DatabaseFile), map.Table, name));
    // The key column is checked together with the mapped fields.
    std::vector<const TFieldMap*> fields{&map.Id};
    for (const TFieldMap& field : map.Fields) fields.push_back(&field);
    for (const TFieldMap* field : fields) {
      // Before upgrading, a column that an upgrade adds may legitimately be missing, so it is
      // skipped.
      if (!AUpgraded && AddedByUpgrade(map.Table, field->Column)) continue;
      columns.Bind(1, map.Table);
      columns.Bind(2, field->Column);
      columns.Step();
      const bool has = columns.ColumnInt64(0) > 0;
      columns.Reset();
      if (!has)
        throw EDatabaseError(
            QStringLiteral("Database file \"%1\": table \"%2\" has no column \"%3\" "
                           "(db.mapping stores %4.%5 there)")
                .arg(FileLabel(FConfig.DatabaseFile), map.Table, field->Column, name,
                     field->Attr->Name));
    }
  }
}

void TDB::Upgrade(const TMapping& AMapping) const {
  const QString& file = FConfig.DatabaseFile;
  // Each missing column is added, one at a time and in list order; existing columns are left
  // alone, so an upgraded file gets no new columns.
  for (const TUpgrade& u : Upgrades)
    if (!TSqlLiteUtil::ColumnExists(file, QLatin1String(u.Table), QLatin1String(u.Column),
                                    FConfig.BusyTimeoutMs))
      TSqlLiteUtil::ColumnAdd(file, QLatin1String(u.Table), QLatin1String(u.Column),
                              QLatin1String(u.Type), true, FConfig.BusyTimeoutMs);
  // The indexes that keep user loads and the download check fast on files made before them.
  const TClassMap& readings = AMapping.Of(TGlucose::Info());
  const TClassMap& devices = AMapping.Of(TDevice::Info());
  const auto column = [](const TClassMap& AMap, const char* AAttr) {
    return QuoteIdentifier(AMap.Field(QLatin1String(AAttr))->Column);
  };
  TSqliteDatabase db(file, FConfig.BusyTimeoutMs);
  const QString table = QuoteIdentifier(readings.Table);
  // This four-column index leads with the user column, so it also serves lookups by user alone;
  // that is why the one-column index is dropped next.
  db.Exec(
      QStringLiteral("CREATE INDEX IF NOT EXISTS [tk_glucoses_userId_date] ON %1 (%2, %3, %4, %5)")
          .arg(table, column(readings, "UserID"), column(readings, "Date"),
               column(readings, "Value"), column(readings, "Event")));
  db.Exec(QStringLiteral("DROP INDEX IF EXISTS [tk_glucoses_userId]"));
  db.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [tk_glucoses_deviceId_date] ON %1 (%2, %3)")
              .arg(table, column(readings, "DeviceID"), column(readings, "Date")));
  db.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [tk_devices_deviceIdCode] ON %1 (%2)")
              .arg(QuoteIdentifier(devices.Table), column(devices, "DeviceIDCode")));
}

// The defaults follow the system language for the glucose unit, language, and date and time
// formats; the other values are fixed.
void TDB::DefaultOption() {
  FOption = std::make_unique<TOption>();
  FOption->SetPasswordUse(0);
  FOption->SetGlucoseUnit(TGlucoseUnitHelper::CreateFromI18nCode(Ti18n::SystemI18nLocalCode()));
  FOption->SetGlucoseCntPerPeriod(7);
  FOption->SetHypo(70);
  FOption->SetHyper(200);
  FOption->SetLanguage(Ti18n::SystemI18nLocalCode());
  FOption->SetDateFormat(TDateFormatHelper::CreateFromI18nCode(Ti18n::SystemI18nLocalCode()));
  FOption->SetTimeFormat(TTimeFormatHelper::CreateI18nCode(Ti18n::SystemI18nLocalCode()));
  FOption->SetExportKind(0);
  FOption->SetExportJpegQuality(90);
}

namespace {

// Gives null when the user does not exist; otherwise each of the user's devices is attached with
// its owner set to the user.
std::unique_ptr<TUser> UserWithDevices(TSession& ASession, int AID) {
  std::unique_ptr<TUser> user = ASession.Load<TUser>(AID, false);
  if (!user) return user;
  for (auto& device : ASession.LoadList<TDevice>(false, QStringLiteral("UserID"), AID)) {
    device->SetOwner(user.get());
    user->Devices().push_back(std::move(device));
  }
  return user;
}

const QString DateAttribute = QStringLiteral("Date");

// The user's readings as the session sees them, of each only what a reading source shows: no
// record is made of a reading and no text of its own.
TDB::TUserReadings ReadReadings(TSession& ASession, int AUserID) {
  TDB::TUserReadings read;
  // Each row's date text is appended to the one shared Dates string, and the row keeps only its
  // offset, so no QString is made per reading.
  ASession.ReadPartialList(
      TGlucose::Info(), {DateAttribute, QStringLiteral("Value"), QStringLiteral("Event")},
      QStringLiteral("UserID"), AUserID, [&AInto = read](const TPartialRow& ARow) {
        // The offset is taken before the append, so it points at the start of this row's date.
        const qsizetype at = AInto.Dates.size();
        ARow.TextAppend(1, AInto.Dates);
        AInto.Add(ARow.Key(), ARow.Integer(2), ARow.Integer(3), at);
      });
  return read;
}

}  // namespace

// Loads the user and the user's devices in a read session, without any readings.
std::unique_ptr<TUser> TDB::LoadUserWithoutReadings(int AID) {
  return Read([&](TSession& S) { return UserWithDevices(S, AID); });
}

namespace {

// Counts the readings of the user bound to ?1 without reading them. One count per user is
// cheaper than counting every user's readings at once, which reads the user of each reading.
TSqliteStatement ReadingCountStatement(TSession& ASession) {
  const TClassMap& map = ASession.Mapping().Of(TGlucose::Info());
  return TSqliteStatement(
      ASession.Database(),
      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?1")
          .arg(QuoteIdentifier(map.Table),
               QuoteIdentifier(map.Field(QStringLiteral("UserID"))->Column)));
}

}  // namespace

// Users and devices come from two queries and are joined in memory through byKey; a device whose
// user is not loaded is dropped.
std::vector<TDB::TCountedUser> TDB::LoadUsersCounted() {
  return Read([](TSession& S) {
    std::vector<TCountedUser> users;
    std::map<int, TUser*> byKey;
    for (auto& user : S.LoadList<TUser>(false)) {
      byKey[user->ID()] = user.get();
      users.push_back({std::move(user), 0});
    }
    for (auto& device : S.LoadList<TDevice>(false)) {
      const auto owner = byKey.find(device->UserID());
      if (owner == byKey.end()) continue;
      device->SetOwner(owner->second);
      owner->second->Devices().push_back(std::move(device));
    }
    TSqliteStatement count = ReadingCountStatement(S);
    for (TCountedUser& user : users) {
      count.Bind(1, static_cast<std::int64_t>(user.User->ID()));
      // A count step that yields no row leaves the count at 0.
      if (count.Step()) user.GlucoseCnt = static_cast<int>(count.ColumnInt64(0));
      count.Reset();
    }
    return users;
  });
}

// QStringView(Dates).mid(ADateAt) runs to the end of Dates, so Add must be called right after this
// row's date was appended as the last text; DateLength records that length.
void TDB::TUserReadings::Add(int AKey, int AValue, int AEvent, qsizetype ADateAt) {
  const QStringView date = QStringView(Dates).mid(ADateAt);
  TRow row{AKey, AValue, AEvent, ADateAt, date.size(), false, {}};
  row.Dated = TryIsoStrToDateTime(date, row.Time);
  Rows.push_back(row);
}

std::optional<TDB::TUserReadings> TDB::ReadUserReadings(int AUserID) {
  TSession session(FFolder, TSessionKind::skRead);
  // A missing user gives nullopt, so an empty result always means an existing user with no
  // readings.
  if (!session.Load<TUser>(AUserID, false)) return std::nullopt;
  TUserReadings result = ReadReadings(session, AUserID);
  session.Commit();
  return result;
}

bool TDB::DeviceExists(const QString& AIDCode, std::unique_ptr<TDevice>& ADevice) {
  TObjectList<TDevice> rows = Read([&](TSession& S) {
    return S.LoadList<TDevice>(false, QStringLiteral("DeviceIDCode"), AIDCode);
  });
  // DeviceIDCode is expected to be unique; two matching rows raise EMappingError before ADevice is
  // touched.
  if (rows.size() > 1) throw EMappingError(QStringLiteral("Not expected multiple result rows "));
  ADevice = rows.empty() ? nullptr : std::move(rows.front());
  return ADevice != nullptr;
}

bool TDB::DeviceUserExists(TDevice* ADevice) {
  if (!ADevice) return false;
  TSession session(FFolder);
  // When the owner is gone, the device itself is deleted and false is returned; if the commit
  // fails, the rollback restores the device's status.
  if (session.Load<TUser>(ADevice->UserID(), false)) return true;
  const TdormObjectStatus status = ADevice->ObjStatus();
  session.OnRollback([ADevice, status] { ADevice->SetObjStatus(status); });
  ADevice->SetObjStatus(TdormObjectStatus::osDeleted);
  session.Persist(*ADevice);
  session.Commit();
  return false;
}

// Searches from the last packet backwards for the place where the device's remembered last values
// start, matching them in order by date, value and event. It returns the index just past that run,
// or 0 when there is no match. For example, with 10 packets and a three-value run that matches
// packets 5 to 7, it returns 8. Near the end, only the items that fit before the last packet are
// compared.
int TDB::LastestIdxFromGlucosePacket(const TDevice* ADevice,
                                     const IMeasurementList& APackets) const {
  const int c = APackets.GetCount();
  if (c == 0 || !ADevice || ADevice->LastValueCount() == 0) return 0;
  struct TItem {
    TLastValue Value;
    TDateTime Date;
  };
  std::vector<TItem> run;
  for (int i = 0; i < ADevice->LastValueCount(); ++i) {
    TItem item{ADevice->LastValue(i), {}};
    // An item whose date cannot be read is logged and left out, so the run compared consists of
    // the remaining items in order.
    if (TryLastValueDate(item.Value, item.Date))
      run.push_back(item);
    else
      Log().Msg(QStringLiteral("LastValues item %1 of device %2 is not a date; it is skipped")
                    .arg(i)
                    .arg(ADevice->ID()));
  }
  const int n = static_cast<int>(run.size());
  if (n == 0) return 0;
  const QString date = QStringLiteral("Date");
  for (int k = c - 1; k >= 0; --k) {
    if (APackets.GetDatas(k).GetDateTime(date) != run[0].Date) continue;
    bool matches = true;
    for (int i = 0; i < n && k + i <= c - 1 && matches; ++i) {
      const TStringList& p = APackets.GetDatas(k + i);
      matches = p.GetDateTime(date) == run[i].Date &&
                p.GetInteger(QStringLiteral("Value")) == run[i].Value.Value &&
                p.GetInteger(QStringLiteral("Event")) == run[i].Value.Event;
    }
    if (matches) return k + n;
  }
  return 0;
}

namespace {

// The days the download's dated readings fall on, as runs of consecutive days: the first day
// and the day after the last.
std::vector<std::pair<TDateTime, TDateTime>> DayRuns(const std::vector<TDateTime>& ADates) {
  // For example, readings on days 3, 4 (twice) and 6 give the sorted unique days 3, 4 and 6, and
  // the runs [3,5) and [6,7).
  std::vector<double> days;
  days.reserve(ADates.size());
  for (const TDateTime date : ADates) days.push_back(date.DateOf().Value());
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  std::vector<std::pair<TDateTime, TDateTime>> runs;
  for (const double day : days) {
    // A day equal to the current run's exclusive end extends that run by one day.
    if (!runs.empty() && runs.back().second.Value() == day)
      runs.back().second = TDateTime(day + 1);
    else
      runs.emplace_back(TDateTime(day), TDateTime(day + 1));
  }
  return runs;
}

// The indexes of the download's readings that the device does not hold yet: the multiset of
// the download less the multiset of the device's stored readings of the download's days. Only
// those days are read, so one old reading in a download never pulls in the device's history.
std::vector<int> NewReadings(TSession& ASession, const TDevice& ADevice,
                             const IMeasurementList& APackets) {
  const TClassMap& map = ASession.Mapping().Of(TGlucose::Info());
  const auto column = [&map](const char* AAttr) {
    return QuoteIdentifier(map.Field(QLatin1String(AAttr))->Column);
  };
  const QString select = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?1 AND ")
                             .arg(column("Date"), column("Value"), column("Event"),
                                  QuoteIdentifier(map.Table), column("DeviceID"));
  const int c = APackets.GetCount();
  const QString dateKey = QStringLiteral("Date");
  std::vector<TDateTime> dates;
  QStringList undated;
  // Dated readings are looked up by day ranges and undated ones by their exact stored text.
  for (int i = 0; i < c; ++i) {
    const QString text = APackets.GetDatas(i).GetString(dateKey);
    TDateTime date;
    if (TryIsoStrToDateTime(text, date))
      dates.push_back(date);
    else
      undated << text;
  }
  // The map holds counts, not a set: one stored reading cancels only one of two equal readings in
  // the download.
  QHash<QString, int> held;
  const auto collect = [&](TSqliteStatement& AStatement) {
    while (AStatement.Step())
      ++held[ReadingKey(AStatement.ColumnText(0), static_cast<int>(AStatement.ColumnInt64(1)),
                        static_cast<int>(AStatement.ColumnInt64(2)))];
    AStatement.Reset();
  };
  // Stored date texts begin "YYYY-MM-DD" whatever their time separators, so a day range of the
  // texts holds every stored reading of those days.
  TSqliteStatement range(ASession.Database(),
                         select + QStringLiteral("%1 >= ?2 AND %1 < ?3").arg(column("Date")));
  range.Bind(1, static_cast<std::int64_t>(ADevice.ID()));
  for (const auto& [from, to] : DayRuns(dates)) {
    range.Bind(2, DayText(from));
    range.Bind(3, DayText(to));
    collect(range);
  }
  // Deduplicating the texts makes each exact query run once; otherwise the stored readings would
  // be counted twice.
  undated.removeDuplicates();
  for (const QString& text : undated) {
    TSqliteStatement exact(ASession.Database(),
                           select + QStringLiteral("%1 = ?2").arg(column("Date")));
    exact.Bind(1, static_cast<std::int64_t>(ADevice.ID()));
    exact.Bind(2, text);
    collect(exact);
  }
  std::vector<int> fresh;
  fresh.reserve(static_cast<std::size_t>(c));
  for (int i = 0; i < c; ++i) {
    // With nothing held, every index is fresh, and building the keys is skipped.
    if (!held.isEmpty()) {
      const TStringList& p = APackets.GetDatas(i);
      const auto it =
          held.find(ReadingKey(p.GetString(dateKey), p.GetInteger(QStringLiteral("Value")),
                               p.GetInteger(QStringLiteral("Event"))));
      // Each stored match is used up once. For example, with two equal readings in the download
      // and one stored, the first is skipped and the second is kept.
      if (it != held.end() && it.value() > 0) {
        --it.value();
        continue;
      }
    }
    fresh.push_back(i);
  }
  return fresh;
}

}  // namespace

// Stores the download without any read-ahead reuse or read of the user's readings.
bool TDB::DevicePacketSync(TDevice& ADevice, const IMeasurementList& APackets) {
  return PacketSync(ADevice, APackets, {}, {});
}

TDB::TReadingsAhead::TReadingsAhead(const QString& AFolder, int AUserID)
    : FUserID(AUserID), FRead(std::async(std::launch::async, [AFolder, AUserID] {
        TSession session(AFolder, TSessionKind::skRead);
        // The change counter comes from the same session, so it names the state the readings were
        // read from.
        TRead read{ReadReadings(session, AUserID), session.Database().ChangeCounter()};
        session.Commit();
        return read;
      })) {}

std::optional<TDB::TReadingsAhead::TRead> TDB::TReadingsAhead::Take() {
  if (!FRead.valid()) return std::nullopt;
  try {
    // get() can succeed once; after it the future is invalid, and a second Take gives nullopt.
    return FRead.get();
  } catch (const std::exception&) {
    // The store reads the readings itself, and meets the same fault there if it lasts.
    return std::nullopt;
  }
}

// The read starts at once; pass the result to DevicePacketSyncAndRead for the same user.
std::unique_ptr<TDB::TReadingsAhead> TDB::ReadAhead(int AUserID) {
  return std::make_unique<TReadingsAhead>(FFolder, AUserID);
}

std::optional<TDB::TUserReadings> TDB::DevicePacketSyncAndRead(TDevice& ADevice,
                                                               const IMeasurementList& APackets,
                                                               TReadingsAhead* AAhead) {
  // Readings read ahead are still the user's when nothing was committed since they were read.
  std::optional<TUserReadings> result;
  const auto atStart = [&](TSession& ASession) {
    // Readings read ahead for another user are not taken and stay in AAhead.
    if (!AAhead || AAhead->UserID() != ADevice.UserID()) return;
    std::optional<TReadingsAhead::TRead> ahead = AAhead->Take();
    // A change counter of zero is never taken as a match, so such readings are read again.
    if (ahead && ahead->ChangeCounter &&
        ahead->ChangeCounter == ASession.Database().ChangeCounter())
      result = std::move(ahead->Readings);
  };
  // The writing session sees the readings it has just written beside those it found: one read
  // gives them all, before the commit.
  const auto beforeCommit = [&](TSession& ASession, const TObjectList<TGlucose>& AAdded) {
    // Without usable read-ahead readings, one read in this session includes the new rows.
    // Otherwise the new rows are appended to the read-ahead ones in the order they were persisted.
    if (!result) {
      result = ReadReadings(ASession, ADevice.UserID());
      return;
    }
    result->Rows.reserve(result->Rows.size() + AAdded.size());
    for (const auto& added : AAdded) {
      const qsizetype at = result->Dates.size();
      result->Dates += added->Date();
      result->Add(added->ID(), added->Value(), added->Event(), at);
    }
  };
  // nullopt comes only from a device without a user; exceptions from PacketSync pass through.
  if (!PacketSync(ADevice, APackets, atStart, beforeCommit)) return std::nullopt;
  return result;
}

bool TDB::PacketSync(
    TDevice& ADevice, const IMeasurementList& APackets,
    const std::function<void(TSession&)>& AAtStart,
    const std::function<void(TSession&, const TObjectList<TGlucose>&)>& ABeforeCommit) {
  // A device not yet assigned to a user stores nothing.
  if (ADevice.UserID() <= 0) return false;
  TObjectList<TGlucose> rows;  // outlives the session, which may restore their marks
  TSession session(FFolder);
  if (AAtStart) AAtStart(session);
  // The capture copies the device's values as they are now, so a failed commit puts back the last
  // values, sync date and status that are overwritten below.
  session.OnRollback([&ADevice, lastValues = ADevice.LastValues(), syncDate = ADevice.SyncDate(),
                      status = ADevice.ObjStatus()] {
    ADevice.SetLastValues(lastValues);
    ADevice.SetSyncDate(syncDate);
    ADevice.SetObjStatus(status);
  });
  // Readings carry the device's key, so a device never stored gets its key first.
  if (ADevice.ID() == session.Config().NullKeyValue) {
    ADevice.SetObjStatus(TdormObjectStatus::osDirty);
    session.Persist(ADevice);
  }
  // remembered is used only for logging; fresh alone decides what is stored. For example, with 10
  // packets, remembered 7 and fresh {2, 8, 9}: before is 1, after is 2, and heldAfter is 3 - 2 =
  // 1, so the message is logged.
  const int remembered = LastestIdxFromGlucosePacket(&ADevice, APackets);
  const std::vector<int> fresh = NewReadings(session, ADevice, APackets);
  const auto before =
      std::count_if(fresh.begin(), fresh.end(), [remembered](int I) { return I < remembered; });
  const auto after = static_cast<long>(fresh.size()) - before;
  const long heldAfter = std::max(0, APackets.GetCount() - remembered) - after;
  if (before > 0 || heldAfter > 0)
    Log().Msg(
        Format(QStringLiteral("DevicePacketSync: %d new readings lie before the remembered run, "
                              "%d readings after it were stored already"),
               {static_cast<long long>(before), static_cast<long long>(heldAfter)}));
  rows.reserve(fresh.size());
  for (const int i : fresh) {
    rows.push_back(std::make_unique<TGlucose>(ADevice, APackets.GetDatas(i)));
    rows.back()->SetObjStatus(TdormObjectStatus::osDirty);
  }
  session.Persist(rows);
  // The device remembers this download's last values, which LastestIdxFromGlucosePacket looks for
  // in the next download.
  ADevice.SetLastValues(APackets.LastValues());
  ADevice.SetSyncDate(DateTimeToIsoStr(TDateTime::Now()));
  ADevice.SetObjStatus(TdormObjectStatus::osDirty);
  session.Persist(ADevice);
  // This runs before Commit, so the caller's read sees the new rows inside the same transaction.
  if (ABeforeCommit) ABeforeCommit(session, rows);
  session.Commit();
  return true;
}

// If the session rolls back, the object's status is restored, so a failed write leaves its mark as
// it was; Delete works the same way.
void TDB::Update(TDBModel& AValue) {
  TSession session(FFolder);
  const TdormObjectStatus status = AValue.ObjStatus();
  session.OnRollback([&AValue, status] { AValue.SetObjStatus(status); });
  AValue.SetObjStatus(TdormObjectStatus::osDirty);
  session.Persist(AValue);
  session.Commit();
}

void TDB::Delete(TDBModel& AValue) {
  TSession session(FFolder);
  const TdormObjectStatus status = AValue.ObjStatus();
  session.OnRollback([&AValue, status] { AValue.SetObjStatus(status); });
  AValue.SetObjStatus(TdormObjectStatus::osDeleted);
  session.Persist(AValue);
  session.Commit();
}

void TDB::UserUpdate(TUser& AUser) {
  TSession session(FFolder);
  const TdormObjectStatus status = AUser.ObjStatus();
  session.OnRollback([&AUser, status] { AUser.SetObjStatus(status); });
  // Each device is marked dirty and gets its own rollback action, so a failed commit restores
  // every status.
  for (auto& device : AUser.Devices()) {
    session.OnRollback([d = device.get(), s = device->ObjStatus()] { d->SetObjStatus(s); });
    device->SetObjStatus(TdormObjectStatus::osDirty);
  }
  AUser.SetObjStatus(TdormObjectStatus::osDirty);
  session.Persist(AUser);
  session.Commit();
}

// A missing user does nothing. Otherwise devices, readings and then the user are marked deleted
// and written in one commit; the objects are local, so no rollback action is needed.
void TDB::UserDelete(int AUserID) {
  TSession session(FFolder);
  std::unique_ptr<TUser> user = session.Load<TUser>(AUserID, false);
  if (!user) return;
  TObjectList<TGlucose> readings =
      session.LoadList<TGlucose>(false, QStringLiteral("UserID"), AUserID);
  TObjectList<TDevice> devices =
      session.LoadList<TDevice>(false, QStringLiteral("UserID"), AUserID);
  for (auto& device : devices) device->SetObjStatus(TdormObjectStatus::osDeleted);
  session.Persist(devices);
  for (auto& reading : readings) reading->SetObjStatus(TdormObjectStatus::osDeleted);
  session.Persist(readings);
  user->SetObjStatus(TdormObjectStatus::osDeleted);
  session.Persist(*user);
  session.Commit();
}

void TDB::OptionUpdate() {
  // An option loaded from the file has a nonzero key and is updated; the in-memory default is
  // inserted with key 1, the key FormCreate loads.
  if (FOption->ID() != 0) {
    Update(*FOption);
    return;
  }
  TSession session(FFolder);
  session.InsertWithKey(*FOption, 1);
  session.Commit();
}

// Returns indexes into ARead.Rows: the dated rows by moment, then by key, followed by the undated
// rows by date text, then by key.
std::vector<std::size_t> TDB::UserGlucoseSort(const TUserReadings& ARead) {
  // The sort moves small keys, not the readings: a user may hold tens of thousands of them.
  struct TKey {
    std::int64_t Moment;
    int Stored;  // equal moments go in the order they were stored
    std::size_t Index;
  };
  const std::vector<TUserReadings::TRow>& rows = ARead.Rows;
  std::vector<TKey> dated;
  std::vector<std::size_t> undated;
  dated.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Dated)
      dated.push_back(TKey{rows[i].Time.ToMilliseconds(), rows[i].Key, i});
    else
      undated.push_back(i);
  }
  const auto earlier = [](const TKey& A, const TKey& B) {
    return A.Moment != B.Moment ? A.Moment < B.Moment : A.Stored < B.Stored;
  };
  // Readings come mostly in date order (the index's), or download by download, each in the order
  // taken: merging these runs costs little where a sort from scratch would not, and one run needs
  // nothing.
  std::vector<std::size_t> runs{0};
  // Each key earlier than its predecessor starts a new run, and runs holds the boundaries with the
  // end appended. For example, moments 1, 3, 2, 5, 4 give the boundaries 0, 2, 4, 5.
  for (std::size_t i = 1; i < dated.size(); ++i)
    if (earlier(dated[i], dated[i - 1])) runs.push_back(i);
  runs.push_back(dated.size());
  // Each pass merges neighbouring pairs of runs, and a leftover odd run is carried on through its
  // end boundary. With the boundaries 0, 2, 4, 5, the first pass merges [0,2) with [2,4) and gives
  // 0, 4, 5; the second gives 0, 5.
  while (runs.size() > 2) {
    std::vector<std::size_t> merged{0};
    for (std::size_t r = 0; r + 2 < runs.size(); r += 2) {
      std::inplace_merge(dated.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                         dated.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                         dated.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]), earlier);
      merged.push_back(runs[r + 2]);
    }
    if (runs.size() % 2 == 0) merged.push_back(runs.back());
    runs = std::move(merged);
  }
  const auto date = [&](std::size_t AIndex) {
    return QStringView(ARead.Dates).mid(rows[AIndex].DateAt, rows[AIndex].DateLength);
  };
  // Undated rows are compared by their date texts, as views into Dates, and then by key.
  std::sort(undated.begin(), undated.end(), [&](std::size_t A, std::size_t B) {
    return date(A) != date(B) ? date(A) < date(B) : rows[A].Key < rows[B].Key;
  });
  std::vector<std::size_t> result;
  result.reserve(rows.size());
  for (const TKey& key : dated) result.push_back(key.Index);
  result.insert(result.end(), undated.begin(), undated.end());
  return result;
}

// Removes the folder's files that match the log prefix and suffix, hidden ones included and
// symbolic links skipped; a file that cannot be removed is logged and left.
void TDB::LogFileDelete() {
  const QDir folder(FFolder);
  const QStringList names =
      folder.entryList({QLatin1String(ProgramLogFilePrefix) + QLatin1Char('*') +
                        QLatin1String(ProgramLogFileSuffix)},
                       QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    if (file.exists() && !file.remove())
      Log().Error(QStringLiteral("The log file \"%1\" cannot be deleted: %2")
                      .arg(name, file.errorString()));
  }
}
