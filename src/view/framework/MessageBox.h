#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// The main window's caption; a box that brings no caption of its own says it too, so that every
// box reads as the program's.
inline constexpr char ProgramTitle[] = "Velto Diabetes Management";

// One message shown to the user, or one question asked.
struct TMessageRequest {
  QMessageBox::Icon Icon = QMessageBox::Information;
  // Empty: ProgramTitle.
  QString Caption;
  QString Text;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

// The one way the program shows a message box: the answer is the button pressed (Escape or
// closing the box answers the box's escape button: Cancel, No, or the only button).
QMessageBox::StandardButton MessageBoxShow(const TMessageRequest& ARequest);

// Who answers MessageBoxShow: by default a modal QMessageBox. Tests put a script in its place and
// put the previous one back afterwards.
using TMessageBoxFunc = std::function<QMessageBox::StandardButton(const TMessageRequest&)>;
TMessageBoxFunc SetMessageBoxFunc(TMessageBoxFunc AFunc);

// A message with an OK button and the information icon.
void ShowMessage(const QString& AText);
// An error message with an OK button.
void ShowErrorMessage(const QString& AText);
// A question with Yes and No, ADefault the default button: true when the answer is Yes.
bool AskYesNo(const QString& AText, QMessageBox::StandardButton ADefault = QMessageBox::No);
