/*
 * Checks the user list view model and the router traffic its row actions send. The list loads
 * every stored user with a reading count and dates. The fixture stores three users (Ada with three
 * readings, Bo with no device, Cy with one) and loads the list once. IdxOf maps a user id to its
 * row, since the actions take rows. Derived fixtures add the edit dialog's view model, driven by a
 * scripted callback, and the user picker, whose pick comes back through the router's int slot.
 */
#include <gtest/gtest.h>

#include <optional>

#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserInfo.h"
#include "viewmodel/VmUserListForm.h"
#include "viewmodel/VmUserListSelectDlg.h"
#include "viewmodel/VmUserTestSupport.h"

namespace {

using namespace tk_test;

class VmUserListTest : public TUserFixture {
 protected:
  void SetUp() override {
    TUserFixture::SetUp();
    // Ada and Cy each get a meter with a last sync time; Bo stays without devices to cover the
    // empty dates.
    Ada = AddUser("Ada", "Lovelace", {{"ID0001CODE", 0x30, "2020-06-10 09:15:00.000"}}, 3);
    Bo = AddUser("Bo", "Ek");
    Cy = AddUser("Cy", "Young", {{"ID0003CODE", 0x30, "2019-01-02 10:00:00.000"}}, 1);
    List.emplace();
    List->LoadList();
  }
  void TearDown() override {
    List.reset();
    TUserFixture::TearDown();
  }

  // The list position of the stored user AID.
  int IdxOf(int AID) const {
    // Linear search over the loaded rows; -1 when AID is not listed.
    for (int i = 0; i < List->Count(); ++i)
      if (List->ID(i) == AID) return i;
    return -1;
  }

  int Ada = 0, Bo = 0, Cy = 0;
  std::optional<TvmUserListForm> List;
};

TEST_F(VmUserListTest, ListLoadsEveryUserByIdWithItsFacts) {
  // A user stored later with a lower key comes first: the list follows the ids.
  for (const int id : {100, 50})
    Sql(QStringLiteral("INSERT INTO users (id, firstName, lastName, gender, diabetesType, hypo, "
                       "hyper) VALUES (%1, 'Zed', 'Zero', 0, 0, 70, 200)")
            .arg(id));
  // The two extra rows were inserted as 100 then 50, yet they come last and in id order, after the
  // fixture's three.
  List->LoadList();
  ASSERT_EQ(List->Count(), 5);
  EXPECT_EQ(List->ID(0), Ada);
  EXPECT_EQ(List->ID(1), Bo);
  EXPECT_EQ(List->ID(2), Cy);
  EXPECT_EQ(List->ID(3), 50);
  EXPECT_EQ(List->ID(4), 100);
  // A second load replaces the rows instead of appending, so the count stays at five.
  List->LoadList();
  ASSERT_EQ(List->Count(), 5);

  EXPECT_EQ(List->Name(0), "Ada Lovelace");
  EXPECT_EQ(List->GlucoseCnt(0), 3);
  // Last update comes from the device's sync time; the default date format puts the month first.
  EXPECT_EQ(List->LastUpdate(0), TDateTime::Encode(2020, 6, 10, 9, 15));
  EXPECT_EQ(List->LastUpdateStr(0), "06/10/2020");
  EXPECT_EQ(List->BirthdateStr(0), "");
  // Without a birthdate the list answers NoDate and shows empty text.
  EXPECT_EQ(List->Birthdate(0), TvmUserList::NoDate());
  Sql(QStringLiteral("UPDATE users SET birthdate = '1990-01-05 00:00:00.000' WHERE id = %1")
          .arg(Ada));
  // Birthdate is read at load time, so the update only shows after reloading.
  List->LoadList();
  EXPECT_EQ(List->Birthdate(0), TDateTime::Encode(1990, 1, 5));
  EXPECT_EQ(List->BirthdateStr(0), "01/05/1990");

  // No device, no sync: the smallest date, shown as nothing.
  EXPECT_EQ(List->GlucoseCnt(1), 0);
  EXPECT_EQ(List->LastUpdate(1), TDateTime::Encode(100, 1, 1));
  EXPECT_EQ(List->LastUpdateStr(1), "");
  // Row 5 is one past the last of five rows.
  EXPECT_THROW(List->ID(5), EArgumentOutOfRangeException);
}

TEST_F(VmUserListTest, ActionsNotifyTheirKeysInOrder) {
  // UserSelect sends only enUserAssigned. OpenUserLogbook adds enUserSelect. UserSelectAndExport
  // also begins and opens the report dialog.
  List->UserSelect(IdxOf(Bo));
  List->OpenUserLogbook(IdxOf(Cy));
  List->UserSelectAndExport(IdxOf(Ada));
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserAssigned(%1)").arg(Bo),
                                           QStringLiteral("enUserAssigned(%1)").arg(Cy),
                                           QStringLiteral("enUserSelect(%1)").arg(Cy),
                                           QStringLiteral("enUserAssigned(%1)").arg(Ada),
                                           QStringLiteral("enUserSelect(%1)").arg(Ada),
                                           "enGlucoseReportDlgBegin", "enGlucoseReportDlgOpen"}));
}

