/*
 * Builds and tears down the objects that live for the whole process. The `Units` table pairs a
 * create step with a free step. `TProcessObjects` runs the create steps in table order and counts
 * them in `FCreated`, so that only those that ran are freed, newest first, either when a later
 * step throws or when it is destroyed. The logger object sits in a function-local static that
 * `LogCreate`, `LogFree` and `OpenLogFileWhenSwitchedOn` share. `ViewModelsCreate` fills the
 * generic registry and takes the device facade that `SvcCreate` put in the service registry, so it
 * must run after that step.
 */
#include "ProcessObjects.h"

#include <QDir>
#include <array>
#include <memory>

#include "device/DeviceSocket.h"
#include "foundation/Log.h"
#include "foundation/LogSink.h"
#include "foundation/Services.h"
#include "foundation/SettingsFile.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/Preference.h"
#include "platform/ShellUtils.h"
#include "platform/UdevEnumerator.h"
#include "view/device/DeviceDownloadMgrDlg.h"
#include "view/device/DeviceWriteDateDlg.h"
#include "view/device/DeviceWriteIDDlg.h"
#include "view/framework/VForm.h"
#include "view/main/AboutDlg.h"
#include "view/main/PreferencesDlg.h"
#include "view/report/BgImgEditDlg.h"
#include "view/report/BgImgPicture.h"
#include "view/report/FileWorkCompleteDlg.h"
#include "view/report/GlucoseExportDlg.h"
#include "view/report/GlucosePrintDlg.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/FileWorkCompleteDlg.h"
#include "viewmodel/GlucoseExportDlg.h"
#include "viewmodel/VmAbout.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"
#include "viewmodel/VmDeviceWriteDateDlg.h"
#include "viewmodel/VmDeviceWriteInfoDlg.h"
#include "viewmodel/VmGlucose.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmGlucoseHosts.h"
#include "viewmodel/VmGlucoseLogbook.h"
#include "viewmodel/VmGlucoseReportDlg.h"
#include "viewmodel/VmGlucoseReportDlgChart.h"
#include "viewmodel/VmMain.h"
#include "viewmodel/VmPreferencesDlg.h"
#include "viewmodel/VmUser.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserGlucose.h"
#include "viewmodel/VmUserInfo.h"
#include "viewmodel/VmUserListForm.h"
#include "viewmodel/VmUserListSelectDlg.h"

namespace {

// One process-wide step and its undo. They are plain function pointers, so the table can be
// `constexpr` and the capture-free lambda in it converts to `Create`.
struct TUnit {
  void (*Create)();
  void (*Free)();
};

// The logger object shared by `LogCreate`, `LogFree` and `OpenLogFileWhenSwitchedOn`. It is empty
// before `LogCreate` and after `LogFree`, and `OpenLogFileWhenSwitchedOn` tests for that.
std::shared_ptr<TLogFile>& LogFile() {
  static std::shared_ptr<TLogFile> file;
  return file;
}

// The file log stays closed until the settings switch it on: packets carry readings, which are
// health data.
void LogCreate() {
  LogFile() = std::make_shared<TLogFile>();
  // The log is handed the same shared pointer, so writes through it and the later `Open` reach one
  // object.
  SetLog(LogFile());
}
void LogFree() {
  // The log lets go of the object before the last reference here is dropped, so the log no longer
  // points at it when it is released.
  SetLog(nullptr);
  LogFile().reset();
}

// The services that live in the service registry. The device facade searches the present
// devices and starts watching them, but connects nothing.
void SvcCreate() {
  ServiceClassList().Add(std::make_unique<TPreferencePDF>());
  ServiceClassList().Add(std::make_unique<TPreferenceChart>());
  // The links are recognised as the settings file of the data folder (the working directory)
  // says.
  ServiceClassList().Add(std::make_unique<TDeviceSocket>(
      std::make_unique<TDeviceSocketFactory>(),
      TDeviceDiscovery::Udev(ReadDeviceRecognition(QLatin1String(SettingsFileName)))));
}
void SvcFree() {
  // Removed in the reverse order of `SvcCreate`, the device facade first.
  ServiceClassList().Remove<TDeviceSocket>();
  ServiceClassList().Remove<TPreferenceChart>();
  ServiceClassList().Remove<TPreferencePDF>();
}

}  // namespace

