/*
 * Holds the current reading source, the user it belongs to and the target range, and turns
 * readings and limits into text in the display unit. Router events replace the source or reload
 * the user, and each then takes the range anew through RangeOfSetAssign. For the events that
 * redraw, the BeforeOnValueUpdated hook runs before the view's callback. Values are kept in mg/dL
 * and are converted only when they become text.
 */
#include "viewmodel/VmGlucose.h"

#include "foundation/Format.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/LocaleFormat.h"

namespace {

// Used for float figures and the displayable top: 600 mg/dL divided by it gives about 33.3 mmol/L
// in GetGlucoseMax.
constexpr float MgdLPerMmolL = 18.01F;
constexpr int GlucoseTop = 600;

// An empty format falls back to "c" before the text is built with the localisation service's
// settings.
QString FormatOrDefault(const QString& AFormat, TDateTime AValue) {
  return FormatDateTime(AFormat.isEmpty() ? QStringLiteral("c") : AFormat, AValue,
                        i18n().FmtSettings());
}

}  // namespace

TvmGlucose::TvmGlucose() {
  // A user's limits and name need no readings: the readings come with the reading source, which
  // is loaded once for all the pages.
  Subscribe({RouterKey::enUserAssigned}, [this] { UserLoad(Router().GetValue<int>()); });
  // Reloads the user, then takes its range only when the shown set is stored and the user loaded;
  // for meter data the options' range stays and the view is not told.
  Subscribe({RouterKey::enUserUpdated}, [this] {
    UserLoad(Router().GetValue<int>());
    if (!GlucosesFromUser() || !FUser) return;
    TagetGlucoseAssign(FUser->Hypo(), FUser->Hyper());
    BeforeOnValueUpdated();
    if (const auto callback = OnUserUpdated) callback();
  });
  // Either source replaces the set and the range is taken anew, but no hook or view callback runs
  // here; those run on enGlucoseTimeLineDraw.
  Subscribe({RouterKey::enGlucoseFromUser, RouterKey::enGlucoseFromDevice}, [this] {
    FGlucose = Router().GetValue<IGlucoseAdaterPtr>();
    RangeOfSetAssign();
  });
  Subscribe({RouterKey::enGlucoseTimeLineDraw}, [this] { OnValueAssignedExcute(); });
  // The options' range may have changed under meter data. The views follow through their own
  // handlers of the same event, which run after this one.
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    if (GlucosesAssigned()) RangeOfSetAssign();
  });
  // The hook runs for both kinds of set, but the view is told only for meter data, whose range is
  // the options'.
  Subscribe({RouterKey::enPreferencesTargetGlucoseChanged}, [this] {
    RangeOfSetAssign();
    BeforeOnValueUpdated();
    if (GlucosesFromUser()) return;
    if (const auto callback = OnPereferencesTargetGlucoseChagned) callback();
  });
}

TvmGlucose::~TvmGlucose() {
  UserDestroy();
}

// The old user is released first, so even a load that yields nothing leaves no earlier user
// behind.
void TvmGlucose::UserLoad(int AUserID) {
  UserDestroy();
  FUser = DB().LoadUserWithoutReadings(AUserID);
}

// A stored set comes after "enUserAssigned" of its user; should that user be missing, the
// options' range is the one that can be shown.
void TvmGlucose::RangeOfSetAssign() {
  // A stored set whose user failed to load falls back to the options' range.
  if (GlucosesFromUser() && FUser)
    TagetGlucoseAssign(FUser->Hypo(), FUser->Hyper());
  else
    TagetGlucoseAssign(Option().Hypo(), Option().Hyper());
}

void TvmGlucose::UserDestroy() {
  FUser.reset();
}

QString TvmGlucose::GetDateTimeStr(int AIndex) const {
  return FGlucose->GetDate(AIndex);
}

QString TvmGlucose::GetDateStr(int AIndex) const {
  return FormatOrDefault(i18n().DateFmt(), GetDateTime(AIndex));
}

QString TvmGlucose::GetTimeStr(int AIndex) const {
  return FormatOrDefault(i18n().TimeFmt(), GetDateTime(AIndex));
}

