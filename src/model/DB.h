#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "foundation/Object.h"
#include "model/DBRecords.h"
#include "model/Mapping.h"
#include "model/MeasurementList.h"

// The program's log files in the data folder ("TarvelKivra.log", "TarvelKivra.1.log", ...); the
// database service deletes these at start and nothing else.
inline constexpr char ProgramLogFilePrefix[] = "TarvelKivra";
inline constexpr char ProgramLogFileSuffix[] = ".log";

// The only part of the program that talks to the database. Each operation runs in a session of
// its own with one transaction: it commits when the operation succeeds and rolls back when it
// fails, so nothing half-written stays.
class TDB : public TObject {
 public:
  // Works in AFolder (the data folder): "db.conf", "db.mapping" and the database they name.
  // Deletes the program's log files, brings the schema up to date, loads the option row or its
  // defaults and hands the preference texts to the registered preference objects. Becomes the
  // process's database service (DB()) until it is destroyed.
  explicit TDB(const QString& AFolder);
  ~TDB() override;
  TDB(const TDB&) = delete;
  TDB& operator=(const TDB&) = delete;

  const QString& Folder() const { return FFolder; }
  TOption& Option() { return *FOption; }

  // The row with that key, nullptr when absent. A user always comes with its devices and
  // readings, whatever ALoadRelations says.
  template <typename T>
  std::unique_ptr<T> Load(int AID, bool ALoadRelations) {
    return Read(
        [&](TSession& S) { return S.Load<T>(AID, ALoadRelations || std::is_same_v<T, TUser>); });
  }
  // The user row with its devices but not its readings, nullptr when absent: what a page needs
  // that shows the user's name, limits or meters, without reading thousands of rows.
  std::unique_ptr<TUser> LoadUserWithoutReadings(int AID);
  // A user with its devices but not its readings, and how many readings are stored for it.
  struct TCountedUser {
    std::unique_ptr<TUser> User;
    int GlucoseCnt = 0;
  };
  // Every user in key order, as a list of users shows them: the readings are counted by the
  // database, none is read, as users hold tens of thousands of them.
  std::vector<TCountedUser> LoadUsersCounted();
  // What a reading source shows of each of a user's readings.
  struct TUserReadings {
    struct TRow {
      int Key;
      int Value;
      int Event;
      qsizetype DateAt;  // in Dates
      qsizetype DateLength;
      bool Dated;  // the text is a date, Time
      TDateTime Time;
    };
    std::vector<TRow> Rows;  // in no particular order
    QString Dates;           // the rows' date texts, one after the other
    // Adds the row whose date text was appended to Dates from ADateAt on.
    void Add(int AKey, int AValue, int AEvent, qsizetype ADateAt);
  };
  // The user's readings, none when the user has no row. One read on the caller's thread: threads
  // reading spans of the dates beside it cost more processor time than they save once the
  // machine has other work to do.
  std::optional<TUserReadings> ReadUserReadings(int AUserID);
  // Every row whose UserID is the key.
  template <typename T>
  TObjectList<T> LoadByUserID(int AUserID) {
    return Read(
        [&](TSession& S) { return S.LoadList<T>(false, QStringLiteral("UserID"), AUserID); });
  }
  // Every row.
  template <typename T>
  TObjectList<T> LoadList(bool ALoadRelations) {
    return Read(
        [&](TSession& S) { return S.LoadList<T>(ALoadRelations || std::is_same_v<T, TUser>); });
  }

  // Finds the device row of a meter identity; several rows raise "Not expected multiple result rows
  // ".
  bool DeviceExists(const QString& AIDCode, std::unique_ptr<TDevice>& ADevice);
  // False for nullptr; deletes the device row when its user is gone and then gives false.
  bool DeviceUserExists(TDevice* ADevice);
  // Stores the readings of a download that the device does not hold yet, counted as a multiset of
  // (date, value, event), then its last values and sync date. False (nothing written) for a
  // device without a user.
  bool DevicePacketSync(TDevice& ADevice, const IMeasurementList& APackets);
  // A user's readings read on a thread of their own while a meter is still sending, so that the
  // end of its download has only its new readings left to add. Dropping it waits for the read.
  class TReadingsAhead {
   public:
    TReadingsAhead(const QString& AFolder, int AUserID);
    int UserID() const { return FUserID; }
    // The readings as they were read, with the file's change counter of that moment; none when
    // the read failed or was taken already.
    struct TRead {
      TUserReadings Readings;
      std::optional<std::uint32_t> ChangeCounter;
    };
    std::optional<TRead> Take();
    // Returns once the read is done; what another connection commits after it makes it stale.
    void Wait() const {
      if (FRead.valid()) FRead.wait();
    }

   private:
    int FUserID;
    std::future<TRead> FRead;
  };
  std::unique_ptr<TReadingsAhead> ReadAhead(int AUserID);
  // Stores the download as DevicePacketSync does and gives the device user's readings with it,
  // as the store's session sees them before its commit; none when nothing was stored. The
  // readings of AAhead are used when they are still exactly the user's stored ones.
  std::optional<TUserReadings> DevicePacketSyncAndRead(TDevice& ADevice,
                                                       const IMeasurementList& APackets,
                                                       TReadingsAhead* AAhead = nullptr);
  // Where the download continues after the device's remembered last values; 0 when it does not.
  int LastestIdxFromGlucosePacket(const TDevice* ADevice, const IMeasurementList& APackets) const;

  // Inserts (key 0) or updates the record, with its has-many children by their marks.
  void Update(TDBModel& AValue);
  void Delete(TDBModel& AValue);
  // Stores the user and its devices together; the devices get the user's key.
  void UserUpdate(TUser& AUser);
  // Deletes the user's readings, devices and row together.
  void UserDelete(int AUserID);
  // Writes the option row; a row never stored is inserted with key 1.
  void OptionUpdate();

  // The order in which a user's readings are shown: by date, oldest first; readings of one moment
  // in key order, the order they were stored in; readings whose date text is no date last, by
  // text, then key. Gives the indexes of ARead.Rows in that order.
  static std::vector<std::size_t> UserGlucoseSort(const TUserReadings& ARead);
  // Deletes the program's log files in the data folder; a file that cannot go is logged.
  void LogFileDelete();

 private:
  // AAtStart runs in the store's session before anything is written, ABeforeCommit once
  // everything is, with the readings the download added.
  bool PacketSync(
      TDevice& ADevice, const IMeasurementList& APackets,
      const std::function<void(TSession&)>& AAtStart,
      const std::function<void(TSession&, const TObjectList<TGlucose>&)>& ABeforeCommit);
  template <typename F>
  auto Read(F&& AWork) {
    TSession session(FFolder);
    auto result = AWork(session);
    session.Commit();
    return result;
  }
  void FormCreate();
  void CheckTables(const TMapping& AMapping, bool AUpgraded) const;
  void Upgrade(const TMapping& AMapping) const;
  void DefaultOption();

  QString FFolder;
  TPersistenceConfig FConfig;
  std::unique_ptr<TOption> FOption;
};

// The database service of the process: the newest TDB alive. Raises when there is none.
TDB& DB();
