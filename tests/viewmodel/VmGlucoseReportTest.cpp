/*
 * Checks TvmGlucoseReportDlg, which answers the printed report's requests for texts and pictures
 * by name. It draws these from the chart, analyser, user and pie view models registered beside it
 * in GenericClassList. GetValue serves pie legends, case-insensitive labels, "column,row" cells of
 * the analyser's table and header fields about the user and the meters. The pictures are handed
 * out as callbacks of the pie and chart view models, after the requested size is stored on them. A
 * report reads its values only after the report-begin event.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/RouterKeys.h"
#include "model/I18nCommon.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmGlucoseReportDlg.h"
#include "viewmodel/VmGlucoseReportDlgChart.h"
#include "viewmodel/VmGlucoseTestSupport.h"
#include "viewmodel/VmTestSupport.h"
#include "viewmodel/VmUserGlucose.h"

namespace {

using namespace tk_test;

// The report's view models as the program registers them, the labels as the pies' form hands
// them out.
class VmGlucoseReportTest : public TGlucoseFixture {
 protected:
  void SetUp() override {
    TGlucoseFixture::SetUp();
    // The view models are added in this order and removed in reverse in TearDown.
    GenericClassList().Add(std::make_unique<TvmGlucoseChart>());
    GenericClassList().Add(std::make_unique<TvmGlucoseAnalyser>());
    GenericClassList().Add(std::make_unique<TvmUserGlucose>());
    GenericClassList().Add(std::make_unique<TvmGlucoseReportDlgChart>());
    GenericClassList().Add(std::make_unique<TvmGlucoseReportDlg>());
    // Labels resolve through OnLabel, so they come out as the pies' form would show them.
    GenericClassList().Get<TvmGlucoseReportDlgChart>().OnLabel = [](const QString& AName) {
      return TvmGlucoseReportDlgChart::LabelOf(TvmGlucoseReportDlgChart::LabelLines(), AName);
    };
  }
  void TearDown() override {
    GenericClassList().Remove<TvmGlucoseReportDlg>();
    GenericClassList().Remove<TvmGlucoseReportDlgChart>();
    GenericClassList().Remove<TvmUserGlucose>();
    GenericClassList().Remove<TvmGlucoseAnalyser>();
    GenericClassList().Remove<TvmGlucoseChart>();
    TGlucoseFixture::TearDown();
  }

  static TvmGlucoseReportDlg& Report() { return GenericClassList().Get<TvmGlucoseReportDlg>(); }
  static QString Value(const QString& AName) { return Report().GetValue(AName); }
  // A name the report's page asks for, and the text it must get back.
  struct TValueCase {
    const char* Name;
    const char* Expected;
  };
  static void ExpectValues(std::initializer_list<TValueCase> ACases) {
    for (const TValueCase& c : ACases) EXPECT_EQ(Value(c.Name), c.Expected) << c.Name;
  }

  int StoredUser(std::initializer_list<std::pair<const char*, const char*>> ADevices,
                 std::initializer_list<TReading> AReadings = {}) {
    // Builds and stores a user with fixed limits 70 and 180, the given meters and readings, and
    // returns the stored ID that ShowUser needs.
    TUser user;
    user.SetFirstName("Ada");
    user.SetLastName("Lovelace");
    user.SetGender(0);
    user.SetHypo(70);
    user.SetHyper(180);
    for (const auto& [idCode, serial] : ADevices) {
      auto device = std::make_unique<TDevice>();
      device->SetDeviceIDCode(idCode);
      device->SetSerialNo(serial);
      user.Devices().push_back(std::move(device));
    }
    ReadingsAdd(user, AReadings);
    FDB->UserUpdate(user);
    return user.ID();
  }
  static void BeginReport() { Router().Notify(Key(RouterKey::enGlucoseReportDlgBegin)); }
};

// Twelve readings on Monday 2020-06-08: 3 pre-meal (one below, two above target), 4 post-meal
// (one above), 5 other (two below); a control-solution test counts in no pie.
std::initializer_list<TReading> TwelveReadings() {
  static const std::initializer_list<TReading> readings{
      {"2020-06-08 06:00:00.000", 60, 16},  {"2020-06-08 07:00:00.000", 200, 16},
      {"2020-06-08 08:00:00.000", 210, 16}, {"2020-06-08 09:00:00.000", 100, 32},
      {"2020-06-08 10:00:00.000", 110, 32}, {"2020-06-08 11:00:00.000", 120, 32},
      {"2020-06-08 12:00:00.000", 190, 32}, {"2020-06-08 13:00:00.000", 50, 0},
      {"2020-06-08 14:00:00.000", 55, 0},   {"2020-06-08 15:00:00.000", 100, 0},
      {"2020-06-08 16:00:00.000", 100, 0},  {"2020-06-08 17:00:00.000", 100, 0},
      {"2020-06-08 18:00:00.000", 300, 2}};
  return readings;
}

TEST_F(VmGlucoseReportTest, LegendsCountAndShareEachPieInTheLanguagesFormat) {
  ShowDevice(TwelveReadings());
  BeginReport();
  // A legend is two blanks, the count, the share with one decimal in brackets and the slice name.
  // Pre-meal holds 3 of 12 readings, which is 25.0%. The hyper pie splits 2 pre-meal and 1
  // post-meal readings as 66.7% and 33.3%.
  ExpectValues({
      {"ChartMealAnalysisPreValue", "  3(25.0%)Pre-meal"},
      {"ChartMealAnalysisPostValue", "  4(33.3%)Post-meal"},
      {"ChartMealAnalysisEtcValue", "  5(41.7%)Other"},
      {"ChartTotalAnalysisHypoValue", "  3(25.0%)Hypo"},
      {"ChartTotalAnalysisHyperValue", "  3(25.0%)Hyper"},
      {"ChartTotalAnalysisTargetValue", "  6(50.0%)Target"},
      {"ChartHyperAnalysisPreValue", "  2(66.7%)Pre-meal"},
      {"ChartHyperAnalysisPostValue", "  1(33.3%)Post-meal"},
      {"ChartHyperAnalysisEtcValue", "  0(0.0%)Other"},
      {"ChartHypoAnalysisPreValue", "  1(33.3%)Pre-meal"},
      {"ChartHypoAnalysisPostValue", "  0(0.0%)Post-meal"},
      {"ChartHypoAnalysisEtcValue", "  2(66.7%)Other"},
      // Not a legend: the name itself.
      {"ChartSomethingElse", "ChartSomethingElse"},
  });

  LanguageSet(icFinnish);
  // The share takes the language's decimal separator, and the slice name is translated.
  EXPECT_EQ(Value("ChartMealAnalysisPreValue"), "  3(25,0%)Ennen ateriaa");
}

TEST_F(VmGlucoseReportTest, EmptySetGivesZeroCountsZeroPercentAndNoPeriod) {
  // The chart period of an earlier set must not be printed over a set without readings.
  ShowDevice(TwelveReadings());
  // The earlier set's chart period is set on purpose, so the empty set must override it with "-".
  GenericClassList().Get<TvmGlucoseChart>().SetPeriod(
      TPeriod::Create(TDateTime::Encode(2020, 6, 8, 6), TDateTime::Encode(2020, 6, 8, 18)));
  ShowDevice({});
  BeginReport();
  EXPECT_EQ(Value("ChartMealAnalysisPreValue"), "  0(0.0%)Pre-meal");
  EXPECT_EQ(Value("ChartTotalAnalysisTargetValue"), "  0(0.0%)Target");
  EXPECT_EQ(Value("ChartHypoAnalysisEtcValue"), "  0(0.0%)Other");
  EXPECT_EQ(Value("StartPeriod"), "-");
  EXPECT_EQ(Value("EndPeriod"), "-");
  EXPECT_EQ(GenericClassList().Get<TvmGlucoseAnalyser>().GetPeriodOfType(1), "-");
}

TEST_F(VmGlucoseReportTest, LabelsIgnoreCaseLegendsAndMatrixNamesDoNot) {
  ShowDevice(TwelveReadings());
  BeginReport();
  // "8,3" is the Count column of the total row, which holds 12. "5,3" is its Hypo column, which
  // holds 3. "7,10" is Sunday's Hyper column, which is 0 because every reading is on Monday.
  ExpectValues({
      {"Name", "Name"},
      {"name", "Name"},
      {"DEVICELIST", "Device serial-no"},
      {"Meal Analysis", "Meal Analysis"},
      {"Remark", "Note"},
      {"NoSuchLabel", ""},
      // A legend written with a lower-case first letter is looked up as a label.
      {"chartMealAnalysisPreValue", ""},
      // Column 0 of row 4 is the first weekday; column 8 of row 3 counts every reading.
      {"0,4", "Mon"},
      {"8,3", "12"},
      {"0,0", "Pre-meal"},
      {"5,3", "3"},
      {"7,10", "0"},
  });

  LanguageSet(icKorean);
  EXPECT_EQ(Value("name"), "이름");
}

TEST_F(VmGlucoseReportTest, WithoutAUserTheHeaderHoldsBlanks) {
  ShowDevice(TwelveReadings());
  BeginReport();
  EXPECT_EQ(Value("UserName"), "");
  // With no user, the birth date is twelve blanks and the gender keeps its label with blanks after
  // it. The limits come from the option row.
  EXPECT_EQ(Value("UserBirthdate"), QString(12, ' '));
  EXPECT_EQ(Value("UserGender"), "Gender:       ");
  EXPECT_EQ(Value("DeviceCnt"), "1");
  EXPECT_EQ(Value("UserHypo"), "70");
  EXPECT_EQ(Value("UserHyper"), "180");
}

TEST_F(VmGlucoseReportTest, StoredUserShowsNameGenderAndTheSerialNumbersOfItsMeters) {
  const struct {
    const char* Name;
    std::initializer_list<std::pair<const char*, const char*>> Devices;
    const char* Count;
    // Meters without a serial number still count but are left out of the list. A serial with a
    // blank is quoted, so the commas still separate the entries.
    const char* Serials;
  } cases[] = {
      {"one number, one meter without", {{"ID1", "AB12"}, {"ID2", ""}}, "2", "AB12"},
      {"two numbers", {{"ID1", "AB12"}, {"ID2", "CD34"}}, "2", "AB12,CD34"},
      {"a number with a blank", {{"ID1", "AB 12"}, {"ID2", "CD34"}}, "2", "\"AB 12\",CD34"},
      {"no number", {{"ID1", ""}}, "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowUser(StoredUser(c.Devices, TwelveReadings()));
    BeginReport();
    EXPECT_EQ(Value("UserName"), "Ada Lovelace");
    EXPECT_EQ(Value("UserGender"), "Female");
    // No birth date stored: empty, not the blanks that stand for no user.
    EXPECT_EQ(Value("UserBirthdate"), "");
    EXPECT_EQ(Value("DeviceCnt"), c.Count);
    EXPECT_EQ(Value("DeviceCommaStr"), c.Serials);
  }
}

TEST_F(VmGlucoseReportTest, MeterDataNamesTheMeterItWasReadFrom) {
  const struct {
    const char* Name;
    const char* ID;
    const char* IDCode;
    const char* Serial;
  } cases[] = {
      {"reader meter: its serial number", "0B0C0E", "4B533132333435363738393000000000",
       "KS1234567890"},
      {"cable meter: its identifier", "0A0B0C", "123456", "0A0B0C123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringList info;
    info.SetString("ID", c.ID);
    info.SetString("IDCode", c.IDCode);
    Router().Notify(Key(RouterKey::enGlucoseFromDevice),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDownloadAdater>(
                        info, std::make_shared<TReadingList>(TwelveReadings()))));
    BeginReport();
    EXPECT_EQ(Value("DeviceCnt"), "1");
    EXPECT_EQ(Value("DeviceCommaStr"), c.Serial);
  }
}

TEST_F(VmGlucoseReportTest, PicturesComeFromTheViewsAtTheSizeTheReportAsks) {
  ShowDevice(TwelveReadings());
  BeginReport();
  auto& pies = GenericClassList().Get<TvmGlucoseReportDlgChart>();
  auto& chart = GenericClassList().Get<TvmGlucoseChart>();
  // Asking for a picture stores the requested rectangle on the pie view model. The returned
  // callback is still unset in the test, so it reads as false.
  EXPECT_FALSE(Report().HypoBmp(QRect(0, 0, 159, 130)));
  EXPECT_EQ(pies.ExportRect, QRect(0, 0, 159, 130));
  Report().ChartBmp(QRect(0, 0, 521, 164));
  EXPECT_EQ(chart.ExportRect, QRect(0, 0, 521, 164));
  // The above-target pie is the one handed out as "hypo", the below-target one as "hyper".
  EXPECT_EQ(&Report().HypoBmp(QRect()), &pies.OnHypoBmp);
  EXPECT_EQ(&Report().HyperBmp(QRect()), &pies.OnHyperBmp);
  EXPECT_EQ(&Report().MealBmp(QRect()), &pies.OnMealBmp);
  EXPECT_EQ(&Report().TotalBmp(QRect()), &pies.OnTotalBmp);
  // The slice counts match the legends: 2, 1 and 0 above target, and 1, 0 and 2 below.
  EXPECT_EQ(pies.Slices(TReportPie::rpHyper).Counts, (std::array<int, 3>{2, 1, 0}));
  EXPECT_EQ(pies.Slices(TReportPie::rpHypo).Counts, (std::array<int, 3>{1, 0, 2}));
}
TEST_F(VmGlucoseReportTest, PrintAndExportSettingsAreStoredAsChosen) {
  // A printer's name is kept whole: "&" marks an accelerator only in a menu caption.
  Report().SetPrinterLastUsed("Office & Lab");
  Report().SetExportKind(3);
  Report().SetExportJpegQuality(40);
  Report().SetPDFEmbeddedFont(true);
  // The settings are checked in the option table by SQL, so the printer name and the export kind
  // are known to be stored as given.
  EXPECT_EQ(Scalar("SELECT count(*) FROM option WHERE printerName = 'Office & Lab' AND "
                   "ExportKind = 3"),
            1);
  EXPECT_EQ(Report().GetPrinterLastUsed(), "Office & Lab");
  EXPECT_TRUE(Report().GetPDFEmbeddedFont());
}

}  // namespace
