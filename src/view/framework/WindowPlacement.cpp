/*
 * Centres a hidden window over the active one before showing it; visible windows stay put.
 */
#include "view/framework/WindowPlacement.h"

#include <QApplication>
#include <QWidget>

void ShowOverActiveWindow(QWidget& AWindow) {
  if (QWidget* active = QApplication::activeWindow(); !AWindow.isVisible() && active)
    AWindow.move(active->geometry().center() - AWindow.rect().center());
  AWindow.show();
}
