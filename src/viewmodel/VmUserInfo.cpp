#include "viewmodel/VmUserInfo.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"

TvmUserInfo::TvmUserInfo() : TvmUser(TOwnKeysOnly{}) {
  using namespace RouterKey;
  Subscribe({enUserAssigned, enUserUpdated}, [this] { UserLoad(Router().GetValue<int>()); });
  Subscribe({enUserDelted, enGlucoseFromDevice}, [this] {
    UserDestory();
    OnUserAssignedExcute();
  });
  Subscribe({enPreferencesChanged}, [this] {
    if (UserAssgiend()) OnUserAssignedExcute();
  });
}

void TvmUserInfo::UserDestory() {
  FUser.reset();
}

void TvmUserInfo::UserLoad(int AUserID) {
  UserDestory();
  FUser = DB().Load<TUser>(AUserID, false);
  OnUserAssignedExcute();
}
