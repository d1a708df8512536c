/*
 * Opens the preferences dialog either from the main window's request or from the chart's
 * target-range request. It first notes the language, unit and date format, and an OK writes the
 * option row. Update later compares against those notes to decide which announcements to send.
 */
#include "viewmodel/VmPreferencesDlg.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

// The chart's request is answered with whether the dialog ended with OK, while the button's
// request is only subscribed, so its outcome goes nowhere.
TvmPreferencesDlg::TvmPreferencesDlg(TOpen AOpen, TOpen AOpenForTargetGlucose)
    : FOpen(std::move(AOpen)),
      FOpenForTargetGlucose(std::move(AOpenForTargetGlucose)),
      FTargetGlucoseAnswer(RouterKey::enPreferencesTargetGlucoseDlg,
                           [this] { return Open(FOpenForTargetGlucose); }) {
  Subscribe({RouterKey::enPreferencesDlgOpen}, [this] { Open(FOpen); });
}

void TvmPreferencesDlg::OldValueBackup() {
  FLangIdxBak = Option().Language();
  FGlucoseUnitBak = GlucoseUnit();
  FDateFmtBak = DateFmt();
}

bool TvmPreferencesDlg::Open(const TOpen& AOpen) {
  OldValueBackup();
  // An unset opener counts as Cancel, so the option row is not written.
  const bool confirmed = AOpen && AOpen();
  if (confirmed) DB().OptionUpdate();
  return confirmed;
}

void TvmPreferencesDlg::Update() {
  DB().OptionUpdate();
  if (DateFmt() != FDateFmtBak)
    i18n().SetDateFmt(TDateFormatHelper::ToString(TDateFormatHelper::Create(DateFmt()),
                                                  i18n().FmtSettings().DateSeparator));
  // The language setter has announced a new language already; the views reload once more with
  // every other setting in place.
  if (Option().Language() != FLangIdxBak)
    Router().Notify(QLatin1String(RouterKey::enLanguageChanged));
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
}
