/*
 * Exercises the glucose export view model over a fake reading source whose texts are given
 * directly. Workbook and CSV files are compared byte for byte with expected files under several TZ
 * settings. Other tests cover timestamp offsets, whole-day counting of custom periods, code-page
 * encoding of CSV, a failed write that keeps the old file, and router-driven opening with its
 * Begin, End and Complete notifications. A subclass fixture moves the working directory into a
 * temporary folder and puts stub desktop tools on PATH to check the mail hand-off's arguments,
 * attachments, folder permissions and failures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "foundation/RouterKeys.h"
#include "model/MailFolder.h"
#include "model/ModelTestSupport.h"
#include "platform/ShellUtils.h"
#include "support/DesktopStubs.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnv.h"
#include "viewmodel/GlucoseExportDlg.h"

namespace {

// Time decides which period a reading falls in; Texts are written to the export as they stand.
struct TFakeReading {
  TDateTime Time;
  TExportRow Texts;
};

// The readings as the analysis view model would show them, with their texts given.
class TFakeReadings : public IExportReadings {
 public:
  std::vector<TFakeReading> Readings;
  TPeriod Graph{};

  int GetCount() const override { return static_cast<int>(Readings.size()); }
  // at() throws std::out_of_range for an index outside Readings.
  TDateTime GetDateTime(int I) const override { return Readings.at(I).Time; }
  QString GetDateStr(int I) const override { return Readings.at(I).Texts.Date; }
  QString GetTimeStr(int I) const override { return Readings.at(I).Texts.Time; }
  QString GetEventStr(int I) const override { return Readings.at(I).Texts.Event; }
  QString GetValueStr(int I) const override { return Readings.at(I).Texts.Value; }
  TPeriod GraphPeriod() const override { return Graph; }
  int GraphCnt() const override { return 0; }
};

// A time in March 2026; day 0 is the last day of February.
TDateTime At(int ADay, int AHour, int AMin, int ASec = 0, int AMSec = 0) {
  // Encodes 1 March 2026 and shifts by ADay-1 days: At(3, 0, 0) is 3 March 00:00, and At(0, ...)
  // is 28 February, since 2026 is not a leap year.
  return TDateTime::Encode(2026, 3, 1, AHour, AMin, ASec, AMSec).AddDays(ADay - 1);
}

// The first and last readings sit on the edges of whole days: 23:59:59.999 belongs to its day,
// 00:00:00.000 to the next.
std::unique_ptr<TFakeReadings> SmallFixture() {
  auto readings = std::make_unique<TFakeReadings>();
  // Kept in rising time order; the event and value texts carry characters that need escaping or
  // quoting.
  readings->Readings = {
      {At(0, 23, 59, 59, 999), {"2026-02-28", "23:59", "", "Lo"}},
      {At(1, 0, 0), {"2026-03-01", "00:00", "Pre-meal", "95"}},
      {At(2, 12, 30), {"2026-03-02", "12:30", "Post & <meal>", "180"}},
      {At(3, 23, 59, 59, 999), {"2026-03-03", "23:59", "CS \"x\"", "Hi"}},
      {At(4, 0, 0), {"2026-03-04", "00:00", "Pre-meal", "101"}},
  };
  // The graph period runs from day 3 to day 4.
  readings->Graph = TPeriod::Create(At(3, 0, 0), At(4, 0, 0));
  return readings;
}

using tk_test::TScopedEnv;

QByteArray Expected(const char* AName) {
  // A missing expected file yields placeholder bytes, so the comparison fails with readable output
  // instead of matching an empty result.
  QFile file(QStringLiteral(TK_EXPECTED_DIR "/") + QLatin1String(AName));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing expected file>");
}

QByteArray ReadAll(const QString& AFile) {
  QFile file(AFile);
  // "<missing>" likewise never equals an expected file, so an output that was never written fails
  // the test.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A fixed UTC clock for the view model, so generated time stamps match the expected files.
const QDateTime Instant(QDate(2026, 3, 5), QTime(6, 7, 8, 9), Qt::UTC);

class GlucoseExportTest : public tk_test::TServicesFixture {
 protected:
  void SetUp() override {
    TServicesFixture::SetUp();
    Ti18n::SystemI18nLocalCode();
    Router().On(QLatin1String(RouterKey::enGlucoseReportDlgBegin), [this] { Events << "Begin"; });
    Router().On(QLatin1String(RouterKey::enGlucoseReportDlgEnd), [this] { Events << "End"; });
    // Records the path carried by the completion request, so tests can check which file was
    // reported.
    Router().On(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen),
                [this] { Events << "Complete:" + Router().GetValue<QString>(); });
  }
  void TearDown() override {
    Vm.reset();
    TServicesFixture::TearDown();
  }
  void Create(std::unique_ptr<TFakeReadings> AReadings = SmallFixture()) {
    // The raw pointer is kept before ownership moves into the view model, so tests can change
    // readings or the graph period afterwards.
    Readings = AReadings.get();
    Vm = std::make_unique<TvmGlucoseExportDlg>(std::move(AReadings), [] { return Instant; });
  }
  // Paths inside FDir, which is removed with the fixture.
  QString Target(const char* AName) const { return QDir(FDir.path()).filePath(AName); }

  QTemporaryDir FDir;
  QStringList Events;
  TFakeReadings* Readings = nullptr;
  std::unique_ptr<TvmGlucoseExportDlg> Vm;
};

TEST_F(GlucoseExportTest, WorkbookAndCsvByteForByteUnderAZoneWithAnOffsetAndUnderUtc) {
  Create();
  Vm->SetCustomPeriod(TPeriod::Create(At(1, 0, 0), At(3, 0, 0)));
  {
    // The zone only lasts for this block; the expected file name says which zone it was made
    // under.
    const TScopedEnv zone("TZ", "TKT-05:30");
    Vm->SetFileName(Target("custom.xls"));
    Vm->Export(TExportKind::ekFile, TExportPeriod::epCustom, TOutputFmt::ofExcel);
    EXPECT_EQ(ReadAll(Target("custom.xls")), Expected("custom-0530.xls"));
  }
  {
    const TScopedEnv zone("TZ", "UTC0");
    Vm->SetFileName(Target("complete.xls"));
    Vm->Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofExcel);
    EXPECT_EQ(ReadAll(Target("complete.xls")), Expected("complete-utc.xls"));
  }
  Vm->SetFileName(Target("graph.csv"));
  Vm->Export(TExportKind::ekFile, TExportPeriod::epGraph, TOutputFmt::ofCsv);
  EXPECT_EQ(ReadAll(Target("graph.csv")), Expected("graph.csv"));
  // The view model keeps the last file name it was given.
  EXPECT_EQ(Vm->FileName(), Target("graph.csv"));
}

TEST_F(GlucoseExportTest, TimeStampsCarryTheLocalOffsetOrZ) {
  const struct {
    const char* Zone;
    const char* Text;
  } cases[] = {
      {"UTC0", "2026-03-05T06:07:08.009Z"},
      {"TKT-05:30", "2026-03-05T11:37:08.009+05:30"},
      {"TKW+03:00", "2026-03-05T03:07:08.009-03:00"},
  };
  for (const auto& c : cases) {
    const TScopedEnv zone("TZ", c.Zone);
    EXPECT_EQ(XmlDateTime(Instant), c.Text) << c.Zone;
  }
}

TEST_F(GlucoseExportTest, CustomPeriodCountsWholeDaysToTheirLastMillisecond) {
  Create();
  const struct {
    TPeriod Period;
    int Count;
  } cases[] = {
      {TPeriod::Create(At(1, 0, 0), At(3, 0, 0)), 3},
      {TPeriod::Create(At(0, 12, 0), At(0, 12, 0)), 1},
      {TPeriod::Create(At(4, 0, 0), At(4, 0, 0)), 1},
      {TPeriod::Create(At(5, 0, 0), At(6, 0, 0)), 0},
  };
  for (const auto& c : cases) {
    Vm->SetCustomPeriod(c.Period);
    EXPECT_EQ(Vm->GetCustomCnt(), c.Count);
  }
  // The complete period runs from the day of the first reading to the day of the last.
  EXPECT_TRUE(Vm->GetCompletePeriod().Equal(TPeriod::Create(At(0, 0, 0), At(4, 0, 0))));
}

TEST_F(GlucoseExportTest, CsvIsWrittenInTheCodePageOfTheLanguage) {
  const struct {
    int Language;
    QString Event;
    QByteArray Bytes;
  } cases[] = {
      {icKorean, QStringLiteral("식전"), QByteArray("\xBD\xC4\xC0\xFC")},
      {icChinese, QStringLiteral("餐前"), QByteArray("\xB2\xCD\xC7\xB0")},
      {icEnglish, QStringLiteral("Päivä €"), QByteArray("P\xE4iv\xE4 \x80")},
      // A character the code page lacks is written as Windows writes it.
      {icSwedish, QStringLiteral("식"), QByteArray("?")},
  };
  for (const auto& c : cases) {
    const QByteArray csv = CsvOf({TExportRow{"d", "t", c.Event, "v"}}, c.Language);
    // Every field is quoted, fields are comma-separated, and the row ends in CRLF.
    EXPECT_EQ(csv, "\"d\",\"t\",\"" + c.Bytes + "\",\"v\"\r\n") << c.Language;
  }
}

TEST_F(GlucoseExportTest, AFileThatCannotBeWrittenNamesItselfAndTheOldFileStays) {
  Create();
  const QString target = Target("old.csv");
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  Vm->SetFileName(target);
  try {
    // While full is in scope the file size limit makes the write fail.
    const tk_test::TFileSizeLimit full(16);
    Vm->Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
    FAIL() << "no error";
  } catch (const EGlucoseExport& e) {
    EXPECT_TRUE(e.Message().contains(target)) << e.Message().toStdString();
    // The system's reason: a file size limit stands in for a full disk.
    EXPECT_TRUE(e.Message().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << e.Message().toStdString();
  }
  // The old content survives, so a failed export never truncates the target.
  EXPECT_EQ(ReadAll(target), "old");
}

TEST_F(GlucoseExportTest, RequestOpensTheDialogAndAsksForTheCompletionDialogAfterAFileExport) {
  Create();
  EXPECT_EQ(Events, QStringList{"Begin"}) << "announced once at creation";
  Events.clear();
  int opened = 0;
  Vm->OnDialogOpen = [&] {
    ++opened;
    // TGlucoseExportInfo{ofCsv, 1} arrives as CSV with the graph period, and the custom count of 5
    // shows the starting custom period covers every reading.
    EXPECT_EQ(Vm->OutputFmt(), TOutputFmt::ofCsv);
    EXPECT_EQ(Vm->ExportPeriod(), TExportPeriod::epGraph);
    EXPECT_EQ(Vm->GetCustomCnt(), 5);
    Vm->SetFileName(Target("done.csv"));
    Vm->Export(TExportKind::ekFile, Vm->ExportPeriod(), Vm->OutputFmt());
    return true;
  };
  EXPECT_TRUE(Router().Excute(QLatin1String(RouterKey::enGlucoseExportDlgOpen),
                              TGlucoseExportInfo{TOutputFmt::ofCsv, 1}));
  // A file export notifies End, then asks for the completion dialog with the file's path.
  EXPECT_EQ(Events, QStringList({"End", "Complete:" + Target("done.csv")}));

  Events.clear();
  Vm->OnDialogOpen = [] { return false; };
  EXPECT_FALSE(Router().Excute(QLatin1String(RouterKey::enGlucoseExportDlgOpen),
                               TGlucoseExportInfo{TOutputFmt::ofExcel, 0}));
  // Index 0 selects the complete period.
  EXPECT_EQ(Vm->ExportPeriod(), TExportPeriod::epComplete);
  EXPECT_EQ(Events, QStringList{"End"}) << "a cancelled export asks for no completion dialog";
}

// A desktop whose mail hand-off only writes down what it was given, in a data folder of its own.
class GlucoseExportMailTest : public GlucoseExportTest {
 protected:
  void SetUp() override {
    GlucoseExportTest::SetUp();
    FSavedCurrent = QDir::currentPath();
    // The mail folder is relative to the working directory, so attachments land under FDir/Mail;
    // the old directory is restored in TearDown.
    QDir::setCurrent(FDir.path());
    FStubs = std::make_unique<tk_test::TDesktopStubs>(Target("bin"));
  }
  void TearDown() override {
    QDir::setCurrent(FSavedCurrent);
    GlucoseExportTest::TearDown();
  }
  QString FSavedCurrent;
  std::unique_ptr<tk_test::TDesktopStubs> FStubs;
};

TEST_F(GlucoseExportMailTest, EachAttachmentIsHandedOverUnderItsOwnNameAndStaysInThePrivateFolder) {
  Create();
  // PATH holds only the stub folder, so the stub mail tool is the one found.
  const TScopedEnv path("PATH", QFile::encodeName(FStubs->Folder()));
  ASSERT_TRUE(Vm->GetOutlookExists());
  const struct {
    TExportPeriod Period;
    const char* Attachment;
    const char* Expected;
  } cases[] = {{TExportPeriod::epGraph, "Mail/VELTOKIVRA.csv", "graph.csv"},
               {TExportPeriod::epComplete, "Mail/VELTOKIVRA (2).csv", "complete.csv"}};
  for (const auto& c : cases) {
    // Clears the previous case's recorded arguments.
    FStubs->Forget("xdg-email");
    Vm->Export(TExportKind::ekEmail, c.Period, TOutputFmt::ofCsv);
    const QString attachment = QDir(FDir.path()).filePath(c.Attachment);
    // The second attachment gets " (2)" because the first file is still there.
    EXPECT_EQ(FStubs->Arguments("xdg-email"),
              QStringList({"--utf8", "--subject", "Velto Kivra Export Data", "--body",
                           "Sent from Velto Kivra", "--attach", attachment}));
  }
  // Both still there after their hand-offs, each with its own mail's readings.
  for (const auto& c : cases)
    EXPECT_EQ(ReadAll(QDir(FDir.path()).filePath(c.Attachment)), Expected(c.Expected))
        << c.Attachment;
  const QString first = QDir(FDir.path()).filePath(cases[0].Attachment);
  // Neither group nor others may read the mail folder.
  EXPECT_EQ(QFile::permissions(QFileInfo(first).path()) & (QFile::ReadOther | QFile::ReadGroup),
            QFileDevice::Permissions());

  MailFolderClean();
  EXPECT_FALSE(QFile::exists(first)) << "the next start removes it";
}

TEST_F(GlucoseExportMailTest, AHandOffThatFailsSaysWhereTheFileWasKept) {
  Create();
  const TScopedEnv path("PATH", QFile::encodeName(FStubs->Folder()));
  // The stub mail tool exits with status 3, which the export treats as a failed hand-off.
  FStubs->ExitWith("xdg-email", 3);
  const QString attachment = QDir(FDir.path()).filePath("Mail/VELTOKIVRA.xls");
  try {
    Vm->Export(TExportKind::ekEmail, TExportPeriod::epComplete, TOutputFmt::ofExcel);
    FAIL() << "no error";
  } catch (const EGlucoseExport& e) {
    EXPECT_EQ(e.Message(), MailNotStartedText(attachment));
  }
  // The workbook stays in the mail folder for the user to find.
  EXPECT_TRUE(ReadAll(attachment).startsWith("<?xml"));
}

TEST_F(GlucoseExportMailTest, APeriodWithoutReadingsIsRefusedAndNothingIsWrittenOrMailed) {
  const TScopedEnv path("PATH", QFile::encodeName(FStubs->Folder()));
  Create();
  // Days without a reading, and a graph period of them too.
  Vm->SetCustomPeriod(TPeriod::Create(At(5, 0, 0), At(6, 0, 0)));
  Readings->Graph = Vm->CustomPeriod();
  const struct {
    bool NoReadingAtAll;
    TExportKind Kind;
    TExportPeriod Period;
    TOutputFmt Fmt;
  } cases[] = {
      {false, TExportKind::ekFile, TExportPeriod::epCustom, TOutputFmt::ofExcel},
      {false, TExportKind::ekFile, TExportPeriod::epCustom, TOutputFmt::ofCsv},
      {false, TExportKind::ekEmail, TExportPeriod::epCustom, TOutputFmt::ofCsv},
      {false, TExportKind::ekFile, TExportPeriod::epGraph, TOutputFmt::ofCsv},
      {true, TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofExcel},
  };
  for (const auto& c : cases) {
    // The case index, taken by pointer difference, labels each failure.
    SCOPED_TRACE(testing::Message() << &c - cases);
    if (c.NoReadingAtAll) {
      // Only the last case empties the readings, after the earlier cases have run.
      Readings->Readings.clear();
      // A set without readings has no period to offer.
      EXPECT_EQ(Vm->GetCompleteCnt(), 0);
      EXPECT_TRUE(Vm->GetCompletePeriod().Equal(TPeriod{}));
    }
    EXPECT_EQ(Vm->GetPeriodCnt(c.Period), 0);
    Vm->SetFileName(Target("none.file"));
    try {
      Vm->Export(c.Kind, c.Period, c.Fmt);
      ADD_FAILURE() << "exported";
    } catch (const EGlucoseExport& e) {
      EXPECT_EQ(e.Message(), "There is no data to export.");
    }
    // Nothing is written, no attachment is left and the mail tool is never started.
    EXPECT_FALSE(QFile::exists(Target("none.file")));
    EXPECT_TRUE(QDir(Target("Mail")).isEmpty());
    EXPECT_FALSE(FStubs->Started("xdg-email"));
  }
}

TEST_F(GlucoseExportMailTest, AHandOffWithoutAMailClientIsAnError) {
  Create();
  // PATH points at a folder that was never created, so no mail client can be found and the e-mail
  // export throws.
  const TScopedEnv path("PATH", QFile::encodeName(QDir(FDir.path()).filePath("empty")));
  EXPECT_FALSE(Vm->GetOutlookExists());
  EXPECT_THROW(Vm->Export(TExportKind::ekEmail, TExportPeriod::epComplete, TOutputFmt::ofExcel),
               EGlucoseExport);
}

}  // namespace
