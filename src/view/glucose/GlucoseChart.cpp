#include "view/glucose/GlucoseChart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <limits>
#include <span>

#include "foundation/Format.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "ui_GlucoseChart.h"
#include "view/glucose/ChartCallout.h"
#include "view/glucose/DateNavigator.h"

namespace {

// The colours of the points, from the settings' blue-green-red values.
const QColor ColorInRange(0x70, 0x70, 0x70);          // $707070
const QColor ColorControlSolution(0xB9, 0xB5, 0x82);  // $82B5B9
const QColor ColorHypo(0x1A, 0x6C, 0xD2);             // $D26C1A, blue
const QColor ColorHyper(0xFA, 0x55, 0x35);            // $3555FA, red

constexpr qreal BoxLeft = 45;
constexpr qreal BoxTop = 10;
// Where the mouse would hide the box at its left place.
const QRectF BoxCorner(0, 0, 275, 45);

qreal Msecs(TDateTime ATime) {
  return static_cast<qreal>(ATime.ToQDateTime().toMSecsSinceEpoch());
}

// Room between two date labels of the time axis.
constexpr qreal LabelGap = 24;

// Room in pixels between the plot's edges and the readings, so that a dot at the first or last
// time of a page or at the top of the range is drawn whole.
constexpr qreal TimeOffset = 5;
constexpr qreal ValueOffsetTop = 10;
constexpr qreal ValueOffsetBottom = 2;

// The value axis is labelled at multiples of a step a person reads at a glance, at most this many
// steps up to the top of the range.
constexpr int ValueSteps = 5;

double ValueStep(double ATop, int AUnit) {
  static const double mgdL[] = {10, 20, 25, 50, 100, 150, 200, 500, 1000};
  static const double mmolL[] = {1, 2, 5, 10, 20, 50};
  const auto& steps = AUnit == guMmolL ? std::span<const double>(mmolL) : std::span<const double>(mgdL);
  for (const double step : steps)
    if (ATop / step <= ValueSteps) return step;
  return steps.back();
}

// A range set only when it moves by half a pixel or more (ATolerance): a new range lays the
// chart out again.
void RangeAssign(QValueAxis& AAxis, qreal AMin, qreal AMax, qreal ATolerance) {
  if (std::abs(AAxis.min() - AMin) < ATolerance && std::abs(AAxis.max() - AMax) < ATolerance)
    return;
  AAxis.setRange(AMin, AMax);
}

// The plot's size follows the axes' labels, which follow the ranges: a few rounds settle both.
constexpr int RangeRounds = 4;

}  // namespace

TvGlucoseChart::TvGlucoseChart(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvGlucoseChart>()) {
  FUi->setupUi(this);
  ChartCreate();
  Translator().OnTranslate = [this] {
    if (Getvm().GetCount() > 0) DateNavigatorPeriodAssign();
  };
  Init();

  TvmGlucoseChart& vm = Getvm();
  TfrDateNavigator& navigator = *FUi->frDateNavigator;
  navigator.OnAnnotationIdxReq = [this] { return Getvm().AnnotationIdx(); };
  navigator.OnPagePeriodDlgOpenAfter = [this](int AIdx) {
    SetCallout(AIdx);
    Getvm().SetAnnotationIdx(AIdx);
    XAxisMaxValueAssign();
  };
  // The first set hands the stored length back: only a new one is written.
  navigator.OnPagePeriodChange = [this](int APeriod) {
    if (APeriod != Getvm().GetPagePeriod()) Getvm().SetPagePeriod(APeriod);
  };
  navigator.OnChange = [this] {
    DateNavigatorPeriodAssign();
    Getvm().SetAnnotationIdx(FUi->frDateNavigator->LastPageItem().Index);
    XAxisMaxValueAssign();
  };
  vm.OnValueAssigned = [this] {
    const bool readings = Getvm().GetCount() > 0;
    TargetGlucoseDrawToChart();
    ChartAndNavigatorDataAssign();
    FUi->PanelDataNotAssigned->setVisible(!readings);
    FUi->Chart->setVisible(readings);
  };
  vm.OnUserUpdated = [this] {
    TargetGlucoseDrawToChart();
    PointColorsAssign();
  };
  vm.OnPereferencesTargetGlucoseChagned = vm.OnUserUpdated;
  vm.OnFindIdx = [this](int AIdx) {
    FUi->frDateNavigator->LoadPageFromIndex(AIdx);
    SetCallout(AIdx);
    Getvm().SetAnnotationIdx(AIdx);
  };
  vm.OnChartBmp = [this] { return ChartBmp(); };
  vm.OnPreferencesChanged = [this] { GlucosePreferenceAssign(); };

  connect(FUi->ButtonXAxisAutoRange, &QToolButton::clicked, this, [this](bool ADown) {
    Getvm().SetAutoRangeX(ADown);
    XAxisMaxValueAssign();
  });
  connect(FUi->ButtonTabView, &QToolButton::clicked, this, [this](bool ADown) {
    Getvm().SetChartLayout(ADown ? TChartLayout::clTab : TChartLayout::clSingle);
  });
  for (QWidget* target : {static_cast<QWidget*>(FUi->PanelTargetGlucose),
                          static_cast<QWidget*>(FUi->LabelTargetGlucose),
                          static_cast<QWidget*>(FUi->LabelGlucoseUnit)})
    target->installEventFilter(this);
  FUi->Chart->viewport()->installEventFilter(this);
  connect(FChart, &QChart::plotAreaChanged, this, [this] {
    AxisRangesAssign();
    TimeAxisLabelsAssign();
    BandAssign();
    CalloutPlace();
  });

  GlucosePreferenceAssign();
  TargetGlucoseDrawToChart();
}

