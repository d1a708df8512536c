/*
 * Routes every message box through one replaceable function held in a function-local static, which
 * is a modal QMessageBox by default. The show helpers only build a request, and an empty caption
 * is filled in before the function sees it.
 */
#include "view/framework/MessageBox.h"

#include <QApplication>

namespace {

QMessageBox::StandardButton ModalMessageBox(const TMessageRequest& ARequest) {
  QMessageBox box(ARequest.Icon, ARequest.Caption, ARequest.Text, ARequest.Buttons,
                  QApplication::activeWindow());
  if (ARequest.DefaultButton != QMessageBox::NoButton) box.setDefaultButton(ARequest.DefaultButton);
  // For standard buttons, exec returns the pressed button's value, so the cast yields a
  // StandardButton.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

TMessageBoxFunc& Current() {
  static TMessageBoxFunc func = ModalMessageBox;
  return func;
}

}  // namespace

QMessageBox::StandardButton MessageBoxShow(const TMessageRequest& ARequest) {
  if (!ARequest.Caption.isEmpty()) return Current()(ARequest);
  TMessageRequest request = ARequest;
  request.Caption = QLatin1String(ProgramTitle);
  return Current()(request);
}

TMessageBoxFunc SetMessageBoxFunc(TMessageBoxFunc AFunc) {
  TMessageBoxFunc previous = std::move(Current());
  // A null function puts the modal box back, so the slot never holds an empty function.
  Current() = AFunc ? std::move(AFunc) : TMessageBoxFunc(ModalMessageBox);
  return previous;
}

void ShowMessage(const QString& AText) {
  MessageBoxShow({QMessageBox::Information, QString(), AText, QMessageBox::Ok, QMessageBox::Ok});
}

void ShowErrorMessage(const QString& AText) {
  MessageBoxShow({QMessageBox::Critical, QString(), AText, QMessageBox::Ok, QMessageBox::Ok});
}

bool AskYesNo(const QString& AText, QMessageBox::StandardButton ADefault) {
  return MessageBoxShow({QMessageBox::Question, QString(), AText,
                         QMessageBox::Yes | QMessageBox::No, ADefault}) == QMessageBox::Yes;
}
