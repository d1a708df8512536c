#pragma once

#include <QString>
#include <functional>

#include "foundation/DateTime.h"
#include "model/DBRecords.h"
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
  // The localized birth date; '' for an empty stored text.
  QString BirthdateStr(int AIdx) const;
  int GlucoseCnt(int AIdx) const;
  // The latest device sync; 0100-01-01 00:00 when the user has none.
  TDateTime LastUpdate(int AIdx) const;
  // The localized date of LastUpdate; '' when there is none.
  QString LastUpdateStr(int AIdx) const;

  // 0 last update, 1 name, 2 data count; written at once to the database.
  int UserSortBy() const;
  void SetUserSortBy(int AValue);

  // Replaces the list with every stored user, in the order of their ids.
  void LoadList();
  void UsersDestory();

 protected:
  // Without "enPreferencesChanged".
  explicit TvmUserList(TOwnKeysOnly) {}

 private:
  const TUser& User(int AIdx) const;

  TObjectList<TUser> FList;
};