TvGlucoseChart::~TvGlucoseChart() {
  TvmGlucoseChart& vm = Getvm();
  vm.OnValueAssigned = nullptr;
  vm.OnUserUpdated = nullptr;
  vm.OnPereferencesTargetGlucoseChagned = nullptr;
  vm.OnFindIdx = nullptr;
  vm.OnChartBmp = nullptr;
  vm.OnPreferencesChanged = nullptr;
}

void TvGlucoseChart::ChartCreate() {
  FChart = new QChart();
  FChart->legend()->hide();
  FChart->setBackgroundBrush(Qt::white);
  FChart->setBackgroundRoundness(0);
  FChart->setMargins(QMargins(2, 10, 10, 2));
  QLinearGradient wall(0, 0, 0, 1);
  wall.setCoordinateMode(QGradient::ObjectBoundingMode);
  wall.setColorAt(0, QColor(0xE8, 0xE8, 0xE8));
  wall.setColorAt(1, Qt::white);
  FChart->setPlotAreaBackgroundBrush(wall);
  FChart->setPlotAreaBackgroundVisible(true);

  FAxisX = new QCategoryAxis(FChart);
  FAxisX->setGridLineVisible(false);
  FAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  FAxisY = new QValueAxis(FChart);
  FAxisY->setGridLineVisible(false);
  FAxisY->setLabelFormat(QStringLiteral("%.0f"));
  FAxisY->setTickType(QValueAxis::TicksDynamic);
  FAxisY->setTickAnchor(0);
  FChart->addAxis(FAxisX, Qt::AlignBottom);
  FChart->addAxis(FAxisY, Qt::AlignLeft);
  AxesFontAssign();

  // The band first, so that line and points are drawn over it.
  FBandLow = new QLineSeries(FChart);
  FBandHigh = new QLineSeries(FChart);
  FBand = new QAreaSeries(FBandHigh, FBandLow);
  FBand->setBrush(QColor(0xD9, 0xEE, 0xDD, 160));
  FBand->setPen(QPen(QColor(0x9C, 0xC9, 0xA5), 1));
  FLine = new QLineSeries(FChart);
  QColor line = ColorInRange;
  line.setAlphaF(0.58F);
  FLine->setPen(QPen(line, 1.5));
  FPoints = new QScatterSeries(FChart);
  FPoints->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  FPoints->setMarkerSize(7);
  FPoints->setPen(Qt::NoPen);
  FPoints->setColor(ColorInRange);
  for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{FBand, FLine, FPoints}) {
    FChart->addSeries(series);
    series->attachAxis(FAxisX);
    series->attachAxis(FAxisY);
  }
  // The view hands its first chart back instead of freeing it.
  const std::unique_ptr<QChart> first(FUi->Chart->chart());
  FUi->Chart->setChart(FChart);
  FUi->Chart->setRenderHint(QPainter::Antialiasing);
  FCallout = new TChartCallout(FChart);
  FCallout->hide();
}

