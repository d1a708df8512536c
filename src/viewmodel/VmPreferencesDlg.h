#pragma once

#include <functional>

#include "viewmodel/RequestAnswer.h"
#include "viewmodel/VmCommon.h"

// The preferences dialog's view model: the main window's button and the chart's request for a
// target range open the dialog; what it takes over is written to the option row and announced.
class TvmPreferencesDlg : public TvmHasOption {
 public:
  // Each shows a new dialog modally and answers whether it ended with OK (having taken its
  // values over); the second puts the focus on the hypo limit.
  using TOpen = std::function<bool()>;
  TvmPreferencesDlg(TOpen AOpen, TOpen AOpenForTargetGlucose);

  // Notes the language, unit and date format the dialog starts from.
  void OldValueBackup();
  // After the dialog took its values over: writes the option row, gives the localisation
  // service a new date format, and tells every view model to reload.
  void Update();

  int LangIdxBak() const { return FLangIdxBak; }
  int GlucoseUnitBak() const { return FGlucoseUnitBak; }
  int DateFmtBak() const { return FDateFmtBak; }

 private:
  bool Open(const TOpen& AOpen);

  TOpen FOpen;
  TOpen FOpenForTargetGlucose;
  int FLangIdxBak = 0;
  int FGlucoseUnitBak = 0;
  int FDateFmtBak = 0;
  TRequestAnswer FTargetGlucoseAnswer;
};
