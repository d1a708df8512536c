/*
 * Keeps a snapshot of every stored user, with reading counts, in FList and answers per-position
 * questions about it. Each accessor goes through Entry, which checks the position, so a position
 * is only valid against the list the last LoadList read. The sort preference is read from, and
 * written straight back to, the database options.
 */
#include "viewmodel/VmUserList.h"

#include "foundation/RouterKeys.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/I18n.h"

TvmUserList::TvmUserList() {
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    // Copied to a local so the test and the call use the same function; an unset callback does
    // nothing.
    if (const auto callback = OnPreferencesChanged) callback();
  });
}

const TDB::TCountedUser& TvmUserList::Entry(int AIdx) const {
  // Count is the list's size, so after UsersDestory every position throws.
  if (AIdx < 0 || AIdx >= Count())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIdx));
  return FList[static_cast<std::size_t>(AIdx)];
}

int TvmUserList::Count() const {
  return static_cast<int>(FList.size());
}

int TvmUserList::ID(int AIdx) const {
  return User(AIdx).ID();
}

QString TvmUserList::Name(int AIdx) const {
  const TUser& user = User(AIdx);
  return Ti18n::FullName(user.FirstName(), user.LastName());
}

TDateTime TvmUserList::NoDate() {
  return TDateTime::Encode(100, 1, 1);
}

TDateTime TvmUserList::Birthdate(int AIdx) const {
  const QString& stored = User(AIdx).Birthdate();
  if (stored.isEmpty()) return NoDate();
  TDateTime date;
  return TryIsoStrToDateTime(stored, date) ? date : TDateTime::Now();
}

QString TvmUserList::BirthdateStr(int AIdx) const {
  return i18n().DateStr(User(AIdx).Birthdate());
}

int TvmUserList::GlucoseCnt(int AIdx) const {
  return Entry(AIdx).GlucoseCnt;
}

TDateTime TvmUserList::LastUpdate(int AIdx) const {
  TDateTime last;
  User(AIdx).LastSyncDate(last);
  return last;
}

QString TvmUserList::LastUpdateStr(int AIdx) const {
  TDateTime last;
  return User(AIdx).LastSyncDate(last) ? i18n().DateStr(last) : QString();
}

int TvmUserList::UserSortBy() const {
  return DB().Option().UsersSortBy();
}

void TvmUserList::SetUserSortBy(int AValue) {
  DB().Option().SetUsersSortBy(AValue);
  DB().OptionUpdate();
}

void TvmUserList::LoadList() {
  // Emptied first, so the old entries are gone even if loading throws.
  UsersDestory();
  FList = DB().LoadUsersCounted();
}

void TvmUserList::UsersDestory() {
  FList.clear();
}
