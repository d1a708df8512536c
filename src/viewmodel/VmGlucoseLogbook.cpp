/*
 * Ties the logbook to the chart through router keys and gives the view its language's texts, event
 * words and the value patterns built from the target range.
 */
#include "viewmodel/VmGlucoseLogbook.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "viewmodel/GlucosePattern.h"

TvmGlucoseLogbook::TvmGlucoseLogbook() {
  // The reading the chart points at arrives as an int on the router and goes straight to the
  // view's callback.
  Subscribe({RouterKey::enGlucoseChartIdxChange}, [this] {
    const int index = Router().GetValue<int>();
    if (const auto callback = OnFindIdx) callback(index);
  });
  // Unit, formats or limits may have changed: the cells are written anew.
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    // Before any reading set is assigned there are no cells to write again, so the change is
    // ignored.
    if (!GlucosesAssigned()) return;
    if (const auto callback = OnGlucoseUnitChanged) callback();
  });
}

void TvmGlucoseLogbook::FindInChart(int AIdx) {
  // The index goes out as the router value of enGlucoseLogbookIdxChange.
  Router().Notify(QLatin1String(RouterKey::enGlucoseLogbookIdxChange), AIdx);
}

QString TvmGlucoseLogbook::GetHypoRegExp() const {
  // Built from the limit's text in the display unit and the language's decimal separator, so that
  // it matches value cells written the same way.
  return TGlucosePattern::Hypo(GetHypoStr(), GlucoseUnit(), i18n().DecimalSeparator());
}

QString TvmGlucoseLogbook::GetHyperRegExp() const {
  return TGlucosePattern::Hyper(GetHyperStr(), GlucoseUnit(), i18n().DecimalSeparator());
}

QString TvmGlucoseLogbook::GetHypoFilterFmt() const {
  return i18n().HypoFilterFmt();
}

QString TvmGlucoseLogbook::GetHyperFilterFmt() const {
  return i18n().HyperFilterFmt();
}

QString TvmGlucoseLogbook::GetEventPreMealStr() const {
  return i18n().EventPreMealStr();
}

QString TvmGlucoseLogbook::GetEventPostMealStr() const {
  return i18n().EventPostMealStr();
}

QString TvmGlucoseLogbook::GetEventCsStr() const {
  return Ti18n::EventCsStr();
}

TLocaleFormat TvmGlucoseLogbook::GetFmtSettings() const {
  return i18n().FmtSettings();
}
