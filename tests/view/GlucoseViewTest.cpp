#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/RouterKeys.h"
#include "model/GlucoseCommon.h"
#include "model/ModelTestSupport.h"
#include "ui_DateNavigator.h"
#include "ui_GlucoseAnalyser.h"
#include "ui_GlucoseChart.h"
#include "ui_GlucoseLogbook.h"
#include "ui_GlucoseSingleView.h"
#include "ui_GlucoseTabView.h"
#include "ui_UserGlucose.h"
#include "view/ViewTestSupport.h"
#include "view/framework/ElidedLabel.h"
#include "view/framework/Fonts.h"
#include "view/glucose/ChartCallout.h"
#include "view/glucose/DateNavigator.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"
#include "view/glucose/LogbookHeader.h"
#include "view/glucose/UserGlucose.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseTestSupport.h"
#include "viewmodel/VmUserEditDlg.h"

namespace {

using namespace tk_test;

// The glucose view models and forms as the program creates them.
class GlucoseViewTest : public TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    GenericClassList().Add(std::make_unique<TvmGlucoseLogbook>());
    GenericClassList().Add(std::make_unique<TvmGlucoseChart>());
    GenericClassList().Add(std::make_unique<TvmGlucoseAnalyser>());
    GenericClassList().Add(std::make_unique<TvmUserGlucose>());
    GenericClassList().Add(std::make_unique<TvmGlucoseSingleView>());
    GenericClassList().Add(std::make_unique<TvmGlucoseTabView>());
    FDB->Option().SetHypo(70);
    FDB->Option().SetHyper(180);
    Tab = new TvGlucoseTabView();
    Single = new TvGlucoseSingleView();
    Logbook = new TvGlucoseLogbook();
    Chart = new TvGlucoseChart();
    Analyser = new TvGlucoseAnalyser();
  }
  void TearDown() override {
    // Newest first; a docked form goes with the form it is docked into.
    delete Page.data();
    delete Analyser.data();
    delete Chart.data();
    delete Logbook.data();
    delete Single.data();
    delete Tab.data();
    GenericClassList().Remove<TvmGlucoseTabView>();
    GenericClassList().Remove<TvmGlucoseSingleView>();
    GenericClassList().Remove<TvmUserGlucose>();
    GenericClassList().Remove<TvmGlucoseAnalyser>();
    GenericClassList().Remove<TvmGlucoseChart>();
    GenericClassList().Remove<TvmGlucoseLogbook>();
    TViewFixture::TearDown();
  }

  // A meter's readings, shown as the main view model shows them.
  static void ShowMeter(const std::vector<TReading>& AReadings) {
    auto packets = std::make_shared<TReadingList>();
    packets->Set(AReadings);
    TStringList info;
    info.SetString("ID", "0A0B0C");
    info.SetString("IDCode", QString(32, QLatin1Char('5')));
    Router().Notify(Key(RouterKey::enGlucoseFromDevice),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDownloadAdater>(info, packets)));
    Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
  }
  // Stores AUser with one meter holding AReadings; false when the readings were not stored.
  bool StoreUser(TUser& AUser, const std::vector<TReading>& AReadings) {
    AUser.Devices().push_back(std::make_unique<TDevice>());
    AUser.Devices()[0]->SetDeviceIDCode("ID0001CODE");
    FDB->UserUpdate(AUser);
    TReadingList stored;
    stored.Set(AReadings);
    return FDB->DevicePacketSync(*AUser.Devices()[0], stored);
  }
  // ACount readings, one a day at ten, values rising by 7.
  static std::vector<TReading> Days(int ACount) {
    static std::vector<QByteArray> dates;
    dates.clear();
    for (int i = 0; i < ACount; ++i)
      dates.push_back(
          QStringLiteral("2020-06-%1 10:00:00.000").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1());
    std::vector<TReading> readings;
    for (int i = 0; i < ACount; ++i)
      readings.push_back({dates[static_cast<std::size_t>(i)].constData(), 60 + 7 * i, i % 3 * 16});
    return readings;
  }

  // The colours of the markers the chart draws, left to right, and the colours of the page's
  // readings, oldest first: the two must agree whenever a page is shown.
  static std::vector<QRgb> MarkerColours(const TvGlucoseChart& AChart) {
    std::vector<std::pair<qreal, QRgb>> markers;
    for (const QGraphicsItem* item : AChart.Form().Chart->scene()->items())
      if (const auto* marker = dynamic_cast<const QGraphicsEllipseItem*>(item))
        markers.emplace_back(marker->scenePos().x(), marker->brush().color().rgb());
    std::sort(markers.begin(), markers.end());
    std::vector<QRgb> colours;
    for (const auto& marker : markers) colours.push_back(marker.second);
    return colours;
  }
  static std::vector<QRgb> PageColours(const TvGlucoseChart& AChart) {
    std::vector<QRgb> colours;
    for (const int reading : AChart.PagePoints())
      colours.push_back(AChart.SeriesGetPointerStyle(reading).rgb());
    return colours;
  }

  QPointer<TvGlucoseTabView> Tab;
  QPointer<TvGlucoseSingleView> Single;
  QPointer<TvGlucoseLogbook> Logbook;
  QPointer<TvGlucoseChart> Chart;
  QPointer<TvGlucoseAnalyser> Analyser;
  QPointer<TvUserGlucose> Page;
};

