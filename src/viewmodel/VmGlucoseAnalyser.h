#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "foundation/Types.h"
#include "model/GlucoseAnalyser.h"
#include "viewmodel/VmGlucose.h"

// The analysis page's view model: the statistics of the reading set, or of the chart's page
// period, by meal slot and by weekday, as an 11 x 9 table of texts.
class TvmGlucoseAnalyser : public TvmGlucose {
 public:
  TvmGlucoseAnalyser();

  // Set by the view: the report is about to use the chart period, or is done with it.
  std::function<void()> OnExportBegin;
  std::function<void()> OnExportEnd;

  static constexpr int GetRowCnt() { return 11; }
  static constexpr int GetAnalyserRowCnt() { return 4; }
  static constexpr int GetDayRowCnt() { return 7; }
  static constexpr int GetAnalyserColCnt() { return 9; }
  static constexpr int GetPeriodTypeCnt() { return 2; }
  int GetCSCnt() const { return FLogAnalysis.CSCnt; }
  const TLogAnalysis& LogAnalysis() const { return FLogAnalysis; }
  const TPeriod& Period() const { return FPeriod; }

  // Recalculates the statistics from the reading set; without a set they stay as they are.
  void Calculate();

  // Meal-slot and total rows 0..3; any other row or column gives an empty text.
  QString GetCells(int ARow, int ACol) const;
  // Weekday rows, Monday (0) to Sunday (6).
  QString GetCellDayStrs(int ADay, int ACol) const;
  // The grid's field name of a column.
  static QString GetColStrs(int AIndex);

  // 0 all readings, 1 the chart's period.
  int GetPeriodType() const { return TPeriodTypeHelper::ToInteger(FPeriodType); }
  void SetPeriodType(int AValue);
  QString GetPeriodOfTypeStr(int AIndex) const;
  // "first ~last" of the period a type analyses; "-" while there is none (an empty set, or no
  // chart period yet).
  QString GetPeriodOfType(int AIndex) const;
  // From the first reading to the last; none for an empty set or without one.
  std::optional<TPeriod> PeriodTotal() const;

 protected:
  void BeforeOnValueUpdated() override;

 private:
  QString PeriodText(const std::optional<TPeriod>& APeriod) const;

  TPeriod FPeriod;
  bool FPeriodAnnounced = false;
  TLogAnalysis FLogAnalysis;
  TPeriodType FPeriodType = TPeriodType::awTotal;
};
