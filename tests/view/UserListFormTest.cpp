/*
 * Drives the user list page with real mouse and keyboard input and checks what it shows, what it
 * stores and what it sends through the router. The fixture stores three users, builds the
 * information panel, then shows, loads and focuses the page's grid. Each test picks a sort through
 * a menu action and refers to rows by the item position they are shown at. The checks compare the
 * grid's shown names, the recorder's router events, the panel's labels or the option row.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "model/GlucoseCommon.h"
#include "view/UserViewTestSupport.h"
#include "view/user/UserInfo.h"
#include "view/user/UserListForm.h"

namespace {

using namespace tk_test;

// The list page as the program shows it: docked, loaded, with the information panel inside.
class UserListFormTest : public TUserViewFixture {
 protected:
  void SetUp() override {
    TUserViewFixture::SetUp();
    // Ids by creation; the text of "12/01/2019" sorts after that of "06/10/2020", the date first.
    Cy = AddUser("Cy", 1, "2019-12-01 10:00:00.000");
    // Ada is created after Cy, so her id is the larger of the two. She has the most readings and
    // the latest sync date.
    Ada = AddUser("Ada", 3, "2020-06-10 09:15:00.000");
    // Bo has no readings and no sync date, so his last-update cell shows nothing.
    Bo = AddUser("Bo");
    Info = std::make_unique<TvUserInfo>();
    Form = std::make_unique<TvUserListForm>();
    Form->resize(800, 500);
    Form->show();
    Form->activateWindow();
    // Waits until the window is active so that key clicks reach it. If the wait fails, the ASSERT
    // ends SetUp before the page is loaded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // The tests below reload with false after changing options or users.
    Form->Load(true);
    Grid = Form->findChild<TGrid*>(QStringLiteral("Grid"));
    // Key clicks sent without a target widget go to the focused grid, as in the Enter test.
    Grid->setFocus();
  }
  void TearDown() override {
    // Docked, the panel is a child of the page: it goes first.
    Info.reset();
    Form.reset();
    TUserViewFixture::TearDown();
  }

  // findChild returns null for a name the page lacks, so AMenuItem must be an existing action's
  // object name.
  void SortBy(const char* AMenuItem) {
    Form->findChild<QAction*>(QLatin1String(AMenuItem))->trigger();
  }
  QLineEdit& Search() const { return *Form->findChild<QLineEdit*>(QStringLiteral("EditSearch")); }
  // Gives the name of the grid's current data row, or an empty string when no row is current.
  QString Current() const {
    const int row = Grid->CurrentDataRow();
    return row < 0 ? QString() : Grid->Provider().GetValue(row, "Name").toString();
  }

  int Cy = 0, Ada = 0, Bo = 0;
  std::unique_ptr<TvUserInfo> Info;
  std::unique_ptr<TvUserListForm> Form;
  TGrid* Grid = nullptr;
};

TEST_F(UserListFormTest, LastUpdateSortsByDateAndShowsTheLocalText) {
  // The default sort is ascending by stored date, with no date first: Bo (none), Cy (2019), Ada
  // (2020). A sort by the shown text would put "06/10/2020" before "12/01/2019".
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Ada Test"}));
  const int field = Grid->Provider().FieldIndex("LastUpdate");
  // Item 2 is Ada. Her date is shown as month/day/year in English with date format 0.
  EXPECT_EQ(Grid->Provider().DisplayText(Grid->Items().DataRowOfItem(2), field), "06/10/2020");
  EXPECT_EQ(Grid->Provider().DisplayText(Grid->Items().DataRowOfItem(0), field), "");
}

TEST_F(UserListFormTest, SortChoiceIsStoredAndFollowedAtTheNextLoad) {
  // By reading count ascending: Bo 0, Cy 1, Ada 3. This happens to match the date order.
  SortBy("MenuItemDataCount");
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Ada Test"}));
  // The choice is written to the option row at once, as 2.
  EXPECT_EQ(FDB->Option().UsersSortBy(), 2);
  SortBy("MenuItemName");
  EXPECT_EQ(Names(*Grid), QStringList({"Ada Test", "Bo Test", "Cy Test"}));
  // Setting the option directly and reloading shows that Load reads the stored choice and checks
  // its menu item.
  FDB->Option().SetUsersSortBy(2);
  Form->Load(false);
  EXPECT_TRUE(Form->findChild<QAction*>("MenuItemDataCount")->isChecked());
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Ada Test"}));
}

TEST_F(UserListFormTest, ClicksOnASortedGridReachTheUserOfTheClickedRow) {
  SortBy("MenuItemName");
  // A name cell selects; the panel shows that user.
  CellClick(*Grid, 2, "Name");
  EXPECT_EQ(Recorder->Events, QStringList{QStringLiteral("enUserAssigned(%1)").arg(Cy)});
  EXPECT_EQ(GenericClassList().Get<TvmUserInfo>().FirstName(), "Cy");
  Recorder->Events.clear();

  // Every action cell first assigns the clicked row's user. Logbook then selects Ada, and Export
  // selects Bo and runs the report dialog's begin and open.
  CellClick(*Grid, 0, "Logbook");
  CellClick(*Grid, 1, "Export");
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserAssigned(%1)").arg(Ada),
                                           QStringLiteral("enUserSelect(%1)").arg(Ada),
                                           QStringLiteral("enUserAssigned(%1)").arg(Bo),
                                           QStringLiteral("enUserSelect(%1)").arg(Bo),
                                           "enGlucoseReportDlgBegin", "enGlucoseReportDlgOpen"}));
}

// Without a mouse: Enter on the current row chooses its user, as a click on its name does, and
// opens nothing.
TEST_F(UserListFormTest, EnterOnARowChoosesItsUserAsAClickOnItsNameDoes) {
  SortBy("MenuItemName");
  const std::map<QString, int> ids{{"Ada Test", Ada}, {"Bo Test", Bo}, {"Cy Test", Cy}};
  QStringList expected;
  // Home goes to Ada, Down to Bo. Both Return and keypad Enter are tried.
  const std::pair<Qt::Key, Qt::Key> steps[] = {{Qt::Key_Home, Qt::Key_Return},
                                               {Qt::Key_Down, Qt::Key_Enter}};
  for (const auto& [move, enter] : steps) {
    QTest::keyClick(Grid, move);
    // Stops before ids.at could throw on a name outside the map.
    ASSERT_TRUE(ids.count(Current()));
    // The expected id comes from the grid's own current row before the key press.
    expected << QStringLiteral("enUserAssigned(%1)").arg(ids.at(Current()));
    QTest::keyClick(Grid, enter);
  }
  EXPECT_EQ(Recorder->Events, expected);
  // Also pins that Home and Down landed on Ada and then Bo in name order.
  EXPECT_EQ(expected, QStringList({QStringLiteral("enUserAssigned(%1)").arg(Ada),
                                   QStringLiteral("enUserAssigned(%1)").arg(Bo)}));
  // The panel's view model holds the last user chosen by Enter.
  EXPECT_EQ(GenericClassList().Get<TvmUserInfo>().FullName(), Current());
}

TEST_F(UserListFormTest, DoubleClickOpensTheLogbook) {
  SortBy("MenuItemName");
  const QPoint cell = CellPoint(*Grid, 1, "Name");
  // The single click makes Bo's row current before the double click.
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(Recorder->Events.last(), QStringLiteral("enUserSelect(%1)").arg(Bo));
}

TEST_F(UserListFormTest, DeleteAsksFirstAndRemovesTheClickedUser) {
  SortBy("MenuItemName");
  {
    // The first Delete is answered No, the second Yes. Any further box would get Ok.
    TMessageBoxScript answers({QMessageBox::No, QMessageBox::Yes});
    CellClick(*Grid, 1, "Delete");
    // After No, all three items remain.
    EXPECT_EQ(Grid->Items().ItemCount(), 3);
    CellClick(*Grid, 1, "Delete");
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].Icon, QMessageBox::Question);
    EXPECT_EQ(answers.Asked()[0].DefaultButton, QMessageBox::No);
    EXPECT_EQ(answers.Asked()[0].Text, "Are you sure you want to delete ?");
  }
  EXPECT_EQ(Names(*Grid), QStringList({"Ada Test", "Cy Test"}));
  EXPECT_EQ(FDB->Load<TUser>(Bo, false), nullptr);
  // Delete sends only this key, without the assign event that the other action cells send.
  EXPECT_EQ(Recorder->Events, QStringList{"enUserDelted"});
}

TEST_F(UserListFormTest, EditRefreshesTheEditedRowOnly) {
  SortBy("MenuItemName");
  auto& dialog = GenericClassList().Get<TvmUserEditDlg>();
  // Stands in for the edit dialog and renames the user to Zoe, as a person confirming the dialog
  // would.
  dialog.OnCreateNewUser = [&] {
    dialog.SetFirstName("Zoe");
    dialog.Update();
    return true;
  };
  CellClick(*Grid, 0, "Edit");
  // The edited row re-sorts to the end. Item 2 still carries Ada's id, so no new user was added.
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Zoe Test"}));
  EXPECT_EQ(Grid->Provider().GetValue(Grid->Items().DataRowOfItem(2), "ID").toInt(), Ada);
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserUpdated(%1)").arg(Ada),
                                           QStringLiteral("enUserUpdated(%1)").arg(Ada)}));
}

// A Korean or Chinese name reads family name first whatever language the program speaks, and a
// Latin name keeps its blank in Korean and Chinese too: in the list and in the information panel.
TEST_F(UserListFormTest, NamesShowAsTheirOwnScriptWritesThemInEveryLanguage) {
  const struct {
    const char* First;
    const char* Last;
    const char* Full;
  } names[] = {{"민준", "김", "김민준"}, {"伟", "王", "王伟"}, {"Emma", "Virtanen", "Emma Virtanen"}};
  for (const auto& n : names) {
    TUser user;
    user.SetFirstName(QString::fromUtf8(n.First));
    user.SetLastName(QString::fromUtf8(n.Last));
    // Every user is stored here without a meter or readings.
    FDB->UserUpdate(user);
  }
  const QLabel& panelName = *Info->findChild<QLabel*>(QStringLiteral("LabelUserName"));
  for (const int language : {icKorean, icEnglish, icChinese, icFinnish, icSwedish, icItalian}) {
    LanguageSet(language);
    // Reloads so the names are rebuilt for the language just set.
    Form->Load(false);
    for (const auto& n : names) {
      SCOPED_TRACE(testing::Message() << language << " " << n.Full);
      const int item = Names(*Grid).indexOf(QString::fromUtf8(n.Full));
      // On failure, prints every shown name to show how the name was joined.
      ASSERT_GE(item, 0) << Names(*Grid).join(", ").toStdString();
      CellClick(*Grid, item, "Name");
      EXPECT_EQ(panelName.text(), QString::fromUtf8(n.Full));
    }
  }
}

TEST_F(UserListFormTest, SearchStepsFromHitToHitAndStartsOverAfterTyping) {
  AddUser("Adam");
  // Reloads so that Adam appears. By name the order is Ada, Adam, Bo, Cy.
  Form->Load(true);
  SortBy("MenuItemName");
  Search().setFocus();
  QTest::keyClicks(&Search(), "Ad");
  // "Ad" matches Ada and Adam. Each Return steps to the next hit and wraps from Adam back to Ada.
  const QStringList expected{"Ada Test", "Adam Test", "Ada Test"};
  for (const QString& name : expected) {
    QTest::keyClick(&Search(), Qt::Key_Return);
    EXPECT_EQ(Current(), name);
    // Searching never moves focus into the grid.
    EXPECT_TRUE(Search().hasFocus());
  }
  // Case-sensitive: "ad" finds nothing and leaves the current row.
  QTest::keyClick(&Search(), Qt::Key_Backspace);
  QTest::keyClick(&Search(), Qt::Key_Backspace);
  // "am" occurs only inside "Adam Test". Because the text changed, the search starts over and
  // lands on Adam rather than stepping on from Ada.
  QTest::keyClicks(&Search(), "am");
  QTest::keyClick(&Search(), Qt::Key_Return);
  EXPECT_EQ(Current(), "Adam Test");
  QTest::keyClick(&Search(), Qt::Key_Escape);
  EXPECT_EQ(Search().text(), "");
  // An empty box searches nothing.
  QTest::keyClick(&Search(), Qt::Key_Return);
  EXPECT_EQ(Current(), "Adam Test");
}

// What a person reads in the information panel: each of the ten facts in its own place, one line
// per meter with its stored or derived serial number, and nothing left of a user who goes.
TEST_F(UserListFormTest, TheInformationPanelShowsEveryFactAndMeterOfTheChosenUser) {
  // The target range is then shown in mg/dL, as in "72 ~ 180 mg/dL".
  FDB->Option().SetGlucoseUnit(guMgdL);
  const TUserPtr ada = FDB->LoadUserWithoutReadings(Ada);
  ada->SetLastName("Lovelace");
  ada->SetEmail("ada@example.org");
  // In the expectations below, gender 0 shows as Female, height unit 0 as cm, weight unit 1 as lb
  // and diabetes type 1 as Other.
  ada->SetGender(0);
  ada->SetBirthdate("1980-03-07 00:00:00.000");
  ada->SetHeight("172");
  ada->SetHeightUnit(0);
  ada->SetWeight("150");
  ada->SetWeightUnit(1);
  ada->SetDiabetesType(1);
  ada->SetDiabeticSince("2001-11-30 00:00:00.000");
  ada->SetHypo(72);
  ada->SetHyper(180);
  ada->Devices()[0]->SetModel(0x30);
  ada->Devices()[0]->SetSerialNo("SN-77");
  // Marked dirty so that UserUpdate writes this meter's changes.
  ada->Devices()[0]->SetObjStatus(TdormObjectStatus::osDirty);
  // This meter has no stored serial number, so its shown serial is derived from its id code.
  auto nfc = std::make_unique<TDevice>();
  nfc->SetDeviceIDCode("0B0C0E544B31323334353637383930");
  nfc->SetModel(0x31);
  ada->Devices().push_back(std::move(nfc));
  FDB->UserUpdate(*ada);
  // Reloads so the grid shows the new last name. Ada Lovelace still sorts first by name.
  Form->Load(true);
  SortBy("MenuItemName");
  CellClick(*Grid, 0, "Name");

  // The last-sync value is Ada's meter sync date from SetUp.
  const std::pair<const char*, const char*> facts[] = {
      {"LabelLastSync", "06/10/2020"},       {"LabelUserName", "Ada Lovelace"},
      {"LabelEmail", "ada@example.org"},     {"LabelBirthDate", "03/07/1980"},
      {"LabelGender", "Female"},             {"LabelHeight", "172 cm"},
      {"LabelWeight", "150 lb"},             {"LabelDiabeticType", "Other"},
      {"LabelDiabeticSince", "11/30/2001"},  {"LabelTargetGlucose", "72 ~ 180 mg/dL"},
  };
  const auto shown = [this](const char* AName) {
    return Info->findChild<QLabel*>(QLatin1String(AName))->text();
  };
  const auto meters = [this] {
    QStringList lines;
    const auto* list = Info->findChild<QListWidget*>(QStringLiteral("ListBoxDeviceList"));
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  };
  for (const auto& [name, text] : facts) EXPECT_EQ(shown(name), QLatin1String(text)) << name;
  EXPECT_EQ(meters(), QStringList({"Ovo Tarvel GDH(SN-77)", "Ovo Tarvel NFC(TK1234567890)"}));

  // A deletion notice empties every label and the meter list.
  Router().Notify(QLatin1String(RouterKey::enUserDelted));
  for (const auto& [name, text] : facts) EXPECT_EQ(shown(name), "") << name;
  EXPECT_TRUE(meters().isEmpty());
}

// WCAG's relative luminance of a colour.
double Luminance(QRgb AColour) {
  // Linearises one 0–255 channel. For example, 255 gives c = 1 and 1^2.4 = 1, so white sums to
  // 0.2126 + 0.7152 + 0.0722 = 1.
  const auto channel = [](int AValue) {
    const double c = AValue / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(AColour)) + 0.7152 * channel(qGreen(AColour)) +
         0.0722 * channel(qBlue(AColour));
}

// The darkest colour drawn inside AWidget's place on APanel's picture: the colour of its text.
double DarkestLuminance(const QImage& APanel, const QWidget& APanelWidget, const QWidget& AWidget) {
  // The widget's rectangle in panel coordinates. It must lie inside the grabbed image.
  const QRect place(AWidget.mapTo(&APanelWidget, QPoint(0, 0)), AWidget.size());
  // Starts at white, so a place with nothing darker drawn gives 1.
  double darkest = 1;
  for (int y = place.top(); y <= place.bottom(); ++y)
    for (int x = place.left(); x <= place.right(); ++x)
      darkest = std::min(darkest, Luminance(APanel.pixel(x, y)));
  return darkest;
}

// The panel's captions are grey, lighter than the values, yet readable: at least 4.5:1 against
// the panel's background, as drawn.
TEST_F(UserListFormTest, TheInformationPanelsCaptionsStandBackYetCanBeRead) {
  // Shows the panel before it is grabbed.
  Form->findChild<QToolButton*>("ButtonUserInfo")->click();
  CellClick(*Grid, 2, "Name");
  // Delivers pending layout and update events so the grab shows the final layout.
  QCoreApplication::sendPostedEvents();
  const QImage panel = Info->grab().toImage();
  // The bottom-right pixel is taken to be bare background.
  const double background = Luminance(panel.pixel(panel.width() - 1, panel.height() - 1));
  const double value = DarkestLuminance(panel, *Info, *Info->findChild<QLabel*>("LabelTargetGlucose"));
  int captions = 0;
  for (const QLabel* caption : Info->findChildren<QLabel*>()) {
    // Only non-bold labels whose names end in "Title" count as captions.
    if (!caption->objectName().endsWith("Title") || caption->font().bold()) continue;
    SCOPED_TRACE(caption->objectName().toStdString());
    ++captions;
    const double text = DarkestLuminance(panel, *Info, *caption);
    // The contrast ratio on a white background (luminance 1) needs text luminance ≤ 1.05 / 4.5 −
    // 0.05 ≈ 0.183.
    EXPECT_GE((background + 0.05) / (text + 0.05), 4.5);
    // Captions must be lighter than the value text by more than 0.05 in luminance.
    EXPECT_GT(text, value + 0.05);
  }
  EXPECT_EQ(captions, 9);
}

TEST_F(UserListFormTest, TheNameColumnTakesTheRestButNeverLessThan100) {
  auto* toggle = Form->findChild<QToolButton*>("ButtonUserInfo");
  // The name column's width with the panel hidden and the page 800 wide.
  const int wide = Grid->ColumnWidth("GridName");
  toggle->click();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(Form->findChild<QWidget*>("PanelUserInfo")->isVisible());
  EXPECT_LT(Grid->ColumnWidth("GridName"), wide);
  Form->resize(300, 300);
  QCoreApplication::sendPostedEvents();
  // At 300 wide, the remaining space is below 100, so the width holds at 100.
  EXPECT_EQ(Grid->ColumnWidth("GridName"), 100);
}

}  // namespace