TEST_F(VmUserListTest, DeleteRemovesTheUserWithDevicesAndReadingsAndDropsThePanel) {
  // The information panel listens on the router and here holds Cy, not the user being deleted.
  TvmUserInfo info;
  Router().Notify<int>(QLatin1String(RouterKey::enUserAssigned), Cy);
  Recorder->Events.clear();

  List->UserDelete(IdxOf(Ada));
  // Only enUserDelted is sent, and it empties the panel even though Ada was not the user it
  // showed.
  EXPECT_EQ(Recorder->Events, QStringList{"enUserDelted"});
  EXPECT_FALSE(info.UserAssgiend());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE id = %1").arg(Ada)), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM devices WHERE userId = %1").arg(Ada)), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM glucoses WHERE userId = %1").arg(Ada)), 0);
  // Cy's single reading is the only one left, so deleting Ada touches nothing of the other users.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM glucoses"), 1);
}

TEST_F(VmUserListTest, SortChoiceIsWrittenAtOnce) {
  EXPECT_EQ(List->UserSortBy(), 0);
  // The choice goes straight into the option table, and a freshly opened database still answers 2.
  List->SetUserSortBy(2);
  EXPECT_EQ(Scalar("SELECT UsersSortBy FROM option"), 2);
  FDB.reset();
  FDB = std::make_unique<TDB>(Folder());
  EXPECT_EQ(List->UserSortBy(), 2);
}

TEST_F(VmUserListTest, PreferencesChangeReachesTheListView) {
  TvmUserListSelectDlg picker;
  int list = 0, pick = 0;
  List->OnPreferencesChanged = [&] { ++list; };
  picker.OnPreferencesChanged = [&] { ++pick; };
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
  EXPECT_EQ(list, 1);
  // The picker lives only while its dialog is open and follows no preferences.
  EXPECT_EQ(pick, 0);
}

// The user dialog stands in as its view model with a scripted dialog.
class VmUserListEditTest : public VmUserListTest {
 protected:
  void SetUp() override {
    VmUserListTest::SetUp();
    EditDlg.emplace();
  }
  void TearDown() override {
    EditDlg.reset();
    VmUserListTest::TearDown();
  }

  std::optional<TvmUserEditDlg> EditDlg;
};

