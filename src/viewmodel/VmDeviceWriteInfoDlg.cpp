/*
 * Keeps a list of open dialogs, each keyed by an opaque pointer and holding its own callbacks.
 * Router events for the identifier write and the date write go to every dialog still in that list.
 * Closing a dialog removes its entry and notifies the transfer-plan reset. Attach ignores a
 * pointer already present, so a dialog keeps its first callbacks.
 */
#include "viewmodel/VmDeviceWriteInfoDlg.h"

#include <algorithm>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

TvmDeviceWriteInfoDlg::TvmDeviceWriteInfoDlg(std::function<void()> AOpen)
    : FOpen(std::move(AOpen)) {
  Subscribe({RouterKey::enDeviceWriteIDDlgOpen}, [this] {
    if (FOpen) FOpen();
  });
  Subscribe({RouterKey::enDeviceWriteID}, [this] { Written(&TCallbacks::OnIDWrited); });
  Subscribe({RouterKey::enDeviceWriteDate}, [this] { Written(&TCallbacks::OnDateWrited); });
}

void TvmDeviceWriteInfoDlg::Attach(const void* ADialog, TCallbacks ACallbacks) {
  if (Attached(ADialog)) return;
  FDialogs.emplace_back(ADialog, std::move(ACallbacks));
}

bool TvmDeviceWriteInfoDlg::Attached(const void* ADialog) const {
  return std::any_of(FDialogs.begin(), FDialogs.end(),
                     [ADialog](const auto& D) { return D.first == ADialog; });
}

void TvmDeviceWriteInfoDlg::Close(const void* ADialog) {
  const auto it = std::find_if(FDialogs.begin(), FDialogs.end(),
                               [ADialog](const auto& D) { return D.first == ADialog; });
  if (it == FDialogs.end()) return;
  FDialogs.erase(it);
  Router().Notify(QLatin1String(RouterKey::enDeviceWriteIDDlgClose));
}

void TvmDeviceWriteInfoDlg::Written(std::function<void()> TCallbacks::*ACallback) {
  // A callback may close its dialog: the walk runs over a copy.
  const auto dialogs = FDialogs;
  // Attached checks the live list, so a dialog closed by an earlier callback in this same walk
  // gets no call.
  for (const auto& dialog : dialogs)
    if (const auto& callback = dialog.second.*ACallback; callback && Attached(dialog.first))
      callback();
}
