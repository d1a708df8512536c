#include "viewmodel/VmUserList.h"

#include "foundation/RouterKeys.h"
#include "model/DB.h"
#include "model/I18n.h"

TvmUserList::TvmUserList() {
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    if (const auto callback = OnPreferencesChanged) callback();
  });
}

const TUser& TvmUserList::User(int AIdx) const {
  if (AIdx < 0 || AIdx >= Count())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIdx));
  return *FList[static_cast<std::size_t>(AIdx)];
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

QString TvmUserList::BirthdateStr(int AIdx) const {
  return i18n().DateStr(User(AIdx).Birthdate());
}

int TvmUserList::GlucoseCnt(int AIdx) const {
  return static_cast<int>(User(AIdx).Glucoses().size());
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
  UsersDestory();
  FList = DB().LoadList<TUser>(true);
}

void TvmUserList::UsersDestory() {
  FList.clear();
}
