#pragma once

#include <QInputDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmMain.h"

namespace Ui {
class TvMain;
}

// The program's main window: frames the docked pages (the user list, one user's readings), leads
// to the preferences, the about box and the two web pages, shows the serial panel while a meter
// cable is attached, and asks for the application password when it first shows. Its logic is the
// main view model's; the window forwards clicks and follows the view model's callbacks.
class TvMain : public Tv<TvmMain> {
  Q_OBJECT

 public:
  explicit TvMain(QWidget* AParent = nullptr);
  ~TvMain() override;

  // True when no password is set, or the one typed matches it; false on Cancel or a mismatch,
  // which is told before the program ends.
  bool PasswordDlgOpen();
  // The login prompt, not yet shown: centred on the screen, its entry masked with "*".
  std::unique_ptr<QInputDialog> CreatePasswordDlg();
  // Docks the user list page, which loads itself afresh when docked.
  void PlaceUserList();
  // The video button only where the video page can be reached: not in Chinese.
  void YoutubuButtonVisibleCheck();

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  // Login, device search and user list, then the width rule; runs from the event loop once the
  // window first shows, so that ending the program on a refused login ends the loop.
  void FormShow();
  // The bottom-right picture of the language: Italian has its own.
  void TranslatorBeforeTranslate();
  // Docks the page registered under AFormName, when it exists.
  void PlacePage(const char* AFormName);
  void ConnectErrorShow(const QString& AMessage);

  std::unique_ptr<Ui::TvMain> ui;
  // Looked up once: the destructor must not raise when it clears the callbacks.
  TvmMain* FVm;
  bool FShown = false;
};
