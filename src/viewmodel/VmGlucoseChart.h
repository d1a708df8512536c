#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/Types.h"
#include "model/Preference.h"
#include "viewmodel/VmGlucose.h"

class QPicture;

// The chart's view model: the reading pointed at, the period of the page shown (which the
// analysis follows), the page length, and the target-range dialogs.
class TvmGlucoseChart : public TvmGlucose {
 public:
  TvmGlucoseChart();

  // Set by the view: select the reading's page and point at it; render the chart for the report.
  std::function<void(int AIdx)> OnFindIdx;
  // A new drawing of ExportRect's size, in vector form, which the caller owns.
  std::function<std::unique_ptr<QPicture>()> OnChartBmp;
  // The size of the picture that the report asks for.
  QRect ExportRect;

  // The reading's value in the display unit, as plotted.
  float GetValueToChartX(int AIndex) const;
  // A mg/dL value in AUnit as plotted: for a whole set, with the unit looked up once.
  static float ToChartX(int AmgdL, int AUnit);
  // The target range of the set in the display unit.
  float GetHypo() const;
  float GetHyper() const;
  // The page length in days, kept in the option row.
  int GetPagePeriod() const;
  // Stores the page length and writes the option row at once.
  void SetPagePeriod(int AValue);
  int GetDateNavigatorCapacity() const { return GetCount(); }

  int AnnotationIdx() const { return FAnnotationIdx; }
  void SetAnnotationIdx(int AValue) { FAnnotationIdx = AValue; }
  const TPeriod& Period() const { return FPeriod; }
  // Announces a new page period ("enGlucoseChartPeriodChange"); the same period again is quiet.
  void SetPeriod(const TPeriod& AValue);
  QString GetPeriodMinStr() const;
  QString GetPeriodMaxStr() const;
  bool GetAutoRangeX() const { return XAxisAutorange(); }
  void SetAutoRangeX(bool AValue) { SetXAxisAutorange(AValue); }
  TChartLayout GetChartLayout() const { return ChartLayout(); }
  void SetChartLayout(TChartLayout AValue) { TvmHasOption::SetChartLayout(AValue); }

  // Tells the logbook and the analysis which reading the chart points at.
  void FindInLogbook();
  // Stored data: the user dialog on its limits; meter data: the preferences on theirs. The new
  // range comes back through "enUserUpdated" or "enPreferencesTargetGlucoseChanged".
  void OpenTargetGlucoseDlg();

 private:
  int FAnnotationIdx = 0;
  TPeriod FPeriod;
};
