/*
 * Checks the user picker that answers the "choose a stored user" router request. Ask hooks the
 * picker's view model so the request builds a real dialog, runs a script against it, and reports
 * whether it was accepted. The picked id is read back from the router's value. The scripts use
 * header clicks for sorting, cell clicks, the search box and key presses.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "view/UserViewTestSupport.h"
#include "view/user/UserListSelectDlg.h"

namespace {

using namespace tk_test;

// The picker answers the request of a page that adds downloaded readings to a stored user.
class UserListSelectDlgTest : public TUserViewFixture {
 protected:
  // Asks for a user; AScript works the picker as a person would.
  bool Ask(const std::function<void(TvUserListSelectDlg&)>& AScript) {
    // AScript is captured by reference, so this hook must run during the Excute below. The dialog
    // exists only inside it.
    GenericClassList().Get<TvmUserListSelectDlg>().OnDialogOpen = [&] {
      TvUserListSelectDlg dialog;
      dialog.show();
      dialog.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      AScript(dialog);
      return dialog.result() == QDialog::Accepted;
    };
    // Returns what the hook returned: true only when the dialog was accepted.
    return Router().Excute(QLatin1String(RouterKey::enUserListSelectDlgOpen));
  }
  static TGrid& Grid(TvUserListSelectDlg& ADialog) {
    return *ADialog.findChild<TGrid*>(QStringLiteral("Grid"));
  }
  static QPushButton& Ok(TvUserListSelectDlg& ADialog) {
    return *ADialog.findChild<QPushButton*>(QStringLiteral("ButtonOk"));
  }
  static void HeaderClick(TGrid& AGrid, const QString& AField) {
    QHeaderView& header = *AGrid.header();
    const int section = AGrid.Provider().FieldIndex(AField);
    // Clicks 5 pixels into the section at mid-height to hit that field's header.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(section) + 5, header.height() / 2));
  }
};

TEST_F(UserListSelectDlgTest, OkPicksTheUserOfTheClickedRowOfASortedGrid) {
  AddUser("Cy");
  const int ada = AddUser("Ada", 2, "1980-03-07 00:00:00.000");
  AddUser("Bo");
  ASSERT_TRUE(Ask([&](TvUserListSelectDlg& ADialog) {
    TGrid& grid = Grid(ADialog);
    // Ok stays disabled until a row is chosen.
    EXPECT_FALSE(Ok(ADialog).isEnabled());
    HeaderClick(grid, "Name");
    EXPECT_EQ(Names(grid), QStringList({"Ada Test", "Bo Test", "Cy Test"}));
    // Ada's sync date is shown as month/day/year.
    EXPECT_EQ(grid.Provider().DisplayText(grid.Items().DataRowOfItem(0),
                                          grid.Provider().FieldIndex("LastUpdate")),
              "03/07/1980");
    CellClick(grid, 0, "Name");
    ASSERT_TRUE(Ok(ADialog).isEnabled());
    Ok(ADialog).click();
  }));
  // The router keeps the id of the clicked row, not the row's position.
  EXPECT_EQ(Router().GetValue<int>(), ada);
}

// Birth dates sort as dates, not as the texts they show ("01/05/1990" before "12/01/1950" as
// text); a user without one comes first and shows nothing.
TEST_F(UserListSelectDlgTest, BirthDatesSortByDateAndShowTheLocalDate) {
  const auto born = [this](const char* AName, const char* ADate) {
    // Loads the just-stored user, sets the birth date and writes it back.
    const TUserPtr user = FDB->LoadUserWithoutReadings(AddUser(QLatin1String(AName)));
    user->SetBirthdate(QLatin1String(ADate));
    FDB->Update(*user);
  };
  born("Ada", "1990-01-05 00:00:00.000");
  born("Bo", "1950-12-01 00:00:00.000");
  // An empty birth date sorts before every date and shows an empty cell.
  born("Cy", "");
  born("Di", "1975-06-30 00:00:00.000");
  EXPECT_FALSE(Ask([&](TvUserListSelectDlg& ADialog) {
    TGrid& grid = Grid(ADialog);
    HeaderClick(grid, "Birthdate");
    EXPECT_EQ(Names(grid), QStringList({"Cy Test", "Bo Test", "Di Test", "Ada Test"}));
    const int field = grid.Provider().FieldIndex("Birthdate");
    QStringList shown;
    for (int item = 0; item < grid.Items().ItemCount(); ++item)
      shown << grid.Provider().DisplayText(grid.Items().DataRowOfItem(item), field);
    EXPECT_EQ(shown, QStringList({"", "12/01/1950", "06/30/1975", "01/05/1990"}));
    // A second click on the same header reverses the order.
    HeaderClick(grid, "Birthdate");
    EXPECT_EQ(Names(grid), QStringList({"Ada Test", "Di Test", "Bo Test", "Cy Test"}));
    // Rejecting makes Ask return false.
    ADialog.reject();
  }));
}

TEST_F(UserListSelectDlgTest, EscEmptiesTheSearchButNeverClosesEnterInTheGridAccepts) {
  AddUser("Ada");
  const int bo = AddUser("Bo");
  ASSERT_TRUE(Ask([&](TvUserListSelectDlg& ADialog) {
    auto& search = *ADialog.findChild<QLineEdit*>(QStringLiteral("EditSearch"));
    search.setFocus();
    QTest::keyClicks(&search, "Bo");
    // Return in the search box makes Bo current, which enables Ok.
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_TRUE(Ok(ADialog).isEnabled());
    QTest::keyClick(&search, Qt::Key_Escape);
    EXPECT_EQ(search.text(), "");
    // Escape in the grid leaves the dialog open.
    QTest::keyClick(&Grid(ADialog), Qt::Key_Escape);
    EXPECT_TRUE(ADialog.isVisible());
    QTest::keyClick(&Grid(ADialog), Qt::Key_Return);
    EXPECT_FALSE(ADialog.isVisible());
  }));
  EXPECT_EQ(Router().GetValue<int>(), bo);
}

TEST_F(UserListSelectDlgTest, WithoutUsersOnlyCancelCloses) {
  // Presets the router value so the check below can show that Cancel leaves it alone.
  Router().SetValue<int>(5);
  EXPECT_FALSE(Ask([&](TvUserListSelectDlg& ADialog) {
    TGrid& grid = Grid(ADialog);
    EXPECT_EQ(grid.EmptyText(), "There is no data to display.");
    // With no rows, Return neither accepts nor enables Ok.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible());
    EXPECT_FALSE(Ok(ADialog).isEnabled());
    ADialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
  }));
  EXPECT_EQ(Router().GetValue<int>(), 5);
}

}  // namespace
