#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "view/report/Report.h"
#include "view/report/ReportOutput.h"

namespace {

TEST(ReportSmoke, WritesPdf) {
  TReport report(GlucoseReportTemplate());
  report.OnGetValue = [](const QString& AName) { return AName; };
  report.Prepare();
  QTemporaryDir dir;
  ReportPdfSave(report, {"Velto Kivra Report", "Pellam SPA", true}, "/tmp/rep-smoke.pdf");
  ReportPdfSave(report, {"Velto Kivra Report", "Pellam SPA", false}, "/tmp/rep-smoke2.pdf");
  ReportJpegSave(report, 90, "/tmp/rep-smoke.jpg");
}

}  // namespace