TEST_F(GlucoseViewTest, AClickInASortedGroupedLogbookMarksTheReadingInTheChartAndBack) {
  Logbook->resize(373, 600);
  Logbook->show();
  Chart->resize(700, 400);
  Chart->show();
  ShowMeter(Days(20));
  QTreeView& grid = *Logbook->Form().Grid;
  grid.sortByColumn(TLogbookItemModel::GridGlucose, Qt::DescendingOrder);
  Logbook->GroupBy(TLogbookItemModel::GridEvent);
  QCoreApplication::sendPostedEvents();

  // The first row of the second group, whatever the order made of it.
  const int group = Logbook->Model().GroupRow(1);
  const QModelIndex row = Logbook->Model().index(group + 1, TLogbookItemModel::GridTime);
  const int reading = Logbook->Model().ReadingOf(row);
  ASSERT_GE(reading, 0);
  grid.scrollTo(row);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(row).center());
  TvmGlucoseChart& chart = GenericClassList().Get<TvmGlucoseChart>();
  EXPECT_EQ(chart.AnnotationIdx(), reading);
  EXPECT_TRUE(Chart->Callout().isVisible());
  EXPECT_TRUE(Chart->Callout().Text().contains(QString::number(60 + 7 * reading)));
  const auto& page = Chart->PagePoints();
  EXPECT_NE(std::find(page.begin(), page.end(), reading), page.end());

  // Back: the chart points at the oldest reading, the logbook selects exactly that one.
  chart.SetAnnotationIdx(1);
  chart.FindInLogbook();
  EXPECT_EQ(Logbook->Model().ReadingOf(grid.currentIndex()), 1);
  chart.SetAnnotationIdx(12);
  chart.FindInLogbook();
  EXPECT_EQ(Logbook->Model().ReadingOf(grid.currentIndex()), 12);

  // A group's header reads across the row, after any sort: with a first column too narrow for
  // it, its text is drawn on into the next columns, which a reading's row fills with its own.
  grid.sortByColumn(TLogbookItemModel::GridTime, Qt::AscendingOrder);
  grid.setColumnWidth(TLogbookItemModel::GridDate, 8);
  grid.scrollToTop();
  const QImage picture = grid.viewport()->grab().toImage();
  const auto inked = [&](int ARow, int AColumn) {
    const QRect cell = grid.visualRect(Logbook->Model().index(ARow, AColumn));
    const QRgb paper = picture.pixel(cell.left(), cell.top());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(picture.pixel(x, y)) < qGray(paper) - 80) return true;
    return false;
  };
  int drawn = 0;
  for (int i = 0; i < Logbook->Model().GroupCount(); ++i) {
    const int header = Logbook->Model().GroupRow(i);
    if (grid.visualRect(Logbook->Model().index(header + 1, 0)).bottom() >= picture.height()) break;
    EXPECT_TRUE(inked(header, TLogbookItemModel::GridTime)) << i;
    EXPECT_FALSE(inked(header, TLogbookItemModel::GridGlucose)) << i;
    EXPECT_TRUE(inked(header + 1, TLogbookItemModel::GridGlucose)) << i;
    ++drawn;
  }
  EXPECT_GE(drawn, 2);
}

TEST_F(GlucoseViewTest, LogbookGroupsFoldsAndFiltersByExactFlagsAndValues) {
  ShowMeter({{"2020-06-01 08:00:00.000", 65, 16},
             {"2020-06-01 12:00:00.000", 120, 48},
             {"2020-06-02 08:00:00.000", 190, 32},
             {"2020-06-02 12:00:00.000", 5, 2}});
  TLogbookItemModel& model = Logbook->Model();
  // Two days, newest first, each under its header.
  ASSERT_EQ(model.GroupCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString().right(7), "2020: 2");
  EXPECT_EQ(model.ReadingOf(model.index(1, 0)), 2);
  EXPECT_TRUE(model.GroupToggle(0));
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.ReadingOf(model.index(1, 0)), -1);
  // A reading asked for opens its group again.
  EXPECT_TRUE(Logbook->OnFindIdx(3));
  EXPECT_EQ(model.rowCount(), 6);

  const auto shown = [&] {
    std::vector<int> readings;
    for (int row = 0; row < model.rowCount(); ++row)
      if (const int r = model.ReadingOf(model.index(row, 0)); r >= 0) readings.push_back(r);
    std::sort(readings.begin(), readings.end());
    return readings;
  };
  model.SetFilter(TLogbookItemModel::fiPreMeal, true);
  EXPECT_EQ(shown(), std::vector<int>({0}));
  model.SetFilter(TLogbookItemModel::fiCs, true);
  EXPECT_EQ(shown(), std::vector<int>({0, 3}));
  model.SetFilter(TLogbookItemModel::fiPreMeal, false);
  model.SetFilter(TLogbookItemModel::fiCs, false);
  model.SetFilter(TLogbookItemModel::fiHypo, true);
  EXPECT_EQ(shown(), std::vector<int>({0, 3}));
  model.SetFilter(TLogbookItemModel::fiHyper, true);
  EXPECT_EQ(shown(), std::vector<int>({0, 2, 3}));
  EXPECT_EQ(Logbook->FilterNames()[0], "Hypo ( Glucose < 70)");

  // A group dragged back ungroups: no header rows remain.
  Logbook->GroupBy(-1);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_TRUE(Logbook->Form().ButtonGroupColumn->isHidden());
}

