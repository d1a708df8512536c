#pragma once

#include "viewmodel/VmUser.h"

// The user information panel beside the user list: it holds the current user, loaded afresh
// whenever a user is assigned or updated, and drops it when a user is deleted or a meter's
// readings without a user arrive.
class TvmUserInfo : public TvmUser {
 public:
  TvmUserInfo();

  // Frees the held user.
  void UserDestory();

 private:
  void UserLoad(int AUserID);
};
