#pragma once

// Every key that travels through the router, defined once. The comment after a key names its
// payload: none, a type read with GetValue<T>, or the answer a request hands back.
namespace RouterKey {

// Notifications (any number of subscribers, called in subscription order).
inline constexpr char enLanguageChanged[] = "enLanguageChanged";
inline constexpr char enPreferencesChanged[] = "enPreferencesChanged";
inline constexpr char enPreferencesDlgOpen[] = "enPreferencesDlgOpen";
inline constexpr char enPreferencesTargetGlucoseChanged[] = "enPreferencesTargetGlucoseChanged";
inline constexpr char enChartLayoutChanged[] = "enChartLayoutChanged";
inline constexpr char enDeviceChange[] = "enDeviceChange";                    // bool: serial cable
inline constexpr char enDeviceDownloadMeasure[] = "enDeviceDownloadMeasure";  // TProgressInfo
inline constexpr char enDeviceDataConvert[] = "enDeviceDataConvert";          // TProgressInfo
inline constexpr char enDeviceDownloadBroken[] = "enDeviceDownloadBroken";
inline constexpr char enDeviceWriteIDDlgOpen[] = "enDeviceWriteIDDlgOpen";
inline constexpr char enDeviceWriteID[] = "enDeviceWriteID";
inline constexpr char enDeviceWriteDate[] = "enDeviceWriteDate";
inline constexpr char enDeviceWriteIDDlgClose[] = "enDeviceWriteIDDlgClose";
inline constexpr char enGlucoseFromDevice[] = "enGlucoseFromDevice";  // IGlucoseAdater
inline constexpr char enGlucoseFromUser[] = "enGlucoseFromUser";      // IGlucoseAdater
inline constexpr char enGlucoseTimeLineDraw[] = "enGlucoseTimeLineDraw";
inline constexpr char enGlucoseLogbookIdxChange[] = "enGlucoseLogbookIdxChange";    // int: index
inline constexpr char enGlucoseChartIdxChange[] = "enGlucoseChartIdxChange";        // int: index
inline constexpr char enGlucoseChartPeriodChange[] = "enGlucoseChartPeriodChange";  // TPeriod
inline constexpr char enGlucoseReportDlgBegin[] = "enGlucoseReportDlgBegin";
inline constexpr char enGlucoseReportDlgOpen[] = "enGlucoseReportDlgOpen";
inline constexpr char enGlucoseReportDlgEnd[] = "enGlucoseReportDlgEnd";
inline constexpr char enFileWorkCompleteDlgOpen[] = "enFileWorkCompleteDlgOpen";  // QString: file
inline constexpr char enUserAssigned[] = "enUserAssigned";                        // int: user id
inline constexpr char enUserUpdated[] = "enUserUpdated";                          // int: user id
inline constexpr char enUserDelted[] = "enUserDelted";
inline constexpr char enUserSelect[] = "enUserSelect";  // int: user id
inline constexpr char enUserListFormOpen[] = "enUserListFormOpen";
inline constexpr char id_open_about_dlg[] = "id_open_about_dlg";

// Requests (one answering function each; Excute is True when the user confirmed).
inline constexpr char enPreferencesTargetGlucoseDlg[] = "enPreferencesTargetGlucoseDlg";
inline constexpr char enDeviceWriteDateDlgOpen[] = "enDeviceWriteDateDlgOpen";
inline constexpr char enGlucoseExportDlgOpen[] = "enGlucoseExportDlgOpen";  // TGlucoseExportInfo
inline constexpr char enHeadFootSettingDlgOpen[] = "enHeadFootSettingDlgOpen";
inline constexpr char enUserListSelectDlgOpen[] = "enUserListSelectDlgOpen";  // answer: int user id
inline constexpr char enUserEditDlgOpen[] = "enUserEditDlgOpen";              // TUserPtr (shared)
inline constexpr char enUserEditHypoHyperDlgOpen[] =
    "enUserEditHypoHyperDlgOpen";  // TUserPtr (shared)

}  // namespace RouterKey
