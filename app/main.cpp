#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "ProcessObjects.h"
#include "Startup.h"
#include "foundation/Log.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/MailFolder.h"
#include "platform/InstanceLock.h"
#include "platform/TermSignal.h"
#include "viewmodel/VmMain.h"

namespace {

// What the platform did on Windows for an error during start-up: report it and end.
int ReportStartupError(const std::exception& AError) {
  const QString text = QString::fromUtf8(AError.what());
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  QMessageBox::critical(nullptr, QStringLiteral("TarvelKivra"), text);
  return 1;
}

// The first connection to a meter, once the database and its option row exist. With a password
// set it connects nothing: the login window calls TvmMain::Login and then DeviceFind again. A
// link that cannot be opened now (a port the user may not open) leaves the program running.
void FirstDeviceFind() {
  try {
    GenericClassList().Get<TvmMain>().DeviceFind();
  } catch (const std::exception& E) {
    Log().Error(QStringLiteral("DeviceFind: %s"), {QString::fromUtf8(E.what())});
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Held until the process ends.
  TInstanceLock runningCopy(TInstanceLock::DefaultFolder() + "/" + RunningCopyLockName);
  QApplication application(argc, argv);
  // Asked to end (by a newer copy, or the session), the program shuts down in order.
  TTermSignal endSignal([&application] { application.quit(); });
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
    FirstDeviceFind();
    return application.exec();
  } catch (const std::exception& e) {
    return ReportStartupError(e);
  }
}
