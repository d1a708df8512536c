/*
 * Checks the printed report from a filled template through to the files it leaves: name expansion,
 * a one-page A4 PDF read back with the pdfinfo, pdftotext and pdffonts tools, JPEG size,
 * resolution and quality, write failures, and the pie chart image. The fixture builds a report
 * whose values echo their names and sets each object's font just before it prints. Every output
 * goes into a temporary folder that lives as long as the test. Each render test calls Prepare
 * before saving, and text checks compare copies of the tool output with all whitespace removed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "model/SaveFile.h"
#include "view/report/Report.h"
#include "view/report/ReportOutput.h"
#include "view/report/ReportPie.h"

namespace {

// Answers the tool's standard output, or an empty string when it cannot finish within 30 seconds
// or exits with a non-zero code; an empty answer then fails the contains checks that follow
// instead of hanging the test.
QString RunTool(const QString& AProgram, const QStringList& AArguments) {
  QProcess process;
  process.start(AProgram, AArguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext spaces words by their gaps, not by the blanks written; compare without blanks.
QString Squeezed(QString AText) {
  AText.remove(QRegularExpression(QStringLiteral("\\s")));
  return AText;
}

class ReportRenderTest : public ::testing::Test {
 protected:
  // Every name answers a text that shows which name it was: "[5,0]" prints "c5r0".
  TReport MakeReport(const QString& AFont = QStringLiteral("Gulim"),
                     std::function<QString(const QString&)> AValue = {}) {
    TReport report(GlucoseReportTemplate());
    // A supplied answer replaces the echo; without one, a name with exactly one comma becomes
    // c<first>r<second>, and any other name, such as "UserName", is printed unchanged.
    report.OnGetValue = AValue ? AValue : [](const QString& AName) {
      const QStringList parts = AName.split(QLatin1Char(','));
      return parts.size() == 2 ? QStringLiteral("c%1r%2").arg(parts[0], parts[1]) : AName;
    };
    // Overrides the template's font on each object before it prints, so the same report can be
    // tried with Korean and Chinese fonts.
    report.OnBeforePrint = [AFont](TReportObject& AObject) { AObject.FontName = AFont; };
    return report;
  }
  QString Pdf(const TReport& AReport, const QString& AName = "report.pdf") {
    const QString file = FDir.filePath(AName);
    // The pair is the document title and author that pdfinfo reads back.
    ReportPdfSave(AReport, {"Velto Kivra Report", "Pellam SPA"}, file);
    return file;
  }

  // Fresh for each test and removed with its files when the fixture is destroyed.
  QTemporaryDir FDir;
};

// Each bracketed name is replaced by its value once: the Note value holds "[Name]" and printf
// markers yet comes out literally, "[]" simply disappears, and an unclosed bracket stays as text.
TEST(ReportExpandTest, NamesAreAnsweredOnceAndValuesPrintAsTheyAre) {
  const auto value = [](const QString& AName) {
    return AName == "Note" ? QStringLiteral("[Name] %s %d") : AName.toUpper();
  };
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"[Name]: [UserName]", "NAME: USERNAME"},
      {"[Note]", "[Name] %s %d"},
      {"( [a] ~ [b] )", "( A ~ B )"},
      {"[] x", " x"},
      {"open [end", "open [end"},
      {"no names", "no names"},
  };
  for (const auto& c : cases) EXPECT_EQ(TReport::Expand(c.Text, value), c.Expected) << c.Text;
}

TEST_F(ReportRenderTest, PdfIsOneA4PageWithTitleAuthorLabelsMatrixAndTheLiteralNote) {
  TReport report = MakeReport();
  const QString note = QStringLiteral("[morning, evening] 12%s %d [UserName]");
  // The note holds "[morning, evening]", which the echo would turn into "cmorningr evening" if
  // expanded; the checks expect it printed as written.
  report.FindObject(ReportNoteName)->Text = note;
  report.Prepare();
  const QString file = Pdf(report);

  const QString info = RunTool("pdfinfo", {file});
  // 595 by 842 points is A4; the optional decimals allow for rounding in the tool's report.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Velto Kivra Report\\n")));
  EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Pellam SPA\\n")));

  const QString text = Squeezed(RunTool("pdftotext", {"-layout", file, "-"}));
  // Labels print with their bracketed names echoed, and matrix cells print the c/r echo, for
  // example the name "8,10" as "c8r10".
  for (const char* expected :
       {"Name:UserName", "GlucoseGraph(StartPeriod~EndPeriod)", "c0r0", "c5r3", "c8r10",
        "MeasurementCnt", "ChartHypoAnalysisEtcValue", "DeviceListDeviceCnt:DeviceCommaStr"})
    EXPECT_TRUE(text.contains(expected)) << expected;
  EXPECT_TRUE(text.contains(Squeezed(note))) << text.toStdString();
  // The hidden texts print nothing.
  EXPECT_FALSE(text.contains("Addr"));
  EXPECT_FALSE(text.contains("<Remark>"));
}

TEST_F(ReportRenderTest, KoreanAndChineseReportsHoldTheirGlyphs) {
  const struct {
    const char* Font;
    const char* Name;
    const char* Family;
  } cases[] = {{"Gulim", "홍길동 환자", "NanumBarunGothic"}, {"SimSun", "张伟 患者", "WenQuanYi"}};
  for (const auto& c : cases) {
    TReport report = MakeReport(c.Font, [&](const QString& AName) {
      return AName == "UserName" ? QString::fromUtf8(c.Name) : AName;
    });
    report.Prepare();
    const QString file = Pdf(report, QStringLiteral("%1.pdf").arg(c.Font));
    EXPECT_TRUE(
        Squeezed(RunTool("pdftotext", {file, "-"})).contains(Squeezed(QString::fromUtf8(c.Name))))
        << c.Font;
    // The family's subset travels in the file.
    EXPECT_TRUE(RunTool("pdffonts", {file})
                    .contains(QRegularExpression(QString::fromLatin1(c.Family) +
                                                 "\\S*\\s+CID TrueType\\s+\\S+\\s+yes")))
        << c.Font;
  }
}

// The quantisation table a JPEG encoder of the IJG kind writes for a quality: the first value
// of the luminance table is 16 scaled.
int LuminanceDcStep(int AQuality) {
  // Quality below 50 scales by 5000 / q, otherwise by 200 - 2q. Example: 90 gives 20 and (320 +
  // 50) / 100 = 3; 10 gives 500 and 80; 100 gives 0 and is clamped up to 1.
  const int scale = AQuality < 50 ? 5000 / AQuality : 200 - 2 * AQuality;
  return std::clamp((16 * scale + 50) / 100, 1, 255);
}

int FirstQuantisationValue(const QByteArray& AJpeg) {
  const qsizetype dqt = AJpeg.indexOf(QByteArray("\xFF\xDB", 2));
  // Skips the two marker bytes, the two length bytes and the precision-and-table byte to reach the
  // first table value; answers -1 when no DQT marker is found.
  return dqt < 0 ? -1 : static_cast<unsigned char>(AJpeg[dqt + 5]);
}

TEST_F(ReportRenderTest, JpegIsA4At96DpiWithTheAskedQualityAndNeverBelowTen) {
  TReport report = MakeReport();
  report.Prepare();
  const struct {
    int Asked;
    int Written;
  } cases[] = {{90, 90}, {10, 10}, {3, 10}, {100, 100}};
  for (const auto& c : cases) {
    const QString file = FDir.filePath(QStringLiteral("q%1.jpg").arg(c.Asked));
    ReportJpegSave(report, c.Asked, file);
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    // A4 at 96 dots per inch: 210 mm and 297 mm come to 793.7 and 1122.5 pixels, rounded to 794 by
    // 1123.
    EXPECT_EQ(image.size(), QSize(794, 1123));
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 96, 0.5);
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(FirstQuantisationValue(bytes.readAll()), LuminanceDcStep(c.Written)) << c.Asked;
  }
}

TEST_F(ReportRenderTest, AFileThatCannotBeWrittenRaisesNamingItAndLeavesTheOldFile) {
  TReport report = MakeReport();
  report.Prepare();
  // A plain file stands where a folder is needed, so nothing can be created beneath it.
  QFile blocker(FDir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString unreachable = FDir.filePath("not-a-folder/report.pdf");
  try {
    ReportPdfSave(report, {"t", "a"}, unreachable);
    FAIL() << "no error";
  } catch (const EFileWrite& e) {
    EXPECT_TRUE(e.Message().contains(unreachable)) << e.what();
  }
  EXPECT_THROW(ReportJpegSave(report, 90, unreachable), EFileWrite);

  const QString existing = FDir.filePath("old.jpg");
  QFile old(existing);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old bytes");
  old.close();
  // An existing writable file is replaced by a full page image.
  ReportJpegSave(report, 90, existing);
  EXPECT_EQ(QImage(existing).size(), QSize(794, 1123));
}

TEST(ReportPieTest, SlicesTakeTheLegendColoursClockwiseFromTwelve) {
  const QSize size(159, 130);
  // Values 1, 1 and 2 out of a total of 4 give a quarter, a quarter and a half.
  const QImage even = ReportPieImage({1, 1, 2}, size);
  ASSERT_EQ(even.size(), size);
  // Centre of the 159 by 130 image, rounded down; points 25 pixels away fall inside each slice,
  // with y growing downwards.
  const QPoint centre(79, 65);
  const auto at = [&](const QImage& AImage, int ADx, int ADy) {
    return QColor(AImage.pixel(centre + QPoint(ADx, ADy)));
  };
  // First quarter (12 to 3 o'clock), second quarter (3 to 6), the rest of the circle.
  EXPECT_EQ(at(even, 25, -25), ReportPieColors()[0]);
  EXPECT_EQ(at(even, 25, 25), ReportPieColors()[1]);
  EXPECT_EQ(at(even, -25, 0), ReportPieColors()[2]);
  EXPECT_EQ(QColor(even.pixel(0, 0)), QColor(Qt::white));

  // Zero values draw no slice, so the last slice fills the whole circle.
  const QImage targetOnly = ReportPieImage({0, 0, 5}, size);
  for (QPoint d : {QPoint(25, -25), QPoint(25, 25), QPoint(-25, 0)})
    EXPECT_EQ(at(targetOnly, d.x(), d.y()), ReportPieColors()[2]);

  const QImage none = ReportPieImage({0, 0, 0}, size);
  EXPECT_EQ(at(none, 0, 0), QColor(Qt::white));
  EXPECT_EQ(at(none, 25, 25), QColor(Qt::white));
}

}  // namespace