// A change that rewrites the logbook keeps what the user folded and selected: a unit or language
// change, a header sort, a filter.
TEST_F(GlucoseViewTest, FoldedDaysAndTheSelectedReadingOutliveRewritesOfTheLogbook) {
  Logbook->resize(373, 600);
  Logbook->show();
  ShowMeter(Days(6));  // readings 0 .. 5, a day each; 1 and 4 are pre-meal
  TLogbookItemModel& model = Logbook->Model();
  QTreeView& grid = *Logbook->Form().Grid;
  struct TCase {
    const char* What;
    std::function<void()> Change;
    bool SameRows;
  };
  const TCase cases[] = {
      {"unit",
       [this] {
         FDB->Option().SetGlucoseUnit(guMmolL);
         Router().Notify(Key(RouterKey::enPreferencesChanged));
       },
       true},
      {"language",
       [this] {
         LanguageSet(icFinnish);
         Router().Notify(Key(RouterKey::enPreferencesChanged));
       },
       true},
      {"sort", [&] { grid.sortByColumn(TLogbookItemModel::GridGlucose, Qt::DescendingOrder); },
       true},
      {"filter", [&] { model.SetFilter(TLogbookItemModel::fiPreMeal, true); }, false},
  };
  // The days of readings 0 and 5 folded, reading 4 selected.
  const auto groupRowOf = [&](int AReading) {
    for (int g = 0; g < model.GroupCount(); ++g)
      if (model.ReadingOf(model.index(model.GroupRow(g) + 1, 0)) == AReading)
        return model.GroupRow(g);
    return -1;
  };
  ASSERT_TRUE(model.GroupToggle(groupRowOf(0)));
  ASSERT_TRUE(model.GroupToggle(groupRowOf(5)));
  ASSERT_TRUE(Logbook->OnFindIdx(4));
  const auto folded = [&] {
    std::vector<int> readings;
    for (int i = 0; i < 6; ++i)
      if (!model.RowOfReading(i).isValid()) readings.push_back(i);
    return readings;
  };
  const auto selected = [&] {
    const QModelIndexList rows = grid.selectionModel()->selectedRows();
    return rows.size() == 1 ? model.ReadingOf(rows.front()) : -2;
  };
  ASSERT_EQ(folded(), std::vector<int>({0, 5}));
  ASSERT_EQ(selected(), 4);
  const int rows = model.rowCount();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Change();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(model.ReadingOf(grid.currentIndex()), 4);
    if (c.SameRows) {
      EXPECT_EQ(folded(), std::vector<int>({0, 5}));
      EXPECT_EQ(model.rowCount(), rows);
    }
  }
  // Under the filter only the pre-meal day shows; without it the folded days come back folded.
  model.SetFilter(TLogbookItemModel::fiPreMeal, false);
  EXPECT_EQ(folded(), std::vector<int>({0, 5}));
  EXPECT_EQ(model.rowCount(), rows);
  EXPECT_EQ(selected(), 4);
}

// The value and event columns show the mark that opens their filters, in another colour while
// one of them is on.
TEST_F(GlucoseViewTest, TheFilterMarksAreDrawnAndShowAFilterOn) {
  Logbook->resize(373, 600);
  Logbook->show();
  ShowMeter(Days(6));
  QHeaderView& header = *Logbook->Form().Grid->header();
  const auto marks = [&](int AColumn, const QColor& AColour) {
    const QImage picture = header.grab().toImage();
    const int left = header.sectionViewportPosition(AColumn);
    int found = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = left; x < left + header.sectionSize(AColumn); ++x)
        if (picture.pixelColor(x, y) == AColour) ++found;
    return found;
  };
  using TCol = TLogbookItemModel::TColumn;
  const QColor off = TLogbookHeader::MarkColour;
  const QColor on = TLogbookHeader::MarkOnColour;
  EXPECT_GT(marks(TCol::GridEvent, off), 4);
  EXPECT_GT(marks(TCol::GridGlucose, off), 4);
  EXPECT_EQ(marks(TCol::GridDate, off), 0);
  EXPECT_EQ(marks(TCol::GridEvent, on), 0);
  Logbook->Model().SetFilter(TLogbookItemModel::fiCs, true);
  EXPECT_GT(marks(TCol::GridEvent, on), 4);
  EXPECT_EQ(marks(TCol::GridEvent, off), 0);
  EXPECT_GT(marks(TCol::GridGlucose, off), 4);

  // In every language the caption stays clear of the (grey) mark: nothing as dark as text in
  // the mark's part of the section.
  Logbook->Model().SetFilter(TLogbookItemModel::fiCs, false);
  for (const int language : {icKorean, icEnglish, icChinese, icFinnish, icSwedish, icItalian}) {
    SCOPED_TRACE(language);
    LanguageSet(language);
    QCoreApplication::sendPostedEvents();
    const QImage picture = header.grab().toImage();
    for (const int column : {TCol::GridEvent, TCol::GridGlucose}) {
      const int right = header.sectionViewportPosition(column) + header.sectionSize(column);
      int text = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = right - 14; x < right - 1; ++x)
          if (qGray(picture.pixel(x, y)) < 0x60) ++text;
      EXPECT_EQ(text, 0) << column;
    }
  }
}

// A stored set brings its user's limits: the value filter and the colours take them with its
// rows, not the meter's range that the set before was judged by.
TEST_F(GlucoseViewTest, ANewSetsLimitsFilterAndColourItsRowsAtOnce) {
  ShowMeter({{"2020-06-01 08:00:00.000", 65, 0},
             {"2020-06-01 12:00:00.000", 90, 0},
             {"2020-06-02 08:00:00.000", 150, 0}});
  TLogbookItemModel& model = Logbook->Model();
  const auto shown = [&] {
    std::vector<int> values;
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.ReadingOf(model.index(row, 0)) >= 0)
        values.push_back(
            model.data(model.index(row, TLogbookItemModel::GridGlucose), Qt::DisplayRole).toInt());
    std::sort(values.begin(), values.end());
    return values;
  };
  model.SetFilter(TLogbookItemModel::fiHypo, true);
  EXPECT_EQ(shown(), std::vector<int>({65}));

  TUser user;
  user.SetHypo(100);
  user.SetHyper(140);
  ASSERT_TRUE(StoreUser(user, {{"2020-07-01 08:00:00.000", 65, 0},
                               {"2020-07-01 12:00:00.000", 90, 0},
                               {"2020-07-02 08:00:00.000", 150, 0}}));
  ShowUser(user.ID());
  EXPECT_EQ(shown(), std::vector<int>({65, 90}));

  model.SetFilter(TLogbookItemModel::fiHypo, false);
  std::vector<std::pair<int, QVariant>> colours;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex cell = model.index(row, TLogbookItemModel::GridGlucose);
    if (model.ReadingOf(cell) >= 0)
      colours.emplace_back(model.data(cell, Qt::DisplayRole).toInt(),
                           model.data(cell, Qt::ForegroundRole));
  }
  std::sort(colours.begin(), colours.end(),
            [](const auto& A, const auto& B) { return A.first < B.first; });
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0].second, colours[1].second);  // both below the user's 100
  EXPECT_NE(colours[1].second, colours[2].second);
  EXPECT_NE(colours[1].second, QVariant());
}

