/*
 * Computes the analysis page's figures into a TLogAnalysis and serves them as texts. The inherited
 * hook runs Calculate, which clears the analysis with the judged range and adds every reading, or
 * only those inside the chart period when that type is chosen. Chart-period, preference and
 * period-type changes run it again, while a picked index only tells the view again.
 */
#include "viewmodel/VmGlucoseAnalyser.h"

#include "foundation/Format.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

namespace {

// The counts of one target class in the meal slot of a row.
int SlotCount(const TLogAnalysis::TItem& AItem, TAnalyserRow ARow) {
  // The total row reads the class's TotalCnt(); the final return covers a value outside the enum.
  switch (ARow) {
    case TAnalyserRow::arPreMeal:
      return AItem.PreMealCnt;
    case TAnalyserRow::arPostMeal:
      return AItem.PostMealCnt;
    case TAnalyserRow::arOther:
      return AItem.OtherCnt;
    case TAnalyserRow::arTotal:
      return AItem.TotalCnt();
  }
  return 0;
}

// The figures of one meal-slot row, or of the total row.
struct TSlotFigures {
  int Avg;
  int Min;
  int Max;
  float SD;
  int Count;
};

// Gathers one row's average, minimum, maximum, deviation and count, so GetCells can pick a column
// from one struct; a row outside the enum gives value-initialised zeros.
TSlotFigures SlotFigures(const TLogAnalysis& A, TAnalyserRow ARow) {
  switch (ARow) {
    case TAnalyserRow::arPreMeal:
      return {A.PreMealTotalAvg(), A.GetPrealMin(), A.PreMealMax, A.PreMealStdDev,
              A.PreMealTotalCnt()};
    case TAnalyserRow::arPostMeal:
      return {A.PostMealTotalAvg(), A.GetPostMealMin(), A.PostMealMax, A.PostMealStdDev,
              A.PostMealTotalCnt()};
    case TAnalyserRow::arOther:
      return {A.OhterTotalAvg(), A.GetOtherMin(), A.OtherMax, A.OtherStdDev, A.OtherTotalCnt()};
    case TAnalyserRow::arTotal:
      return {A.TotalAvg(), A.GetMin(), A.Max, A.TotalStdDev, A.TotalCnt()};
  }
  return {};
}

}  // namespace

TvmGlucoseAnalyser::TvmGlucoseAnalyser() {
  // A reading picked in the logbook or the chart changes no figure: the view is told again.
  Subscribe({RouterKey::enGlucoseLogbookIdxChange, RouterKey::enGlucoseChartIdxChange},
            [this] { ValueAssignedTell(); });
  // Stores the period and marks it announced so GetPeriodOfType may show it; over all readings the
  // period filters nothing, so the recalculation is skipped.
  Subscribe({RouterKey::enGlucoseChartPeriodChange}, [this] {
    FPeriod = Router().GetValue<TPeriod>();
    FPeriodAnnounced = true;
    // Over all readings the figures stay; only the chart period's text is new.
    if (FPeriodType == TPeriodType::awTotal)
      ValueAssignedTell();
    else
      OnValueAssignedExcute();
  });
  Subscribe({RouterKey::enGlucoseReportDlgBegin}, [this] {
    if (const auto callback = OnExportBegin) callback();
  });
  Subscribe({RouterKey::enGlucoseReportDlgEnd}, [this] {
    if (const auto callback = OnExportEnd) callback();
  });
  // The judged range follows the display unit, so the figures are recomputed whenever a set is
  // there.
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    if (GlucosesAssigned()) OnValueAssignedExcute();
  });
}

void TvmGlucoseAnalyser::ValueAssignedTell() const {
  if (const auto callback = OnValueAssigned) callback();
}

// The base hook runs first, then the figures, so OnValueAssignedExcute hands the view fresh
// statistics.
void TvmGlucoseAnalyser::BeforeOnValueUpdated() {
  TvmGlucose::BeforeOnValueUpdated();
  Calculate();
}

void TvmGlucoseAnalyser::Calculate() {
  if (!GlucosesAssigned()) return;
  // Uses the judged range, not FHypo and FHyper, so a mmol/L reading whose text equals a limit's
  // text is counted with that limit, as the logbook shows it.
  const TJudgedRange range = JudgedRange();
  FLogAnalysis.Clear(range.Hypo, range.Hyper);
  const bool all = FPeriodType == TPeriodType::awTotal;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    const TDateTime time = GetDateTime(i);
    // Readings are added in set order; with the chart type, only those that the period's Contain
    // accepts are counted.
    if (all || FPeriod.Contain(time)) FLogAnalysis.Add(GetValue(i), GetEvent(i), time);
  }
  FLogAnalysis.Calc();
}

