#pragma once

#include <QString>
#include <functional>

#include "model/LocaleFormat.h"
#include "viewmodel/VmGlucose.h"

// The logbook's view model: one row per reading, the value patterns that colour and filter the
// value cells, and the selection shared with the chart.
class TvmGlucoseLogbook : public TvmGlucose {
 public:
  TvmGlucoseLogbook();

  // Set by the view.
  std::function<void()> OnGlucoseUnitChanged;
  std::function<void(int AIdx)> OnFindIdx;

  // Tells the chart and the analysis which reading the user picked.
  void FindInChart(int AIdx);

  QString GetHypoRegExp() const;
  QString GetHyperRegExp() const;
  // Filter name templates with one "%s" left for the limit.
  QString GetHypoFilterFmt() const;
  QString GetHyperFilterFmt() const;
  QString GetEventPreMealStr() const;
  QString GetEventPostMealStr() const;
  QString GetEventCsStr() const;
  static constexpr int GetEventPreMeal() { return 16; }
  static constexpr int GetEventPostMeal() { return 32; }
  static constexpr int GetEventCs() { return 2; }
  TLocaleFormat GetFmtSettings() const;
};
