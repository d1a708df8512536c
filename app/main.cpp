#include <QDir>
#include <cstdio>

#include "ProcessObjects.h"
#include "ProgramForms.h"
#include "foundation/Log.h"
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

// A copy asked to end by a newer one is waited for this long before it is killed, whatever it is
// doing; the newer one waits two seconds for it.
constexpr unsigned EndWithinSeconds = 1;

// What the platform did on Windows for an error during start-up: report it and end.
int ReportStartupError(const std::exception& AError) {
  TTermSignal::SetForcedExitCode(1);
  const QString text = QString::fromUtf8(AError.what());
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  ShowErrorMessage(text);
  return 1;
}

void LogTightened(const QStringList& ANames) {
  if (ANames.isEmpty()) return;
  Log().Msg(QStringLiteral("Access of the group and others taken from the data folder: %s"),
            {ANames.join(QStringLiteral(", "))});
}

}  // namespace

int main(int argc, char* argv[]) {
  // A copy that starts beside others may be asked to end before it can take the request.
  TTermSignal::HoldUntilHandled();
  // Held until the process ends.
  TInstanceLock runningCopy(TInstanceLock::DefaultFolder() + "/" + RunningCopyLockName);
  TApplication application(argc, argv);
  // Asked to end (by a newer copy, or the session), the program shuts down in order.
  TTermSignal endSignal(EndOnSignal, EndWithinSeconds);
  try {
    // Before the data folder is touched: a copy that started at the same moment is ended first,
    // so that only one lays the folder and opens the database at a time.
    KeepSingleRunningCopy(runningCopy);
    EnterDataFolder();
    const QString dataFolder = QDir::currentPath();
    const QStringList tightened = KeepDataFolderPrivate(dataFolder);
    LayDataFolder(ShareFolder(), dataFolder);
    const TProcessObjects processObjects;
    MailFolderClean();
    ApplyStyleLight(application);
    // The application's own components, freed newest first while every singleton still exists.
    const TDB db(dataFolder);
    OpenLogFileWhenSwitchedOn(dataFolder);
    LogTightened(tightened);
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