// Whatever changed the range, the logbook's colours, the chart's dots, band and label and the
// analysis' counts judge every reading by one range. Readings sit on the limits and beside them;
// in mmol/L a value is judged as it is shown (181 mg/dL shows as 10.0, the limit 180's text).
TEST_F(GlucoseViewTest, OneRangeAcrossTheThreeViewsAfterEachKindOfRangeChange) {
  const std::vector<TReading> readings = {
      {"2020-06-01 08:00:00.000", 65, 0},  {"2020-06-01 09:00:00.000", 69, 16},
      {"2020-06-01 10:00:00.000", 70, 0},  {"2020-06-01 11:00:00.000", 71, 32},
      {"2020-06-01 12:00:00.000", 95, 0},  {"2020-06-01 13:00:00.000", 150, 0},
      {"2020-06-02 08:00:00.000", 179, 0}, {"2020-06-02 09:00:00.000", 180, 16},
      {"2020-06-02 10:00:00.000", 181, 0}, {"2020-06-02 11:00:00.000", 182, 0},
      {"2020-06-02 12:00:00.000", 650, 0}, {"2020-06-02 13:00:00.000", 5, 0}};
  // What the target-range dialogs store when confirmed.
  int dialogHypo = 0, dialogHyper = 0;
  Router().On(Key(RouterKey::enPreferencesTargetGlucoseDlg), [&] {
    FDB->Option().SetHypo(dialogHypo);
    FDB->Option().SetHyper(dialogHyper);
    return true;
  });
  Router().On(Key(RouterKey::enUserEditHypoHyperDlgOpen), [&] {
    const TUserPtr user = Router().GetValue<TUserPtr>();
    user->SetHypo(dialogHypo);
    user->SetHyper(dialogHyper);
    FDB->UserUpdate(*user);
    return true;
  });
  TUser user;
  user.SetHypo(70);
  user.SetHyper(180);
  ASSERT_TRUE(StoreUser(user, readings));
  const int userID = user.ID();

  TvmGlucoseChart& chartVm = GenericClassList().Get<TvmGlucoseChart>();
  struct TCase {
    const char* What;
    bool Stored;
    int Hypo, Hyper;  // of the options, or of the user, when the set arrives
    std::function<void()> Change;
  };
  const auto preferences = [this](int AHypo, int AHyper, int AUnit) {
    return [=, this] {
      FDB->Option().SetHypo(AHypo);
      FDB->Option().SetHyper(AHyper);
      FDB->Option().SetGlucoseUnit(AUnit);
      Router().Notify(Key(RouterKey::enPreferencesChanged));
    };
  };
  const auto dialog = [&](int AHypo, int AHyper) {
    return [&, AHypo, AHyper] {
      dialogHypo = AHypo;
      dialogHyper = AHyper;
      chartVm.OpenTargetGlucoseDlg();
    };
  };
  const TCase cases[] = {
      {"preferences, meter data", false, 70, 180, preferences(100, 150, guMgdL)},
      {"preferences, stored data", true, 70, 180, preferences(100, 150, guMgdL)},
      {"target-range dialog, meter data", false, 70, 180, dialog(96, 179)},
      {"target-range dialog, stored data", true, 70, 180, dialog(71, 181)},
      {"unit switch, meter data", false, 71, 180, preferences(71, 180, guMmolL)},
      {"unit switch, stored data", true, 71, 180, preferences(100, 150, guMmolL)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    FDB->Option().SetGlucoseUnit(guMgdL);
    FDB->Option().SetHypo(c.Hypo);
    FDB->Option().SetHyper(c.Hyper);
    if (c.Stored) {
      std::unique_ptr<TUser> stored = FDB->Load<TUser>(userID, false);
      stored->SetHypo(c.Hypo);
      stored->SetHyper(c.Hyper);
      FDB->UserUpdate(*stored);
      ShowUser(userID);
    } else {
      ShowMeter(readings);
    }
    c.Change();

    // Each reading's class in each view: -1 below, 0 inside, 1 above the range.
    const TLogbookItemModel& logbook = Logbook->Model();
    int counts[3] = {};
    for (int i = 0; i < static_cast<int>(readings.size()); ++i) {
      SCOPED_TRACE(readings[static_cast<std::size_t>(i)].Value);
      const QVariant colour =
          logbook.data(logbook.RowOfReading(i).siblingAtColumn(TLogbookItemModel::GridGlucose),
                       Qt::ForegroundRole);
      const int inLogbook = !colour.isValid()                                    ? 0
                            : colour.value<QColor>() == QColor(0x1A, 0x6C, 0xD2) ? -1
                                                                                 : 1;
      const QColor dot = Chart->SeriesGetPointerStyle(i);
      const int inChart = dot == QColor(0x70, 0x70, 0x70)   ? 0
                          : dot == QColor(0x1A, 0x6C, 0xD2) ? -1
                                                            : 1;
      EXPECT_EQ(inLogbook, inChart);
      ++counts[inLogbook + 1];
    }
    EXPECT_EQ(MarkerColours(*Chart), PageColours(*Chart));
    const TvmGlucoseAnalyser& analyser = GenericClassList().Get<TvmGlucoseAnalyser>();
    EXPECT_EQ(analyser.GetCells(3, 5), QString::number(counts[0]));
    EXPECT_EQ(analyser.GetCells(3, 6), QString::number(counts[1]));
    EXPECT_EQ(analyser.GetCells(3, 7), QString::number(counts[2]));
    EXPECT_EQ(Analyser->Model().data(Analyser->Model().index(3, 5), Qt::DisplayRole).toString(),
              QString::number(counts[0]));

    // The band and the label stand at the limits the logbook filters by.
    const TvmGlucoseLogbook& logbookVm = GenericClassList().Get<TvmGlucoseLogbook>();
    EXPECT_EQ(Chart->Form().LabelTargetGlucose->text(),
              logbookVm.GetHypoStr() + QStringLiteral(" ~ ") + logbookVm.GetHyperStr());
    EXPECT_TRUE(Logbook->FilterNames()[0].contains(logbookVm.GetHypoStr()));
    const QAreaSeries* band = nullptr;
    for (QAbstractSeries* series : Chart->Form().Chart->chart()->series())
      if (auto* area = qobject_cast<QAreaSeries*>(series)) band = area;
    ASSERT_NE(band, nullptr);
    const int decimals = FDB->Option().GlucoseUnit() == guMmolL ? 1 : 0;
    EXPECT_EQ(QString::number(band->lowerSeries()->at(0).y(), 'f', decimals),
              logbookVm.GetHypoStr());
    EXPECT_EQ(QString::number(band->upperSeries()->at(0).y(), 'f', decimals),
              logbookVm.GetHyperStr());
  }
}

// The grids draw their cells themselves: the selection in the grid's colours over the whole
// row, a rule under every cell, the text inside the padding, a row tall enough for both.
TEST_F(GlucoseViewTest, GridCellsShowTheSelectionARuleAndTheirText) {
  Logbook->resize(373, 600);
  Logbook->show();
  ShowMeter(Days(20));
  QTreeView& logbook = *Logbook->Form().Grid;
  const int selected = 2;
  logbook.selectionModel()->select(Logbook->Model().index(selected, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCoreApplication::sendPostedEvents();
  const QImage picture = logbook.viewport()->grab().toImage();
  const QColor rule(0xEE, 0xEE, 0xEE);
  for (int row = 0; row < 4; ++row) {
    const QRect cell = logbook.visualRect(Logbook->Model().index(row, TLogbookItemModel::GridTime));
    EXPECT_GE(cell.height(), QFontMetrics(logbook.font()).height() + 5) << row;
    EXPECT_EQ(picture.pixelColor(cell.center().x(), cell.bottom()), rule) << row;
    EXPECT_EQ(picture.pixelColor(cell.left() + 1, cell.top() + 1),
              row == selected ? QColor(0xD6, 0xD6, 0xD6) : QColor(Qt::white))
        << row;
  }
  // A reading's date stands right-aligned inside the cell, its event icon at the event's left.
  const QRect date = logbook.visualRect(Logbook->Model().index(1, TLogbookItemModel::GridDate));
  const QRect event = logbook.visualRect(Logbook->Model().index(1, TLogbookItemModel::GridEvent));
  const auto drawn = [&](QRect AArea, int ABelowGray) {
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
      for (int x = AArea.left(); x <= AArea.right(); ++x)
        if (qGray(picture.pixel(x, y)) < ABelowGray) return true;
    return false;
  };
  EXPECT_TRUE(drawn(date.adjusted(date.width() / 2, 2, -2, -3), 160));
  const int dateWidth =
      QFontMetrics(logbook.font())
          .horizontalAdvance(
              Logbook->Model().data(Logbook->Model().index(1, 0), Qt::DisplayRole).toString());
  ASSERT_LT(dateWidth + 8, date.width());
  EXPECT_FALSE(drawn(date.adjusted(0, 0, -dateWidth - 6, -1), 230));
  EXPECT_TRUE(drawn(event.adjusted(0, 0, -event.width() / 2, -1), 230));
  EXPECT_FALSE(drawn(event.adjusted(event.width() / 2, 0, 0, -1), 230));

  // The analysis selects in the palette's highlight; a weekday's row lies below the fixed rows,
  // in the grid itself.
  Analyser->resize(640, 480);
  Analyser->show();
  QTableView& table = *Analyser->Form().Grid;
  const QModelIndex row = Analyser->Model().index(5, 1);
  table.selectionModel()->select(row,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCoreApplication::sendPostedEvents();
  const QImage analysis = table.viewport()->grab().toImage();
  const QRect cell = table.visualRect(row);
  const QPalette::ColorGroup group = table.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  EXPECT_EQ(analysis.pixelColor(cell.left() + 1, cell.top() + 1),
            table.palette().color(group, QPalette::Highlight));
  EXPECT_EQ(analysis.pixelColor(cell.left() + 1, cell.bottom()), rule);
}

TEST_F(GlucoseViewTest, AnEmptySetSaysThereIsNoDataAndClearsThePages) {
  ShowMeter(Days(20));
  const Ui::TfrDateNavigator& bar = Chart->Form().frDateNavigator->Form();
  EXPECT_TRUE(bar.ButtonPrior->isEnabled());
  EXPECT_EQ(bar.LabelPagePos->text(), "3/3");

  ShowMeter({});
  EXPECT_FALSE(Chart->Form().PanelDataNotAssigned->isHidden());
  EXPECT_TRUE(Chart->Form().Chart->isHidden());
  EXPECT_EQ(Chart->Form().PanelDataNotAssigned->text(), "There is no data to display.");
  EXPECT_FALSE(Logbook->Form().LabelEmpty->isHidden());
  EXPECT_EQ(Logbook->Form().LabelEmpty->text(), "There is no data to display.");
  EXPECT_EQ(Chart->Form().frDateNavigator->List().Count(), 0);
  for (QWidget* control :
       {static_cast<QWidget*>(bar.ButtonFirst), static_cast<QWidget*>(bar.ButtonPrior),
        static_cast<QWidget*>(bar.ButtonNext), static_cast<QWidget*>(bar.ButtonLast),
        static_cast<QWidget*>(bar.TrackBar)})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  // The analysis names a period it can stand by.
  EXPECT_EQ(GenericClassList().Get<TvmGlucoseAnalyser>().GetPeriodOfType(0), "-");
}

TEST_F(GlucoseViewTest, ChartPictureHasTheSizeAskedForAndOneReadingGetsItsDay) {
  ShowMeter({{"2020-06-10 12:00:00.000", 140, 0}});
  QCategoryAxis& axis = Chart->TimeAxis();
  const auto msecs = [](int ADay, int AHour, int AMinute) {
    return static_cast<qreal>(
        QDateTime(QDate(2020, 6, ADay), QTime(AHour, AMinute)).toMSecsSinceEpoch());
  };
  EXPECT_LT(axis.min(), axis.max());
  EXPECT_LE(axis.min(), msecs(10, 0, 0));
  EXPECT_GE(axis.max(), msecs(10, 23, 59));

  TvmGlucoseChart& vm = GenericClassList().Get<TvmGlucoseChart>();
  vm.ExportRect = QRect(0, 0, 640, 320);
  const std::unique_ptr<QPicture> drawing = vm.OnChartBmp();
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->boundingRect(), QRect(0, 0, 640, 320));
}

// A date label under the chart stands on its midnight, whole days apart, and the labels fit
// side by side: spread evenly over the page they stood under another day's readings and dropped
// dates.
TEST_F(GlucoseViewTest, TimeAxisLabelsStandOnMidnightsAndFitTheWidth) {
  struct TCase {
    int Width;
    int PageIndex;  // of the track bar: 7 or 30 days
    bool Daily;     // every day labelled, or fewer for want of room
  };
  const TCase cases[] = {{900, 0, true}, {900, 2, false}, {320, 2, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    Chart->resize(c.Width, 400);
    Chart->show();
    ShowMeter(Days(30));
    Chart->Form().frDateNavigator->Form().TrackBar->setValue(c.PageIndex);
    QCoreApplication::sendPostedEvents();
    QCategoryAxis& axis = Chart->TimeAxis();
    const QStringList labels = axis.categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    QDate previous;
    qreal widths = 0;
    for (const QString& label : labels) {
      const QDateTime at = QDateTime::fromMSecsSinceEpoch(std::llround(axis.endValue(label)));
      EXPECT_EQ(at.time(), QTime(0, 0)) << label.toStdString();
      EXPECT_EQ(label, i18n().DateStr(TDateTime::FromQDateTime(at)));
      EXPECT_GE(at.toMSecsSinceEpoch(), std::llround(axis.min()));
      EXPECT_LE(at.toMSecsSinceEpoch(), std::llround(axis.max()));
      if (previous.isValid()) {
        if (c.Daily) {
          EXPECT_EQ(previous.daysTo(at.date()), 1);
        } else {
          EXPECT_GT(previous.daysTo(at.date()), 1);
        }
      }
      previous = at.date();
      widths += QFontMetricsF(axis.labelsFont()).horizontalAdvance(label);
    }
    // The first label is the first midnight of the page.
    EXPECT_LE(axis.endValue(labels.front()) - axis.min(), 24 * 3600 * 1000.0);
    EXPECT_LT(widths, Chart->Form().Chart->chart()->plotArea().width());
  }
}

// Every dot of a page is drawn whole inside the plot: the first and the last of the page, a "Hi"
// reading at the top of the range (its callout still saying "Hi"), a "Lo" reading near the
// bottom. The value axis is labelled at whole steps in both units.
TEST_F(GlucoseViewTest, EveryPointOfAPageLiesInsideThePlotAndTheAxisReadsWholeSteps) {
  struct TCase {
    int Unit;
    bool AutoRange;
    QSize Size;
    double Step;  // of the value axis' labels
  };
  const TCase cases[] = {{guMgdL, false, {700, 400}, 150},
                         {guMmolL, false, {700, 400}, 10},
                         {guMgdL, true, {420, 260}, 150},
                         {guMmolL, true, {900, 300}, 10}};
  const std::vector<TReading> readings = {{"2020-06-01 00:00:00.000", 120, 0},
                                          {"2020-06-02 09:00:00.000", 650, 0},
                                          {"2020-06-03 09:00:00.000", 5, 0},
                                          {"2020-06-04 09:00:00.000", 600, 16},
                                          {"2020-06-05 23:59:00.000", 95, 0}};
  constexpr qreal radius = 3.5;  // of a 7 px dot
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Unit << " " << c.AutoRange << " " << c.Size.width());
    FDB->Option().SetGlucoseUnit(c.Unit);
    GenericClassList().Get<TvmGlucoseChart>().SetAutoRangeX(c.AutoRange);
    Chart->resize(c.Size);
    Chart->show();
    ShowMeter(readings);
    QCoreApplication::sendPostedEvents();
    QChart& chart = *Chart->Form().Chart->chart();
    const QRectF plot = chart.plotArea();
    ASSERT_EQ(Chart->PagePoints().size(), readings.size());
    for (int i = 0; i < Chart->Points().count(); ++i) {
      const QPointF at = chart.mapToPosition(Chart->Points().at(i), &Chart->Points());
      EXPECT_TRUE(plot.contains(at)) << i;
      // Whole at both ends of the time axis and at the top.
      EXPECT_GE(at.x() - radius, plot.left()) << i;
      EXPECT_LE(at.x() + radius, plot.right()) << i;
      EXPECT_GE(at.y() - radius, plot.top()) << i;
    }
    // "Hi" stands at the top of the range, with the 600 beside it.
    const QPointF hi = chart.mapToPosition(Chart->Points().at(1), &Chart->Points());
    const QPointF top = chart.mapToPosition(Chart->Points().at(3), &Chart->Points());
    EXPECT_NEAR(hi.y(), top.y(), 0.5);
    EXPECT_NEAR(hi.y(), plot.top() + 10, 1);
    Chart->ChartMouseMove(Chart->Form().Chart->mapFromScene(chart.mapToScene(hi)));
    EXPECT_EQ(GenericClassList().Get<TvmGlucoseChart>().AnnotationIdx(), 1);
    EXPECT_TRUE(Chart->Callout().Text().contains(QLatin1String("\nHi")));
    EXPECT_EQ(Chart->ValueAxis().tickInterval(), c.Step);
    EXPECT_EQ(Chart->ValueAxis().tickAnchor(), 0);
    EXPECT_LT(Chart->ValueAxis().min(), 0);
  }
}

// The report's picture of the chart draws the "Hi" dots whole at the first and the last time.
TEST_F(GlucoseViewTest, TheReportPictureDrawsHiDotsWholeAtThePagesEnds) {
  ShowMeter({{"2020-06-01 08:00:00.000", 650, 0}, {"2020-06-03 20:00:00.000", 700, 0}});
  TvmGlucoseChart& vm = GenericClassList().Get<TvmGlucoseChart>();
  vm.ExportRect = QRect(0, 0, 640, 320);
  const std::unique_ptr<QPicture> drawing = vm.OnChartBmp();
  ASSERT_TRUE(drawing);
  auto picture = std::make_unique<QImage>(vm.ExportRect.size(), QImage::Format_RGB32);
  picture->fill(Qt::white);
  QPainter painter(picture.get());
  drawing->play(&painter);
  painter.end();
  // The red of each dot, left and right half of the picture apart.
  const QColor red(0xFA, 0x55, 0x35);
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right);
    QRect dot;
    const int from = right ? picture->width() / 2 : 0;
    for (int y = 0; y < picture->height(); ++y)
      for (int x = from; x < from + picture->width() / 2; ++x) {
        const QColor at = picture->pixelColor(x, y);
        if (std::abs(at.red() - red.red()) + std::abs(at.green() - red.green()) +
                std::abs(at.blue() - red.blue()) <
            30)
          dot |= QRect(x, y, 1, 1);
      }
    EXPECT_GE(dot.width(), 5);
    EXPECT_GE(dot.height(), 5);
    EXPECT_LE(std::abs(dot.width() - dot.height()), 1);
  }
}

