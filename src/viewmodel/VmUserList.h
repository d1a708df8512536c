#pragma once

#include <QString>
#include <functional>

#include "foundation/DateTime.h"
#include "model/DB.h"
#include "viewmodel/VmCommon.h"

// The list of all stored users behind the user list page and the user picker. A position in the
// list (the grids' hidden "Idx") names a user until the next LoadList; the views sort their grids
// themselves.
class TvmUserList : public Tvm {
 public:
  TvmUserList();

  // Called, when set, after the preferences changed (names and dates may read differently).
  std::function<void()> OnPreferencesChanged;

  int Count() const;
  int ID(int AIdx) const;
  QString Name(int AIdx) const;
  // What LastUpdate and Birthdate give for a user without that date: 0100-01-01 00:00, the
  // smallest date, so that such users sort first.
  static TDateTime NoDate();
  // The birth date, for sorting by date: NoDate for an empty stored text, and the current time
  // for one that is no date, as BirthdateStr shows it.
  TDateTime Birthdate(int AIdx) const;
  // The localized birth date; '' for an empty stored text.
  QString BirthdateStr(int AIdx) const;
  int GlucoseCnt(int AIdx) const;
  // The latest device sync; NoDate when the user has none.
  TDateTime LastUpdate(int AIdx) const;
  // The localized date of LastUpdate; '' when there is none.
  QString LastUpdateStr(int AIdx) const;

  // 0 last update, 1 name, 2 data count; written at once to the database.
  int UserSortBy() const;
  void SetUserSortBy(int AValue);

  // Replaces the list with every stored user, in the order of their ids: each with its devices
  // and the number of its readings, not the readings.
  void LoadList();
  void UsersDestory();

 protected:
  // Without "enPreferencesChanged".
  explicit TvmUserList(TOwnKeysOnly) {}

 private:
  const TDB::TCountedUser& Entry(int AIdx) const;
  const TUser& User(int AIdx) const { return *Entry(AIdx).User; }

  std::vector<TDB::TCountedUser> FList;
};
