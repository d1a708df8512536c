#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmGlucoseReportDlgChart.h"

namespace Ui {
class TvGlucoseReportDlgChart;
}

// The report's four pies, filled from the pie view model's copy of the analysis each time a
// report begins and drawn at the size the report asks. Created once at start-up and never shown.
class TvGlucoseReportDlgChart : public Tv<TvmGlucoseReportDlgChart> {
  Q_OBJECT

 public:
  explicit TvGlucoseReportDlgChart(QWidget* AParent = nullptr);
  ~TvGlucoseReportDlgChart() override;

  // Fills the four pies.
  void Load();

 private:
  QImage PieImage(TReportPie APie, QSize ASize) const;
  // A new drawing of the size the report asked for.
  std::unique_ptr<QPicture> ExportBmp(TReportPie APie) const;

  std::unique_ptr<Ui::TvGlucoseReportDlgChart> FUi;
  std::array<std::array<int, 3>, 4> FSlices{};
};
