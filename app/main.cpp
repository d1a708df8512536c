#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "ProcessObjects.h"
#include "Startup.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "platform/InstanceLock.h"
#include "platform/TermSignal.h"

namespace {

// What the platform did on Windows for an error during start-up: report it and end.
int ReportStartupError(const std::exception& AError) {
  const QString text = QString::fromUtf8(AError.what());
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  QMessageBox::critical(nullptr, QStringLiteral("TarvelKivra"), text);
  return 1;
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
    ApplyStyleLight(application);
    // The application's own components, freed newest first while every singleton still exists.
    const TDB db(dataFolder);
    // Its localizer serves every form's translator, so it precedes all forms.
    const Ti18n localisation(dataFolder);
    return application.exec();
  } catch (const std::exception& e) {
    return ReportStartupError(e);
  }
}
