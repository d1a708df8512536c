#include "viewmodel/VmGlucoseChart.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "viewmodel/VmUser.h"

namespace {

constexpr float MgdLPerMmolL = 18.01F;

QString Key(const char* AKey) {
  return QLatin1String(AKey);
}

}  // namespace

TvmGlucoseChart::TvmGlucoseChart() {
  Subscribe({RouterKey::enGlucoseLogbookIdxChange}, [this] {
    const int index = Router().GetValue<int>();
    if (const auto callback = OnFindIdx) callback(index);
  });
  // The unit, the formats or the page length may have changed.
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    if (GlucosesAssigned()) OnValueAssignedExcute();
  });
}

float TvmGlucoseChart::ToChartX(int AmgdL, int AUnit) {
  const auto value = static_cast<float>(AmgdL);
  switch (AUnit) {
    case guMgdL:
      return value;
    case guMmolL:
      return value / MgdLPerMmolL;
    default:
      return 0;
  }
}

float TvmGlucoseChart::GetValueToChartX(int AIndex) const {
  return ToChartX(GetValue(AIndex), GlucoseUnit());
}

float TvmGlucoseChart::GetHypo() const {
  return ToChartX(Hypo(), GlucoseUnit());
}

float TvmGlucoseChart::GetHyper() const {
  return ToChartX(Hyper(), GlucoseUnit());
}

int TvmGlucoseChart::GetPagePeriod() const {
  return GlucoseCntPerPeriod();
}

void TvmGlucoseChart::SetPagePeriod(int AValue) {
  SetGlucoseCntPerPeriod(AValue);
  DB().OptionUpdate();
}

void TvmGlucoseChart::SetPeriod(const TPeriod& AValue) {
  if (AValue.Equal(FPeriod)) return;
  FPeriod = AValue;
  Router().Notify(Key(RouterKey::enGlucoseChartPeriodChange), FPeriod);
}

// A set without readings has no period; the one of an earlier set must not show over it.
QString TvmGlucoseChart::GetPeriodMinStr() const {
  return GetCount() == 0 ? NoPeriodStr : i18n().DateStr(FPeriod.Min);
}

QString TvmGlucoseChart::GetPeriodMaxStr() const {
  return GetCount() == 0 ? NoPeriodStr : i18n().DateStr(FPeriod.Max);
}

void TvmGlucoseChart::FindInLogbook() {
  if (!GlucosesAssigned() || FAnnotationIdx < 0 || FAnnotationIdx >= GetCount()) return;
  Router().Notify(Key(RouterKey::enGlucoseChartIdxChange), FAnnotationIdx);
}

void TvmGlucoseChart::OpenTargetGlucoseDlg() {
  if (GlucosesFromUser() && User()) {
    // The dialog works on a user of its own: a download that replaces this page's user while
    // the dialog is open cannot pull it away underneath.
    const TUserPtr user = DB().LoadUserWithoutReadings(User()->ID());
    if (!user) return;
    if (Router().Excute(Key(RouterKey::enUserEditHypoHyperDlgOpen), user))
      Router().Notify(Key(RouterKey::enUserUpdated), user->ID());
    return;
  }
  if (Router().Excute(Key(RouterKey::enPreferencesTargetGlucoseDlg)))
    Router().Notify(Key(RouterKey::enPreferencesTargetGlucoseChanged));
}
