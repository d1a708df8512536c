/*
 * Tests for the glucose report's print dialog: saving, mailing and printing the report, plus its
 * note, header and zoom controls. SetUp makes the data folder the working directory, stores one
 * user's readings and shows them, and begins the report before building the dialog. It also swaps
 * the dialog's save-file-name function for one that records each request and returns FSaveAnswer.
 * The desktop helpers are stubs in a "bin" folder. A test reaches them only by pointing PATH
 * there, and printers come from TFilePrinters. Message boxes are captured by TMessageBoxScript,
 * and modal dialogs are answered by zero-delay timers queued before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "model/ModelTestSupport.h"
#include "platform/ShellUtils.h"
#include "support/DesktopStubs.h"
#include "support/ReportViewModels.h"
#include "support/ScopedEnv.h"
#include "ui_GlucosePrintDlg.h"
#include "ui_GlucoseReportNoteDlg.h"
#include "view/ViewTestSupport.h"
#include "view/glucose/GlucoseChart.h"
#include "view/report/BgImgEditDlg.h"
#include "view/report/BgImgPicture.h"
#include "view/report/GlucosePrintDlg.h"
#include "view/report/GlucoseReportDlgChart.h"
#include "view/report/GlucoseReportNoteDlg.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/VmGlucoseTestSupport.h"

namespace {

using namespace tk_test;

// The report's view models and the pies' form over a stored user's readings, in a data folder that
// is also the working directory and the home; the desktop's helpers only write down their
// arguments.
class GlucosePrintDlgTest : public TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    FSavedCurrent = QDir::currentPath();
    // The working directory is changed after the base fixture is set up, and TearDown restores it
    // as its last step before the base teardown.
    QDir::setCurrent(FDir.path());
    FStubs = std::make_unique<TDesktopStubs>(File("bin"));
    FViewModels = std::make_unique<TReportViewModels>(FDir.path(), ImageFileSize);
    FPies = std::make_unique<TvGlucoseReportDlgChart>();
    FChart = std::make_unique<TvGlucoseChart>();
    TUser user;
    user.SetFirstName("Ada");
    // Each reading is a time, a value and a flags number; these three give the pages one user
    // across two days.
    ReadingsAdd(user, {{"2020-06-08 07:00:00.000", 60, 16},
                       {"2020-06-08 13:00:00.000", 200, 32},
                       {"2020-06-09 20:00:00.000", 100, 0}});
    FDB->UserUpdate(user);
    ShowUser(user.ID());
    // The report is begun and its header and footer data assigned before the dialog is constructed
    // just below.
    Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
    TvmGlucoseReportDlg::vmBgImgDlg().HeadFootDataAssign(QString());
    FDialog = std::make_unique<TvGlucosePrintDlg>();
    // The returned function is kept so that TearDown can put it back. In this replacement, an
    // empty FSaveAnswer acts as a cancelled file dialog.
    FSavedSave = TvGlucosePrintDlg::SetSaveFileNameFunc(
        [this](QWidget*, const TReportSaveRequest& ARequest) {
          FSaveRequests.push_back(ARequest);
          return FSaveAnswer;
        });
  }
  void TearDown() override {
    // The save function is restored first, then the objects are destroyed in the reverse order of
    // their creation.
    TvGlucosePrintDlg::SetSaveFileNameFunc(std::move(FSavedSave));
    FDialog.reset();
    FChart.reset();
    FPies.reset();
    FViewModels.reset();
    QDir::setCurrent(FSavedCurrent);
    TViewFixture::TearDown();
  }

  QString File(const QString& AName) const { return QDir(FDir.path()).filePath(AName); }
  static QByteArray Head(const QString& AFile) {
    QFile file(AFile);
    // Reads at most four bytes, enough for each magic prefix checked; an unreadable file gives an
    // empty array, so any startsWith check then fails.
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
  }
  // The menu choice must come first: the export button acts on the kind last chosen.
  void ExportAs(int AKind) {
    FDialog->MenuItemSaveAsClick(AKind);
    FDialog->ButtonExportClick();
  }

  // These are initialised when the fixture is constructed, before SetUp changes directory, so HOME
  // is the old working directory; tests that need the data folder as home set it again.
  TScopedEnv FHome{"HOME", QFile::encodeName(QDir::currentPath())};
  TScopedEnv FPath{"PATH", QByteArray()};
  QString FSavedCurrent;
  std::unique_ptr<TDesktopStubs> FStubs;
  std::unique_ptr<TReportViewModels> FViewModels;
  std::unique_ptr<TvGlucoseReportDlgChart> FPies;
  std::unique_ptr<TvGlucoseChart> FChart;
  std::unique_ptr<TvGlucosePrintDlg> FDialog;
  TvGlucosePrintDlg::TSaveFileNameFunc FSavedSave;
  std::vector<TReportSaveRequest> FSaveRequests;
  QString FSaveAnswer;
};

TEST_F(GlucosePrintDlgTest, SavedFilesAreWrittenWhereTheUserChoseAndDoneFollows) {
  // PATH leads only to the stub folder, so xdg-open runs the stub, which records its arguments.
  const TScopedEnv path("PATH", QFile::encodeName(FStubs->Folder()));
  const TScopedEnv home("HOME", QFile::encodeName(FDir.path()));
  const struct {
    int Kind;
    const char* Name;
    const char* Proposed;
    const char* Magic;
  } cases[] = {{TvGlucosePrintDlg::ekSavePDF, "mine.pdf", "Velto Kivra.pdf", "%PDF"},
               {TvGlucosePrintDlg::ekSaveJPG, "mine.jpeg", "VeltoKivra.jpg", "\xFF\xD8\xFF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMessageBoxScript boxes;
    FSaveRequests.clear();
    FSaveAnswer = File(c.Name);
    ExportAs(c.Kind);
    // Exactly one file dialog per export; the answer is the chosen path, whatever name was
    // proposed.
    ASSERT_EQ(FSaveRequests.size(), 1u);
    EXPECT_EQ(QFileInfo(FSaveRequests[0].FileName).fileName(), c.Proposed);
    EXPECT_TRUE(Head(FSaveAnswer).startsWith(c.Magic));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, "Done");
    EXPECT_EQ(boxes.Asked()[0].Caption, "Velto Kivra");
    // The export button is enabled again once the box is answered.
    EXPECT_TRUE(FDialog->Form().ButtonExport->isEnabled());
  }
  // A saved PDF opens in the desktop's viewer.
  EXPECT_EQ(FStubs->Arguments("xdg-open"), QStringList({File("mine.pdf")}));

  // Cancelled: nothing written, nothing shown.
  TMessageBoxScript boxes;
  // An empty answer is treated as Cancel by the recording save function.
  FSaveAnswer.clear();
  ExportAs(TvGlucosePrintDlg::ekSavePDF);
  EXPECT_TRUE(boxes.Asked().empty());
}

// The text a PDF gives to a reader, without the blanks that it places by the gaps it measures.
QString PdfText(const QString& AFile) {
  // The fixture empties the PATH.
  QProcess process;
  process.start("/usr/bin/pdftotext", {AFile, "-"});
  // Waits up to 30 seconds; a failure returns a marker text that contains no user's name, so the
  // check fails and prints it.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return "(pdftotext failed)";
  // Removing every whitespace character turns "Ada Lovelace" into "AdaLovelace", the form listed
  // as Full.
  return QString::fromUtf8(process.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

TEST_F(GlucosePrintDlgTest, ThePdfHoldsTheUsersNameAsTextWhateverEmbeddedFontSays) {
  const struct {
    int Language;
    const char* First;
    const char* Last;
    // Three of the four cases pair the interface language with a name in another script.
    const char* Full;  // as the name's own script writes it, blanks aside
  } cases[] = {{icKorean, "길동", "홍", "홍길동"},
               {icEnglish, "伟", "张", "张伟"},
               {icChinese, "Ada", "Lovelace", "AdaLovelace"},
               {icItalian, "민준", "김", "김민준"}};
  for (const auto& c : cases) {
    TUser user;
    user.SetFirstName(QString::fromUtf8(c.First));
    user.SetLastName(QString::fromUtf8(c.Last));
    ReadingsAdd(user, {{"2020-06-08 07:00:00.000", 60, 16}});
    FDB->UserUpdate(user);
    ShowUser(user.ID());
    LanguageSet(c.Language);
    for (bool embedded : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.First << (embedded ? " embedded" : " default"));
      // The box is clicked only when its state differs, so each pass goes through the UI and ends
      // at the wanted state.
      if (FDialog->Form().CheckBoxPDFEmbeddeFont->isChecked() != embedded)
        FDialog->Form().CheckBoxPDFEmbeddeFont->click();
      EXPECT_EQ(GenericClassList().Get<TvmGlucoseReportDlg>().GetPDFEmbeddedFont(), embedded)
          << "the choice is still stored";
      TMessageBoxScript boxes;
      // A separate file per language and font choice keeps one case's PDF from hiding another's
      // failure.
      FSaveAnswer = File(QStringLiteral("%1-%2.pdf").arg(c.Language).arg(embedded));
      ExportAs(TvGlucosePrintDlg::ekSavePDF);
      const QString text = PdfText(FSaveAnswer);
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.Full))) << text.toStdString();
    }
  }
}

TEST_F(GlucosePrintDlgTest, TheGraphAndPiesAreVectorShapesOnlyHeaderAndFooterArePictures) {
  FSaveAnswer = File("vector.pdf");
  {
    TMessageBoxScript boxes;
    ExportAs(TvGlucosePrintDlg::ekSavePDF);
  }
  QProcess images;
  images.start("/usr/bin/pdfimages", {"-list", FSaveAnswer});
  ASSERT_TRUE(images.waitForFinished(30000));
  const QStringList lines =
      QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Two heading lines, then one line per picture.
  EXPECT_EQ(lines.size(), 2 + 2) << lines.join('\n').toStdString();

  // The graph and the first pie are drawn all the same: ink in their boxes at 48 dpi.
  const struct {
    const char* Name;
    QRect Box;
  } boxes[] = {{"graph", QRect(45, 125, 255, 80)}, {"pie", QRect(36, 358, 76, 62)}};
  for (const auto& box : boxes) {
    const QString png = File(box.Name);
    QProcess render;
    // -x, -y, -W and -H crop the render to the box, and the output root gets "-1.png" appended for
    // page one.
    render.start("/usr/bin/pdftoppm",
                 {"-png", "-r", "48", "-x", QString::number(box.Box.x()), "-y",
                  QString::number(box.Box.y()), "-W", QString::number(box.Box.width()), "-H",
                  QString::number(box.Box.height()), FSaveAnswer, png});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage image(png + "-1.png");
    ASSERT_FALSE(image.isNull()) << box.Name;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(ink, 50) << box.Name;
  }
}

TEST_F(GlucosePrintDlgTest, AFileThatCannotBeWrittenIsAnErrorNamingItNeverDone) {
  // A plain file named like a folder makes any path beneath it unwritable, for both kinds.
  QFile blocker(File("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (int kind : {TvGlucosePrintDlg::ekSavePDF, TvGlucosePrintDlg::ekSaveJPG}) {
    TMessageBoxScript boxes;
    FSaveAnswer = File("not-a-folder/report.file");
    ExportAs(kind);
    ASSERT_EQ(boxes.Asked().size(), 1u) << kind;
    EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
    // The error must name the path the user chose, and no "Done" follows.
    EXPECT_TRUE(boxes.Asked()[0].Text.contains(FSaveAnswer)) << boxes.Asked()[0].Text.toStdString();
    EXPECT_TRUE(FDialog->Form().ButtonExport->isEnabled());
  }
}

TEST_F(GlucosePrintDlgTest, MailKeepsEachAttachmentAndDoneOnlyFollowsAHandOffThatWorked) {
  const TScopedEnv path("PATH", QFile::encodeName(FStubs->Folder()));
  const struct {
    int Kind;
    int ExitCode;
    const char* Attachment;
    const char* Magic;
  } cases[] = {{TvGlucosePrintDlg::ekMailPDF, 0, "Mail/Velto Kivra.pdf", "%PDF"},
               {TvGlucosePrintDlg::ekMailJPG, 3, "Mail/VeltoKivra.jpg", "\xFF\xD8\xFF"},
               {TvGlucosePrintDlg::ekMailPDF, 0, "Mail/Velto Kivra (2).pdf", "%PDF"},
               {TvGlucosePrintDlg::ekMailPDF, 3, "Mail/Velto Kivra (3).pdf", "%PDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attachment);
    // Each case sets the stub's exit code and forgets its earlier calls, so the arguments checked
    // are this case's alone.
    FStubs->ExitWith("xdg-email", c.ExitCode);
    FStubs->Forget("xdg-email");
    TMessageBoxScript boxes;
    ExportAs(c.Kind);
    EXPECT_TRUE(FSaveRequests.empty()) << "a mail asks for no file";
    const QString attachment = File(c.Attachment);
    EXPECT_EQ(FStubs->Arguments("xdg-email"),
              QStringList({"--utf8", "--subject", "Velto Kivra Report", "--body",
                           "Sent from Velto Kivra", "--attach", attachment}));
    EXPECT_TRUE(Head(attachment).startsWith(c.Magic)) << "still there after the hand-off";
    ASSERT_EQ(boxes.Asked().size(), 1u);
    if (c.ExitCode == 0) {
      EXPECT_EQ(boxes.Asked()[0].Text, "Done");
    } else {
      EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
      // A non-zero exit from the mail helper gives a Critical box whose text names the kept
      // attachment, with no "Done".
      EXPECT_EQ(boxes.Asked()[0].Text, MailNotStartedText(attachment));
    }
  }
  // The first message's attachment was not replaced by the later ones.
  EXPECT_TRUE(Head(File("Mail/Velto Kivra.pdf")).startsWith("%PDF"));

  // With an empty PATH no mail helper can start; the next image attachment is "(2)" because the
  // first image file is still there.
  const TScopedEnv noMailClient("PATH", QByteArray());
  TMessageBoxScript boxes;
  ExportAs(TvGlucosePrintDlg::ekMailJPG);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, MailNotStartedText(File("Mail/VeltoKivra (2).jpg")));
}

// Printers that write PDF files named after them into a folder; the first is the default.
class TFilePrinters {
 public:
  // Installs three functions: the name list, the default (the first name), and a maker that
  // returns a PDF-writing QPrinter named after the printer. The previous set is kept in FSaved.
  TFilePrinters(QStringList ANames, QString AFolder)
      : FSaved(TvGlucosePrintDlg::SetPrinters(
            {[ANames] { return ANames; }, [ANames] { return ANames.value(0); },
             [this, ANames, AFolder](const QString& AName) {
               // As the system's: an unknown name is the default printer.
               const QString name = ANames.contains(AName) ? AName : ANames.value(0);
               auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
               printer->setOutputFormat(QPrinter::PdfFormat);
               printer->setOutputFileName(QDir(AFolder).filePath(name + ".pdf"));
               // Only the raw pointer is recorded; the unique_ptr is returned to the caller.
               Made.push_back(printer.get());
               return printer;
             }})) {}
  // Puts back the printers that were installed before this object.
  ~TFilePrinters() { TvGlucosePrintDlg::SetPrinters(std::move(FSaved)); }
  // Copies are deleted because the maker lambda captures this.
  TFilePrinters(const TFilePrinters&) = delete;
  TFilePrinters& operator=(const TFilePrinters&) = delete;

  std::vector<QPrinter*> Made;

 private:
  TReportPrinters FSaved;
};

TEST_F(GlucosePrintDlgTest, PrintGoesToTheChosenPrinterWithItsCopiesAndANameWithAmpersandStays) {
  TFilePrinters printers({"Desk", "Lab & Office"}, FDir.path());
  // The dialog is rebuilt so that its printer menu is made from the file printers installed above.
  FDialog.reset();
  FDialog = std::make_unique<TvGlucosePrintDlg>();
  const QList<QAction*> items = FDialog->PopupMenuPrinter().actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isChecked()) << "no printer stored: the default one";
  // In Qt action text "&&" shows one literal ampersand, while a single "&" would mark an
  // accelerator.
  EXPECT_EQ(items[1]->text(), "Lab && Office") << "shows the name, marks no accelerator";
  items[1]->trigger();
  EXPECT_EQ(FDB->Option().PrinterName(), "Lab & Office");

  FDialog->Form().EditCopy->setValue(3);
  TMessageBoxScript boxes;
  FDialog->Form().ButtonPrint->click();
  EXPECT_TRUE(boxes.Asked().empty());
  ASSERT_EQ(printers.Made.size(), 1u);
  EXPECT_EQ(printers.Made[0]->copyCount(), 3);
  // The maker sent this print to "Lab & Office.pdf" in the data folder.
  EXPECT_TRUE(PdfText(File("Lab & Office.pdf")).contains("Ada"));
  EXPECT_TRUE(FDialog->Form().ButtonPrint->isEnabled());
  // The menu is made again after the print, with the chosen printer checked.
  EXPECT_TRUE(FDialog->PopupMenuPrinter().actions().value(1)->isChecked());
}

TEST_F(GlucosePrintDlgTest, APrintThatFailsSaysTheSystemsReason) {
  // The slash puts the output file inside a folder that does not exist, so writing fails with
  // ENOENT.
  TFilePrinters printers({"missing folder/printer"}, FDir.path());
  TMessageBoxScript boxes;
  FDialog->ButtonPrintClick();
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
  // The box text ends with the system's message for ENOENT, decoded from the local encoding.
  EXPECT_TRUE(boxes.Asked()[0].Text.endsWith(QString::fromLocal8Bit(std::strerror(ENOENT))))
      << boxes.Asked()[0].Text.toStdString();
  EXPECT_TRUE(FDialog->Form().ButtonPrint->isEnabled());
}

TEST_F(GlucosePrintDlgTest, PrinterPropertiesWorkWithoutASystemPrinter) {
  TFilePrinters printers({"Desk"}, FDir.path());
  FDialog->show();
  QString shown;
  // The zero-delay timer fires inside the modal dialog's event loop; a failed ASSERT there only
  // leaves the lambda, and the later checks then fail.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dialog->metaObject()->className();
    dialog->reject();
  });
  TMessageBoxScript boxes;
  FDialog->LabelPrinterPropertiesClick();
  EXPECT_EQ(shown, "QPrintDialog");
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_TRUE(FDB->Option().PrinterName().isEmpty()) << "cancelled: nothing stored";
}

TEST_F(GlucosePrintDlgTest, AStoredKindOutsideTheMenuExportsNothing) {
  // The kind is stored before the click. An unchanged caption, no save request and no box together
  // show the click did nothing.
  FDB->Option().SetExportKind(4);
  const QString caption = FDialog->Form().ButtonExport->text();
  TMessageBoxScript boxes;
  FDialog->ButtonExportClick();
  EXPECT_TRUE(FSaveRequests.empty());
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(FDialog->Form().ButtonExport->text(), caption);
}

// Answers the note dialog once it shows: types AText and presses OK, or Cancel.
void AnswerNote(const QString& AText, bool AOk) {
  // Queued before the call that opens the note dialog, so it runs once that dialog is modal.
  QTimer::singleShot(0, [AText, AOk] {
    auto* dialog = qobject_cast<TvGlucoseReportNoteDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Form().MemoRemark->setPlainText(AText);
    (AOk ? dialog->Form().Button1 : dialog->Form().Button2)->click();
  });
}

QString NoteOnPage(const TReport& AReport) {
  for (const TReportObject& object : AReport.Page())
    if (object.Name == QLatin1String(ReportNoteName)) return object.Text;
  // A marker that no typed note equals, so a missing note fails the comparison visibly.
  return "(no note)";
}

TEST_F(GlucosePrintDlgTest, TheNotePrintsAsTypedAndCancelKeepsIt) {
  FDialog->show();
  // Bracketed fields and printf-style markers must come out exactly as typed, not replaced.
  const QString typed = "[UserName] [0,4] 50%s %d";
  AnswerNote(typed, true);
  FDialog->EditNote();
  EXPECT_EQ(NoteOnPage(FDialog->Report()), typed);

  AnswerNote("something else", false);
  FDialog->EditNote();
  EXPECT_EQ(NoteOnPage(FDialog->Report()), typed);

  // OK with an empty text clears the note rather than keeping the old one.
  AnswerNote("", true);
  FDialog->EditNote();
  EXPECT_EQ(NoteOnPage(FDialog->Report()), "");
}

QImage HeaderOnPage(const TReport& AReport) {
  for (const TReportObject& object : AReport.Page())
    if (object.Name == QLatin1String("ImageHeader")) return object.Picture;
  // A null image when the page has no header object, which the ASSERT after the first call
  // rejects.
  return QImage();
}

// Answers the header and footer editor once it shows: types a header sentence to display, then
// presses OK or Cancel.
void AnswerHeaderEdit(bool AOk) {
  QTimer::singleShot(0, [AOk] {
    QWidget* editor = QApplication::activeModalWidget();
    ASSERT_TRUE(qobject_cast<TvBgImgEditDlg*>(editor));
    auto* header = editor->findChild<QWidget*>("frBgImgHeader");
    ASSERT_NE(header, nullptr);
    auto* display = header->findChild<QCheckBox*>("CheckBoxSentenceDisplay");
    // The sentence must be displayed for the typed value to change the header picture.
    if (!display->isChecked()) display->click();
    auto* value = header->findChild<QLineEdit*>("EditValue");
    // Selecting everything first makes the typed keys replace the old value.
    value->selectAll();
    QTest::keyClicks(value, "Edited header");
    editor->findChild<QPushButton*>(AOk ? "Button1" : "Button2")->click();
  });
}

TEST_F(GlucosePrintDlgTest, ACancelledHeaderEditNeverPrintsAndOkShowsAtOnce) {
  // Routes the view model's open request to the real editor so the label click shows it modally.
  TvmGlucoseReportDlg::vmBgImgDlg().OnDialogOpen = &TvBgImgEditDlg::Open;
  FDialog->show();
  const QImage stored = HeaderOnPage(FDialog->Report());
  ASSERT_FALSE(stored.isNull());

  AnswerHeaderEdit(false);
  FDialog->LabelHeadFootSettingClick();
  EXPECT_EQ(HeaderOnPage(FDialog->Report()), stored);
  // What the next print, save, mail or note prepares.
  AnswerNote("note", true);
  // Editing the note rebuilds the page; the header must still be the stored one, so a cancelled
  // edit is not applied later either.
  FDialog->EditNote();
  EXPECT_EQ(HeaderOnPage(FDialog->Report()), stored);
  EXPECT_TRUE(FDB->Option().HeadSettings().isEmpty()) << "nothing stored";

  AnswerHeaderEdit(true);
  FDialog->LabelHeadFootSettingClick();
  const QImage edited = HeaderOnPage(FDialog->Report());
  EXPECT_NE(edited, stored) << "the preview shows the edit without another step";
  // OK stores the header settings, including the typed value.
  EXPECT_TRUE(FDB->Option().HeadSettings().contains("Value=Edited header"));
  AnswerNote("another note", true);
  FDialog->EditNote();
  EXPECT_EQ(HeaderOnPage(FDialog->Report()), edited);
}

TEST_F(GlucosePrintDlgTest, TheRequestOpensTheDialogModallyAndEndsTheReport) {
  FDialog.reset();
  // The fixture's dialog is dropped, and the router request alone must create and show one
  // modally.
  GenericClassList().Get<TvmGlucoseReportDlg>().OnDialogOpen = &TvGlucosePrintDlg::Open;
  int ended = 0;
  Router().On(QLatin1String(RouterKey::enGlucoseReportDlgEnd), [&] { ++ended; });
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TvGlucosePrintDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dialog->windowTitle();
    // Button1 closes the dialog, after which the end notification must arrive exactly once.
    dialog->Form().Button1->click();
  });
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgOpen));
  EXPECT_EQ(shown, "Print");
  EXPECT_EQ(ended, 1);
}

TEST_F(GlucosePrintDlgTest, TheZoomIsWrittenWithTheLanguagesDecimalSeparator) {
  const struct {
    int Language;
    const char* Zoom;
  } cases[] = {{icEnglish, "x 1.20"},
               {icFinnish, "x 1,20"},
               {icSwedish, "x 1,20"},
               {icItalian, "x 1,20"},
               {icKorean, "x 1.20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zoom);
    LanguageSet(c.Language);
    const TvGlucosePrintDlg dialog;
    // Position 6 shows zoom 1.20 in every case, so only the decimal separator differs by language.
    dialog.Form().TrackBar->setValue(6);
    EXPECT_EQ(dialog.Form().LabelPageZoom->text().toStdString(), c.Zoom);
  }
}

TEST_F(GlucosePrintDlgTest, TheNoteDialogSpeaksTheLanguage) {
  LanguageSet(icKorean);
  // Made with an empty text; only the title and button captions are checked.
  const TvGlucoseReportNoteDlg dialog("");
  EXPECT_EQ(dialog.windowTitle(), "<메모>");
  EXPECT_EQ(dialog.Form().Button1->text(), "확인");
  EXPECT_EQ(dialog.Form().Button2->text(), "취소");
}

}  // namespace