void TvGlucoseChart::ChartAndNavigatorDataAssign() {
  TvmGlucoseChart& vm = Getvm();
  const int count = vm.GetCount();
  FUi->LabelPeriod->setEnabled(count > 0);
  TfrDateNavigator& navigator = *FUi->frDateNavigator;
  navigator.BeginUpdate(vm.GetPagePeriod(), vm.GetDateNavigatorCapacity());
  // The values as GetValueToChartX gives them, the unit looked up once for the whole set.
  const int unit = vm.GlucoseUnit();
  const float top = vm.GetGlucoseMax();
  for (int i = 0; i < count; ++i)
    navigator.Add(i, vm.GetDateTime(i),
                  static_cast<double>(Plotted(TvmGlucoseChart::ToChartX(vm.GetValue(i), unit), top)));
  if (count == 0) {
    FPagePoints.clear();
    FLine->clear();
    FPoints->clear();
    FCallout->hide();
    FCalloutIdx = -1;
  }
  navigator.EndUpdate();
}

void TvGlucoseChart::TargetGlucoseDrawToChart() {
  TvmGlucoseChart& vm = Getvm();
  FValueTop = static_cast<double>(vm.GetGlucoseMax());
  AxisRangesAssign();
  BandAssign();
  FUi->LabelTargetGlucose->setText(
      Format(QStringLiteral("%s ~ %s"), {vm.GetHypoStr(), vm.GetHyperStr()}));
  FUi->LabelGlucoseUnit->setText(vm.GlucoseUnitStr());
}

void TvGlucoseChart::BandAssign() {
  TvmGlucoseChart& vm = Getvm();
  const qreal left = FAxisX->min();
  const qreal right = FAxisX->max();
  FBandLow->replace(QList<QPointF>{{left, static_cast<qreal>(vm.GetHypo())},
                                   {right, static_cast<qreal>(vm.GetHypo())}});
  FBandHigh->replace(QList<QPointF>{{left, static_cast<qreal>(vm.GetHyper())},
                                    {right, static_cast<qreal>(vm.GetHyper())}});
}

void TvGlucoseChart::DateNavigatorPeriodAssign() {
  TvmGlucoseChart& vm = Getvm();
  const TfrDateNavigator& navigator = *FUi->frDateNavigator;
  const TDateTime oldest = navigator.LastPageItem().Date;
  const TDateTime newest = navigator.FirstPageItem().Date;
  // A page whose readings share one instant still gets a time axis of some width: its day.
  const bool instant = oldest == newest;
  FTimeFrom = Msecs(instant ? oldest.DateOf() : oldest);
  FTimeTo = Msecs(instant ? newest.EndOfDay() : newest);
  AxisRangesAssign();
  TimeAxisLabelsAssign();
  vm.SetPeriod(TPeriod::Create(oldest, newest));
  FUi->LabelPeriod->setText(
      Format(QStringLiteral("%s ~ %s"), {vm.GetPeriodMinStr(), vm.GetPeriodMaxStr()}));
  PageSeriesAssign();
  BandAssign();
}

// The page's time and the value range with the offsets in pixels of the plot as it is now laid
// out; a new size of the plot calls here again.
void TvGlucoseChart::AxisRangesAssign() {
  // A range set here lays the chart out at once, which calls here again.
  if (FRangesAssigning) return;
  const QScopedValueRollback<bool> assigning(FRangesAssigning, true);
  FAxisY->setTickInterval(ValueStep(FValueTop, Getvm().GlucoseUnit()));
  for (int round = 0; round < RangeRounds; ++round) {
    const QRectF plot = FChart->plotArea();
    const qreal width = plot.width() - 2 * TimeOffset;
    const qreal height = plot.height() - ValueOffsetTop - ValueOffsetBottom;
    // A chart not laid out yet, or a stale plot met while its view is being resized, has no room
    // for offsets: ranges stretched to fit it would hold dozens of value labels, each measured
    // and cut on every layout. Its real size calls here again.
    if (width <= 0 || height <= 0) {
      if (round == 0) {
        FAxisX->setRange(FTimeFrom, FTimeTo);
        FAxisY->setRange(0, FValueTop);
      }
      break;
    }
    const qreal msecs = (FTimeTo - FTimeFrom) / width;
    RangeAssign(*FAxisX, FTimeFrom - TimeOffset * msecs, FTimeTo + TimeOffset * msecs,
                msecs / 2);
    const qreal value = FValueTop / height;
    RangeAssign(*FAxisY, -ValueOffsetBottom * value, FValueTop + ValueOffsetTop * value,
                value / 2);
    if (FChart->plotArea() == plot) break;
  }
}