TEST_F(VmUserListEditTest, EditAnsweredStoresReloadsAndNotifiesOnce) {
  // Sets a new first name, stores it with Update and answers OK.
  EditDlg->OnCreateNewUser = [this] {
    EditDlg->SetFirstName("Bob");
    EditDlg->Update();
    return true;
  };
  const int idx = IdxOf(Bo);
  // UserEdit returns the dialog's answer.
  EXPECT_TRUE(List->UserEdit(idx));
  // Updated by the dialog and again by the list, which also reloaded.
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserUpdated(%1)").arg(Bo),
                                           QStringLiteral("enUserUpdated(%1)").arg(Bo)}));
  // Bo's row shows the stored name, and the row count is unchanged.
  EXPECT_EQ(List->Name(IdxOf(Bo)), "Bob Ek");
  EXPECT_EQ(List->Count(), 3);
}

TEST_F(VmUserListEditTest, EditRefusedNeitherReloadsNorNotifiesAndKeepsNoRecord) {
  std::weak_ptr<TUser> asked;
  EditDlg->OnCreateNewUser = [&] {
    // Captures the record the list handed to the dialog, so the test can check afterwards that
    // nobody still holds it.
    asked = Router().GetValue<TUserPtr>();
    EditDlg->SetFirstName("Bob");
    return false;
  };
  // Changing the table behind the list's back shows whether a refused edit reloads.
  Sql(QStringLiteral("UPDATE users SET firstName = 'Bert' WHERE id = %1").arg(Bo));
  EXPECT_FALSE(List->UserEdit(IdxOf(Bo)));
  EXPECT_TRUE(Recorder->Events.isEmpty());
  // Not reloaded: the list still shows what it loaded before.
  EXPECT_EQ(List->Name(IdxOf(Bo)), "Bo Ek");
  // The database keeps the direct change; the dialog's "Bob" was never stored.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE firstName = 'Bert'")), 1);
  EXPECT_TRUE(asked.expired());
}

TEST_F(VmUserListEditTest, NobodyToAskAnswersFalse) {
  // This fixture's dialog has no OnCreateNewUser set, so the request is refused with false and no
  // event.
  EXPECT_FALSE(List->UserEdit(IdxOf(Ada)));
  EXPECT_TRUE(Recorder->Events.isEmpty());
}

class VmUserPickerTest : public VmUserListTest {
 protected:
  void SetUp() override {
    VmUserListTest::SetUp();
    Picker.emplace();
  }
  void TearDown() override {
    Picker.reset();
    VmUserListTest::TearDown();
  }
  // Opens the picker by executing its router key; the pick comes back in the router's int slot.
  bool Ask() { return Router().Excute(QLatin1String(RouterKey::enUserListSelectDlgOpen)); }

  std::optional<TvmUserListSelectDlg> Picker;
};

TEST_F(VmUserPickerTest, PickedIdGoesIntoTheSlotOnlyOnOk) {
  struct TCase {
    int Row;  // the picked list position; -1 none
    bool Ok;
    bool Answer;
    int Slot;  // -2 stands for the id of Cy
  };
  // Row 2 is Cy. Picking no row and pressing OK writes -1, while Cancel leaves the 77 placed in
  // the slot before asking.
  const TCase cases[] = {
      {2, true, true, -2},
      {-1, true, true, -1},
      {2, false, false, 77},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Row);
    int seen = 0;
    Picker->OnDialogOpen = [&] {
      // The list was loaded afresh and nothing is picked yet.
      seen = Picker->Count();
      EXPECT_EQ(Picker->UserID(), -1);
      // Row -1 selects nobody.
      Picker->UserSelect(c.Row);
      return c.Ok;
    };
    // 77 marks the slot, so a Cancel can be seen to leave it untouched.
    Router().SetValue<int>(77);
    EXPECT_EQ(Ask(), c.Answer);
    // Three rows each time: the picker holds the fixture's users when its dialog opens.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(Router().GetValue<int>(), c.Slot == -2 ? Cy : c.Slot);
  }
  Picker->OnDialogOpen = nullptr;
  // Without a dialog callback the picker answers false.
  EXPECT_FALSE(Ask());
}

}  // namespace
