#pragma once

#include <QImage>
#include <QPicture>
#include <memory>
#include <vector>

#include "view/framework/VForm.h"
#include "viewmodel/VmGlucoseChart.h"

namespace Ui {
class TvGlucoseChart;
}

class QChart;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QAreaSeries;
class TChartCallout;

// The readings of one navigator page over time: a grey line through points coloured by their
// place against the target range, the target band behind them, and the callout of the reading
// pointed at. A click selects that reading in the logbook.
class TvGlucoseChart : public Tv<TvmGlucoseChart> {
  Q_OBJECT

 public:
  explicit TvGlucoseChart(QWidget* AParent = nullptr);
  ~TvGlucoseChart() override;

  Ui::TvGlucoseChart& Form() const { return *FUi; }
  // The reading index of each point of the page shown, oldest first.
  const std::vector<int>& PagePoints() const { return FPagePoints; }
  QScatterSeries& Points() const { return *FPoints; }
  QValueAxis& ValueAxis() const { return *FAxisY; }
  // Milliseconds since the epoch, labelled with dates.
  QCategoryAxis& TimeAxis() const { return *FAxisX; }
  const TChartCallout& Callout() const { return *FCallout; }
  // The colour of a reading's point.
  QColor SeriesGetPointerStyle(int AIndex) const;
  // Points at the reading nearest to APos (viewport pixels), as the mouse does.
  void ChartMouseMove(QPoint APos);
  // The chart drawn for the report: a new drawing in vector form of the view model's ExportRect
  // size.
  std::unique_ptr<QPicture> ChartBmp();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void ChartCreate();
  void AxesFontAssign();
  void ChartAndNavigatorDataAssign();
  void TargetGlucoseDrawToChart();
  void DateNavigatorPeriodAssign();
  void PageSeriesAssign();
  void PointColorsAssign();
  void BandAssign();
  void AxisRangesAssign();
  static qreal Plotted(float AValue, float ATop);
  void TimeAxisLabelsAssign();
  void XAxisMaxValueAssign();
  void SetCallout(int AIndex);
  void CalloutPlace();
  void GlucosePreferenceAssign();
  QPointF PointOf(int AIndex) const;
  QColor PointColour(int AIndex, const TvmGlucose::TJudgedRange& ARange) const;

  std::unique_ptr<Ui::TvGlucoseChart> FUi;
  QChart* FChart = nullptr;
  QCategoryAxis* FAxisX = nullptr;
  QValueAxis* FAxisY = nullptr;
  QLineSeries* FLine = nullptr;
  QScatterSeries* FPoints = nullptr;
  QLineSeries* FBandLow = nullptr;
  QLineSeries* FBandHigh = nullptr;
  QAreaSeries* FBand = nullptr;
  TChartCallout* FCallout = nullptr;
  std::vector<int> FPagePoints;
  // The page's oldest and newest time in milliseconds, and the top of the value range: what the
  // axes show, without their offsets.
  qreal FTimeFrom = 0;
  qreal FTimeTo = 1;
  qreal FValueTop = 600;
  bool FRangesAssigning = false;
  int FCalloutIdx = -1;
  bool FCalloutRight = false;
};
