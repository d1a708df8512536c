/*
 * Tests the glucose export dialog, the dialog shown once a file is written, and the composing and
 * loading of header and footer pictures. Each fixture registers its view model in the generic
 * class list before a view is built, so the view finds it there. Readings come from TDayReadings,
 * one every few days. Widgets are reached by object name through Child. TMessageBoxScript records
 * the message boxes raised while it lives and answers them with any buttons it was given.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "view/ViewTestSupport.h"
#include "view/report/BgImgFrame.h"
#include "view/report/BgImgPicture.h"
#include "view/report/FileWorkCompleteDlg.h"
#include "view/report/GlucoseExportDlg.h"

namespace {

using tk_test::TMessageBoxScript;

// Readings from 10 January 2026 at noon, one every AStep days; no graph period.
class TDayReadings : public IExportReadings {
 public:
  explicit TDayReadings(int ACount, int AStep = 1) : FCount(ACount), FStep(AStep) {}
  int GetCount() const override { return FCount; }
  TDateTime GetDateTime(int I) const override {
    return TDateTime::Encode(2026, 1, 10, 12, 0).AddDays(I * FStep);
  }
  QString GetDateStr(int I) const override { return QString::number(I); }
  QString GetTimeStr(int) const override { return QStringLiteral("12:00"); }
  QString GetEventStr(int) const override { return QString(); }
  QString GetValueStr(int) const override { return QStringLiteral("100"); }
  // An empty period and a graph count of zero leave the graph choice holding no reading, which the
  // disabled-OK case relies on.
  TPeriod GraphPeriod() const override { return TPeriod{}; }
  int GraphCnt() const override { return 0; }

 private:
  int FCount;
  int FStep;
};

// Throws with the object name, so a renamed widget fails the test by name instead of dereferencing
// null.
template <typename T>
T& Child(QWidget& AParent, const char* AName) {
  T* child = AParent.findChild<T*>(QLatin1String(AName));
  if (!child) throw std::runtime_error(AName);
  return *child;
}

// An unreadable file yields the text <missing>, which no expected content equals, so a missing
// file cannot pass as empty.
QByteArray ReadAll(const QString& AFile) {
  QFile file(AFile);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ExportDlgTest : public tk_test::TViewFixture {
 protected:
  // The generic class list owns the view model and Vm keeps a raw pointer to it. The default 70
  // daily readings run from 10 January to 20 March, and the Excel format set below is why
  // suggested names end in .xls.
  void Create(int ACount = 70, int AStep = 1) {
    auto vm = std::make_unique<TvmGlucoseExportDlg>(std::make_unique<TDayReadings>(ACount, AStep));
    Vm = vm.get();
    GenericClassList().Add(std::move(vm));
    Vm->ExportInfoAssign(TGlucoseExportInfo{TOutputFmt::ofExcel, 0});
  }
  QString File(const char* AName) const { return QDir(FDir.path()).filePath(AName); }

  TvmGlucoseExportDlg* Vm = nullptr;
};

TEST_F(ExportDlgTest, WithoutReadingsAMessageSaysSoAndNoDialogOpens) {
  Create(0);
  const TMessageBoxScript boxes;
  EXPECT_FALSE(TvGlucoseExportDlg::Open());
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, "There is no data to export.");
}

TEST_F(ExportDlgTest, AFileThatCannotBeWrittenIsNamedAndTheDialogStaysUsable) {
  Create();
  // A plain file takes the name of the target's folder, so writing export.xls beneath it has to
  // fail.
  QFile blocker(File("not a folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TvGlucoseExportDlg dialog;
  const QString target = File("not a folder/export.xls");
  Child<QLineEdit>(dialog, "EditOutput").setText(target);
  const TMessageBoxScript boxes;
  // The failed write returns false with one critical message naming the full target, and the
  // dialog and its OK button stay enabled.
  EXPECT_FALSE(dialog.ButtonOkClick());
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(boxes.Asked()[0].Text.contains(target)) << boxes.Asked()[0].Text.toStdString();
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonOk").isEnabled());
}

TEST_F(ExportDlgTest, AnExistingFileIsReplacedOnlyOnceTheUserConfirmedIt) {
  Create();
  const QString target = File("old.xls");
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  TvGlucoseExportDlg dialog;
  Child<QLineEdit>(dialog, "EditOutput").setText(target);
  {
    // The scripted No answers the overwrite question, so the click returns false and the old bytes
    // stay.
    const TMessageBoxScript boxes({QMessageBox::No});
    EXPECT_FALSE(dialog.ButtonOkClick());
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_TRUE(boxes.Asked()[0].Text.contains(target));
    EXPECT_EQ(ReadAll(target), "old");
  }
  {
    // Chosen in the save dialog, which asked already.
    dialog.OutputFileChosen(target);
    // Any box would be recorded here, and none is expected, because a name chosen through
    // OutputFileChosen needs no second question.
    const TMessageBoxScript boxes;
    EXPECT_TRUE(dialog.ButtonOkClick());
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_TRUE(ReadAll(target).startsWith("<?xml"));
    EXPECT_EQ(Vm->FileName(), target);
  }
}

TEST_F(ExportDlgTest, TheFormatSetsTheExtensionAndTheCustomRangeFollowsItsDates) {
  Create();
  TvGlucoseExportDlg dialog;
  auto& edit = Child<QLineEdit>(dialog, "EditOutput");
  EXPECT_TRUE(edit.text().endsWith("VELTOKIVRA.xls"));
  Child<QRadioButton>(dialog, "ButtonCsv").click();
  EXPECT_TRUE(edit.text().endsWith("VELTOKIVRA.csv"));
  // A chosen name without an extension gets the current format's .csv appended.
  dialog.OutputFileChosen(File("chosen"));
  EXPECT_EQ(edit.text(), File("chosen.csv"));

  // A begin after the end: the two dates swap and the count follows the swapped range.
  Child<QDateEdit>(dialog, "DatePickerBegin").setDate(QDate(2026, 2, 10));
  // An end before the begin swaps the two dates and selects the custom range.
  Child<QDateEdit>(dialog, "DatePickerEnd").setDate(QDate(2026, 1, 31));
  EXPECT_TRUE(Child<QRadioButton>(dialog, "ButtonCustom").isChecked());
  EXPECT_EQ(Child<QDateEdit>(dialog, "DatePickerBegin").date(), QDate(2026, 1, 31));
  EXPECT_EQ(Child<QDateEdit>(dialog, "DatePickerEnd").date(), QDate(2026, 2, 10));
  // Daily readings from 10 January put 31 January at index 21 and 10 February at 31, so the
  // inclusive range holds 31 − 21 + 1 = 11 readings.
  EXPECT_EQ(Vm->GetCustomCnt(), 11);
  EXPECT_TRUE(Child<QRadioButton>(dialog, "ButtonCustom").text().contains("(11, "));
}

TEST_F(ExportDlgTest, OkStaysDisabledWhileTheChosenPeriodHoldsNoReading) {
  // Ten readings a week apart fall on 10, 17, 24 and 31 January, then 7 February onward. So 11–16
  // January holds none, 11–17 holds the 17th, and 12 January alone holds none.
  Create(10, 7);
  TvGlucoseExportDlg dialog;
  Child<QLineEdit>(dialog, "EditOutput").setText(File("none.xls"));
  auto& ok = Child<QPushButton>(dialog, "ButtonOk");
  const struct {
    const char* Choice;
    QDate Begin;
    QDate End;
    bool Enabled;
  } cases[] = {
      {"ButtonCustom", QDate(2026, 1, 11), QDate(2026, 1, 16), false},
      {"ButtonCustom", QDate(2026, 1, 11), QDate(2026, 1, 17), true},
      {"ButtonGraph", {}, {}, false},
      {"ButtonComplete", {}, {}, true},
      {"ButtonCustom", QDate(2026, 1, 12), QDate(2026, 1, 12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Choice << " " << c.Begin.day() << "-" << c.End.day());
    if (c.Begin.isValid()) {
      Child<QDateEdit>(dialog, "DatePickerBegin").setDate(c.Begin);
      Child<QDateEdit>(dialog, "DatePickerEnd").setDate(c.End);
    }
    // The radio is clicked after the dates, since setting a date selects the custom range.
    Child<QRadioButton>(dialog, c.Choice).click();
    EXPECT_EQ(ok.isEnabled(), c.Enabled);
  }
  // Reached anyway, the empty period is refused with the message of an empty set.
  const TMessageBoxScript boxes;
  // The last case leaves the empty custom range selected; called directly, the handler still
  // refuses it with the no-data message and writes no file.
  EXPECT_FALSE(dialog.ButtonOkClick());
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, "There is no data to export.");
  EXPECT_FALSE(QFile::exists(File("none.xls")));
}

class FileWorkCompleteTest : public tk_test::TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    // Both callbacks log their call with the file into Calls and report success.
    auto vm = std::make_unique<TvmFileWorkCompleteDlg>(
        [this](const QString& AFile) {
          Calls << "open " + AFile;
          return true;
        },
        [this](const QString& AFile) {
          Calls << "select " + AFile;
          return true;
        });
    vm->OnDialogOpen = [] {};
    GenericClassList().Add(std::move(vm));
  }
  QStringList Calls;
};

TEST_F(FileWorkCompleteTest, ALongPathKeepsItsFileNameAndEscCloses) {
  const QString path =
      "/home/ada/" + QString("very long folder name/").repeated(12) + "VELTOKIVRA.xls";
  Router().Notify(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen), path);
  TvFileWorkCompleteDlg dialog;
  // The label elides the middle with U+2026 but keeps the root folder and the file name.
  const QString shown = Child<QLabel>(dialog, "LabelPath").text();
  EXPECT_TRUE(shown.startsWith("/home/ada/"));
  EXPECT_TRUE(shown.endsWith("VELTOKIVRA.xls"));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));

  // Show-in-folder receives the full path rather than the elided label text, and the dialog ends
  // accepted.
  Child<QPushButton>(dialog, "ButtonOpenFolder").click();
  EXPECT_EQ(Calls, QStringList{"select " + path});
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  TvFileWorkCompleteDlg second;
  second.show();
  QTest::keyClick(&second, Qt::Key_Escape);
  EXPECT_EQ(second.result(), QDialog::Rejected);
  EXPECT_FALSE(second.isVisible());
}

TEST(BgImgPictureTest, ColourBackgroundAndSentenceAreDrawnAndPicturesFit) {
  TBgImgSentence sentence(200, 40);
  QString settings = FooterDefaultSettings();
  settings.replace("BackgroundKind=0", "BackgroundKind=1");
  settings.replace("BackgroundColor=$00FFFFFF", "BackgroundColor=$00804020");
  settings.replace("FontColor=$00FFFFFF", "FontColor=clYellow");
  sentence.SetPreference(settings);
  sentence.SetValue("WWWWWWWWWW");
  const QImage picture = BgImgCompose(sentence);
  ASSERT_EQ(picture.size(), QSize(200, 40));
  // Colours are written $00BBGGRR: bytes 80 40 20 read blue 0x80, green 0x40 and red 0x20, hence
  // RGB 0x20, 0x40, 0x80.
  EXPECT_EQ(picture.pixelColor(199, 0), QColor(0x20, 0x40, 0x80)) << "RGB from $00BBGGRR";
  int yellow = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y) yellow += picture.pixelColor(x, y) == QColor(Qt::yellow);
  EXPECT_GT(yellow, 20) << "the sentence is drawn in its colour";

  // Fitting keeps the aspect ratio with the tighter side binding: 745/1436 ≈ 0.519, so 222 rows
  // become about 115.
  EXPECT_EQ(BitmapFitTo(QImage(1436, 222, QImage::Format_RGB32), QSize(745, 500)).size(),
            QSize(745, 115));
  // Here height binds: 73/400 = 0.1825, so 100 columns become about 18. A null picture stays null.
  EXPECT_EQ(BitmapFitTo(QImage(100, 400, QImage::Format_RGB32), QSize(745, 73)).size(),
            QSize(18, 73));
  EXPECT_TRUE(BitmapFitTo(QImage(), QSize(745, 73)).isNull());
}

TEST(BgImgPictureTest, APictureIsReadByItsSignatureWhateverItsName) {
  QImage png(30, 10, QImage::Format_RGB32);
  png.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(png.save(&buffer, "PNG"));
  // The bytes are decoded by their content with no name given. Bytes that start with BM but hold
  // no valid bitmap give a null image.
  EXPECT_EQ(BgPictureRead(bytes).size(), QSize(30, 10));
  EXPECT_TRUE(BgPictureRead("BM" + QByteArray(60, 'x')).isNull()) << "a broken bitmap";
  EXPECT_EQ(ImageFileSize(QStringLiteral(TK_SOURCE_SHARE_DIR "/HeaderDefault.bmp")),
            QSize(1436, 222));
  EXPECT_EQ(ImageFileSize(QStringLiteral(TK_SOURCE_SHARE_DIR "/FooterDefault.bmp")),
            QSize(1436, 74));
}

class BgImgFrameTest : public tk_test::TViewFixture {};

TEST_F(BgImgFrameTest, AnUnreadablePictureIsRefusedWithAMessage) {
  TBgImgSentence sentence(10, 10);
  sentence.SetPreference(HeaderDefaultSettings());
  TfrBgImg frame;
  frame.Init(sentence);
  const QString notAPicture = QDir(FDir.path()).filePath("Header.png");
  {
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is a letter, not a picture, whatever its name says.");
  }
  const TMessageBoxScript boxes;
  EXPECT_FALSE(frame.BgBitmapOpen(notAPicture));
  // A missing file is refused too, making two messages. The first names the file, and the sentence
  // keeps no picture bytes.
  EXPECT_FALSE(frame.BgBitmapOpen(QDir(FDir.path()).filePath("missing.png")));
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_TRUE(boxes.Asked()[0].Text.contains("Header.png"));
  EXPECT_TRUE(sentence.BgImgBytes().isEmpty());

  // A readable bitmap is accepted and its file bytes are stored unchanged.
  EXPECT_TRUE(frame.BgBitmapOpen(QDir(FDir.path()).filePath("HeaderDefault.bmp")));
  EXPECT_EQ(sentence.BgImgBytes(), ReadAll(QDir(FDir.path()).filePath("HeaderDefault.bmp")));
}

}  // namespace
