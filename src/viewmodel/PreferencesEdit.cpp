/*
 * Holds the preferences dialog's edits beside the values as loaded. Limits are texts in the
 * selected unit and culture separator: a unit switch converts them, and a culture change swaps
 * their separator and may force mmol/L. The checks gate Apply and pick the page that shows a
 * problem; Apply writes back only the limits that changed.
 */
#include "viewmodel/PreferencesEdit.h"

#include "foundation/Exceptions.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"
#include "model/LocaleFormat.h"

namespace {

bool UnitForced(int ALanguage) {
  return ALanguage == icFinnish || ALanguage == icSwedish;
}

// Normalises a limit to a point so that texts written with different separators compare equal:
// "3,9" with ',' and "3.9" with '.' both give "3.9".
QString WithPoint(const QString& AText, QChar ASeparator) {
  return QString(AText).replace(ASeparator, QLatin1Char('.')).trimmed();
}

}  // namespace

// The FLoaded members are set before the body runs, so the loaded limits keep the service's
// separator; a forced switch to mmol/L leaves FUnit unlike FLoadedUnit, so Apply writes both
// limits.
TPreferencesEdit::TPreferencesEdit(TvmPreferencesDlg& AVm)
    : FVm(AVm),
      FUnit(AVm.GlucoseUnit()),
      FHypo(AVm.HypoStr()),
      FHyper(AVm.HyperStr()),
      FCulture(TI18nCodeHelper::CreateFromLCID(static_cast<int>(AVm.Language()))),
      FDateFmt(TDateFormatHelper::Create(AVm.DateFmt())),
      FPasswordUse(AVm.PasswordUse()),
      FPassword(AVm.Password()),
      FPasswordAgain(FPassword),
      FLayout(AVm.ChartLayout()),
      FLoadedCulture(FCulture),
      FLoadedDateFmt(FDateFmt),
      FLoadedUnit(FUnit),
      FLoadedHypo(FHypo),
      FLoadedHyper(FHyper),
      FLoadedSeparator(CurrentLocaleFormat().DecimalSeparator) {
  // The limits come in the localisation service's separator; the dialog edits in the culture's.
  FHypo.replace(CurrentLocaleFormat().DecimalSeparator, DecimalSeparator());
  FHyper.replace(CurrentLocaleFormat().DecimalSeparator, DecimalSeparator());
  // A Finnish or Swedish row that still holds mg/dL shows what the dialog would store.
  if (UnitForced(FCulture)) SwitchUnit(guMmolL);
}

bool TPreferencesEdit::UnitEnabled() const {
  return !UnitForced(FCulture);
}

QChar TPreferencesEdit::DecimalSeparator() const {
  return LocaleFormatOf(FCulture).DecimalSeparator;
}

QChar TPreferencesEdit::DateSeparator() const {
  return LocaleFormatOf(FCulture).DateSeparator;
}

// The limits are converted while FUnit still names their old unit; the early return keeps a text
// already in AUnit from being converted again.
void TPreferencesEdit::SwitchUnit(int AUnit) {
  if (AUnit == FUnit) return;
  ConvertLimit(FHypo, AUnit);
  ConvertLimit(FHyper, AUnit);
  FUnit = AUnit;
}

// Towards mg/dL, the mmol/L text becomes whole mg/dL. Towards mmol/L, a text that parses as mg/dL
// is converted first, and one readable as mmol/L is kept. An unreadable text is emptied, which
// TargetValid then rejects.
void TPreferencesEdit::ConvertLimit(QString& ALimit, int AUnit) const {
  if (AUnit == guMgdL) {
    const std::optional<int> mgdl = TGlucoseLimit::Parse(ALimit, guMmolL);
    ALimit = mgdl ? TmgdL::Value(*mgdl) : QString();
  } else if (AUnit == guMmolL) {
    if (const std::optional<int> mgdl = TGlucoseLimit::Parse(ALimit, guMgdL))
      ALimit = TmgdL::ToMmolL(*mgdl, DecimalSeparator());
    else if (!TGlucoseLimit::Parse(ALimit, guMmolL))
      ALimit.clear();
  }
}

void TPreferencesEdit::SetHypo(const QString& AValue) {
  FHypo = WithDecimalSeparator(AValue, DecimalSeparator());
}

void TPreferencesEdit::SetHyper(const QString& AValue) {
  FHyper = WithDecimalSeparator(AValue, DecimalSeparator());
}