QString TvmGlucoseAnalyser::GetCells(int ARow, int ACol) const {
  // Rows and columns are checked before the casts, so a value such as 4 or -1 never becomes an
  // enum value the switch lacks.
  if (ARow < 0 || ARow >= GetAnalyserRowCnt() || ACol < 0 || ACol >= GetAnalyserColCnt())
    return QString();
  const auto row = static_cast<TAnalyserRow>(ARow);
  const TSlotFigures figures = SlotFigures(FLogAnalysis, row);
  switch (static_cast<TAnalyserCol>(ACol)) {
    case TAnalyserCol::acKind:
      return i18n().GetAnalyserRowStr(row);
    case TAnalyserCol::acAvg:
      return CvrtValue(figures.Avg);
    case TAnalyserCol::acMin:
      return CvrtValue(figures.Min);
    case TAnalyserCol::acMax:
      return CvrtValue(figures.Max);
    case TAnalyserCol::acSD:
      return CvrtValue(figures.SD);
    case TAnalyserCol::acHypo:
      // Counts per class come from the Hypo, Others and Hyper items of the analysis, chosen by the
      // row's meal slot.
      return QString::number(SlotCount(FLogAnalysis.Hypo, row));
    case TAnalyserCol::acOther:
      return QString::number(SlotCount(FLogAnalysis.Others, row));
    case TAnalyserCol::acHyper:
      return QString::number(SlotCount(FLogAnalysis.Hyper, row));
    case TAnalyserCol::acCount:
      return QString::number(figures.Count);
  }
  return QString();
}

QString TvmGlucoseAnalyser::GetCellDayStrs(int ADay, int ACol) const {
  if (ADay < 0 || ADay >= GetDayRowCnt() || ACol < 0 || ACol >= GetAnalyserColCnt())
    return QString();
  const auto day = static_cast<TDay>(ADay);
  const TDayInfos& info = FLogAnalysis.GetDayOf(day);
  switch (static_cast<TAnalyserCol>(ACol)) {
    case TAnalyserCol::acKind:
      // DayOfWeek is taken as 1-based here, so minus one indexes the short day names; value()
      // gives an empty text past the list's end.
      return i18n().FmtSettings().ShortDayNames.value(TDayHelper::DayOfWeek(day) - 1);
    case TAnalyserCol::acAvg:
      return CvrtValue(info.Avg);
    case TAnalyserCol::acMin:
      return CvrtValue(info.Min());
    case TAnalyserCol::acMax:
      return CvrtValue(info.Max);
    case TAnalyserCol::acSD:
      return CvrtValue(info.StdDev);
    case TAnalyserCol::acHypo:
      return QString::number(info.Hypo);
    case TAnalyserCol::acOther:
      return QString::number(info.Other);
    case TAnalyserCol::acHyper:
      return QString::number(info.Hyper);
    case TAnalyserCol::acCount:
      return QString::number(info.Cnt());
  }
  return QString();
}

QString TvmGlucoseAnalyser::GetColStrs(int AIndex) {
  if (AIndex < 0 || AIndex >= GetAnalyserColCnt()) return QString();
  return TAnalyserColHelper::ToString(static_cast<TAnalyserCol>(AIndex));
}

void TvmGlucoseAnalyser::SetPeriodType(int AValue) {
  const TPeriodType type = TPeriodTypeHelper::Create(AValue);
  if (type == FPeriodType) return;
  FPeriodType = type;
  OnValueAssignedExcute();
}

QString TvmGlucoseAnalyser::GetPeriodOfTypeStr(int AIndex) const {
  return i18n().GetPeriodTypeStr(TPeriodTypeHelper::Create(AIndex));
}

std::optional<TPeriod> TvmGlucoseAnalyser::PeriodTotal() const {
  const int count = GetCount();
  if (count == 0) return std::nullopt;
  // Spans the first and the last reading by index.
  return TPeriod::Create(GetDateTime(0), GetDateTime(count - 1));
}

QString TvmGlucoseAnalyser::PeriodText(const std::optional<TPeriod>& APeriod) const {
  if (!APeriod) return NoPeriodStr;
  return Format(QStringLiteral("%s ~%s"),
                {i18n().DateStr(APeriod->Min), i18n().DateStr(APeriod->Max)});
}

QString TvmGlucoseAnalyser::GetPeriodOfType(int AIndex) const {
  // The total type always shows the set's own span; the chart type shows "-" until a period is
  // announced or while the set is empty, so the period of an earlier set never shows.
  if (TPeriodTypeHelper::Create(AIndex) == TPeriodType::awTotal) return PeriodText(PeriodTotal());
  if (!FPeriodAnnounced || GetCount() == 0) return PeriodText(std::nullopt);
  return PeriodText(FPeriod);
}
