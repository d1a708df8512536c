#pragma once

#include <QChar>
#include <QString>

#include "model/Preference.h"
#include "viewmodel/VmPreferencesDlg.h"

// The pages of the preferences dialog.
enum class TPreferencesPage { ppGlucose, ppLocalization, ppAccount, ppGraph };

// What the preferences dialog edits, checked and converted without widgets. Nothing reaches the
// option row before Apply, except the chart's auto range, which its preferences store at once.
// The deciphered password lives here only while the dialog does.
class TPreferencesEdit {
 public:
  // Starts from the option row and the chart preferences.
  explicit TPreferencesEdit(TvmPreferencesDlg& AVm);

  // Glucose page. The limits are texts in the unit selected, with the decimal separator of the
  // culture selected.
  int Unit() const { return FUnit; }
  // Finnish and Swedish keep mmol/L.
  bool UnitEnabled() const;
  // The user switched the unit: both limits are converted. Selecting the unit already set
  // converts nothing.
  void SwitchUnit(int AUnit);
  // A limit typed with "." or "," keeps the culture's separator.
  const QString& Hypo() const { return FHypo; }
  void SetHypo(const QString& AValue);
  const QString& Hyper() const { return FHyper; }
  void SetHyper(const QString& AValue);
  // Each limit passes on its own and the low one lies below the high one; a pair in the wrong
  // order fails both.
  bool HypoValid() const;
  bool HyperValid() const;
  bool TargetValid() const;
  // mg/dL: a whole number of at least two digits. mmol/L: every text but a lone separator that
  // reads as a number. In both a limit the chart can show: above 0, at most 600 mg/dL.
  static bool TargetValid(const QString& AText, int AUnit);

  // Localization page.
  int Culture() const { return FCulture; }
  // Another language: separators follow it, and Finnish or Swedish force mmol/L.
  void SelectCulture(int ALanguage);
  QChar DecimalSeparator() const;
  QChar DateSeparator() const;
  // Follows the language chosen, as that language writes dates, until the user picks one.
  int DateFmt() const { return FDateFmt; }
  void SetDateFmt(int AIndex);

  // Account page. Unchecking the lockout empties both password edits.
  bool PasswordUse() const { return FPasswordUse; }
  void SetPasswordUse(bool AValue);
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& AValue) { FPassword = AValue; }
  const QString& PasswordAgain() const { return FPasswordAgain; }
  void SetPasswordAgain(const QString& AValue) { FPasswordAgain = AValue; }
  bool PasswordValid() const;

  // Graph page. The auto range is stored at once, also when the dialog is cancelled.
  bool AutoRange() const;
  void SetAutoRange(bool AValue);
  TChartLayout Layout() const { return FLayout; }
  void SetLayout(TChartLayout AValue) { FLayout = AValue; }

  bool Valid() const;
  // The page that shows the first problem: Account for the password, else Glucose for the
  // limits; ACurrent when nothing is wrong.
  TPreferencesPage ProblemPage(TPreferencesPage ACurrent) const;

  // Takes every value over into the option row and announces the change. A limit is written
  // only when its text or the unit changed, so opening and confirming never moves a limit.
  // False, taking nothing over, while anything is invalid.
  bool Apply();

 private:
  void ConvertLimit(QString& ALimit, int AUnit) const;
  bool LimitChanged(const QString& ALimit, const QString& ALoaded) const;
  // The text with the culture's separator read by the localisation service.
  QString ForService(const QString& ALimit) const;

  TvmPreferencesDlg& FVm;
  int FUnit;
  QString FHypo;
  QString FHyper;
  int FCulture;
  int FDateFmt;
  bool FPasswordUse;
  QString FPassword;
  QString FPasswordAgain;
  TChartLayout FLayout;
  bool FDateFmtPicked = false;
  // As loaded: to tell an edited limit from one only shown, and to give the stored date format
  // back when the loaded language is chosen again.
  const int FLoadedCulture;
  const int FLoadedDateFmt;
  const int FLoadedUnit;
  const QString FLoadedHypo;
  const QString FLoadedHyper;
  const QChar FLoadedSeparator;
};
