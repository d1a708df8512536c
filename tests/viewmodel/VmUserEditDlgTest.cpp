/*
 * Drives the user edit dialog's view model through the router, the way a user page asks for it.
 * The dialog window itself is replaced by scripted OnCreateNewUser and OnEditTargetGlucose
 * callbacks. Each test builds a record in memory and asks for it. Inside the callback it edits the
 * dialog's copy, may call Update to store it, and answers OK or Cancel. The checks then compare
 * the asked record, the database and the recorded router events, showing that edits reach the
 * asker only on OK.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/GlucoseCommon.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserTestSupport.h"

namespace {

using namespace tk_test;

class VmUserEditDlgTest : public TUserFixture {
 protected:
  void SetUp() override {
    TUserFixture::SetUp();
    Dlg.emplace();
  }
  void TearDown() override {
    Dlg.reset();
    TUserFixture::TearDown();
  }
  // Asks the dialog for ARecord, as the user pages do.
  bool Ask(const TUserPtr& ARecord, const char* AKey = RouterKey::enUserEditDlgOpen) {
    return Router().Excute<TUserPtr>(QLatin1String(AKey), ARecord);
  }
  // A record of a new user with a meter just read and a meter stored for someone else.
  static TUserPtr NewUserWithMeters() {
    auto user = std::make_shared<TUser>();
    user->SetFirstName("Ada");
    // Limits are kept in mg/dL; in mmol/L these two read as "3.9" and "11.1", which the limit
    // tests depend on.
    user->SetHypo(70);
    user->SetHyper(200);
    // ID0001CODE matches the meter that the first test stores for another user, so it counts as
    // known there, while ID0009CODE stays new in every test.
    for (const char* code : {"ID0001CODE", "ID0009CODE"}) {
      auto device = std::make_unique<TDevice>();
      device->SetDeviceIDCode(QLatin1String(code));
      user->Devices().push_back(std::move(device));
    }
    return user;
  }

  std::optional<TvmUserEditDlg> Dlg;
};

TEST_F(VmUserEditDlgTest, TheDialogEditsACopyAndOkHandsItBackIntoTheSameObjects) {
  AddUser("Someone", "Else", {{"ID0001CODE"}});
  TUserPtr asked = NewUserWithMeters();
  TDevice* joined = asked->Devices().back().get();
  // The callback stands in for the open dialog: it runs while Ask is still inside Excute, so
  // everything in it happens before the answer comes back.
  Dlg->OnCreateNewUser = [&] {
    EXPECT_FALSE(Dlg->DeviceIsNew(0));
    EXPECT_TRUE(Dlg->DeviceIsNew(1));
    Dlg->SetFirstName("Grace");
    Dlg->SetDeviceSerialNo(1, "SN-9");
    // Still the asker's own until OK.
    EXPECT_EQ(asked->FirstName(), "Ada");
    EXPECT_EQ(joined->SerialNo(), "");
    // Update stores the edited copy; the asked record shows the changes only after Ask has
    // returned with OK.
    Dlg->Update();
    return true;
  };
  ASSERT_TRUE(Ask(asked));
  EXPECT_EQ(asked->FirstName(), "Grace");
  EXPECT_GT(asked->ID(), 0);
  // The asker's own device object got its key, so it can store readings for it.
  EXPECT_GT(joined->ID(), 0);
  // joined is the TDevice pointer taken before asking, so these checks show the dialog wrote into
  // the asker's own objects rather than replacing them.
  EXPECT_EQ(joined->UserID(), asked->ID());
  EXPECT_EQ(joined->SerialNo(), "SN-9");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM devices WHERE userId = %1 AND serialNo = "
                                  "'SN-9' AND id = %2")
                       .arg(asked->ID())
                       .arg(joined->ID())),
            1);
  EXPECT_EQ(Recorder->Events, QStringList{QStringLiteral("enUserUpdated(%1)").arg(asked->ID())});
  // Storing through the dialog does not make the new user the assigned one.
  EXPECT_FALSE(Dlg->UserAssgiend());
}

TEST_F(VmUserEditDlgTest, CancelLeavesTheAskedRecordAndTheDatabaseAlone) {
  TUserPtr asked = NewUserWithMeters();
  Dlg->OnCreateNewUser = [&] {
    Dlg->SetFirstName("Grace");
    Dlg->SetHypo("80");
    return false;
  };
  // Update is never called and the answer is false, so neither the new name nor the hypo text "80"
  // reaches the record or the table, and no key is handed out.
  EXPECT_FALSE(Ask(asked));
  EXPECT_EQ(asked->FirstName(), "Ada");
  EXPECT_EQ(asked->Hypo(), 70);
  EXPECT_EQ(asked->ID(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users"), 0);
  EXPECT_TRUE(Recorder->Events.isEmpty());
}

TEST_F(VmUserEditDlgTest, TheAskerLettingGoWhileTheDialogRunsHarmsNothing) {
  TUserPtr asked = NewUserWithMeters();
  // watch tells whether anyone besides the test still owns the record once the test lets go of it.
  std::weak_ptr<TUser> watch = asked;
  Dlg->OnCreateNewUser = [&] {
    // A download replaced the page's user meanwhile.
    asked.reset();
    Dlg->SetLastName("Hopper");
    Dlg->Update();
    return true;
  };
  // The last name set after the record was released is still stored, so the dialog works on its
  // own copy and does not need the asked record to outlive the callback.
  EXPECT_TRUE(Ask(asked));
  // No strong reference survived Ask: neither the router nor the dialog kept the asked record.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users WHERE lastName = 'Hopper'"), 1);
}

TEST_F(VmUserEditDlgTest, LimitsAreWrittenOnlyWhenTheirTextChanged) {
  struct TCase {
    int Unit;
    const char* Hypo;
    const char* Hyper;
    int StoredHypo;
    int StoredHyper;
  };
  // A text equal to what the dialog showed is left alone, and a changed one is converted and
  // written. In mg/dL "70" keeps 70 and "180" replaces 200. In mmol/L "4.0" differs from the shown
  // "3.9" and is written as 72, while "11.1" leaves hyper at 200.
  const TCase cases[] = {
      // Confirming the shown mmol/L texts keeps 70, which "3.9" would turn into 71.
      {guMmolL, "3.9", "11.1", 70, 200},
      {guMmolL, "4.0", "11.1", 72, 200},
      {guMgdL, "70", "180", 70, 180},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hypo);
    // The unit is set before each Ask, so that case's dialog shows and reads its texts in that
    // unit.
    FDB->Option().SetGlucoseUnit(c.Unit);
    TUserPtr asked = NewUserWithMeters();
    Dlg->OnCreateNewUser = [&] {
      Dlg->LimitsAssign(QLatin1String(c.Hypo), QLatin1String(c.Hyper));
      Dlg->Update();
      return true;
    };
    ASSERT_TRUE(Ask(asked));
    EXPECT_EQ(asked->Hypo(), c.StoredHypo);
    EXPECT_EQ(asked->Hyper(), c.StoredHyper);
  }
}

TEST_F(VmUserEditDlgTest, ALimitThatIsNoNumberChangesNeitherLimit) {
  FDB->Option().SetGlucoseUnit(guMmolL);
  Dlg->OnCreateNewUser = [&] {
    // Both a full stop and a comma are accepted as the decimal separator; empty text and a
    // trailing extra separator are not.
    EXPECT_TRUE(Dlg->LimitIsValid("4.4"));
    EXPECT_TRUE(Dlg->LimitIsValid("4,4"));
    EXPECT_FALSE(Dlg->LimitIsValid(""));
    EXPECT_FALSE(Dlg->LimitIsValid("4,4,"));
    // The valid hypo text is not applied when the hyper text fails, so both shown limits keep
    // their values: both texts are checked before either is written.
    EXPECT_THROW(Dlg->LimitsAssign("4.4", "1..2"), EConvertError);
    EXPECT_EQ(Dlg->Hypo(), "3.9");
    EXPECT_EQ(Dlg->Hyper(), "11.1");
    // Answering false keeps the record and the database untouched; the second Ask below opens on a
    // fresh record.
    return false;
  };
  Ask(NewUserWithMeters());

  // Shown in the language's separator, in Finnish the comma; a typed full stop reads the same.
  Language(icFinnish, 2);
  Dlg->OnCreateNewUser = [&] {
    EXPECT_TRUE(Dlg->LimitIsValid("4,4"));
    EXPECT_TRUE(Dlg->LimitIsValid("4.4"));
    EXPECT_EQ(Dlg->Hypo(), "3,9");
    Dlg->LimitsAssign("4.4", "11,1");
    // The assigned "4.4" is shown back with the Finnish comma.
    EXPECT_EQ(Dlg->Hypo(), "4,4");
    return false;
  };
  Ask(NewUserWithMeters());
}

TEST_F(VmUserEditDlgTest, EachRequestOpensItsOwnDialogAndNeedsARecord) {
  int created = 0, targets = 0;
  // Both counters make their callback answer true, so each request answers OK once it reaches its
  // callback.
  Dlg->OnCreateNewUser = [&] { return ++created > 0; };
  Dlg->OnEditTargetGlucose = [&] { return ++targets > 0; };
  // The hypo/hyper key opens only the target glucose callback, not the new user one.
  EXPECT_TRUE(Ask(NewUserWithMeters(), RouterKey::enUserEditHypoHyperDlgOpen));
  EXPECT_EQ(targets, 1);
  EXPECT_EQ(created, 0);
  // A null record answers false without opening the dialog.
  EXPECT_FALSE(Ask(nullptr));
  EXPECT_EQ(created, 0);
  // True here, where the test never changed the option's glucose unit. Height unit 0 counts as
  // integer while unit 1 does not, and weight unit 1 is not integer either.
  EXPECT_TRUE(Dlg->GlucoseUnitIsInteger());
  EXPECT_TRUE(TvmUserEditDlg::HeightUnitIsInteger(0));
  EXPECT_FALSE(TvmUserEditDlg::HeightUnitIsInteger(1));
  EXPECT_FALSE(TvmUserEditDlg::WeightUnitIsInteger(1));
}

}  // namespace