// A value above the displayable range ("Hi") is drawn at its top.
qreal TvGlucoseChart::Plotted(float AValue, float ATop) {
  return static_cast<qreal>(std::min(AValue, ATop));
}

// A date label stands on its midnight, the labels a whole number of days apart and as close as
// their widths allow: labels spread evenly over the page would stand under readings of another
// day and leave dates out.
void TvGlucoseChart::TimeAxisLabelsAssign() {
  const auto timeOf = [](qreal AMsecs) {
    return TDateTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(std::llround(AMsecs)));
  };
  const TDateTime oldest = timeOf(FAxisX->min());
  const TDateTime newest = timeOf(FAxisX->max());
  TDateTime first = oldest.DateOf();
  if (first < oldest) first = first.AddDays(1);
  const int days = static_cast<int>(std::floor(newest.Value() - first.Value())) + 1;
  const qreal width =
      QFontMetricsF(FAxisX->labelsFont()).horizontalAdvance(i18n().DateStr(newest)) + LabelGap;
  const int room = std::max(1, static_cast<int>(FChart->plotArea().width() / width));
  const int step = std::max(1, (days + room - 1) / room);

  QStringList labels;
  QList<qreal> ends;
  for (TDateTime day = first; day <= newest; day = day.AddDays(step)) {
    labels.append(i18n().DateStr(day));
    ends.append(Msecs(day));
  }
  // Unchanged labels are left alone: new ones would lay the chart out, and call here, again.
  const QStringList shown = FAxisX->categoriesLabels();
  bool same = shown == labels;
  for (qsizetype i = 0; same && i < ends.size(); ++i) same = FAxisX->endValue(shown[i]) == ends[i];
  if (same && FAxisX->startValue() == FAxisX->min()) return;
  for (const QString& label : shown) FAxisX->remove(label);
  FAxisX->setStartValue(FAxisX->min());
  for (qsizetype i = 0; i < labels.size(); ++i) FAxisX->append(labels[i], ends[i]);
}

// The series hold the current page only, so a set of any size draws as fast as one page.
void TvGlucoseChart::PageSeriesAssign() {
  const TPageList::TPage page = FUi->frDateNavigator->List().CurrentItem();
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(page.size()));
  FPagePoints.clear();
  for (const TPageItem& item : page.OldestFirst()) {
    points.append(QPointF(Msecs(item.Date), item.Value));
    FPagePoints.push_back(item.Index);
  }
  // The colours first: markers are made anew whenever their number changes, and made then with
  // the colours already set rather than once more for them.
  PointColorsAssign();
  FLine->replace(points);
  FPoints->replace(points);
  if (std::find(FPagePoints.begin(), FPagePoints.end(), FCalloutIdx) == FPagePoints.end()) {
    FCallout->hide();
    FCalloutIdx = -1;
  }
  CalloutPlace();
}

QColor TvGlucoseChart::SeriesGetPointerStyle(int AIndex) const {
  return PointColour(AIndex, Getvm().JudgedRange());
}

// Classed by the range the logbook and the analysis class by, in whole mg/dL.
QColor TvGlucoseChart::PointColour(int AIndex, const TvmGlucose::TJudgedRange& ARange) const {
  const TvmGlucoseChart& vm = Getvm();
  if (vm.GetEvent(AIndex) == geControlSolution) return ColorControlSolution;
  const int value = vm.GetValue(AIndex);
  if (value < ARange.Hypo) return ColorHypo;
  if (value <= ARange.Hyper) return ColorInRange;
  return ColorHyper;
}

void TvGlucoseChart::PointColorsAssign() {
  QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
  const int count = Getvm().GetCount();
  const TvmGlucose::TJudgedRange range = Getvm().JudgedRange();
  for (std::size_t i = 0; i < FPagePoints.size(); ++i) {
    if (FPagePoints[i] >= count) continue;
    colours[static_cast<int>(i)][QXYSeries::PointConfiguration::Color] =
        PointColour(FPagePoints[i], range);
  }
  FPoints->setPointsConfiguration(colours);
}

