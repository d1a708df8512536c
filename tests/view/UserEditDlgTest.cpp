/*
 * Covers the pattern checks used on the user form, and the user edit dialog driven as a person
 * would drive it. Ask replaces both open callbacks of the dialog's view model with one that builds
 * and shows the form, waits until it is active, runs a script against it and answers whether it
 * was accepted. The routed call with the chosen key then reaches that callback with the given
 * record. Scripts type, paste and pick list entries, flush posted events with Settle, and read the
 * marks, the Ok button and the fields. The tests then read the record, the stored user and the
 * recorded events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "model/GlucoseCommon.h"
#include "view/UserViewTestSupport.h"
#include "view/framework/Combobox.h"
#include "view/framework/FieldMark.h"
#include "view/framework/FrDate.h"
#include "view/framework/ImgEnable.h"
#include "view/user/DeviceList.h"
#include "view/user/InputChecks.h"
#include "view/user/UserEditDlg.h"

namespace {

using namespace tk_test;

TEST(InputChecksTest, PatternsMatchAsWrittenUnanchoredAndCaseSensitive) {
  struct TCase {
    const char* Text;
    bool Email;
    bool Decimal;
    bool Integer;
  };
  // Decimal needs a digit after any dot, so "3." fails while ".5" passes. Integer fails on "a3",
  // "1 2" and "3.9", where Decimal passes by the trailing number alone.
  const TCase cases[] = {
      {"", false, false, false},
      {"ada@example.com", true, false, false},
      {"ada.lovelace+x@mail.example.org", true, false, false},
      // Upper case in the domain part fails; in the local part only the letter before "@" counts,
      // as the match may start after the capitals.
      {"ada@Example.com", false, false, false},
      {"ada@example.Com", false, false, false},
      {"Ada@example.com", true, false, false},
      {"adA@example.com", false, false, false},
      {"ADA@example.com", false, false, false},
      {"ada@localhost", false, false, false},
      {"Mail: ada@example.com, thanks", true, false, false},
      {"12", false, true, true},
      {"3.9", false, true, false},
      {".5", false, true, false},
      {"3.", false, false, false},
      // Unanchored at the start: only the end must be a number.
      {"a3", false, true, false},
      {"3,9", false, true, false},
      {"1 2", false, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsValidEmail(QString::fromLatin1(c.Text)), c.Email);
    EXPECT_EQ(IsValidDecimal(QString::fromLatin1(c.Text)), c.Decimal);
    EXPECT_EQ(IsValidInteger(QString::fromLatin1(c.Text)), c.Integer);
  }
}

// The user dialog over a record of the asking page, worked by a script as a person would.
class UserEditDlgTest : public TUserViewFixture {
 protected:
  // Looks up the shown form's children by object name; every name used must exist as a child of
  // the asked type, as Get dereferences what it finds.
  struct TDlg {
    TvUserEdigDlg& Form;
    template <typename W = QLineEdit>
    W& Get(const char* AName) const {
      return *Form.findChild<W*>(QLatin1String(AName));
    }
    // The tests read a mark's value as whether its field passed its check.
    bool Mark(const char* AName) const { return Get<TgImgEnable>(AName).Value(); }
    QPushButton& Ok() const { return Get<QPushButton>("ButtonOk"); }
    // Lets the posted checks run.
    static void Settle() { QCoreApplication::sendPostedEvents(); }
    // Chooses the texts in the three lists, as clicks would.
    void DateChoose(const char* AFrame, const QString& AYear, int AMonth,
                    const QString& ADay) const {
      TfrDate& frame = Get<TfrDate>(AFrame);
      for (auto [box, index] :
           {std::pair<QComboBox*, int>{&frame.ComboBoxY(), frame.ComboBoxY().findText(AYear)},
            {&frame.ComboBoxM(), AMonth - 1},
            {&frame.ComboBoxD(), frame.ComboBoxD().findText(ADay)}}) {
        // setCurrentIndex does not emit activated, which normally comes only from a user's choice,
        // so it is emitted here to reach the dialog's handler. findText answers -1 for an unlisted
        // text, which clears that list.
        box->setCurrentIndex(index);
        emit box->activated(index);
      }
      // Runs the checks queued by the choices before the script reads the marks.
      Settle();
    }
  };

  bool Ask(const TUserPtr& ARecord, const std::function<void(TDlg&)>& AScript,
           const char* AKey = RouterKey::enUserEditDlgOpen) {
    auto& vm = GenericClassList().Get<TvmUserEditDlg>();
    // Builds a fresh form for each routed call and shows it instead of running it modally, so the
    // script can drive it from this call stack.
    const auto open = [&] {
      TvUserEdigDlg form;
      form.show();
      form.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
      TDlg dlg{form};
      TDlg::Settle();
      AScript(dlg);
      return form.result() == QDialog::Accepted;
    };
    // Both callbacks run the same script, so either routing key opens the scripted form.
    vm.OnCreateNewUser = open;
    vm.OnEditTargetGlucose = open;
    return Router().Excute<TUserPtr>(QLatin1String(AKey), ARecord);
  }

  // A stored user with every field filled, loaded as the pages load it.
  TUserPtr StoredUser() {
    const int id = AddUser("Ada");
    // Loaded, changed, updated and loaded again, so the record arrives as the pages load it.
    TUserPtr user = FDB->Load<TUser>(id, false);
    user->SetEmail("ada@example.com");
    user->SetBirthdate("1980-03-07 00:00:00.000");
    user->SetDiabeticSince("2001-11-30 00:00:00.000");
    user->SetHeight("172");
    user->SetWeight("60");
    FDB->UserUpdate(*user);
    return FDB->Load<TUser>(id, false);
  }
  // Reads the stored hypo limit afresh, apart from the record the dialog edited.
  int StoredHypo(int AID) { return FDB->Load<TUser>(AID, false)->Hypo(); }
};

TEST_F(UserEditDlgTest, ANewUserNeedsEveryCheckedFieldBeforeOk) {
  auto user = std::make_shared<TUser>();
  // With 70 and 200 already set, the glucose check passes without typing.
  user->SetHypo(70);
  user->SetHyper(200);
  ASSERT_TRUE(Ask(user, [](TDlg& ADlg) {
    EXPECT_FALSE(ADlg.Ok().isEnabled());
    EXPECT_FALSE(ADlg.Mark("EnableFirstName"));
    EXPECT_FALSE(ADlg.Mark("EnableBirth"));
    // An empty address counts as valid from the start.
    EXPECT_TRUE(ADlg.Mark("EnableEmail"));
    EXPECT_TRUE(ADlg.Mark("EnableGlucose"));
    QTest::keyClicks(&ADlg.Get("EditFirstName"), "Grace");
    QTest::keyClicks(&ADlg.Get("EditLastName"), "Hopper");
    // Only digits are taken while typing, so the x is dropped.
    QTest::keyClicks(&ADlg.Get("EditHeight"), "16x9");
    EXPECT_EQ(ADlg.Get("EditHeight").text(), "169");
    QTest::keyClicks(&ADlg.Get("EditWeight"), "55");
    ADlg.DateChoose("frDateBirth", "1990", 12, "9");
    // One field still missing: Enter only refreshes the marks.
    QTest::keyClick(&ADlg.Get("EditWeight"), Qt::Key_Return);
    TDlg::Settle();
    EXPECT_FALSE(ADlg.Mark("EnableDiabeticSince"));
    EXPECT_TRUE(ADlg.Form.isVisible());
    ADlg.DateChoose("frDateDiabeticSince", "2010", 1, "31");
    EXPECT_TRUE(ADlg.Ok().isEnabled());
    QTest::keyClick(&ADlg.Get("EditWeight"), Qt::Key_Return);
    TDlg::Settle();
  }));
  // The dialog writes into the passed record: the names, the birth date as text, the height, and
  // an ID from storing it, announced by one event.
  EXPECT_EQ(user->FirstName(), "Grace");
  EXPECT_EQ(user->Birthdate(), "1990-12-09 00:00:00.000");
  EXPECT_EQ(user->Height(), "169");
  EXPECT_GT(user->ID(), 0);
  EXPECT_EQ(Recorder->Events, QStringList{QStringLiteral("enUserUpdated(%1)").arg(user->ID())});
}

TEST_F(UserEditDlgTest, AFailedFieldStopsOkBeforeAnythingIsWritten) {
  const TUserPtr user = StoredUser();
  struct TCase {
    const char* Name;
    std::function<void(TDlg&)> Spoil;
    const char* Mark;
  };
  const TCase cases[] = {
      {"31 April", [](TDlg& D) { D.DateChoose("frDateBirth", "1980", 4, "31"); }, "EnableBirth"},
      {"29 February of a common year",
       [](TDlg& D) { D.DateChoose("frDateDiabeticSince", "2001", 2, "29"); },
       "EnableDiabeticSince"},
      {"a hypo that is no number", [](TDlg& D) { D.Get("EditHypo").setText("."); },
       "EnableGlucose"},
      {"an address with a capital domain",
       [](TDlg& D) { D.Get("EditEmail").setText("ada@Example.com"); }, "EnableEmail"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(Ask(user, [&](TDlg& ADlg) {
      // The stored user starts valid, so Ok is enabled before the spoiling.
      ASSERT_TRUE(ADlg.Ok().isEnabled());
      // The name is changed together with a failing field; the click must stop before the name is
      // copied anywhere.
      ADlg.Get("EditFirstName").setText("Changed");
      c.Spoil(ADlg);
      ADlg.Ok().click();
      EXPECT_FALSE(ADlg.Mark(c.Mark));
      EXPECT_TRUE(ADlg.Form.isVisible());
      // Nothing reached the record the dialog edits either.
      EXPECT_EQ(GenericClassList().Get<TvmUserEditDlg>().FirstName(), "Ada");
      // Cancelling makes Ask answer false.
      ADlg.Form.reject();
    }));
    EXPECT_EQ(user->FirstName(), "Ada");
    EXPECT_EQ(FDB->Load<TUser>(user->ID(), false)->FirstName(), "Ada");
  }
  // No update was announced in any of the four cases.
  EXPECT_TRUE(Recorder->Events.isEmpty());
}

TEST_F(UserEditDlgTest,
       ConfirmingUnchangedMmolLimitsKeepsThemAndTheFilterTakesTheLanguageSeparator) {
  const TUserPtr user = StoredUser();
  FDB->Option().SetGlucoseUnit(guMmolL);
  LanguageSet(icFinnish);
  ASSERT_TRUE(Ask(user, [](TDlg& ADlg) {
    // 70 mg/dL is shown as 3,9 mmol/L with the Finnish separator.
    EXPECT_EQ(ADlg.Get("EditHypo").text(), "3,9");
    EXPECT_EQ(ADlg.Get<QLabel>("LabelGlucoseUnit").text(), "mmol/L");
    QLineEdit& hyper = ADlg.Get("EditHyper");
    hyper.clear();
    // A typed dot becomes the comma and a second separator is refused, so "11.,5," shows as 11,5.
    QTest::keyClicks(&hyper, "11.,5,");
    EXPECT_EQ(hyper.text(), "11,5");
    ADlg.Ok().click();
  }));
  // The hypo field was left alone, so its stored 70 stays instead of coming back from the shown
  // 3,9.
  EXPECT_EQ(StoredHypo(user->ID()), 70);
  // 11,5 mmol/L with half a display step added.
  EXPECT_EQ(FDB->Load<TUser>(user->ID(), false)->Hyper(), 208);
}

TEST_F(UserEditDlgTest, HeightAndWeightAreCheckedByWhatTheyHoldNotOnlyByTheKeysTyped) {
  struct TCase {
    const char* Field;
    const char* Mark;
    int Unit;
    const char* Typed;  // nullptr: Pasted goes in by Ctrl+V instead
    const char* Pasted;
    const char* Shown;
    bool Valid;
  };
  // Unit is a list index. For unit 0 only whole numbers pass, while for unit 1 a typed comma shows
  // as a dot and a trailing dot is allowed. Pasted text skips the key filter, so the checks judge
  // what the field holds, and "abc" stays shown but fails.
  const TCase cases[] = {
      {"EditHeight", "EnableHeight", 0, "16x9", nullptr, "169", true},
      // A separator in a whole unit stays in sight instead of making 59 of 5.9.
      {"EditHeight", "EnableHeight", 0, "5.9", nullptr, "5.9", false},
      {"EditHeight", "EnableHeight", 1, "5.9", nullptr, "5.9", true},
      {"EditHeight", "EnableHeight", 1, "5,9", nullptr, "5.9", true},
      {"EditWeight", "EnableWeight", 0, "65.5", nullptr, "65.5", false},
      {"EditWeight", "EnableWeight", 1, "143.", nullptr, "143.", true},
      {"EditWeight", "EnableWeight", 0, "0", nullptr, "0", false},
      {"EditWeight", "EnableWeight", 0, nullptr, "abc", "abc", false},
      {"EditHeight", "EnableHeight", 1, nullptr, "5'9\"", "5'9\"", false},
      {"EditWeight", "EnableWeight", 1, nullptr, "150,5", "150.", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + (c.Typed ? c.Typed : c.Pasted));
    EXPECT_FALSE(Ask(StoredUser(), [&c](TDlg& ADlg) {
      ASSERT_TRUE(ADlg.Ok().isEnabled());
      auto& unit = ADlg.Get<QComboBox>(c.Field == std::string("EditHeight") ? "ComboBoxHeightUnit"
                                                                            : "ComboBoxWeightUnit");
      unit.setCurrentIndex(c.Unit);
      // activated is emitted by hand, as setCurrentIndex does not emit it, so the dialog sees the
      // unit change.
      emit unit.activated(c.Unit);
      QLineEdit& field = ADlg.Get(c.Field);
      field.clear();
      if (c.Typed) {
        QTest::keyClicks(&field, c.Typed);
      } else {
        QApplication::clipboard()->setText(QString::fromUtf8(c.Pasted));
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
      }
      TDlg::Settle();
      EXPECT_EQ(field.text(), QString::fromUtf8(c.Shown));
      EXPECT_EQ(ADlg.Mark(c.Mark), c.Valid);
      // Ok follows this field's mark exactly, because every other field holds the stored user's
      // valid values.
      EXPECT_EQ(ADlg.Ok().isEnabled(), c.Valid);
      // Esc closes the dialog as cancelled.
      QTest::keyClick(&field, Qt::Key_Escape);
      EXPECT_FALSE(ADlg.Form.isVisible());
    }));
  }
}

TEST_F(UserEditDlgTest, APastedNameOrAddressIsCutToWhatTheDialogTakes) {
  const TUserPtr user = StoredUser();
  ASSERT_TRUE(Ask(user, [](TDlg& ADlg) {
    // 10000 characters, far beyond what either name field takes.
    QApplication::clipboard()->setText(QString(10000, QLatin1Char('W')));
    for (const char* field : {"EditFirstName", "EditLastName"}) {
      ADlg.Get(field).selectAll();
      QTest::keyClick(&ADlg.Get(field), Qt::Key_V, Qt::ControlModifier);
    }
    QLineEdit& email = ADlg.Get("EditEmail");
    QApplication::clipboard()->setText("ada@" + QString(10000, QLatin1Char('a')) + ".com");
    email.selectAll();
    QTest::keyClick(&email, Qt::Key_V, Qt::ControlModifier);
    TDlg::Settle();
    // Cut short, the address has lost its last dot and is marked so.
    EXPECT_EQ(email.text().size(), TvmUserEditDlg::MaxEmailLength);
    EXPECT_FALSE(ADlg.Mark("EnableEmail"));
    email.selectAll();
    QTest::keyClicks(&email, "ada@example.com");
    TDlg::Settle();
    // With a valid address again, Ok accepts and stores the shortened names.
    ADlg.Ok().click();
  }));
  const TUserPtr stored = FDB->Load<TUser>(user->ID(), false);
  EXPECT_EQ(stored->FirstName(), QString(TvmUserEditDlg::MaxNameLength, QLatin1Char('W')));
  EXPECT_EQ(stored->LastName().size(), TvmUserEditDlg::MaxNameLength);
}

TEST_F(UserEditDlgTest, LimitsInTheWrongOrderOrOutOfTheChartMarkBothFieldsAndDisableOk) {
  struct TCase {
    int Unit;
    int Language;
    const char* Hypo;
    const char* Hyper;
    const char* ShownHypo;
    bool HypoValid;
    bool HyperValid;
    int StoredHypo;
  };
  // Hypo must be below hyper, mg/dL takes whole numbers, and 0, 601 mg/dL and 33.4 mmol/L are
  // refused. Stored values are eighteen times the mmol/L entry: 4,5 gives 81 and 5, gives 90.
  const TCase cases[] = {
      {guMgdL, icEnglish, "200", "70", "200", false, false, 0},
      {guMgdL, icEnglish, "100", "100", "100", false, false, 0},
      {guMgdL, icEnglish, "70.5", "180", "70.5", false, true, 0},
      {guMgdL, icEnglish, "65", "601", "65", true, false, 0},
      {guMgdL, icEnglish, "0", "180", "0", false, true, 0},
      {guMmolL, icEnglish, "12.5", "4.0", "12.5", false, false, 0},
      {guMmolL, icFinnish, "4.5", "10,0", "4,5", true, true, 81},
      {guMmolL, icFinnish, "5.", "33,3", "5,", true, true, 90},
      {guMmolL, icSwedish, "4", "33.4", "4", true, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Hypo) + " / " + c.Hyper);
    const TUserPtr user = StoredUser();
    FDB->Option().SetGlucoseUnit(c.Unit);
    LanguageSet(c.Language);
    // Ask answers accepted only when both limits pass, since Enter then closes the form through
    // Ok.
    const bool valid = c.HypoValid && c.HyperValid;
    EXPECT_EQ(Ask(user,
                  [&c, valid](TDlg& ADlg) {
                    for (const auto& [name, text] :
                         {std::pair{"EditHypo", c.Hypo}, {"EditHyper", c.Hyper}}) {
                      ADlg.Get(name).clear();
                      QTest::keyClicks(&ADlg.Get(name), text);
                    }
                    TDlg::Settle();
                    // A dot typed in Finnish shows as a comma; in English it stays a dot.
                    EXPECT_EQ(ADlg.Get("EditHypo").text(), QString::fromUtf8(c.ShownHypo));
                    EXPECT_EQ(FieldMarked(ADlg.Get("EditHypo")), !c.HypoValid);
                    EXPECT_EQ(FieldMarked(ADlg.Get("EditHyper")), !c.HyperValid);
                    EXPECT_EQ(ADlg.Mark("EnableGlucose"), valid);
                    EXPECT_EQ(ADlg.Ok().isEnabled(), valid);
                    QTest::keyClick(&ADlg.Get("EditHyper"), Qt::Key_Return);
                    TDlg::Settle();
                    // An invalid pair leaves the form open after Enter, so it is cancelled here.
                    if (ADlg.Form.isVisible()) ADlg.Form.reject();
                  }),
              valid);
    // A refused pair keeps the stored 70.
    EXPECT_EQ(StoredHypo(user->ID()), valid ? c.StoredHypo : 70);
  }
}

TEST_F(UserEditDlgTest, ANewMeterIsMarkedAndItsSerialNumberStored) {
  const TUserPtr user = StoredUser();
  auto meter = std::make_unique<TDevice>();
  meter->SetDeviceIDCode("0B0C0E544B31323334353637383930");
  // The record gets a second meter, not yet stored, after its existing one.
  meter->SetModel(0x31);
  TDevice* joined = meter.get();
  user->Devices().push_back(std::move(meter));
  ASSERT_TRUE(Ask(user, [](TDlg& ADlg) {
    auto& list = ADlg.Get<TfrDeviceList>("frDeviceList");
    ASSERT_EQ(list.Count(), 2);
    // The appended meter is reported as the new one, at row 1, with its serial number taken from
    // the ID code.
    EXPECT_EQ(list.NewDeviceIdx(), 1);
    EXPECT_EQ(list.SerialNo(1), "TK1234567890");
    auto& grid = *list.findChild<QTableWidget*>("DeviceList");
    EXPECT_EQ(grid.item(1, 0)->text(), "");
    // Column 1 of row 0 holds the existing meter's serial number, edited in place.
    grid.item(0, 1)->setText("SN-1");
    ADlg.Ok().click();
  }));
  // Ok stores the new meter, which gets an ID, and writes the edited serial to the first meter.
  EXPECT_GT(joined->ID(), 0);
  EXPECT_EQ(joined->SerialNo(), "TK1234567890");
  EXPECT_EQ(user->Devices().front()->SerialNo(), "SN-1");
}

TEST_F(UserEditDlgTest, TheTargetRequestOpensModallyInTheHypoField) {
  auto& vm = GenericClassList().Get<TvmUserEditDlg>();
  // The real handler replaces the scripted one, so the dialog runs in its own modal loop.
  vm.OnEditTargetGlucose = &TvUserEdigDlg::EditTargetGlucose;
  bool focused = false;
  // Runs inside the dialog's own loop.
  QTimer::singleShot(0, [&] {
    // The dialog is found as the application's active modal widget, since the test holds no
    // reference to it.
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    focused = dialog->focusWidget() == dialog->findChild<QLineEdit*>("EditHypo");
    // Esc ends the modal loop as cancelled, so the routed call answers false.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(Router().Excute<TUserPtr>(QLatin1String(RouterKey::enUserEditHypoHyperDlgOpen),
                                         StoredUser()));
  EXPECT_TRUE(focused);
}

}  // namespace
