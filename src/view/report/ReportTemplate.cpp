/*
 * Builds the fixed object list of the glucose report page: texts, pictures, lines and shapes at
 * positions in report units, listed in drawing order so that later objects are drawn over earlier
 * ones. Small helpers set the fields of one object each, and AddMatrix and AddPies fill in the
 * repeated parts in the middle of the page. Bracketed names in the texts are left for the report's
 * value callback to answer. The list is built once, on the first call to GlucoseReportTemplate,
 * and every later call returns the same vector.
 */
#include "view/report/ReportTemplate.h"

#include <array>

#include "view/report/ReportPie.h"

namespace {

const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor Red(255, 0, 0);
const QColor HeaderBlue(189, 210, 233);
const QColor LegendBlue(0, 129, 198);

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignVCenter;

// Makes a text object; every field not given here keeps the default of TReportObject.
TReportObject Text(QRectF ARect, QString AText, int AFontPx, bool ABold = false,
                   QColor AColor = Qt::black, Qt::Alignment AAlign = Qt::AlignLeft | Qt::AlignTop) {
  TReportObject object;
  object.Rect = ARect;
  object.Text = std::move(AText);
  object.FontPx = AFontPx;
  object.Bold = ABold;
  object.Color = AColor;
  object.Align = AAlign;
  return object;
}

TReportObject Picture(QString AName, QRectF ARect, bool AWhiteTransparent) {
  TReportObject object;
  object.Kind = TReportObjectKind::rkPicture;
  object.Name = std::move(AName);
  object.Rect = ARect;
  object.WhiteTransparent = AWhiteTransparent;
  return object;
}

// Hidden and Filled take the object by value and return the changed copy, so they can wrap a Text
// call inline.
TReportObject Hidden(TReportObject AObject) {
  AObject.Visible = false;
  return AObject;
}

TReportObject Filled(TReportObject AObject, QColor AFill) {
  AObject.Fill = AFill;
  return AObject;
}

// The analysis matrix: a header over the columns, then one row per meal slot and per weekday,
// each cell naming its column and row.
void AddMatrix(std::vector<TReportObject>& AObjects) {
  // Column 0 is the wide row label; columns 1 to 4 hold the statistics and columns 5 to 8 the
  // counts.
  struct TColumn {
    qreal Left, Width;
  };
  static constexpr std::array<TColumn, 9> Columns{{{86.02, 119.37},
                                                   {205.54, 64.47},
                                                   {270.01, 60.47},
                                                   {330.48, 60.47},
                                                   {390.95, 60.47},
                                                   {451.54, 60.47},
                                                   {512.01, 60.47},
                                                   {572.48, 60.47},
                                                   {632.95, 60.47}}};
  static constexpr std::array<qreal, 11> RowTops{476.54, 495.43, 514.33, 533.23, 554.91, 573.80,
                                                 592.70, 611.60, 630.50, 649.39, 668.29};
  constexpr qreal HeaderTop = 438.74;
  constexpr qreal RowHeight = 18.90;
  // Each cell is centred 12-pixel text in a grey frame; the label column keeps a 2-pixel gap while
  // the value columns get 7.
  auto cell = [](qreal ALeft, qreal ATop, qreal AWidth, qreal AHeight, const QString& AText,
                 bool AGap) {
    TReportObject object =
        Text(QRectF(ALeft, ATop, AWidth, AHeight), AText, 12, false, Qt::black, Centred);
    object.FrameColor = Grey;
    object.GapX = AGap ? 7 : 2;
    return object;
  };
  const std::array<QString, 5> heads{QString(), QStringLiteral("[Avg]"), QStringLiteral("[Min]"),
                                     QStringLiteral("[Max]"), QStringLiteral("[SD]")};
  // The label column and the four statistic heads span both header rows, twice the row height.
  for (std::size_t c = 0; c < heads.size(); ++c)
    AObjects.push_back(
        Filled(cell(Columns[c].Left, HeaderTop, Columns[c].Width, 2 * RowHeight, heads[c], c > 0),
               HeaderBlue));
  // The count header spans columns 5 to 8: 632.95 + 60.47 - 451.54 = 241.88.
  const qreal countWidth = Columns[8].Left + Columns[8].Width - Columns[5].Left;
  AObjects.push_back(Filled(cell(Columns[5].Left, HeaderTop, countWidth, RowHeight,
                                 QStringLiteral("[MeasurementCnt]"), true),
                            HeaderBlue));
  const std::array<QString, 4> counts{QStringLiteral("[Hypo]"), QStringLiteral("[Target]"),
                                      QStringLiteral("[Hyper]"), QStringLiteral("[Sum]")};
  // The four count heads sit in the second header row, under that spanning cell.
  for (std::size_t c = 0; c < counts.size(); ++c)
    AObjects.push_back(Filled(cell(Columns[c + 5].Left, HeaderTop + RowHeight, Columns[c + 5].Width,
                                   RowHeight, counts[c], true),
                              HeaderBlue));
  // 11 rows by 9 columns, each cell named by column then row: column 3 of row 2 reads "[3,2]".
  for (std::size_t r = 0; r < RowTops.size(); ++r)
    for (std::size_t c = 0; c < Columns.size(); ++c) {
      TReportObject object = cell(Columns[c].Left, RowTops[r], Columns[c].Width, RowHeight,
                                  QStringLiteral("[%1,%2]").arg(c).arg(r), c > 0);
      // The first count column uses the colour of the pie's first slice and the third count column
      // is red.
      if (c == 5) object.Color = ReportPieColors()[0];
      if (c == 7) object.Color = Red;
      AObjects.push_back(object);
    }
}

// Per pie: its heading, its picture and three legend rows of a square and a text.
void AddPies(std::vector<TReportObject>& AObjects) {
  // Four pies across the page, with the legend squares inset about 14 pixels from each pie's left
  // edge.
  static constexpr std::array<qreal, 4> PieLefts{68.43, 236.21, 403.74, 571.52};
  static constexpr std::array<qreal, 4> SquareLefts{82, 250, 418, 586};
  static constexpr std::array<qreal, 3> LegendTops{852, 872, 892};
  const std::array<QString, 4> headings{
      QStringLiteral("[Meal Analysis]"), QStringLiteral("[Integrated Analysis]"),
      QStringLiteral("[Hyper Analysis]"), QStringLiteral("[Hypo Analysis]")};
  const std::array<QString, 4> pictures{QStringLiteral("ImageMeal"), QStringLiteral("ImageTotal"),
                                        QStringLiteral("ImageHypo"), QStringLiteral("ImageHyper")};
  const std::array<std::array<const char*, 3>, 4> legends{{
      {"ChartMealAnalysisPreValue", "ChartMealAnalysisPostValue", "ChartMealAnalysisEtcValue"},
      {"ChartTotalAnalysisHypoValue", "ChartTotalAnalysisHyperValue",
       "ChartTotalAnalysisTargetValue"},
      {"ChartHyperAnalysisPreValue", "ChartHyperAnalysisPostValue", "ChartHyperAnalysisEtcValue"},
      {"ChartHypoAnalysisPreValue", "ChartHypoAnalysisPostValue", "ChartHypoAnalysisEtcValue"},
  }};
  for (std::size_t p = 0; p < PieLefts.size(); ++p) {
    // The heading sits above the picture box at the same left edge.
    AObjects.push_back(Text(QRectF(PieLefts[p], 690, 162.52, 18.90), headings[p], 15));
    AObjects.push_back(Picture(pictures[p], QRectF(PieLefts[p], 712.43, 158.52, 130), true));
    for (std::size_t row = 0; row < LegendTops.size(); ++row) {
      TReportObject square;
      square.Kind = TReportObjectKind::rkShape;
      // A 12-pixel square 2 pixels below the top of its 16-pixel text row lies vertically centred
      // on it.
      square.Rect = QRectF(SquareLefts[p], LegendTops[row] + 2, 12, 12);
      square.Fill = ReportPieColors()[row];
      square.FrameColor = ReportPieColors()[row];
      AObjects.push_back(square);
      // Text starts 11 pixels past the square: for the second pie, square at 250 and text at 273,
      // reading "[ChartTotalAnalysisHypoValue]" in its first row.
      AObjects.push_back(Text(QRectF(SquareLefts[p] + 12 + 11, LegendTops[row], 132, 16),
                              QStringLiteral("[%1]").arg(QLatin1String(legends[p][row])), 9, false,
                              Qt::black, Qt::AlignLeft | Qt::AlignVCenter));
    }
  }
}

std::vector<TReportObject> Build() {
  std::vector<TReportObject> objects;
  // A text with nothing in it, right-aligned at the top of the page, set in Arial rather than the
  // default font.
  TReportObject stamp = Text(QRectF(481.35, 16.76, 270.77, 18.90), QString(), 11, true, Silver,
                             Qt::AlignRight | Qt::AlignBottom);
  stamp.FontName = QStringLiteral("Arial");
  objects.push_back(stamp);
  objects.push_back(Picture(QStringLiteral("ImageHeader"), QRectF(34.02, 35.65, 718, 111), false));
  objects.push_back(Text(QRectF(407.53, 157.72, 318.14, 18.90),
                         QStringLiteral("[BirthDate]: [UserBirthdate] ( [UserGender] )"), 15, true,
                         Grey, Qt::AlignRight | Qt::AlignTop));
  objects.push_back(Text(QRectF(74.02, 177.61, 317.48, 26.46),
                         QStringLiteral("[Name]: [UserName]") + QString(10, QLatin1Char(' ')), 21,
                         true));
  objects.push_back(Text(QRectF(408.19, 184.39, 317.48, 22.68),
                         QStringLiteral("[DateOfService]: [DayOfTreatment]"), 15, true, Grey,
                         Qt::AlignRight | Qt::AlignBottom));
  // A line object with a zero-height rect draws a horizontal rule 2 pixels wide under the name.
  TReportObject rule;
  rule.Kind = TReportObjectKind::rkLine;
  rule.Rect = QRectF(74.56, 206.07, 316.57, 0);
  rule.FrameColor = Qt::black;
  rule.FrameWidth = 2;
  objects.push_back(rule);
  objects.push_back(Text(QRectF(74.05, 219.09, 597.17, 18.90),
                         QStringLiteral("[GlucoseGraph] ( [StartPeriod] ~ [EndPeriod] )"), 15,
                         true));
  objects.push_back(
      Picture(QStringLiteral("ImageChart"), QRectF(86.02, 245.66, 521.41, 164), true));
  objects.push_back(Filled(
      Text(QRectF(612, 244, 120, 20), QStringLiteral("[Legend]"), 12, true, Qt::white, Centred),
      LegendBlue));
  objects.push_back(Filled(Text(QRectF(612, 264, 120, 20), QStringLiteral("[Hypo]: [UserHypo]"), 12,
                                true, Qt::black, Centred),
                           HeaderBlue));
  objects.push_back(Filled(Text(QRectF(612, 284, 120, 20), QStringLiteral("[Hyper]: [UserHyper]"),
                                12, true, Qt::black, Centred),
                           HeaderBlue));
  objects.push_back(Text(QRectF(74.84, 415.50, 597.17, 18.90),
                         QStringLiteral("[AnalysisMatrix] ( [StartPeriod] ~ [EndPeriod] )"), 15,
                         true));
  AddMatrix(objects);
  AddPies(objects);
  // The remark caption is built but not shown.
  objects.push_back(
      Hidden(Text(QRectF(75.59, 914.84, 175.62, 18.46), QStringLiteral("<[Remark]>"), 15)));
  // The framed box is pushed before the note, so the note's text draws inside it and on top of it.
  TReportObject box;
  box.Kind = TReportObjectKind::rkShape;
  box.Rect = QRectF(74.02, 933.97, 656, 106.39);
  box.FrameColor = Silver;
  box.FrameWidth = 2;
  objects.push_back(box);
  TReportObject note = Text(QRectF(78, 938, 647.62, 98.46), QString(), 15, true);
  note.Name = QLatin1String(ReportNoteName);
  // With Expressions off, brackets the user types in the note print as typed and are not looked
  // up.
  note.Expressions = false;
  // Clickable makes the preview report clicks on the note under its name.
  note.Clickable = true;
  objects.push_back(note);
  objects.push_back(Text(QRectF(73.91, 1043.40, 655.43, 11.34),
                         QStringLiteral("[DeviceList][DeviceCnt]: [DeviceCommaStr]"), 9, false,
                         Grey, Qt::AlignLeft | Qt::AlignVCenter));
  objects.push_back(Picture(QStringLiteral("ImageFooter"), QRectF(34.02, 1058.86, 718, 37), false));
  // Pushed after the footer picture, so the hidden white address would draw over it once it is
  // made visible.
  objects.push_back(Hidden(
      Text(QRectF(49.13, 1063.57, 687.87, 30.24), QStringLiteral("[Addr]"), 11, true, Qt::white)));
  return objects;
}

}  // namespace

const std::vector<TReportObject>& GlucoseReportTemplate() {
  // A function-local static: built on the first call, and shared by every later call.
  static const std::vector<TReportObject> objects = Build();
  return objects;
}
