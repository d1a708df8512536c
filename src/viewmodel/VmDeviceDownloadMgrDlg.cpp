#include "viewmodel/VmDeviceDownloadMgrDlg.h"

#include <algorithm>
#include <limits>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

namespace {

// The bar takes a 32-bit maximum; a count beyond it cannot come from a meter.
int BarValue(std::int64_t AValue) {
  return static_cast<int>(std::clamp<std::int64_t>(AValue, 0, std::numeric_limits<int>::max()));
}

}  // namespace

TvmDeviceDownloadMgrDlg::TvmDeviceDownloadMgrDlg(std::function<void()> AOpen,
                                                 std::unique_ptr<ICloseTimer> ATimer)
    : FOpen(std::move(AOpen)), FTimer(std::move(ATimer)) {
  Subscribe({RouterKey::enDeviceDownloadMeasure}, [this] { DownloadMeasure(); });
  Subscribe({RouterKey::enDeviceDataConvert}, [this] { DataConvert(); });
  Subscribe({RouterKey::enDeviceDownloadBroken}, [this] { DownloadBroken(); });
  Subscribe({RouterKey::enGlucoseFromDevice}, [this] { ShownUnstored(); });
}

QString TvmDeviceDownloadMgrDlg::StatusText() const {
  switch (FPhase) {
    case TDownloadPhase::dpDownload:
      return QLatin1String(DownloadingText);
    case TDownloadPhase::dpConvert:
      return QLatin1String(ConvertingText);
    case TDownloadPhase::dpFinished:
      return QLatin1String(FinishedText);
    case TDownloadPhase::dpBroken:
      return QLatin1String(BrokenText);
    case TDownloadPhase::dpUnstored:
      return QLatin1String(UnstoredText);
  }
  return QString();
}

void TvmDeviceDownloadMgrDlg::DownloadMeasure() {
  FInfo = Router().GetValue<TProgressInfo>();
  if (FInfo.Total) {
    // A hidden dialog starts afresh; so does one showing how the last download ended, since a
    // finished one must not close itself under the download that begins now. A dialog already
    // showing this download keeps its bar.
    const bool ended = FPhase == TDownloadPhase::dpFinished || FPhase == TDownloadPhase::dpBroken ||
                       FPhase == TDownloadPhase::dpUnstored;
    if (!FShown || ended) Restart(TDownloadPhase::dpDownload);
    FShown = true;
    if (FOpen) FOpen();
  }
  Step();
  Run(OnDeviceDownloadMeasure);
}

void TvmDeviceDownloadMgrDlg::DataConvert() {
  FInfo = Router().GetValue<TProgressInfo>();
  if (FInfo.Total) {
    Restart(TDownloadPhase::dpConvert);
  } else {
    Step();
    // A conversion announced with nothing to convert never finishes by itself.
    if (FPhase == TDownloadPhase::dpConvert && FMaximum > 0 && FPosition == FMaximum) {
      FPhase = TDownloadPhase::dpFinished;
      FTimer->Start([this] { CloseTimerElapsed(); });
    }
  }
  Run(OnDeviceDataConvert);
}

void TvmDeviceDownloadMgrDlg::DownloadBroken() {
  // Only the download on screen was cut off; the conversion that follows a whole one never is.
  if (FShown && FPhase == TDownloadPhase::dpDownload) Ended(TDownloadPhase::dpBroken);
}

void TvmDeviceDownloadMgrDlg::ShownUnstored() {
  if (FShown && (FPhase == TDownloadPhase::dpConvert || FPhase == TDownloadPhase::dpFinished))
    Ended(TDownloadPhase::dpUnstored);
}

void TvmDeviceDownloadMgrDlg::Ended(TDownloadPhase APhase) {
  // The user is to read why: the dialog stays until closed.
  FTimer->Stop();
  FPhase = APhase;
  Run(OnStatusChanged);
}

void TvmDeviceDownloadMgrDlg::Restart(TDownloadPhase APhase) {
  FTimer->Stop();
  FPhase = APhase;
  FMaximum = BarValue(FInfo.Value);
  FPosition = 0;
}

void TvmDeviceDownloadMgrDlg::Step() {
  FPosition = std::min(FPosition + 1, FMaximum);
}

void TvmDeviceDownloadMgrDlg::Hidden() {
  FShown = false;
  FTimer->Stop();
}

void TvmDeviceDownloadMgrDlg::CloseTimerElapsed() {
  FShown = false;
  Run(OnClose);
}

void TvmDeviceDownloadMgrDlg::Run(const std::function<void()>& ACallback) {
  if (const auto callback = ACallback) callback();
}
