#include "view/framework/Application.h"

#include <QThreadPool>

#include "foundation/Log.h"
#include "view/framework/Fonts.h"
#include "view/framework/MessageBox.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  FontSubstitutionsInstall();
  // Qt cuts each larger fill of a paint (a scroll bar, a chart's grid line) into pieces for the
  // threads of the global pool and waits for them. The fills of a window are small: waking a
  // thread for each piece cost more than the pieces, most of all on a virtual machine, where a
  // drawn page spent a fifth of its time on the wake-ups. One thread takes the pieces in turn.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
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