QString TvmGlucose::GetEventStr(int AIndex) const {
  return i18n().GlucoseEventStr(GetEvent(AIndex));
}

QString TvmGlucose::GetValueStr(int AIndex) const {
  return CvrtValueStr(GetValue(AIndex));
}

QString TvmGlucose::CvrtValue(int AValue) const {
  switch (GlucoseUnit()) {
    case guMgdL:
      return TmgdL::Value(AValue);
    case guMmolL:
      return TmgdL::ToMmolL(AValue, i18n().DecimalSeparator());
    default:
      return QString();
  }
}

QString TvmGlucose::CvrtValueStr(int AValue) const {
  switch (GlucoseUnit()) {
    case guMgdL:
      return TmgdL::ValueStr(AValue);
    case guMmolL:
      return TmgdL::ToMmolLStr(AValue, i18n().DecimalSeparator());
    default:
      return QString();
  }
}

// The value is in mg/dL; the mmol/L branch divides it, so an average of 180.1 mg/dL becomes about
// 10.0.
QString TvmGlucose::CvrtValue(float AValue) const {
  switch (GlucoseUnit()) {
    case guMgdL:
      return TGlucoseValue::OneDecimal(AValue);
    case guMmolL:
      return TGlucoseValue::OneDecimal(AValue / MgdLPerMmolL);
    default:
      return QString();
  }
}

QString TvmGlucose::CvrtValue(const QString& AValue) const {
  return CvrtValue(TmgdL::Value(AValue));
}

QString TvmGlucose::CvrtValueStr(const QString& AValue) const {
  return CvrtValueStr(TmgdL::Value(AValue));
}

QString TvmGlucose::LimitStr(bool AHyper) const {
  // Makes the same choice as RangeOfSetAssign, but reads the user or the options each time rather
  // than FHypo and FHyper.
  const bool user = GlucosesFromUser() && FUser;
  if (AHyper) return CvrtValue(user ? FUser->Hyper() : Option().Hyper());
  return CvrtValue(user ? FUser->Hypo() : Option().Hypo());
}

QString TvmGlucose::GetHypoStr() const {
  return LimitStr(false);
}

QString TvmGlucose::GetHyperStr() const {
  return LimitStr(true);
}

void TvmGlucose::TagetGlucoseAssign(int AHypo, int AHyper) {
  FHypo = AHypo;
  FHyper = AHyper;
}

TvmGlucose::TJudgedRange TvmGlucose::JudgedRange() const {
  if (GlucoseUnit() != guMmolL) return {FHypo, FHyper};
  // One tenth of a mmol/L spans about 1.8 mg/dL: a limit's text stands for one or two more whole
  // values beside it.
  const auto shown = [](int AmgdL) { return TmgdL::ToMmolL(AmgdL, QLatin1Char('.')); };
  // Each limit widens outward while its neighbour's text still equals the limit's own; for
  // example, if 70 and 71 show the same text, a hypo of 71 widens to 70 and stops at the first
  // neighbour shown differently. The fixed '.' separator is enough because only equality of texts
  // matters.
  TJudgedRange range{FHypo, FHyper};
  for (const QString hypo = shown(FHypo); shown(range.Hypo - 1) == hypo;) --range.Hypo;
  for (const QString hyper = shown(FHyper); shown(range.Hyper + 1) == hyper;) ++range.Hyper;
  return range;
}

float TvmGlucose::GetGlucoseMax() const {
  switch (GlucoseUnit()) {
    case guMgdL:
      return static_cast<float>(GlucoseTop);
    case guMmolL:
      return static_cast<float>(GlucoseTop) / MgdLPerMmolL;
    default:
      return 0;
  }
}

// Only a stored source counts; no source at all reads as not from a user.
bool TvmGlucose::GlucosesFromUser() const {
  return FGlucose && FGlucose->Kind() == TGlucoseSourceKind::gskStored;
}

// The hook runs first, so a subclass's figures are up to date when the view's callback reads them.
void TvmGlucose::OnValueAssignedExcute() {
  BeforeOnValueUpdated();
  if (const auto callback = OnValueAssigned) callback();
}
