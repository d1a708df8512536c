#pragma once

#include <functional>
#include <memory>

#include "viewmodel/CloseTimer.h"
#include "viewmodel/RequestAnswer.h"
#include "viewmodel/VmCommon.h"

// The write-date dialog's view model: the main window's "Time Sync" asks for the dialog, which
// waits for the meter's next transfer to write the date and then closes itself as confirmed.
class TvmDeviceWriteDateDlg : public Tvm {
 public:
  // AOpen shows a new dialog modally and answers whether it ended with OK; ATimer closes it
  // after the write.
  explicit TvmDeviceWriteDateDlg(std::function<bool()> AOpen,
                                 std::unique_ptr<ICloseTimer> ATimer = CreateCloseTimer());

  // Whether the date was written while the dialog shows.
  bool Written() const { return FWritten; }
  bool CloseTimerActive() const { return FTimer->Active(); }
  // Notifies "enDeviceWriteIDDlgClose": the transfer plan is reset.
  static void CloseNotify();

  // Set by the dialog for its modal run: the date was written; the close timer elapsed (the
  // dialog ends as confirmed).
  std::function<void()> OnDateWrited;
  std::function<void()> OnCloseTimer;

 private:
  bool Open();
  void DateWrited();

  std::function<bool()> FOpen;
  std::unique_ptr<ICloseTimer> FTimer;
  bool FWritten = false;
  TRequestAnswer FAnswer;
};
