/*
 * Fills the report's four pies from the pie view model and draws them, as images for the on-screen
 * charts and as drawings for the report. The constructor hands the view model callbacks that
 * reload the slices, return a drawing for each pie and look up labels, then loads once. Load
 * copies each pie's slice counts into FSlices, indexed by the pie's enum value, so every drawing
 * made later uses the counts of the latest Load. The destructor clears every callback it set.
 */
#include "view/report/GlucoseReportDlgChart.h"

#include <QImage>
#include <QPixmap>

#include "ui_GlucoseReportDlgChart.h"
#include "view/report/ReportPie.h"

TvGlucoseReportDlgChart::TvGlucoseReportDlgChart(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvGlucoseReportDlgChart>()) {
  FUi->setupUi(this);
  // Only Panel1's window colour changes to white; its other palette roles stay as they were.
  QPalette white = FUi->Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  FUi->Panel1->setPalette(white);
  Init();
  TvmGlucoseReportDlgChart& vm = Getvm();
  // Each OnExportBeing call reads the slices again, so drawings asked for after it use the current
  // counts.
  vm.OnExportBeing = [this] { Load(); };
  vm.OnMealBmp = [this] { return ExportBmp(TReportPie::rpMeal); };
  vm.OnTotalBmp = [this] { return ExportBmp(TReportPie::rpTotal); };
  // Handed out crossed, as the report places them: "hypo" is the pie above target.
  vm.OnHypoBmp = [this] { return ExportBmp(TReportPie::rpHyper); };
  vm.OnHyperBmp = [this] { return ExportBmp(TReportPie::rpHypo); };
  vm.OnLabel = [](const QString& AName) {
    return TvmGlucoseReportDlgChart::LabelOf(TvmGlucoseReportDlgChart::LabelLines(), AName);
  };
  Load();
}

TvGlucoseReportDlgChart::~TvGlucoseReportDlgChart() {
  // The callbacks capture this, so they are cleared before the view goes and the view model cannot
  // call into a destroyed object.
  TvmGlucoseReportDlgChart& vm = Getvm();
  vm.OnExportBeing = nullptr;
  vm.OnMealBmp = nullptr;
  vm.OnTotalBmp = nullptr;
  vm.OnHypoBmp = nullptr;
  vm.OnHyperBmp = nullptr;
  vm.OnLabel = nullptr;
}

void TvGlucoseReportDlgChart::Load() {
  const TReportPie pies[] = {TReportPie::rpMeal, TReportPie::rpTotal, TReportPie::rpHypo,
                             TReportPie::rpHyper};
  // Kept in the same order as pies, so charts[i] shows pies[i].
  QLabel* const charts[] = {FUi->ChartMeal, FUi->ChartTotal, FUi->ChartHypo, FUi->ChartHyper};
  for (std::size_t i = 0; i < std::size(pies); ++i) {
    FSlices[static_cast<std::size_t>(pies[i])] = Getvm().Slices(pies[i]).Counts;
    // The preview image takes the label's minimum size, not its current size.
    charts[i]->setPixmap(QPixmap::fromImage(PieImage(pies[i], charts[i]->minimumSize())));
  }
}

QImage TvGlucoseReportDlgChart::PieImage(TReportPie APie, QSize ASize) const {
  return ReportPieImage(FSlices[static_cast<std::size_t>(APie)], ASize);
}

std::unique_ptr<QPicture> TvGlucoseReportDlgChart::ExportBmp(TReportPie APie) const {
  // The drawing's size comes from the view model's ExportRect, read at each call.
  return std::make_unique<QPicture>(
      ReportPieDrawing(FSlices[static_cast<std::size_t>(APie)], Getvm().ExportRect.size()));
}
