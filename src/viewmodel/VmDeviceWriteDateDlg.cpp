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
  FOpened = true;
  const bool confirmed = FOpen && FOpen();
  FOpened = false;
  FTimer->Stop();
  // The modal run ends exactly once, however the dialog was closed: the plan is reset once, and
  // nothing reaches the dialog that is gone.
  OnDateWrited = nullptr;
  OnCloseTimer = nullptr;
  CloseNotify();
  return confirmed;
}

void TvmDeviceWriteDateDlg::DateWrited() {
  if (!FOpened) return;
  FWritten = true;
  if (const auto callback = OnDateWrited) callback();
  FTimer->Start([this] {
    if (const auto callback = OnCloseTimer) callback();
  });
}

void TvmDeviceWriteDateDlg::CloseNotify() {
  Router().Notify(QLatin1String(RouterKey::enDeviceWriteIDDlgClose));
}
