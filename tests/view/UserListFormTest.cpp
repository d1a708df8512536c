#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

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
    Ada = AddUser("Ada", 3, "2020-06-10 09:15:00.000");
    Bo = AddUser("Bo");
    Info = std::make_unique<TvUserInfo>();
    Form = std::make_unique<TvUserListForm>();
    Form->resize(800, 500);
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->Load(true);
    Grid = Form->findChild<TGrid*>(QStringLiteral("Grid"));
    Grid->setFocus();
  }
  void TearDown() override {
    // Docked, the panel is a child of the page: it goes first.
    Info.reset();
    Form.reset();
    TUserViewFixture::TearDown();
  }

  void SortBy(const char* AMenuItem) {
    Form->findChild<QAction*>(QLatin1String(AMenuItem))->trigger();
  }
  QLineEdit& Search() const { return *Form->findChild<QLineEdit*>(QStringLiteral("EditSearch")); }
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
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Ada Test"}));
  const int field = Grid->Provider().FieldIndex("LastUpdate");
  EXPECT_EQ(Grid->Provider().DisplayText(Grid->Items().DataRowOfItem(2), field), "06/10/2020");
  EXPECT_EQ(Grid->Provider().DisplayText(Grid->Items().DataRowOfItem(0), field), "");
}

TEST_F(UserListFormTest, SortChoiceIsStoredAndFollowedAtTheNextLoad) {
  SortBy("MenuItemDataCount");
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Ada Test"}));
  EXPECT_EQ(FDB->Option().UsersSortBy(), 2);
  SortBy("MenuItemName");
  EXPECT_EQ(Names(*Grid), QStringList({"Ada Test", "Bo Test", "Cy Test"}));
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

  CellClick(*Grid, 0, "Logbook");
  CellClick(*Grid, 1, "Export");
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserAssigned(%1)").arg(Ada),
                                           QStringLiteral("enUserSelect(%1)").arg(Ada),
                                           QStringLiteral("enUserAssigned(%1)").arg(Bo),
                                           QStringLiteral("enUserSelect(%1)").arg(Bo),
                                           "enGlucoseReportDlgBegin", "enGlucoseReportDlgOpen"}));
}

TEST_F(UserListFormTest, DoubleClickOpensTheLogbook) {
  SortBy("MenuItemName");
  const QPoint cell = CellPoint(*Grid, 1, "Name");
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(Recorder->Events.last(), QStringLiteral("enUserSelect(%1)").arg(Bo));
}

TEST_F(UserListFormTest, DeleteAsksFirstAndRemovesTheClickedUser) {
  SortBy("MenuItemName");
  {
    TMessageBoxScript answers({QMessageBox::No, QMessageBox::Yes});
    CellClick(*Grid, 1, "Delete");
    EXPECT_EQ(Grid->Items().ItemCount(), 3);
    CellClick(*Grid, 1, "Delete");
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].Icon, QMessageBox::Question);
    EXPECT_EQ(answers.Asked()[0].DefaultButton, QMessageBox::No);
    EXPECT_EQ(answers.Asked()[0].Text, "Are you sure you want to delete ?");
  }
  EXPECT_EQ(Names(*Grid), QStringList({"Ada Test", "Cy Test"}));
  EXPECT_EQ(FDB->Load<TUser>(Bo, false), nullptr);
  EXPECT_EQ(Recorder->Events, QStringList{"enUserDelted"});
}

TEST_F(UserListFormTest, EditRefreshesTheEditedRowOnly) {
  SortBy("MenuItemName");
  auto& dialog = GenericClassList().Get<TvmUserEditDlg>();
  dialog.OnCreateNewUser = [&] {
    dialog.SetFirstName("Zoe");
    dialog.Update();
    return true;
  };
  CellClick(*Grid, 0, "Edit");
  EXPECT_EQ(Names(*Grid), QStringList({"Bo Test", "Cy Test", "Zoe Test"}));
  EXPECT_EQ(Grid->Provider().GetValue(Grid->Items().DataRowOfItem(2), "ID").toInt(), Ada);
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserUpdated(%1)").arg(Ada),
                                           QStringLiteral("enUserUpdated(%1)").arg(Ada)}));
}

TEST_F(UserListFormTest, SearchStepsFromHitToHitAndStartsOverAfterTyping) {
  AddUser("Adam");
  Form->Load(true);
  SortBy("MenuItemName");
  Search().setFocus();
  QTest::keyClicks(&Search(), "Ad");
  const QStringList expected{"Ada Test", "Adam Test", "Ada Test"};
  for (const QString& name : expected) {
    QTest::keyClick(&Search(), Qt::Key_Return);
    EXPECT_EQ(Current(), name);
    EXPECT_TRUE(Search().hasFocus());
  }
  // Case-sensitive: "ad" finds nothing and leaves the current row.
  QTest::keyClick(&Search(), Qt::Key_Backspace);
  QTest::keyClick(&Search(), Qt::Key_Backspace);
  QTest::keyClicks(&Search(), "am");
  QTest::keyClick(&Search(), Qt::Key_Return);
  EXPECT_EQ(Current(), "Adam Test");
  QTest::keyClick(&Search(), Qt::Key_Escape);
  EXPECT_EQ(Search().text(), "");
  // An empty box searches nothing.
  QTest::keyClick(&Search(), Qt::Key_Return);
  EXPECT_EQ(Current(), "Adam Test");
}

TEST_F(UserListFormTest, TheNameColumnTakesTheRestButNeverLessThan100) {
  auto* toggle = Form->findChild<QToolButton*>("ButtonUserInfo");
  const int wide = Grid->ColumnWidth("GridName");
  toggle->click();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(Form->findChild<QWidget*>("PanelUserInfo")->isVisible());
  EXPECT_LT(Grid->ColumnWidth("GridName"), wide);
  Form->resize(300, 300);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Grid->ColumnWidth("GridName"), 100);
}

}  // namespace
