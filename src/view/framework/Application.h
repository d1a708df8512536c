#pragma once

#include <QApplication>

// The program's application object. An exception that reaches the event loop (from a slot, a
// timer, a router handler, a queued hand-over) is shown in the message box with its text, and the
// program goes on. Maps the fonts the forms and reports name to installed families
// (FontSubstitutionsInstall), and keeps Qt's global thread pool to one thread.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* AReceiver, QEvent* AEvent) override;

 private:
  void ShowException(const QString& AText);

  bool FShowing = false;
};
