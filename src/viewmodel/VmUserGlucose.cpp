/*
 * Tracks which user or which meter download the glucose page shows, driven by router
 * notifications. An assigned user replaces the held record, while a device download clears it and
 * keeps the download instead. The join actions hang a device built from that download on a user,
 * let the user dialog store it, then store the download's readings against that device. Export
 * runs its dialog between begin and end notifications.
 */
#include "viewmodel/VmUserGlucose.h"

#include "foundation/Log.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "viewmodel/Export.h"
#include "viewmodel/VmGlucoseAnalyser.h"

namespace {

QString Key(const char* AKey) {
  return QLatin1String(AKey);
}

}  // namespace

TvmUserGlucose::TvmUserGlucose() : TvmUser(TOwnKeysOnly{}) {
  Subscribe({RouterKey::enUserAssigned}, [this] {
    const int id = Router().GetValue<int>();
    UserDestroy();
    // The page shows the user's name and facts: the readings come with the reading source.
    FUser = DB().LoadUserWithoutReadings(id);
    OnUserAssignedExcute();
    Log().Msg(QStringLiteral("enUserAssigne"));
  });
  Subscribe({RouterKey::enGlucoseFromDevice}, [this] {
    // The cast yields null when the published source is not a download, and
    // DeviceAssignUserDlgOpen then refuses.
    FDownload = std::dynamic_pointer_cast<const TGlucoseDownloadAdater>(
        Router().GetValue<IGlucoseAdaterPtr>());
    // A download's readings belong to no held user, so the record is dropped and the view redrawn
    // without one.
    UserDestroy();
    OnUserAssignedExcute();
  });
  Subscribe({RouterKey::enPreferencesChanged}, [this] { OnUserAssignedExcute(); });
  Subscribe({RouterKey::enChartLayoutChanged}, [this] {
    if (const auto callback = OnChartLayoutChanged) callback(GetLayout());
  });
}

void TvmUserGlucose::UserDestroy() {
  FUser.reset();
}

TChartLayout TvmUserGlucose::GetLayout() const {
  return ChartLayout();
}

void TvmUserGlucose::CreateNewUser() {
  const auto user = std::make_shared<TUser>();
  user->SetHypo(Option().Hypo());
  user->SetHyper(Option().Hyper());
  DeviceAssignUserDlgOpen(user);
  // Notified even after Cancel or with no download; the ID is whatever the record holds at that
  // point.
  Router().Notify(Key(RouterKey::enUserAssigned), user->ID());
}

void TvmUserGlucose::AddToExistsUser() {
  // The picker leaves the chosen user's ID on the router as its value, which is read just below.
  if (!Router().Excute(Key(RouterKey::enUserListSelectDlgOpen))) return;
  const TUserPtr user = DB().LoadUserWithoutReadings(Router().GetValue<int>());
  if (user && DeviceAssignUserDlgOpen(user))
    Router().Notify(Key(RouterKey::enUserSelect), user->ID());
}

bool TvmUserGlucose::DeviceAssignUserDlgOpen(const TUserPtr& AUser) {
  // The readings and identity that the page shows, whatever meter was read since.
  const std::shared_ptr<const TGlucoseDownloadAdater> download = FDownload;
  if (!download || !download->Packets()) return false;
  auto device = std::make_unique<TDevice>(download->DeviceInfo(), AUser->ID());
  TDevice& joined = *device;
  // The record's list takes ownership; joined stays valid because AUser keeps the record alive
  // through this call.
  AUser->Devices().push_back(std::move(device));
  Log().Msg(QStringLiteral("DeviceAssign"));
  if (!Router().Excute(Key(RouterKey::enUserEditDlgOpen), AUser)) return false;
  // The dialog stored the user with the new device, which now carries the user's key.
  if (!DB().DevicePacketSync(joined, *download->Packets()))
    throw EUserGlucose(QStringLiteral("The readings of the meter could not be stored."));
  return true;
}

void TvmUserGlucose::EditUser() {
  if (!FUser) return;
  // The dialog gets a record of its own: a download that replaces this page's user while the
  // dialog is open cannot free it.
  const TUserPtr user = DB().LoadUserWithoutReadings(FUser->ID());
  if (user && Router().Excute(Key(RouterKey::enUserEditDlgOpen), user))
    Router().Notify(Key(RouterKey::enUserAssigned), user->ID());
}

void TvmUserGlucose::LoadReportDlgForm() {
  Router().Notify(Key(RouterKey::enGlucoseReportDlgBegin));
  Router().Notify(Key(RouterKey::enGlucoseReportDlgOpen));
}

bool TvmUserGlucose::LoadExportDlgForm(int AOutputFmt) {
  TGlucoseExportInfo info;
  info.OutputFmt = TOutputFmtHelper::Create(AOutputFmt);
  info.PeriodType = GenericClassList().Get<TvmGlucoseAnalyser>().GetPeriodType();
  Router().Notify(Key(RouterKey::enGlucoseReportDlgBegin));
  bool result = false;
  // End is notified on both exits, so a throwing dialog still closes the bracket that Begin
  // opened.
  try {
    result = Router().Excute(Key(RouterKey::enGlucoseExportDlgOpen), info);
  } catch (...) {
    Router().Notify(Key(RouterKey::enGlucoseReportDlgEnd));
    throw;
  }
  Router().Notify(Key(RouterKey::enGlucoseReportDlgEnd));
  return result;
}

void TvmUserGlucose::LoadUserListForm() {
  Router().Notify(Key(RouterKey::enUserListFormOpen));
}
