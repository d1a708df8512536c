/*
 * Tests the chart and PDF preference objects kept in the service registry, with a database service
 * running over a fresh data folder. Column reads the option row straight from the database file,
 * so each check shows what was actually written rather than what is held in memory. A router
 * handler counts the chart-layout-changed notifications. The cases cover defaults on an empty row,
 * when a write happens, reading values back after the services are created anew, and loose parsing
 * of stored texts.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "foundation/RouterKeys.h"
#include "model/Params.h"

namespace {

class PreferenceTest : public tk_test::TDataFolderFixture {
 protected:
  void SetUp() override {
    TDataFolderFixture::SetUp();
    FDB = std::make_unique<TDB>(Folder());
    // Each layout-changed notification sent through the router adds one.
    Router().On(QLatin1String(RouterKey::enChartLayoutChanged), [this] { ++FLayoutChanged; });
  }
  void TearDown() override {
    FDB.reset();
    TDataFolderFixture::TearDown();
  }
  TPreferenceChart& Chart() { return ServiceClassList().Get<TPreferenceChart>(); }
  TPreferencePDF& Pdf() { return ServiceClassList().Get<TPreferencePDF>(); }
  QString Column(const char* AColumn) const {
    TSqliteDatabase db(File("db.s3db"), 1000);
    TSqliteStatement s(db, QStringLiteral("SELECT %1 FROM option WHERE id = 1").arg(AColumn));
    // "<no row>" tells a missing option row apart from an empty column.
    return s.Step() ? s.ColumnText(0) : QStringLiteral("<no row>");
  }

  std::unique_ptr<TDB> FDB;
  int FLayoutChanged = 0;
};

TEST_F(PreferenceTest, EmptySettingsGiveDefaultsAndWriteNothing) {
  EXPECT_EQ(Chart().GetLayout(), TChartLayout::clSingle);
  EXPECT_FALSE(Chart().GetXAxisAutoRange());
  EXPECT_FALSE(Pdf().GetEmbeddedFont());
  // Reading the defaults does not create the option row.
  EXPECT_EQ(Column("ChartSettings"), "<no row>");
}

TEST_F(PreferenceTest, LayoutIsWrittenOnlyWhenItChanges) {
  Chart().SetLayout(TChartLayout::clTab);
  EXPECT_EQ(FLayoutChanged, 1);
  EXPECT_EQ(Column("ChartSettings"), "AutoRangeX=False,ChartLayout=clTab");
  EXPECT_EQ(FDB->Option().ChartSettings(), "AutoRangeX=False,ChartLayout=clTab");
  // The address is changed only in memory, so it reaches the file only when some later setter
  // writes the whole option row.
  FDB->Option().SetAddr("unsaved");
  Chart().SetLayout(TChartLayout::clTab);
  EXPECT_EQ(FLayoutChanged, 1);
  // Setting the same layout again wrote nothing and sent no notification.
  EXPECT_EQ(Column("addr"), "");
  Chart().SetXAxisAutoRange(false);  // unchanged, but written all the same
  // The unchanged auto-range value still wrote the row, carrying the unsaved address with it.
  EXPECT_EQ(Column("addr"), "unsaved");
  Chart().SetXAxisAutoRange(true);
  EXPECT_EQ(Column("ChartSettings"), "AutoRangeX=True,ChartLayout=clTab");
}

TEST_F(PreferenceTest, SettingsSurviveTheNextStart) {
  Chart().SetLayout(TChartLayout::clTab);
  Pdf().SetEmbeddedFont(true);
  // PDF settings are stored as lines ending in CR LF, whereas chart settings are separated by
  // commas.
  EXPECT_EQ(Column("PDFSettings"), "EmbeddedFont=True\r\n");
  FDB.reset();
  // Simulates a restart: the database and both preference objects are built again, so the values
  // can only come from the stored row.
  ServiceClassList().Remove<TPreferenceChart>();
  ServiceClassList().Remove<TPreferencePDF>();
  ServiceClassList().Add(std::make_unique<TPreferencePDF>());
  ServiceClassList().Add(std::make_unique<TPreferenceChart>());
  FDB = std::make_unique<TDB>(Folder());
  EXPECT_EQ(Chart().GetLayout(), TChartLayout::clTab);
  EXPECT_TRUE(Pdf().GetEmbeddedFont());
}

TEST_F(PreferenceTest, StoredTextsKeepForeignNamesAndParseLayoutsLoosely) {
  // "Tab" without the "cl" prefix still parses as clTab, and the unknown name Extra is kept.
  Chart().Update("Extra=1,ChartLayout=Tab");
  EXPECT_EQ(Chart().GetLayout(), TChartLayout::clTab);
  Chart().SetXAxisAutoRange(true);
  // Existing entries keep their text and order, and the new key is appended at the end.
  EXPECT_EQ(Column("ChartSettings"), "Extra=1,ChartLayout=Tab,AutoRangeX=True");
  Chart().Update("ChartLayout=tab");
  // Matching is case-sensitive, so "tab" falls back to clSingle.
  EXPECT_EQ(Chart().GetLayout(), TChartLayout::clSingle);
  EXPECT_EQ(TChartLayoutHelper::Parse(""), TChartLayout::clSingle);
  EXPECT_EQ(TChartLayoutHelper::Parse("cl"), TChartLayout::clSingle);
  EXPECT_EQ(TChartLayoutHelper::Parse("Single"), TChartLayout::clSingle);
  EXPECT_EQ(TChartLayoutHelper::Create(true), TChartLayout::clTab);
  EXPECT_EQ(TChartLayoutHelper::ToInteger(TChartLayout::clTab), 1);
}

TEST(ParamsTest, CommandLineAndDebugLog) {
  // Items(0) is the full path of the test program itself.
  EXPECT_EQ(TParams::ExeName(), "tk_model_tests");
  EXPECT_TRUE(TParams::ExePath().endsWith('/'));
  EXPECT_TRUE(TParams::FullPath().endsWith("tk_model_tests"));
  EXPECT_EQ(TParams::Items(0), TParams::FullPath());
  EXPECT_GE(TParams::Count(), 0);
  EXPECT_NO_THROW(DebugLog("%s: %s", {"EConvertError", "message"}));
  // A "%d" format given text throws EConvertError instead of formatting it.
  EXPECT_THROW(DebugLog("%d", {"text"}), EConvertError);
}

}  // namespace