TEST_F(GlucoseViewTest, PointsTakeTheColourOfTheirClassAndTheTrackBarRepages) {
  ShowMeter({{"2020-06-01 08:00:00.000", 69, 0},
             {"2020-06-01 09:00:00.000", 70, 0},
             {"2020-06-01 10:00:00.000", 180, 0},
             {"2020-06-01 11:00:00.000", 181, 0},
             {"2020-06-01 12:00:00.000", 300, 2}});
  const QColor expected[] = {QColor(0x1A, 0x6C, 0xD2), QColor(0x70, 0x70, 0x70),
                             QColor(0x70, 0x70, 0x70), QColor(0xFA, 0x55, 0x35),
                             QColor(0xB9, 0xB5, 0x82)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Chart->SeriesGetPointerStyle(i), expected[i]) << i;
  EXPECT_EQ(MarkerColours(*Chart), PageColours(*Chart));

  // Pages of 7 and then 30 readings: the markers are made anew, in their readings' colours.
  ShowMeter(Days(30));
  TfrDateNavigator& navigator = *Chart->Form().frDateNavigator;
  EXPECT_EQ(navigator.List().Count(), 5);
  EXPECT_EQ(MarkerColours(*Chart), PageColours(*Chart));
  navigator.Form().TrackBar->setValue(2);
  EXPECT_EQ(navigator.List().Count(), 1);
  EXPECT_EQ(Chart->PagePoints().size(), 30U);
  EXPECT_EQ(MarkerColours(*Chart), PageColours(*Chart));
  EXPECT_EQ(FDB->Option().GlucoseCntPerPeriod(), 30);
  EXPECT_EQ(navigator.Form().LabelPagePos->text(), "1/1");

  // The period dialog: the custom length goes through, the pointed reading keeps its page.
  GenericClassList().Get<TvmGlucoseChart>().SetAnnotationIdx(3);
  navigator.PeriodDlgOpen = [](int& APeriod) {
    APeriod = 2;
    return true;
  };
  QTest::mouseClick(navigator.Form().LabelPagePeriod, Qt::LeftButton);
  EXPECT_EQ(navigator.Form().LabelPagePeriod->text(), "2");
  EXPECT_EQ(navigator.List().Count(), 15);
  EXPECT_EQ(navigator.LastPageItem().Index, 2);
}