void ViewModelsCreate(const TUrlOpener& AOpenUrl) {
  // The main view model is given the device facade that `SvcCreate` registered, so this call needs
  // that step to have run first.
  GenericClassList().Add(
      std::make_unique<TvmMain>(ServiceClassList().Get<TDeviceSocket>(), AOpenUrl));
  GenericClassList().Add(std::make_unique<TvmGlucose>());
  GenericClassList().Add(std::make_unique<TvmGlucoseLogbook>());
  GenericClassList().Add(std::make_unique<TvmGlucoseChart>());
  GenericClassList().Add(std::make_unique<TvmGlucoseAnalyser>());
  GenericClassList().Add(std::make_unique<TvmUser>());
  GenericClassList().Add(std::make_unique<TvmUserInfo>());
  GenericClassList().Add(std::make_unique<TvmAbout>(TvAboutDlg::Open, ShellOpen));
  GenericClassList().Add(std::make_unique<TvmUserGlucose>());
  GenericClassList().Add(std::make_unique<TvmDeviceDownloadMgrDlg>(TvDeviceDownloadMgrDlg::Open));
  GenericClassList().Add(std::make_unique<TvmUserEditDlg>());
  GenericClassList().Add(std::make_unique<TvmUserListSelectDlg>());
  GenericClassList().Add(std::make_unique<TvmUserListForm>());
  GenericClassList().Add(std::make_unique<TvmGlucoseReportDlgChart>());
  GenericClassList().Add(std::make_unique<TvmPreferencesDlg>(
      TvPreferencesDlg::Open, TvPreferencesDlg::OpenForTargetGlucose));
  GenericClassList().Add(
      std::make_unique<TvmDeviceWriteInfoDlg>([] { TvDeviceWriteIDDlg::Opne(); }));
  GenericClassList().Add(std::make_unique<TvmDeviceWriteDateDlg>(TvDeviceWriteDateDlg::Open));
  // The pictures lie in the data folder, the working directory.
  auto bgImgDlg = std::make_unique<TvmBgImgDlg>(QDir::currentPath(), ImageFileSize);
  // The dialog opener is set before the view model goes into the registry.
  bgImgDlg->OnDialogOpen = &TvBgImgEditDlg::Open;
  GenericClassList().Add(std::move(bgImgDlg));
  auto reportDlg = std::make_unique<TvmGlucoseReportDlg>();
  reportDlg->OnDialogOpen = &TvGlucosePrintDlg::Open;
  GenericClassList().Add(std::move(reportDlg));
  // Announces the report's begin: every view model that takes part in a report exists by now.
  auto exportDlg =
      std::make_unique<TvmGlucoseExportDlg>(std::make_unique<TAnalyserExportReadings>());
  exportDlg->OnDialogOpen = &TvGlucoseExportDlg::Open;
  GenericClassList().Add(std::move(exportDlg));
  GenericClassList().Add(std::make_unique<TvmGlucoseSingleView>());
  GenericClassList().Add(std::make_unique<TvmGlucoseTabView>());
  auto completeDlg = std::make_unique<TvmFileWorkCompleteDlg>(ShellOpen, ExplorerSelect);
  completeDlg->OnDialogOpen = &TvFileWorkCompleteDlg::Opne;
  GenericClassList().Add(std::move(completeDlg));
}
void ViewModelsFree() {
  // The NFC worker calls into the main view model: it stops before any view model goes.
  ServiceClassList().Get<TDeviceSocket>().Release();
  // The view models go in the reverse order of `ViewModelsCreate`, so each one is removed while
  // those created before it still exist, and `TvmMain` goes last.
  GenericClassList().Remove<TvmFileWorkCompleteDlg>();
  GenericClassList().Remove<TvmGlucoseTabView>();
  GenericClassList().Remove<TvmGlucoseSingleView>();
  GenericClassList().Remove<TvmGlucoseExportDlg>();
  GenericClassList().Remove<TvmGlucoseReportDlg>();
  GenericClassList().Remove<TvmBgImgDlg>();
  GenericClassList().Remove<TvmDeviceWriteDateDlg>();
  GenericClassList().Remove<TvmDeviceWriteInfoDlg>();
  GenericClassList().Remove<TvmPreferencesDlg>();
  GenericClassList().Remove<TvmGlucoseReportDlgChart>();
  GenericClassList().Remove<TvmUserListForm>();
  GenericClassList().Remove<TvmUserListSelectDlg>();
  GenericClassList().Remove<TvmUserEditDlg>();
  GenericClassList().Remove<TvmDeviceDownloadMgrDlg>();
  GenericClassList().Remove<TvmUserGlucose>();
  GenericClassList().Remove<TvmAbout>();
  GenericClassList().Remove<TvmUserInfo>();
  GenericClassList().Remove<TvmUser>();
  GenericClassList().Remove<TvmGlucoseAnalyser>();
  GenericClassList().Remove<TvmGlucoseChart>();
  GenericClassList().Remove<TvmGlucoseLogbook>();
  GenericClassList().Remove<TvmGlucose>();
  GenericClassList().Remove<TvmMain>();
}

namespace {

// The logger comes first, since everything after it may log; the router and both registries come
// before every object that subscribes or registers; the view dictionary before the view models.
constexpr std::array Units{
    TUnit{LogCreate, LogFree},
    TUnit{ServicesCreate, ServicesDestroy},
    TUnit{SvcCreate, SvcFree},
    TUnit{vFormsCreate, vFormsFree},
    TUnit{[] { ViewModelsCreate(ShellOpen); }, ViewModelsFree},
};

}  // namespace

// Reads the settings file in `ADataFolder`. A missing key counts as off. Nothing is opened when
// logging is off or when no logger object exists, as before `LogCreate` or after `LogFree`. A file
// that cannot be opened only writes a warning, and start-up goes on.
void OpenLogFileWhenSwitchedOn(const QString& ADataFolder) {
  const QDir folder(ADataFolder);
  const TSettingsFile settings(folder.filePath(QLatin1String(SettingsFileName)));
  if (!settings.Bool(QStringLiteral("Log/Enabled"), false) || !LogFile()) return;
  const QString file =
      folder.filePath(QLatin1String(ProgramLogFilePrefix) + QLatin1String(ProgramLogFileSuffix));
  if (!LogFile()->Open(file)) qWarning("The log file %s cannot be opened.", qUtf8Printable(file));
}

// `FCreated` counts the units whose `Create` returned. If `vFormsCreate`, the fourth unit, throws,
// `FCreated` is 3 and the first three are freed before the exception passes on. A constructor that
// throws never runs the destructor, hence the explicit call.
TProcessObjects::TProcessObjects() {
  try {
    for (; FCreated < Units.size(); ++FCreated) Units[FCreated].Create();
  } catch (...) {
    FreeCreated();
    throw;
  }
}

TProcessObjects::~TProcessObjects() {
  FreeCreated();
}

void TProcessObjects::FreeCreated() {
  while (FCreated > 0) Units[--FCreated].Free();
}