// With ',' as the culture's separator and '.' as the service's, "3,9" becomes "3.9"; this is the
// text that SetHypoStr and SetHyperStr parse.
QString TPreferencesEdit::ForService(const QString& ALimit) const {
  return QString(ALimit)
      .replace(DecimalSeparator(), CurrentLocaleFormat().DecimalSeparator)
      .trimmed();
}

bool TPreferencesEdit::TargetValid(const QString& AText, int AUnit) {
  if (AUnit == guMgdL && AText.size() < 2) return false;
  return TGlucoseLimit::Valid(AText, AUnit);
}

bool TPreferencesEdit::HypoValid() const {
  return TargetValid(FHypo, FUnit) && TGlucoseLimit::InOrder(FHypo, FHyper, FUnit);
}

bool TPreferencesEdit::HyperValid() const {
  return TargetValid(FHyper, FUnit) && TGlucoseLimit::InOrder(FHypo, FHyper, FUnit);
}

bool TPreferencesEdit::TargetValid() const {
  return HypoValid() && HyperValid();
}

// The old separator must be read before FCulture changes, because DecimalSeparator derives from
// it; the swap comes before SwitchUnit, so the conversion sees texts already in the new separator.
void TPreferencesEdit::SelectCulture(int ALanguage) {
  const QChar oldSeparator = DecimalSeparator();
  FCulture = ALanguage;
  FHypo.replace(oldSeparator, DecimalSeparator());
  FHyper.replace(oldSeparator, DecimalSeparator());
  if (UnitForced(FCulture)) SwitchUnit(guMmolL);
  // A format kept from the old language would be misread in the new one (a Finn reads
  // 06.12.2024 as 6 December); back in the loaded language, the stored one returns.
  if (!FDateFmtPicked)
    FDateFmt = FCulture == FLoadedCulture ? FLoadedDateFmt
                                          : TDateFormatHelper::CreateFromI18nCode(FCulture);
}

// Once this is set, SelectCulture no longer replaces the date format while this dialog lives.
void TPreferencesEdit::SetDateFmt(int AIndex) {
  FDateFmt = TDateFormatHelper::Create(AIndex);
  FDateFmtPicked = true;
}

void TPreferencesEdit::SetPasswordUse(bool AValue) {
  FPasswordUse = AValue;
  if (AValue) return;
  FPassword.clear();
  FPasswordAgain.clear();
}

bool TPreferencesEdit::PasswordValid() const {
  return !FPasswordUse || (!FPassword.isEmpty() && FPassword == FPasswordAgain);
}

bool TPreferencesEdit::AutoRange() const {
  return FVm.XAxisAutorange();
}

void TPreferencesEdit::SetAutoRange(bool AValue) {
  FVm.SetXAxisAutorange(AValue);
}

bool TPreferencesEdit::Valid() const {
  return PasswordValid() && TargetValid();
}

TPreferencesPage TPreferencesEdit::ProblemPage(TPreferencesPage ACurrent) const {
  if (!PasswordValid()) return TPreferencesPage::ppAccount;
  if (!TargetValid()) return TPreferencesPage::ppGlucose;
  return ACurrent;
}

// The loaded text carries the service's separator and the edit carries the culture's, so both are
// normalised first; a unit change counts as a change of both limits.
bool TPreferencesEdit::LimitChanged(const QString& ALimit, const QString& ALoaded) const {
  return FUnit != FLoadedUnit ||
         WithPoint(ALimit, DecimalSeparator()) != WithPoint(ALoaded, FLoadedSeparator);
}

// The unit is stored before the limits because SetHypoStr and SetHyperStr parse their text in the
// stored unit; SetLanguageStr writes and notifies at once.
bool TPreferencesEdit::Apply() {
  if (!Valid()) return false;
  FVm.SetLanguageStr(static_cast<std::uint32_t>(TI18nCodeHelper::ToLCID(FCulture)));
  FVm.SetDateFmt(FDateFmt);
  FVm.SetGlucoseUnit(FUnit);
  if (LimitChanged(FHypo, FLoadedHypo)) FVm.SetHypoStr(ForService(FHypo));
  if (LimitChanged(FHyper, FLoadedHyper)) FVm.SetHyperStr(ForService(FHyper));
  FVm.SetPasswordUse(FPasswordUse);
  FVm.SetPassword(FPassword);
  FVm.SetChartLayout(FLayout);
  FVm.Update();
  return true;
}