TEST_F(GlucoseViewTest, AMetersReadingsGoToANewUserOnceOnOkAndNotOnCancel) {
  TvmUserEditDlg dialog;
  bool answer = false;
  dialog.OnCreateNewUser = [&] {
    if (answer) dialog.Update();
    return answer;
  };
  Page = new TvUserGlucose();
  ShowMeter(Days(5));
  const Ui::TvUserGlucose& form = Page->Form();
  EXPECT_FALSE(form.ButtonGroupNewDevice->isHidden());
  EXPECT_TRUE(form.PanelUserLabels->isHidden());

  QTest::mouseClick(form.ButtonCreateNewUser, Qt::LeftButton);
  EXPECT_EQ(FDB->LoadList<TUser>(false).size(), 0u);
  EXPECT_TRUE(form.PanelUserLabels->isHidden());

  answer = true;
  QTest::mouseClick(form.ButtonCreateNewUser, Qt::LeftButton);
  const auto users = FDB->LoadList<TUser>(false);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users.front()->Glucoses().size(), 5u);
  EXPECT_FALSE(form.PanelUserLabels->isHidden());
  EXPECT_TRUE(form.ButtonGroupNewDevice->isHidden());
}

// "Delete current data" asks in the program's own box, not one named after the executable.
TEST_F(GlucoseViewTest, DeletingAMetersReadingsAsksUnderTheProgramsCaption) {
  Page = new TvUserGlucose();
  ShowMeter(Days(5));
  QString caption;
  QString text;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::No)->click();
    }
  });
  QTest::mouseClick(Page->Form().ButtonDeleteData, Qt::LeftButton);
  EXPECT_EQ(caption, "Velto Diabetes Management");
  EXPECT_EQ(text, "There are unsaved changes on this logbook. Continue?");
}

