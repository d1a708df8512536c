#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmUserEditDlg.h"

namespace Ui {
class TvUserEdigDlg;
}
class TgImgEnable;

// The user dialog "User Infomation": creates or edits a user and the serial numbers of its meters.
// A mark beside each checked field shows whether it passes; OK writes the fields into the user
// only when every one passes, then stores the user. Enter in a field accepts once all pass.
class TvUserEdigDlg : public TvDlg<TvmUserEditDlg> {
  Q_OBJECT

 public:
  explicit TvUserEdigDlg(QWidget* AParent = nullptr);
  ~TvUserEdigDlg() override;

  // Each shows a new dialog modally over the active window, over the view model's user; true when
  // it ended with OK. The second starts in the hypo field.
  static bool CreateNewUser();
  static bool EditTargetGlucose();

  // Sets every mark; enables OK when all pass. False when one does not.
  bool Validation();

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  static bool Open(bool ATargetGlucose);
  void FieldsLoad();
  void EventsConnect();
  void EditHeightKeyHandlerAssign();
  void EditWeightKeyHandlerAssign();
  // Validates after the event under way; with 13 (Enter) it then presses OK when it can.
  void PostValidate(int AParam);
  void WmValidate(int AParam);
  void ButtonOkClick();
  void TranslatorTranslate();
  std::vector<TgImgEnable*> Marks() const;

  std::unique_ptr<Ui::TvUserEdigDlg> ui;
  QWidget* FActiveControl = nullptr;
};
