#pragma once

#include "viewmodel/VmUserList.h"

// The user list page's actions. AIdx is a position in the list last loaded: the hidden "Idx" of
// a grid row, never the row's place on screen.
class TvmUserListForm : public TvmUserList {
 public:
  // Makes the user the current user (the information panel shows it).
  void UserSelect(int AIdx);
  // Also shows the user's readings.
  void OpenUserLogbook(int AIdx);
  // Also opens the report dialog over the user's readings.
  void UserSelectAndExport(int AIdx);
  // Deletes the user with its devices and readings.
  void UserDelete(int AIdx);
  // Opens the user dialog on the stored user; on OK reloads the list and tells the others.
  // True when the dialog ended with OK.
  bool UserEdit(int AIdx);
};