// The top bar of a meter's page grows to its buttons: none is squeezed, clipped or drawn over
// the bar's bottom line, whatever the language's font and texts.
TEST_F(GlucoseViewTest, TheTopButtonsOfAMetersPageAreWholeInEveryLanguage) {
  const QFont original = QApplication::font();
  const TLanguageFont languageFont;
  Page = new TvUserGlucose();
  Page->resize(1106, 583);
  Page->show();
  ShowMeter(Days(5));
  const Ui::TvUserGlucose& form = Page->Form();
  for (const int language : {icKorean, icEnglish, icChinese, icFinnish, icSwedish, icItalian}) {
    SCOPED_TRACE(language);
    LanguageSet(language);
    QCoreApplication::sendPostedEvents();
    const QWidget& panel = *form.PanelControl;
    EXPECT_GE(panel.height(), 39);
    for (const QPushButton* button : {form.ButtonCreateNewUser, form.ButtonAddExistsUser}) {
      EXPECT_GE(button->height(), button->sizeHint().height());
      EXPECT_GE(button->width(), button->sizeHint().width());
      // Drawn whole: no parent clips any of it.
      const QRect shown = button->visibleRegion().boundingRect();
      EXPECT_EQ(shown.height(), button->height()) << button->objectName().toStdString();
      EXPECT_LT(button->mapTo(&panel, button->rect().bottomLeft()).y(), panel.height() - 1);
    }
  }
  QApplication::setFont(original);
}

