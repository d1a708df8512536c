/*
 * Turns a list position into a user id and broadcasts router notifications that other view models
 * act on. OpenUserLogbook and UserSelectAndExport build on UserSelect, so each later step finds
 * the user already assigned.
 */
#include "viewmodel/VmUserListForm.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "viewmodel/VmUser.h"

void TvmUserListForm::UserSelect(int AIdx) {
  Router().Notify<int>(QLatin1String(RouterKey::enUserAssigned), ID(AIdx));
}

void TvmUserListForm::OpenUserLogbook(int AIdx) {
  UserSelect(AIdx);
  Router().Notify<int>(QLatin1String(RouterKey::enUserSelect), ID(AIdx));
}

void TvmUserListForm::UserSelectAndExport(int AIdx) {
  OpenUserLogbook(AIdx);
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgOpen));
}

void TvmUserListForm::UserDelete(int AIdx) {
  DB().UserDelete(ID(AIdx));
  Router().Notify(QLatin1String(RouterKey::enUserDelted));
}

bool TvmUserListForm::UserEdit(int AIdx) {
  const TUserPtr user = DB().Load<TUser>(ID(AIdx), false);
  if (!user) return false;
  // The dialog answers through the router. Only on OK is the list reloaded, before enUserUpdated
  // goes out, so positions match the database when others react.
  const bool answer = Router().Excute<TUserPtr>(QLatin1String(RouterKey::enUserEditDlgOpen), user);
  if (answer) {
    LoadList();
    Router().Notify<int>(QLatin1String(RouterKey::enUserUpdated), user->ID());
  }
  return answer;
}
