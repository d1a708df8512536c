/*
 * Answers the picker request: it resets the pick, reloads the list and lets the view run the
 * dialog. On OK it hands the picked id, which may be -1, to the router.
 */
#include "viewmodel/VmUserListSelectDlg.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

TvmUserListSelectDlg::TvmUserListSelectDlg() : TvmUserList(TOwnKeysOnly{}) {
  Answer(RouterKey::enUserListSelectDlgOpen, [this] { return DialogOpen(); });
}

void TvmUserListSelectDlg::UserSelect(int AIdx) {
  FUserID = AIdx >= 0 && AIdx < Count() ? ID(AIdx) : -1;
}

bool TvmUserListSelectDlg::DialogOpen() {
  FUserID = -1;
  LoadList();
  const auto open = OnDialogOpen;
  const bool answer = open && open();
  if (answer) Router().SetValue<int>(FUserID);
  return answer;
}
