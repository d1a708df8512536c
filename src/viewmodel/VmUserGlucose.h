#pragma once

#include <functional>
#include <memory>

#include "foundation/Exceptions.h"
#include "model/Preference.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmUser.h"

TK_DECLARE_EXCEPTION(EUserGlucose, Exception);

// The user's glucose page: the user the shown readings belong to, or none for a meter's readings
// that no stored user holds yet; then it joins the meter and its readings to a new or an existing
// user. Also the page's actions: report, export, back to the user list.
class TvmUserGlucose : public TvmUser {
 public:
  TvmUserGlucose();

  // Set by the view: dock the host of the new layout.
  std::function<void(TChartLayout)> OnChartLayoutChanged;

  // A new user with the options' limits joins the meter; "enUserAssigned" follows whatever the
  // user dialog answered (0 after Cancel).
  void CreateNewUser();
  // A user picked in the picker joins the meter; on OK "enUserSelect" shows the user.
  void AddToExistsUser();
  // Joins the meter of the shown download to AUser through the user dialog; on OK stores that
  // download's readings for the new device. True on OK. Raises EUserGlucose when the readings
  // could not be stored.
  bool DeviceAssignUserDlgOpen(const TUserPtr& AUser);
  void EditUser();
  void LoadReportDlgForm();
  // Through the export dialog; the report's period is in force while it is open.
  bool LoadExportDlgForm(int AOutputFmt);
  void LoadUserListForm();
  TChartLayout GetLayout() const;
  void UserDestroy();

  // The user held, or nullptr.
  const TUser* HeldUser() const { return FUser.get(); }

 private:
  // The meter's readings as they were shown, with the device identity they came from.
  std::shared_ptr<const TGlucoseDownloadAdater> FDownload;
};
