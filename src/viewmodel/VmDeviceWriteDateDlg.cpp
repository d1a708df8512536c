#include "viewmodel/VmDeviceWriteDateDlg.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

TvmDeviceWriteDateDlg::TvmDeviceWriteDateDlg(std::function<bool()> AOpen,
                                             std::unique_ptr<ICloseTimer> ATimer)
    : FOpen(std::move(AOpen)),
      FTimer(std::move(ATimer)),
      FAnswer(RouterKey::enDeviceWriteDateDlgOpen, [this] { return Open(); }) {
  Subscribe({RouterKey::enDeviceWriteDate}, [this] { DateWrited(); });
}

bool TvmDeviceWriteDateDlg::Open() {
  FWritten = false;
  const bool confirmed = FOpen && FOpen();
  FTimer->Stop();
  // The modal run ends exactly once, however the dialog was closed: the plan is reset once, and
  // nothing reaches the dialog that is gone.
  OnDateWrited = nullptr;
  OnCloseTimer = nullptr;
  CloseNotify();
  return confirmed;
}

void TvmDeviceWriteDateDlg::DateWrited() {
  // No dialog: nothing waits for the write.
  const auto callback = OnDateWrited;
  if (!callback) return;
  FWritten = true;
  callback();
  FTimer->Start([this] {
    if (const auto onTimer = OnCloseTimer) onTimer();
  });
}

void TvmDeviceWriteDateDlg::CloseNotify() {
  Router().Notify(QLatin1String(RouterKey::enDeviceWriteIDDlgClose));
}