TEST_F(GlucoseViewTest, AVeryLongNameIsCutOnThePageInsteadOfWideningIt) {
  TvmUserEditDlg dialog;
  // As an older version stored a pasted text.
  const QString name(10000, QLatin1Char('W'));
  dialog.OnCreateNewUser = [&] {
    dialog.SetFirstName(name);
    dialog.SetLastName(QStringLiteral("Rossi"));
    dialog.Update();
    return true;
  };
  Page = new TvUserGlucose();
  Page->resize(1106, 600);
  Page->show();
  ShowMeter(Days(5));
  QTest::mouseClick(Page->Form().ButtonCreateNewUser, Qt::LeftButton);
  QCoreApplication::processEvents();
  const auto& label = *Page->findChild<TElidedLabel*>(QStringLiteral("LabelUserName"));
  EXPECT_TRUE(label.FullText().startsWith(name));
  EXPECT_LT(Page->minimumSizeHint().width(), 1106);
  EXPECT_LE(Page->width(), 1106);
  EXPECT_LE(label.width(), Page->width());
  EXPECT_LT(label.text().size(), 200);
  EXPECT_EQ(label.toolTip(), label.FullText());
}

// A user's set arriving on a meter's page, as at the end of a download, is laid out with the
// posted events that follow it, before anything is drawn: the top bar with the user's labels and
// the analysis period box as wide as its longest item, with no timer left to lay them out again.
TEST_F(GlucoseViewTest, AUsersSetLaysOutTheTopBarAndThePeriodBoxAtOnce) {
  TUser user;
  user.SetFirstName(QStringLiteral("Ada"));
  user.SetLastName(QStringLiteral("Rossi"));
  ASSERT_TRUE(StoreUser(user, Days(20)));
  Page = new TvUserGlucose();
  Page->resize(1106, 723);
  Page->show();
  ShowMeter(Days(5));
  QTest::qWait(50);

  ShowUser(user.ID());
  QCoreApplication::sendPostedEvents();
  const Ui::TvUserGlucose& form = Page->Form();
  const QWidget& bar = *form.PanelControl;
  EXPECT_EQ(form.LabelUserName->FullText(), QStringLiteral("Ada Rossi"));
  EXPECT_EQ(bar.height(), std::max(bar.minimumHeight(), bar.sizeHint().height()));
  EXPECT_GE(form.LabelUserInfos->width(), form.LabelUserInfos->sizeHint().width());
  const QComboBox& period = *Analyser->Form().ComboBoxPeriodType;
  const QFontMetrics metrics = period.fontMetrics();
  for (int i = 0; i < period.count(); ++i)
    EXPECT_GT(period.width(), metrics.horizontalAdvance(period.itemText(i)))
        << period.itemText(i).toStdString();
  const QRect laidBar = bar.geometry();
  const QRect laidPeriod = period.geometry();
  QTest::qWait(50);
  EXPECT_EQ(bar.geometry(), laidBar);
  EXPECT_EQ(period.geometry(), laidPeriod);
}

TEST_F(GlucoseViewTest, TheLayoutMovesChartAndAnalysisBetweenTheHosts) {
  Page = new TvUserGlucose();
  EXPECT_EQ(Chart->parentWidget(), Single->Form().PanelChart);
  ServiceClassList().Get<TPreferenceChart>().SetLayout(TChartLayout::clTab);
  EXPECT_EQ(Chart->parentWidget(), Tab->Form().TabSheetChart);
  EXPECT_EQ(Analyser->parentWidget(), Tab->Form().TabSheetAnalysisMatrix);
  EXPECT_TRUE(Single->Form().PanelChart->findChildren<TvGlucoseChart*>().isEmpty());
  ServiceClassList().Get<TPreferenceChart>().SetLayout(TChartLayout::clSingle);
  EXPECT_EQ(Chart->parentWidget(), Single->Form().PanelChart);
  EXPECT_EQ(Analyser->parentWidget(), Single->Form().PanelAnalysis);
}

}  // namespace
