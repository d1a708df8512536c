#pragma once

class QWidget;

// Shows a window that has no owner (so that no other window takes it along when it closes),
// centred over the window the user works in as it comes up. A window already on screen stays
// where it is.
void ShowOverActiveWindow(QWidget& AWindow);
