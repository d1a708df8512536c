#include <QDir>
#include <cstdio>

#include "ProcessObjects.h"
#include "ProgramForms.h"
#include "Startup.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/MailFolder.h"
#include "platform/InstanceLock.h"
#include "platform/TermSignal.h"
#include "view/device/DeviceDownloadMgrDlg.h"
#include "view/framework/Application.h"
#include "view/framework/Fonts.h"
#include "view/framework/MessageBox.h"
#include "view/framework/QtLanguage.h"
#include "view/main/Main.h"

namespace {

// What the platform did on Windows for an error during start-up: report it and end.
int ReportStartupError(const std::exception& AError) {
  const QString text = QString::fromUtf8(AError.what());
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  ShowErrorMessage(text);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Held until the process ends.
  TInstanceLock runningCopy(TInstanceLock::DefaultFolder() + "/" + RunningCopyLockName);
  TApplication application(argc, argv);
  // Asked to end (by a newer copy, or the session), the program shuts down in order.
  TTermSignal endSignal(EndOnSignal);
  try {
    EnterDataFolder();
    const QString dataFolder = QDir::currentPath();
    LayDataFolder(ShareFolder(), dataFolder);
    const TProcessObjects processObjects;
    KeepSingleRunningCopy(runningCopy);
    MailFolderClean();
    ApplyStyleLight(application);
    // The application's own components, freed newest first while every singleton still exists.
    const TDB db(dataFolder);
    OpenLogFileWhenSwitchedOn(dataFolder);
    // Its localizer serves every form's translator, so it precedes all forms.
    const Ti18n localisation(dataFolder);
    const TLanguageFont languageFont;
    const TQtLanguage qtLanguage;
    const TProgramForms forms;
    // Hidden between downloads, it lives as long as the application.
    TvDeviceDownloadMgrDlg downloadMgrDlg;
    // The login and the first device search follow when the window first shows.
    forms.Main().show();
    return application.exec();
  } catch (const std::exception& e) {
    return ReportStartupError(e);
  }
}
