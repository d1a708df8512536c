/*
 * Tests TGrid, which keeps each record at a fixed data row in its Provider and shows rows as items
 * in its Items model, reordered by sorting, grouping and filters. The fixture builds a five-field
 * grid with an icon column and three users and shows it with focus. Each test then checks, through
 * TSimpleGridUtil, that work on items reaches the right data row. Both models are watched by fatal
 * model testers for the whole test.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include "foundation/Exceptions.h"
#include "view/grid/Grid.h"
#include "view/grid/RealGridPlusUtil.h"

namespace {

// A one-colour icon lets a test tell which picture was painted by reading a single pixel.
QIcon Solid(const QColor& AColor) {
  QPixmap pixmap(24, 24);
  pixmap.fill(AColor);
  return QIcon(pixmap);
}

// A user list as the list page lays it out: data row i holds user i, "Idx" says so; the icon
// column first, then the visible texts.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrid.SetFields({{"Idx", TGridFieldType::gfInteger},
                     {"Name", TGridFieldType::gfText},
                     {"Day", TGridFieldType::gfText},
                     {"Count", TGridFieldType::gfInteger},
                     {"Edit", TGridFieldType::gfInteger}});
    // The testers are created before Fill, so the row inserts and every later change are checked
    // against the model contract, and any breach aborts the test.
    FProviderTester = std::make_unique<QAbstractItemModelTester>(
        &FGrid.Provider(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    FItemsTester = std::make_unique<QAbstractItemModelTester>(
        &FGrid.Items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    TGridColumn edit{"GridEdit", "Edit", "", 24};
    edit.Icons = {Solid(Qt::red), Solid(Qt::green)};
    edit.IconIndex = 0;
    edit.TextVisible = false;
    edit.Sortable = false;
    // The hover test expects green only once Edit reads 0, and this style's condition is what
    // separates 0 from the starting -1.
    edit.Styles = {{GridCriteria::ValueAbove(-1), TGridCellStyle{{}, {}, 1}}};
    FGrid.SetColumns({edit,
                      {"GridIdx", "Idx", "Idx", 10, false},
                      {"GridName", "Name", "Name", 120},
                      {"GridDay", "Day", "Day", 100},
                      {"GridCount", "Count", "Data Count", 80}});
    // Data rows are 0 Bob 2024-01-01 5, 1 Ann 2024-01-02 9, and 2 Anna 2024-01-01 1.
    Fill({{"Bob", "2024-01-01", 5}, {"Ann", "2024-01-02", 9}, {"Anna", "2024-01-01", 1}});
    FGrid.resize(400, 300);
    FGrid.show();
    FGrid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FGrid));
    FGrid.setFocus();
  }

  struct TRow {
    const char* Name;
    const char* Day;
    int Count;
  };
  // Rows are first cut to zero so a refill never keeps old records. The writes are batched between
  // BeginUpdate and EndUpdate, and each Edit starts at -1.
  void Fill(std::initializer_list<TRow> ARows) {
    FGrid.Provider().BeginUpdate();
    FGrid.Provider().SetRowCount(0);
    FGrid.Provider().SetRowCount(static_cast<int>(ARows.size()));
    int i = 0;
    for (const TRow& row : ARows) {
      FUtil.SetI(i, "Idx", i);
      FUtil.SetS(i, "Name", row.Name);
      FUtil.SetS(i, "Day", row.Day);
      FUtil.SetI(i, "Count", row.Count);
      FUtil.SetI(i++, "Edit", -1);
    }
    FGrid.Provider().EndUpdate();
  }
  // Works from the item, the on-screen position, so a click lands on the displayed row whatever
  // its data row is.
  QPoint CellPoint(int AItem, const QString& AField) const {
    return FGrid.visualRect(FGrid.Items().IndexOfItem(AItem, FGrid.Provider().FieldIndex(AField)))
        .center();
  }
  // Util getters take data rows, so the item is mapped first.
  QString NameOfItem(int AItem) const {
    return FUtil.GetS(FGrid.Items().DataRowOfItem(AItem), "Name");
  }

  TGrid FGrid;
  // Declared after FGrid because members are built in declaration order and this one needs the
  // grid.
  TSimpleGridUtil FUtil{FGrid};
  std::unique_ptr<QAbstractItemModelTester> FProviderTester;
  std::unique_ptr<QAbstractItemModelTester> FItemsTester;
};

TEST_F(GridTest, SortingMovesItemsButARowKeepsItsRecord) {
  // Data row 1 is Ann. A descending sort by name gives Bob, Anna, Ann, so she moves to item 2 but
  // keeps data row 1.
  FGrid.SetCurrentItem(FGrid.Items().ItemOfDataRow(1));
  FGrid.SortByColumn("GridName", Qt::DescendingOrder);
  EXPECT_EQ(NameOfItem(0), "Bob");
  EXPECT_EQ(NameOfItem(2), "Ann");
  EXPECT_EQ(FGrid.CurrentDataRow(), 1);
  EXPECT_EQ(FGrid.CurrentItem(), 2);
  // A header click sorts, a second one turns the order; the icon column does not sort.
  FGrid.header()->sectionClicked(FGrid.Provider().FieldIndex("Count"));
  EXPECT_EQ(NameOfItem(0), "Anna");
  FGrid.header()->sectionClicked(FGrid.Provider().FieldIndex("Count"));
  EXPECT_EQ(NameOfItem(0), "Ann");
  FGrid.header()->sectionClicked(FGrid.Provider().FieldIndex("Edit"));
  EXPECT_EQ(NameOfItem(0), "Ann");
  // Idx was written equal to each data row, so a match for every item shows that sorting never
  // moved a record between rows.
  for (int item = 0; item < FGrid.Items().ItemCount(); ++item)
    EXPECT_EQ(FUtil.GetI(FGrid.Items().DataRowOfItem(item), "Idx"),
              FGrid.Items().DataRowOfItem(item));
}

TEST_F(GridTest, AWriteThatChangesNothingNotifiesNothing) {
  QSignalSpy changed(&FGrid.Provider(), &QAbstractItemModel::dataChanged);
  // Each of these writes stores the value already there, including a date of 0.0 into row 0's Idx
  // of 0, so none of them emits a signal.
  FUtil.SetI(0, "Count", 5);
  FUtil.SetS(0, "Name", "Bob");
  FUtil.SetD(0, "Idx", TDateTime(0.0));
  EXPECT_EQ(changed.count(), 0);
  FUtil.SetI(0, "Count", 6);
  EXPECT_EQ(changed.count(), 1);
  // There are only rows 0 to 2 and no such field, so both reads throw.
  EXPECT_THROW(FUtil.GetI(3, "Count"), Exception);
  EXPECT_THROW(FUtil.GetI(0, "Missing"), Exception);
}

TEST_F(GridTest, SearchStepsFromHitToHitAndWrapsToTheTop) {
  FGrid.SortByColumn("GridName");  // Ann, Anna, Bob
  // With -1 the next search starts at the first item.
  FUtil.SetSearchIdx(-1);
  const auto search = [this](const char* AText) {
    return FUtil.Search({"Name"}, {QString::fromUtf8(AText)});
  };
  // It matches substrings: "Ann" hits Ann (row 1), then Anna (row 2), then wraps back to Ann.
  ASSERT_TRUE(search("Ann"));
  EXPECT_EQ(FGrid.CurrentDataRow(), 1);
  ASSERT_TRUE(search("Ann"));
  EXPECT_EQ(FGrid.CurrentDataRow(), 2);
  ASSERT_TRUE(search("Ann"));
  EXPECT_EQ(FGrid.CurrentDataRow(), 1);
  // Case-sensitive, and a miss leaves the current row and starts the next search at the top.
  EXPECT_FALSE(search("ann"));
  EXPECT_EQ(FUtil.GetSearchIdx(), -1);
  EXPECT_EQ(FGrid.CurrentDataRow(), 1);
  ASSERT_TRUE(search("nn"));
  EXPECT_EQ(FGrid.CurrentItem(), 0);
}

TEST_F(GridTest, GroupsCarryTheirRowsAndTheirCount) {
  FGrid.SetGroupHeader("${groupValue}: ${rowCount}");
  FGrid.SortByColumn("GridName");
  // Grouping gives items 0 header, 1 Ann, 2 header, 3 Anna, 4 Bob, with names kept sorted inside
  // each group.
  FGrid.GroupBy({{"Day", Qt::DescendingOrder}});
  // 2024-01-02: Ann; 2024-01-01: Anna, Bob.
  ASSERT_EQ(FGrid.Items().ItemCount(), 5);
  EXPECT_TRUE(FGrid.Items().IsGroupItem(0));
  EXPECT_EQ(FGrid.Items().IndexOfItem(0).data().toString(), "2024-01-02: 1");
  EXPECT_EQ(FGrid.Items().IndexOfItem(2).data().toString(), "2024-01-01: 2");
  EXPECT_EQ(NameOfItem(1), "Ann");
  EXPECT_EQ(NameOfItem(3), "Anna");
  EXPECT_EQ(NameOfItem(4), "Bob");
  EXPECT_EQ(FGrid.Items().DataRowOfItem(2), -1);
  // A row moving to another group stays current.
  FGrid.SetCurrentItem(4);
  FUtil.SetS(0, "Day", "2024-01-03");
  EXPECT_EQ(FGrid.Items().IndexOfItem(0).data().toString(), "2024-01-03: 1");
  EXPECT_EQ(FGrid.CurrentDataRow(), 0);
  EXPECT_EQ(FGrid.CurrentItem(), 1);
  // Searching skips group rows.
  FUtil.SetSearchIdx(-1);
  // Item 0 is now a group header, so the first hit is Bob at item 1.
  ASSERT_TRUE(FUtil.Search({"Day"}, {"2024-01-0"}));
  EXPECT_EQ(FGrid.CurrentDataRow(), 0);
  FGrid.GroupBy({});
  EXPECT_EQ(FGrid.Items().ItemCount(), 3);
}

TEST_F(GridTest, IconClicksAndHoverOnASortedGridReachTheRowsOwnRecord) {
  // A descending sort by Count gives Ann (row 1), Bob (row 0), Anna (row 2).
  FGrid.SortByColumn("GridCount", Qt::DescendingOrder);  // Ann, Bob, Anna
  // The duplicate field name is stored once.
  FUtil.IconFieldsAssign({"Edit", "Edit"});
  EXPECT_EQ(FUtil.IconFields(), QStringList{"Edit"});
  QSignalSpy clicked(&FGrid, &TGrid::CellClicked);
  QTest::mouseClick(FGrid.viewport(), Qt::LeftButton, {}, CellPoint(2, "Edit"));
  ASSERT_EQ(clicked.count(), 1);
  const auto cell = clicked.at(0).at(0).value<TGridCell>();
  EXPECT_EQ(cell.Field, "Edit");
  EXPECT_EQ(cell.DataRow, 2);
  EXPECT_EQ(FUtil.GetS(cell.DataRow, "Name"), "Anna");

  // Hovering the icon of the first item writes 0 into that user's row and shows the hovered
  // picture; moving onto a name puts it back.
  const QPoint icon = CellPoint(0, "Edit");
  FUtil.MouseOver(icon.x(), icon.y());
  EXPECT_EQ(FUtil.GetI(1, "Edit"), 0);
  EXPECT_EQ(FUtil.GetActiveCell().DataRow, 1);
  EXPECT_EQ(FGrid.viewport()->grab().toImage().pixelColor(icon), QColor(Qt::green));
  const QPoint name = CellPoint(0, "Name");
  FUtil.MouseOver(name.x(), name.y());
  EXPECT_EQ(FUtil.GetI(1, "Edit"), -1);
  EXPECT_FALSE(FUtil.GetActiveCell().Valid());
  EXPECT_EQ(FGrid.viewport()->grab().toImage().pixelColor(icon), QColor(Qt::red));
  // Without the focus nothing changes.
  FGrid.clearFocus();
  FUtil.MouseOver(icon.x(), icon.y());
  EXPECT_EQ(FUtil.GetI(1, "Edit"), -1);
}

TEST_F(GridTest, AStretchedColumnTakesWhatTheOthersLeaveButNeverLessThanItsMinimum) {
  // 400 - (80 - 50 + 24 + 100 + 80) = 166; a hidden column counts for nothing.
  FUtil.StrechColumn("GridName", 100);
  // The 40 px added to the width go straight to the stretched column: 166 + 40 = 186. Grouping
  // does not change that.
  EXPECT_EQ(FGrid.ColumnWidth("GridName"), 166);
  FGrid.resize(200, 300);
  FUtil.StrechColumn("GridName", 100);
  // 200 wide would leave the column less than 100, so it is held at its minimum.
  EXPECT_EQ(FGrid.ColumnWidth("GridName"), 100);
  FGrid.GroupBy({{"Day"}});
  FGrid.resize(440, 300);
  FUtil.StrechColumn("GridName", 100);
  EXPECT_EQ(FGrid.ColumnWidth("GridName"), 186);
}

TEST_F(GridTest, AnEmptyGridShowsItsTextAndAFilterHidesRows) {
  FGrid.Items().SetFilter([this](int ARow) { return FUtil.GetI(ARow, "Count") > 1; });
  // Only Bob (5) and Ann (9) pass the filter. Anna, at data row 2, has no item, so her item is -1.
  EXPECT_EQ(FGrid.Items().DataRowCount(), 2);
  EXPECT_EQ(FGrid.Items().ItemOfDataRow(2), -1);
  FGrid.Items().SetFilter({});
  FGrid.SetEmptyText("There is no data to display.");
  const QImage filled = FGrid.viewport()->grab().toImage();
  Fill({});
  const QImage empty = FGrid.viewport()->grab().toImage();
  const QPoint centre = FGrid.viewport()->rect().center();
  bool text = false;
  // Text is found if any pixel on the centre line differs from the leftmost one, which is the
  // background colour.
  for (int x = 0; x < empty.width() && !text; ++x)
    text = empty.pixelColor(x, centre.y()) != empty.pixelColor(0, centre.y());
  EXPECT_TRUE(text);
  EXPECT_NE(filled, empty);
}

}  // namespace
