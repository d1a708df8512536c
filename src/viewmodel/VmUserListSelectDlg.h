#pragma once

#include <functional>

#include "viewmodel/VmUserList.h"

// The user picker behind "enUserListSelectDlgOpen": on OK the picked user's id goes into the
// router's payload slot for the asker to read.
class TvmUserListSelectDlg : public TvmUserList {
 public:
  TvmUserListSelectDlg();

  // Shows the picker modally; true when it closed with OK. Set by the view layer; while unset
  // the request answers False.
  std::function<bool()> OnDialogOpen;

  // The user at AIdx becomes the picked one; a position outside the list picks none (-1).
  void UserSelect(int AIdx);
  int UserID() const { return FUserID; }

 private:
  bool DialogOpen();

  int FUserID = -1;
};
