#pragma once

#include <QDialog>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/PreferencesEdit.h"
#include "viewmodel/VmPreferencesDlg.h"

class QLineEdit;

namespace Ui {
class TvPreferencesDlg;
}

// The modal Preferences dialog: glucose unit and target range, language and date format, the
// password lockout, and the chart's axis and layout. Every change is checked at once; Ok stays
// disabled while anything is invalid, and Ok or Enter take the values over only when they are
// valid.
class TvPreferencesDlg : public TvDlg<TvmPreferencesDlg> {
  Q_OBJECT

 public:
  explicit TvPreferencesDlg(QWidget* AParent = nullptr);
  ~TvPreferencesDlg() override;

  // Each shows a new dialog modally; true when it ended with Ok and took its values over. The
  // second starts on the hypo limit.
  static bool Open();
  static bool OpenForTargetGlucose();

  const TPreferencesEdit& Edit() const { return FEdit; }

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FollowEdit(QLineEdit& AEdit, void (TPreferencesEdit::*ASet)(const QString&));
  void TranslateCoded();
  void FillCultureBox();
  void Load();
  void ShowLimits();
  void GlucoseTargetEventHandlerAssign();
  void DateFmtUpdate();
  void LocaleUIUpdate();
  bool Validate();
  void Confirm();
  void ShowProblemPage();

  std::unique_ptr<Ui::TvPreferencesDlg> FUi;
  TPreferencesEdit FEdit;
};
