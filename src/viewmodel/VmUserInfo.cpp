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
  // The panel shows the user's facts, meters and last sync date: thousands of readings would
  // only be read and dropped again on every assignment.
  FUser = DB().LoadUserWithoutReadings(AUserID);
  OnUserAssignedExcute();
}
