#include "view/framework/Application.h"

#include "foundation/Log.h"
#include "view/framework/Fonts.h"
#include "view/framework/MessageBox.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  FontSubstitutionsInstall();
}

bool TApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception& E) {
    ShowException(QString::fromUtf8(E.what()));
  } catch (...) {
    ShowException(QStringLiteral("Unknown exception"));
  }
  return false;
}

void TApplication::ShowException(const QString& AText) {
  Log().Error(QStringLiteral("Exception: %s"), {AText});
  // An exception raised while its box is open (a timer firing inside the box's loop) is logged
  // only: boxes must not pile up.
  if (FShowing) return;
  FShowing = true;
  try {
    ShowErrorMessage(AText);
  } catch (...) {
    Log().Error(QStringLiteral("The message box failed for: %s"), {AText});
  }
  FShowing = false;
}
