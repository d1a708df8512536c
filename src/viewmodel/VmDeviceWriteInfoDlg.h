#pragma once

#include <functional>
#include <vector>

#include "viewmodel/VmCommon.h"

// The write-identifier dialog's view model: a serial download from a meter without an
// identifier opens a dialog, which then follows the identifier write and the date write of the
// meter's next two transfers. Closing a dialog resets the main view model's transfer plan, so a
// write not yet done is dropped.
class TvmDeviceWriteInfoDlg : public Tvm {
 public:
  // AOpen creates and shows a new modeless dialog.
  explicit TvmDeviceWriteInfoDlg(std::function<void()> AOpen);

  struct TCallbacks {
    std::function<void()> OnIDWrited;
    std::function<void()> OnDateWrited;
  };
  // Set by a dialog when it is created. Each dialog has its own, so one going never takes away
  // those of a dialog opened after it.
  void Attach(const void* ADialog, TCallbacks ACallbacks);
  // A dialog closed, whichever way: its callbacks go and "enDeviceWriteIDDlgClose" is notified,
  // once per dialog however often it is called.
  void Close(const void* ADialog);
  bool Attached(const void* ADialog) const;

 private:
  void Written(std::function<void()> TCallbacks::*ACallback);

  std::function<void()> FOpen;
  std::vector<std::pair<const void*, TCallbacks>> FDialogs;
};
