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
}

QString TvmDeviceDownloadMgrDlg::StatusText() const {
  switch (FPhase) {
    case TDownloadPhase::dpDownload:
      return QLatin1String(DownloadingText);
    case TDownloadPhase::dpConvert:
      return QLatin1String(ConvertingText);
    case TDownloadPhase::dpFinished:
      return QLatin1String(FinishedText);
  }
  return QString();
}

void TvmDeviceDownloadMgrDlg::DownloadMeasure() {
  FInfo = Router().GetValue<TProgressInfo>();
  if (FInfo.Total) {
    // A hidden dialog starts afresh; so does a finished one whose close is pending, since it
    // must not close itself under the download that begins now. A dialog already showing this
    // download keeps its bar.
    if (!FShown || FTimer->Active()) Restart(TDownloadPhase::dpDownload);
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
