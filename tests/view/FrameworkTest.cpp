/*
 * Tests the view framework through small forms built here. The areas covered are the Tv form base
 * with its view-model lookup and form dictionary, Esc handling in dialogs, and tab order taken
 * from geometry or from layouts. The numeric key filters, translation of Qt's own texts and of
 * form texts, and the language fonts are tested as well. So are error reporting from the event
 * loop and from thread hand-overs, and how a column redraws when its view is resized. The fixture
 * registers TvmFrameworkTest, from which each test form's Getvm resolves its view model.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <future>
#include <map>

#include "foundation/Object.h"
#include "foundation/UiDispatcher.h"
#include "view/ViewTestSupport.h"
#include "view/framework/ColumnResize.h"
#include "view/framework/Fonts.h"
#include "view/framework/KeyFilters.h"
#include "view/framework/QtLanguage.h"
#include "view/framework/TabOrder.h"

namespace {

using tk_test::TMessageBoxScript;

// An empty view model; the fixture registers it so the test forms can resolve it.
class TvmFrameworkTest : public TObject {};

// A page, a dialog that ignores Esc and one that closes on it, as concrete views build them.
class TvTestPage : public Tv<TvmFrameworkTest> {
  Q_OBJECT

 public:
  // The catalogue section TvTestPage and FindTargetWinControl refer to the object names
  // LabelCaption and LabelValue.
  explicit TvTestPage(QWidget* AParent = nullptr) : Tv(AParent) {
    setObjectName(QStringLiteral("TvTestPage"));
    auto* layout = new QGridLayout(this);
    Value = new QLabel(QStringLiteral("-"), this);
    Value->setObjectName(QStringLiteral("LabelValue"));
    Caption = new QLabel(QStringLiteral("Caption"), this);
    Caption->setObjectName(QStringLiteral("LabelCaption"));
    layout->addWidget(Caption, 0, 0);
    layout->addWidget(Value, 0, 1);
    // Runs at each language change, so Composed holds the literal in the language set last.
    Translator().OnTranslate = [this] { Composed = Translator().Literal(QStringLiteral("Data")); };
    Init();
  }

  QLabel* Caption;
  QLabel* Value;
  QString Composed;
};

// A Tv on a plain QDialog base; unlike TvDlg it leaves Esc alone.
class TvTestPicker : public Tv<TvmFrameworkTest, QDialog> {
  Q_OBJECT

 public:
  TvTestPicker() { Init(); }
};

// A TvDlg with an edit, to show that Esc closes it as rejected even while the edit has focus.
class TvTestDlg : public TvDlg<TvmFrameworkTest> {
  Q_OBJECT

 public:
  TvTestDlg() {
    Edit = new QLineEdit(this);
    Init();
  }

  QLineEdit* Edit;
};

class FrameworkTest : public tk_test::TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    // Registered before each test so each form built there finds its view model; the dictionary
    // test removes it to see the lookup fail.
    GenericClassList().Add(std::make_unique<TvmFrameworkTest>());
  }
};

// The widgets of AExpected in the order the window's focus chain visits them, starting at the
// first of them.
std::vector<QWidget*> ChainOf(const std::vector<QWidget*>& AExpected) {
  // The chain is circular, so the walk stops when it comes back to the first widget. Widgets not
  // listed, such as a spin box's inner edit, are skipped.
  std::vector<QWidget*> chain{AExpected.front()};
  for (QWidget* w = AExpected.front()->nextInFocusChain(); w != AExpected.front();
       w = w->nextInFocusChain())
    if (std::find(AExpected.begin(), AExpected.end(), w) != AExpected.end()) chain.push_back(w);
  return chain;
}

// Arguments go top before left, unlike setGeometry; each button is 60 px wide.
QPushButton* ButtonAt(QWidget& AParent, int ATop, int ALeft, int AHeight = 30) {
  auto* button = new QPushButton(&AParent);
  button->setGeometry(ALeft, ATop, 60, AHeight);
  return button;
}

TEST(TabOrderTest, OrdersRowsTopToBottomAndLeftToRightWithinEachContainer) {
  // Three buttons as the form designer placed them, 40 px from row to row: as high as an edit,
  // and as high as the main window's 56 px buttons, which reach into the next row.
  for (const int height : {30, 56}) {
    SCOPED_TRACE(height);
    QWidget form;
    // b200 is created before b20 on the same row, so creation order alone would put it first.
    QPushButton* b200 = ButtonAt(form, 10, 200, height);
    QPushButton* b20 = ButtonAt(form, 10, 20, height);
    // With height 56, b20 spans 10 to 66 and overlaps b0 from 50, yet b0 must still count as the
    // next row.
    QPushButton* b0 = ButtonAt(form, 50, 0, height);
    ControlsTabOrderAssign(form);
    EXPECT_EQ(ChainOf({b20, b200, b0}), (std::vector<QWidget*>{b20, b200, b0}));
  }
  // A panel takes its place among its siblings; its edits are ordered among themselves.
  {
    QWidget form;
    QPushButton* first = ButtonAt(form, 0, 0);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 40, 300, 100);
    // Inside the panel, right is created before left; the panel itself sits at 40, between first
    // and last.
    QPushButton* right = ButtonAt(*panel, 0, 100);
    QPushButton* left = ButtonAt(*panel, 0, 0);
    QPushButton* last = ButtonAt(form, 200, 0);
    ControlsTabOrderAssign(form);
    EXPECT_EQ(ChainOf({first, left, right, last}),
              (std::vector<QWidget*>{first, left, right, last}));
  }
  // A shorter control centred in a row stays in that row; equal places keep creation order.
  {
    QWidget form;
    QPushButton* tall = ButtonAt(form, 10, 100, 30);
    // centred spans 14 to 36 and tall 10 to 40, both centred at 25, so they share a row and go
    // left to right.
    QPushButton* centred = ButtonAt(form, 14, 0, 22);
    // same1 and same2 share one geometry, and only creation order can separate them.
    QPushButton* same1 = ButtonAt(form, 60, 0);
    QPushButton* same2 = ButtonAt(form, 60, 0);
    ControlsTabOrderAssign(form);
    EXPECT_EQ(ChainOf({centred, tall, same1, same2}),
              (std::vector<QWidget*>{centred, tall, same1, same2}));
  }
  // A spin box is one stop, its inner edit is its own; a widget that hands its focus to a proxy
  // is walked into.
  {
    QWidget form;
    auto* spin = new QSpinBox(&form);
    spin->setGeometry(100, 0, 80, 30);
    QPushButton* button = ButtonAt(form, 0, 0);
    auto* proxied = new QWidget(&form);
    proxied->setGeometry(0, 50, 200, 30);
    proxied->setFocusPolicy(Qt::StrongFocus);
    auto* inner = new QLineEdit(proxied);
    // The container gets no stop of its own; its proxy inner takes one after the row holding the
    // button and the spin box.
    proxied->setFocusProxy(inner);
    ControlsTabOrderAssign(form);
    EXPECT_EQ(ChainOf({button, spin, inner}), (std::vector<QWidget*>{button, spin, inner}));
  }
}

// The form is never shown, so geometry tells nothing and the grid cells decide. This holds
// although innerRight is created before innerLeft, and top after the inner panel.
TEST(TabOrderTest, FormOrderUsesThePlacesItsLayoutsGive) {
  QWidget form;
  auto* layout = new QGridLayout(&form);
  auto* inner = new QWidget(&form);
  auto* innerLayout = new QGridLayout(inner);
  auto* innerRight = new QLineEdit(inner);
  auto* innerLeft = new QLineEdit(inner);
  innerLayout->addWidget(innerLeft, 0, 0);
  innerLayout->addWidget(innerRight, 0, 1);
  auto* top = new QLineEdit(&form);
  layout->addWidget(top, 0, 0);
  layout->addWidget(inner, 1, 0);
  FormTabOrderAssign(form);
  EXPECT_EQ(ChainOf({top, innerLeft, innerRight}),
            (std::vector<QWidget*>{top, innerLeft, innerRight}));
}

// DecimalKeyPress returns the key if the text may take it and a null QChar otherwise;
// IntegerKeyPress judges the key alone. Either separator is taken while the text holds none and
// refused once it holds one. Letters, minus and the Arabic-Indic digit three are refused by both,
// while backspace passes both.
TEST_F(FrameworkTest, KeyFiltersLetThroughOnlyWhatANumberTakes) {
  struct TCase {
    int Language;
    const char16_t* Text;
    char16_t Key;
    bool Decimal;
    bool Integer;
  };
  const TCase cases[] = {
      {icEnglish, u"12", u'3', true, true},   {icEnglish, u"12", u'\b', true, true},
      {icEnglish, u"12", u'.', true, true},   {icEnglish, u"1.2", u'.', false, true},
      {icEnglish, u"12", u',', true, true},   {icEnglish, u"12", u'a', false, false},
      {icEnglish, u"12", u'-', false, false}, {icEnglish, u"", u'\u0663', false, false},
      {icItalian, u"12", u',', true, true},   {icItalian, u"12", u'.', true, true},
      {icItalian, u"1,2", u',', false, true}, {icItalian, u"1,2", u'.', false, true},
      {icFinnish, u"", u',', true, true},     {icFinnish, u"1.", u',', false, true},
  };
  for (const TCase& c : cases) {
    // The language is global, so each case sets its own.
    LanguageSet(c.Language);
    const QString text = QString::fromUtf16(c.Text);
    const QChar key(c.Key);
    SCOPED_TRACE(
        QStringLiteral("%1 '%2' + U+%3").arg(c.Language).arg(text).arg(c.Key, 0, 16).toStdString());
    EXPECT_EQ(DecimalKeyPress(text, key), c.Decimal ? key : QChar());
    EXPECT_EQ(IntegerKeyPress(key), c.Integer ? key : QChar());
  }
}

TEST_F(FrameworkTest, AFilteredEditTakesOnlyNumbersAndStillEditsAndNavigates) {
  QLineEdit edit;
  DecimalKeyPress(edit);
  // Letters and the second dot are dropped, so 1a2.3.4x becomes 12.34. Backspace, Home and 5 then
  // give 512.3, showing that editing keys pass.
  QTest::keyClicks(&edit, QStringLiteral("1a2.3.4x"));
  EXPECT_EQ(edit.text(), QStringLiteral("12.34"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_5);
  EXPECT_EQ(edit.text(), QStringLiteral("512.3"));
  // The unit changed to one of whole numbers: the edit's filter is replaced, not added to. The
  // separator stays in sight rather than making 75 of 7.5.
  IntegerKeyPress(edit);
  edit.clear();
  QTest::keyClicks(&edit, QStringLiteral("7.5x"));
  // The whole-number filter lets the dot through but still drops x.
  EXPECT_EQ(edit.text(), QStringLiteral("7.5"));
}

TEST_F(FrameworkTest, EitherSeparatorTypedOrPastedShowsAsTheLanguagesOwn) {
  LanguageSet(icFinnish);
  QLineEdit edit;
  DecimalKeyPress(edit);
  // Under Finnish a typed dot shows as the comma; once the text holds a separator, both further
  // separators are refused.
  QTest::keyClicks(&edit, QStringLiteral("4.5"));
  EXPECT_EQ(edit.text(), QStringLiteral("4,5"));
  QTest::keyClicks(&edit, QStringLiteral(",."));
  EXPECT_EQ(edit.text(), QStringLiteral("4,5"));

  edit.clear();
  // A pasted dot is converted the same way, and typing in front of it keeps the comma.
  QApplication::clipboard()->setText(QStringLiteral("12.3"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("12,3"));
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_1);
  EXPECT_EQ(edit.text(), QStringLiteral("112,3"));

  // The separator of a language chosen in a dialog but not yet in force.
  QChar chosen(u'.');
  // The callback supplies the separator in place of the Finnish one in force, so a typed comma
  // shows as a dot.
  IntegerKeyPress(edit, [&chosen] { return chosen; });
  edit.clear();
  QTest::keyClicks(&edit, QStringLiteral("65,5"));
  EXPECT_EQ(edit.text(), QStringLiteral("65.5"));
}

TEST_F(FrameworkTest, QtsOwnDialogsAndButtonsSpeakTheLanguageAndFollowItsChange) {
  // While qtLanguage lives, Qt's own translations are loaded for each language but English.
  const TQtLanguage qtLanguage;
  const struct {
    int Language;
    const char* Yes;
    const char* Save;
  } cases[] = {
      {icFinnish, "&Kyllä", "&Tallenna"}, {icSwedish, "&Ja", "&Spara"},
      {icItalian, "&Sì", "&Salva"},       {icKorean, "예(&Y)", "저장(&S)"},
      {icChinese, "是(&Y)", "保存(&S)"},  {icEnglish, "&Yes", "&Save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    LanguageSet(c.Language);
    EXPECT_EQ(qtLanguage.Loaded(), c.Language != icEnglish);
    const QMessageBox box(QMessageBox::Question, QString(), QString(),
                          QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.Yes));
    // Qt's own dialog is forced so its button box can be inspected. The save button is looked up
    // under the Open role first, then the Save role.
    QFileDialog saveAs;
    saveAs.setOption(QFileDialog::DontUseNativeDialog);
    saveAs.setAcceptMode(QFileDialog::AcceptSave);
    const auto* buttons = saveAs.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)
                  ? buttons->button(QDialogButtonBox::Open)->text()
                  : buttons->button(QDialogButtonBox::Save)->text(),
              QString::fromUtf8(c.Save));
  }
}

TEST_F(FrameworkTest, EscClosesOnlyTheCloseOnEscDialogsAsCancelled) {
  TvTestDlg dialog;
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialog.open();
  dialog.Edit->setFocus();
  // Esc goes to the focused edit, yet the dialog closes and finishes once with Rejected.
  QTest::keyClick(dialog.Edit, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);

  TvTestPicker picker;
  QSignalSpy pickerFinished(&picker, &QDialog::finished);
  picker.open();
  // The picker stays open and never emits finished.
  QTest::keyClick(&picker, Qt::Key_Escape);
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(pickerFinished.count(), 0);
}

TEST_F(FrameworkTest, PlaceOnDocksAPageAndMovesItWhenDockedElsewhere) {
  QWidget host;
  host.resize(400, 300);
  auto* layout = new QGridLayout(&host);
  auto* left = new QWidget(&host);
  auto* right = new QWidget(&host);
  layout->addWidget(left, 0, 0);
  layout->addWidget(right, 0, 1);
  host.show();
  TvTestPage page;
  TvTestPage other;
  int placed = 0;
  // Counts calls of the page's placement hook: two, one for each time page is placed.
  page.FOnPlaceOn = [&placed] { ++placed; };

  TvForm::PlaceOn(page, *left);
  TvForm::PlaceOn(other, *right);
  // Placing page where other already sits moves page out of left and hides other; page then fills
  // right.
  TvForm::PlaceOn(page, *right);
  // Activating the layout settles geometry before the rect comparison.
  host.layout()->activate();
  EXPECT_EQ(placed, 2);
  EXPECT_EQ(page.parentWidget(), right);
  EXPECT_TRUE(left->findChildren<TvTestPage*>().isEmpty());
  EXPECT_TRUE(page.isVisible());
  EXPECT_FALSE(other.isVisible());
  EXPECT_EQ(page.geometry(), right->rect());
}

TEST_F(FrameworkTest, TheDictionaryKnowsEachLiveFormByItsClass) {
  EXPECT_FALSE(TvForm::ExistsForms<TvTestPage>());
  {
    TvTestPage first;
    // A second form of the same class replaces the first in the dictionary, so the count stays the
    // same.
    const int count = TvForm::GetFormsCnt();
    EXPECT_EQ(&TvForm::GetFormsFromClass<TvTestPage>(), &first);
    {
      TvTestPage second;
      EXPECT_EQ(&TvForm::GetFormsFormName(QStringLiteral("TvTestPage")), &second);
      EXPECT_EQ(TvForm::GetFormsCnt(), count);
    }
    // The replaced form does not come back, and the dead one is gone.
    EXPECT_FALSE(TvForm::ExistsForms<TvTestPage>());
    // When the newer form dies its entry goes, the replaced first form does not come back, and the
    // count drops by one.
    EXPECT_EQ(TvForm::GetFormsCnt(), count - 1);
    EXPECT_EQ(first.FindTargetWinControl(QStringLiteral("Value")), first.Value);
    // The lookup finds LabelValue from Value and is case-sensitive.
    EXPECT_EQ(first.FindTargetWinControl(QStringLiteral("value")), nullptr);
  }
  // With no live TvTestPage, lookup by name throws.
  EXPECT_THROW(TvForm::GetFormsFormName(QStringLiteral("TvTestPage")), Exception);
  // A form class without Q_OBJECT would register as its Qt base.
  struct TvWithoutMeta : Tv<TvmFrameworkTest> {
    TvWithoutMeta() { Init(); }
  };
  // Without Q_OBJECT the form's class name is its Qt base's, and construction throws.
  EXPECT_THROW(TvWithoutMeta(), Exception);
  GenericClassList().Remove<TvmFrameworkTest>();
  TvTestPage orphan;
  // Once the view model is unregistered, Getvm throws instead of returning null.
  EXPECT_THROW(orphan.Getvm(), EGenricItemNotRegistered);
}

TEST_F(FrameworkTest, TheTranslatorFollowsTheLanguageAndLeavesValuesAlone) {
  // Releases the localisation service so that a new one reads the catalogue with the appended
  // section.
  FI18n.reset();
  QFile catalogue(FDir.filePath(QStringLiteral("i18n.dat")));
  ASSERT_TRUE(catalogue.open(QIODevice::Append));
  // Adds a TvTestPage section with Korean entries for LabelCaption's text and for the literal
  // Data.
  catalogue.write(
      "\n[TvTestPage]\nLabelCaption.text\nen = Caption\nko = \xEC\xA0\x9C\xEB\xAA\xA9\n"
      "\"Data\"\nko = \xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0\n");
  catalogue.close();
  FI18n = std::make_unique<Ti18n>(FDir.path());

  TvTestPage page;
  page.Value->setText(QStringLiteral("Ada"));
  // Korean translates the caption and the composed literal but leaves the value set by code as it
  // is.
  LanguageSet(icKorean);
  EXPECT_EQ(page.Caption->text(), QStringLiteral("제목"));
  EXPECT_EQ(page.Composed, QStringLiteral("데이터"));
  EXPECT_EQ(page.Value->text(), QStringLiteral("Ada"));
  // Swedish has no entries here, so both show the English text.
  LanguageSet(icSwedish);
  EXPECT_EQ(page.Caption->text(), QStringLiteral("Caption"));
  EXPECT_EQ(page.Composed, QStringLiteral("Data"));
}

TEST_F(FrameworkTest, AnExceptionInTheEventLoopIsShownAndTheProgramGoesOn) {
  TMessageBoxScript boxes;
  bool after = false;
  // The throwing slot runs first. The second timer shows the loop went on, and QTRY keeps
  // processing events for up to 5 s.
  QTimer::singleShot(0, [] { throw Exception(QStringLiteral("The slot failed")); });
  QTimer::singleShot(0, [&after] { after = true; });
  QTRY_VERIFY_WITH_TIMEOUT(after, 5000);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("The slot failed"));
  EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
}

TEST_F(FrameworkTest, AFailedHandOverIsShownAndItsWorkerHearsOfItToo) {
  TMessageBoxScript boxes;
  TQtUiDispatcher dispatcher;
  // Synchronize hands the throwing function to the UI thread. The worker catches what comes back
  // and returns its message.
  auto worker = std::async(std::launch::async, [&dispatcher] {
    try {
      dispatcher.Synchronize([] { throw Exception(QStringLiteral("The hand-over failed")); });
    } catch (const std::exception& E) {
      return QString::fromUtf8(E.what());
    }
    return QString();
  });
  // Waiting through QTRY keeps this thread's event loop turning, which the hand-over needs to run;
  // a plain get would block it.
  QTRY_VERIFY_WITH_TIMEOUT(worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                           5000);
  EXPECT_EQ(worker.get(), QStringLiteral("The hand-over failed"));
  QTRY_COMPARE_WITH_TIMEOUT(boxes.Asked().size(), size_t(1), 5000);
  EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("The hand-over failed"));
  // The dispatcher goes on with the next call.
  auto next =
      std::async(std::launch::async, [&dispatcher] { return dispatcher.Synchronize([] {}); });
  QTRY_VERIFY_WITH_TIMEOUT(next.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                           5000);
  EXPECT_TRUE(next.get());
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(FrameworkTest, EveryLanguageWritesWithAnInstalledFontThatHasItsLetters) {
  struct TCase {
    int Language;
    const char* Family;
    char32_t Letter;
  };
  const TCase cases[] = {
      {icKorean, "NanumGothic", U'한'},          {icEnglish, "DejaVu Sans", U'W'},
      {icChinese, "WenQuanYi Micro Hei", U'图'}, {icFinnish, "DejaVu Sans", U'ä'},
      {icSwedish, "DejaVu Sans", U'å'},          {icItalian, "Liberation Sans", U'ì'},
  };
  const QFont original = QApplication::font();
  // While font lives, each language change sets the application font to a family that holds that
  // language's letters.
  const TLanguageFont font;
  for (const TCase& c : cases) {
    LanguageSet(c.Language);
    SCOPED_TRACE(c.Family);
    // QFontInfo gives the family actually resolved, not the one asked for.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QLatin1String(c.Family));
    EXPECT_TRUE(QFontMetrics(QApplication::font()).inFontUcs4(c.Letter));
  }
  // The names the forms and reports give map to installed families too.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Gulim"))).family(), QStringLiteral("NanumBarunGothic"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("SimSun"))).family(),
            QStringLiteral("WenQuanYi Micro Hei"));
  // The application font is global, so it is restored for later tests.
  QApplication::setFont(original);
}

// Rows that make a view's scroll bar appear narrow its stretched column. The view draws that in
// the paint that is due, not once more a timer later.
TEST(ColumnResizeTest, AColumnNarrowedByItsScrollBarIsDrawnInThePaintThatIsDue) {
  // Counts Paint events reaching the viewport and lets each one through.
  struct TPaints : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* AEvent) override {
      Count += AEvent->type() == QEvent::Paint;
      return false;
    }
  };
  // Ten turns of the event loop flush queued layout, resize and paint work.
  const auto settle = [] {
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  };
  QTreeView tree;
  QTableView table;
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&tree, &table}) {
    SCOPED_TRACE(view->metaObject()->className());
    // A tree view's header and a table's horizontal header are both QHeaderView, so one loop body
    // serves both.
    QHeaderView& header = view == &tree ? *tree.header() : *table.horizontalHeader();
    QStandardItemModel model(0, 3);
    view->setModel(&model);
    header.setDefaultSectionSize(50);
    header.setStretchLastSection(true);
    ColumnResizesFollowAtOnce(*view, header);
    view->resize(300, 200);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Settling before the filter goes in keeps the first paints out of the count.
    settle();
    TPaints paints;
    view->viewport()->installEventFilter(&paints);
    QSignalSpy resized(&header, &QHeaderView::sectionResized);
    const int before = view->viewport()->width();
    // 200 rows bring in the vertical scroll bar, which narrows the viewport and so the stretched
    // third column.
    model.setRowCount(200);
    settle();
    ASSERT_LT(view->viewport()->width(), before);
    EXPECT_FALSE(resized.isEmpty());
    // Exactly one paint is expected; a second would mean the column was drawn again a timer later.
    EXPECT_EQ(paints.Count, 1);
    view->hide();
  }
}

}  // namespace

#include "FrameworkTest.moc"
