// The main window as the program shows it, with its serial panel, and the login prompt.

#include <QCoreApplication>

#include "ProgramForms.h"
#include "Shots.h"
#include "view/main/Main.h"

namespace {

TProgramForms* Forms = nullptr;

// The window at its design size after its first showing (login, device search, user list): the
// offscreen screen is narrower than the window, so the width rule would shrink it.
TvMain& MainShown(bool ASerialPanel) {
  TvMain& main = Forms->Main();
  main.show();
  QCoreApplication::sendPostedEvents();
  main.resize(1106, 723);
  main.findChild<QWidget*>(QStringLiteral("PanelCP210x"))->setVisible(ASerialPanel);
  return main;
}

const TShotRegistrar forms(10, [] {
  auto created = std::make_shared<TProgramForms>();
  Forms = created.get();
  return std::shared_ptr<void>(created, created.get());
});

const TShotRegistrar main("TvMain", [](TShotContext&) -> QWidget* { return &MainShown(false); });

const TShotRegistrar serial("TvMain-CP210x",
                            [](TShotContext&) -> QWidget* { return &MainShown(true); });

const TShotRegistrar login("TvMain-Login", [](TShotContext& AContext) -> QWidget* {
  return AContext.Own(Forms->Main().CreatePasswordDlg());
});

}  // namespace