void TvGlucoseChart::XAxisMaxValueAssign() {
  TvmGlucoseChart& vm = Getvm();
  const double pageMax = FUi->frDateNavigator->List().Count() > 0 ? FUi->frDateNavigator->MaxValue() : 0;
  FValueTop = vm.GetAutoRangeX() && pageMax > 0 ? pageMax : static_cast<double>(vm.GetGlucoseMax());
  AxisRangesAssign();
}

QPointF TvGlucoseChart::PointOf(int AIndex) const {
  const TvmGlucoseChart& vm = Getvm();
  return QPointF(Msecs(vm.GetDateTime(AIndex)),
                 Plotted(vm.GetValueToChartX(AIndex), vm.GetGlucoseMax()));
}

void TvGlucoseChart::SetCallout(int AIndex) {
  const TvmGlucoseChart& vm = Getvm();
  if (AIndex < 0 || AIndex >= vm.GetCount()) return;
  FCallout->SetText(
      Format(QStringLiteral("%s %s\n%s %s"), {vm.GetDateStr(AIndex), vm.GetTimeStr(AIndex),
                                              vm.GetValueStr(AIndex), vm.GetEventStr(AIndex)}));
  FCalloutIdx = AIndex;
  FCallout->show();
  CalloutPlace();
}

void TvGlucoseChart::CalloutPlace() {
  if (FCalloutIdx < 0 || FCalloutIdx >= Getvm().GetCount()) return;
  const qreal left =
      FCalloutRight ? FChart->size().width() - TChartCallout::BoxWidth - 10 : BoxLeft;
  FCallout->SetPlace(QPointF(left, BoxTop), FChart->mapToPosition(PointOf(FCalloutIdx), FPoints));
}

void TvGlucoseChart::ChartMouseMove(QPoint APos) {
  const QPointF mouse = FChart->mapFromScene(FUi->Chart->mapToScene(APos));
  int nearest = -1;
  qint64 best = std::numeric_limits<qint64>::max();
  for (int i = 0; i < FPoints->count(); ++i) {
    const QPointF at = FChart->mapToPosition(FPoints->at(i), FPoints);
    const qint64 distance = std::llround(std::hypot(at.x() - mouse.x(), at.y() - mouse.y()));
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  if (nearest < 0) return;
  FCalloutRight = BoxCorner.contains(mouse);
  const int index = FPagePoints[static_cast<std::size_t>(nearest)];
  SetCallout(index);
  Getvm().SetAnnotationIdx(index);
}

std::unique_ptr<QPicture> TvGlucoseChart::ChartBmp() {
  const QSize size = Getvm().ExportRect.size().expandedTo(QSize(1, 1));
  auto drawing = std::make_unique<QPicture>();
  const bool callout = FCallout->isVisible();
  FCallout->hide();
  // Laid out at the drawing's own size, so that axis texts keep their size: the page's chart
  // squeezed into a report box would make them unreadable.
  const QSizeF shown = FChart->size();
  FChart->resize(size);
  FChart->layout()->activate();
  {
    QPainter painter(drawing.get());
    painter.setRenderHint(QPainter::Antialiasing);
    FChart->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(FChart->pos(), size),
                            Qt::IgnoreAspectRatio);
  }
  drawing->setBoundingRect(QRect(QPoint(0, 0), size));
  FChart->resize(shown);
  FChart->layout()->activate();
  FCallout->setVisible(callout);
  return drawing;
}

void TvGlucoseChart::GlucosePreferenceAssign() {
  const TvmGlucoseChart& vm = Getvm();
  FUi->ButtonXAxisAutoRange->setChecked(vm.GetAutoRangeX());
  FUi->ButtonTabView->setChecked(vm.GetChartLayout() == TChartLayout::clTab);
}

void TvGlucoseChart::changeEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::FontChange) AxesFontAssign();
  Tv::changeEvent(AEvent);
}

// The chart's theme brings a font of its own; the axes write in the page's, which follows the
// language.
void TvGlucoseChart::AxesFontAssign() {
  FAxisX->setLabelsFont(font());
  FAxisY->setLabelsFont(font());
}

bool TvGlucoseChart::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FUi->Chart->viewport()) {
    if (AEvent->type() == QEvent::MouseMove)
      ChartMouseMove(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
    else if (AEvent->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
      Getvm().FindInLogbook();
    return QWidget::eventFilter(AWatched, AEvent);
  }
  if (AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    Getvm().OpenTargetGlucoseDlg();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
