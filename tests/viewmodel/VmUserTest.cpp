/*
 * Tests the view model of the user information panel. The panel loads the user whose id is
 * published on enUserAssigned and turns the stored record into display texts. StoreDetails writes
 * a fixed set of details and limits straight into the table, and tests assign the user afterwards
 * so the panel reads them. The texts depend on the language, its date format and the glucose unit,
 * which the tests switch between reads. Router events then show when the panel reloads, drops its
 * user or redraws.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"
#include "viewmodel/VmUserInfo.h"
#include "viewmodel/VmUserTestSupport.h"

namespace {

using namespace tk_test;

// "0B0C0E" and the serial number "TK1234567890" in hexadecimal: an NFC meter's identifier code.
constexpr char NfcIDCode[] = "0B0C0E544B31323334353637383930";

class VmUserTest : public TUserFixture {
 protected:
  void SetUp() override {
    TUserFixture::SetUp();
    Info.emplace();
  }
  void TearDown() override {
    Info.reset();
    TUserFixture::TearDown();
  }
  // The information panel's view model holding the stored user AID.
  void Assign(int AID) { Router().Notify<int>(QLatin1String(RouterKey::enUserAssigned), AID); }
  void StoreDetails(int AID) {
    // Hypo and hyper are stored in mg/dL; heightUnit 0 and weightUnit 1 show as cm and lb in the
    // first test.
    Sql(QStringLiteral("UPDATE users SET gender = 0, diabetesType = 0, birthdate = "
                       "'1980-03-07 00:00:00.000', diabeticSince = '2001-11-30 00:00:00.000', "
                       "height = '172', heightUnit = 0, weight = '150', weightUnit = 1, "
                       "hypo = 70, hyper = 200 WHERE id = %1")
            .arg(AID));
  }

  std::optional<TvmUserInfo> Info;
};

TEST_F(VmUserTest, TextsFollowLanguageDateFormatAndUnit) {
  const int id = AddUser("Ada", "Lovelace", {{"ID0001CODE", 0x30, "2020-06-10 09:15:00.000"}});
  StoreDetails(id);
  // Assigned after StoreDetails, so the panel reads the updated row.
  Assign(id);
  ASSERT_TRUE(Info->UserAssgiend());

  struct TCase {
    int Language;
    const char* Name;
    const char* Gender;
    const char* Birth;
    const char* Since;
    const char* LastUpdate;
    const char* TargetMmolL;
  };
  const TCase cases[] = {
      {icKorean, "Ada Lovelace", "여성", "1980-03-07", "2001-11-30", "2020-06-10",
       "3.9 ~ 11.1 mmol/L"},
      {icEnglish, "Ada Lovelace", "Female", "03/07/1980", "11/30/2001", "06/10/2020",
       "3.9 ~ 11.1 mmol/L"},
      {icChinese, "Ada Lovelace", "女", "03/07/1980", "11/30/2001", "06/10/2020",
       "3.9 ~ 11.1 mmol/L"},
      {icFinnish, "Ada Lovelace", "Nainen", "07.03.1980", "30.11.2001", "10.06.2020",
       "3,9 ~ 11,1 mmol/L"},
      {icSwedish, "Ada Lovelace", "Kvinna", "07-03-1980", "30-11-2001", "10-06-2020",
       "3,9 ~ 11,1 mmol/L"},
      {icItalian, "Ada Lovelace", "Femmina", "07/03/1980", "30/11/2001", "10/06/2020",
       "3,9 ~ 11,1 mmol/L"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Switches the texts together with the matching date format; the unit is set again below
    // because each case ends in mmol/L.
    Language(c.Language, TDateFormatHelper::CreateFromI18nCode(c.Language));
    Info->SetGlucoseUnit(guMgdL);
    EXPECT_EQ(Info->FullName(), QString::fromUtf8(c.Name));
    EXPECT_EQ(Info->GenderStr(), QString::fromUtf8(c.Gender));
    EXPECT_EQ(Info->BirthDateStr(), QLatin1String(c.Birth));
    EXPECT_EQ(Info->DiabeticSinceStr(), QLatin1String(c.Since));
    EXPECT_EQ(Info->LastUpdateStr(), QLatin1String(c.LastUpdate));
    // The mg/dL target reads the same in every language, having no decimals; the mmol/L one takes
    // the language's decimal separator.
    EXPECT_EQ(Info->TargetGlucose(), QStringLiteral("70 ~ 200 mg/dL"));
    // The summary joins gender, birth date, diabetes type and the last update label with its date.
    EXPECT_EQ(Info->UserInfoStr(), QStringLiteral("%1 | %2 | %3 | %4 - %5")
                                       .arg(QString::fromUtf8(c.Gender), QLatin1String(c.Birth),
                                            FI18n->DiabetesTypeStr(0), FI18n->LastUpdateStr(),
                                            QLatin1String(c.LastUpdate)));
    Info->SetGlucoseUnit(guMmolL);
    EXPECT_EQ(Info->TargetGlucose(), QLatin1String(c.TargetMmolL));
  }
  // Height and weight keep their stored texts and just append the unit name.
  EXPECT_EQ(Info->HeightStr(), "172 cm");
  EXPECT_EQ(Info->WeightStr(), "150 lb");
}

TEST_F(VmUserTest, EmptyDatesAndNoSyncReadEmptyAndBrokenDatesReadAsNow) {
  const int id = AddUser("Bo", "", {{"ID0002CODE"}});
  Assign(id);
  // A missing birthdate, a missing diabetes-since date and no synced device all read as empty
  // texts, which leave empty slots in the summary.
  EXPECT_EQ(Info->BirthDateStr(), "");
  EXPECT_EQ(Info->DiabeticSinceStr(), "");
  EXPECT_EQ(Info->LastUpdateStr(), "");
  EXPECT_EQ(Info->UserInfoStr(), "Female |  | Insulin-Dependent | Last update - ");

  Sql(QStringLiteral("UPDATE users SET birthdate = '1980-02-30 00:00:00.000' WHERE id = %1")
          .arg(id));
  // Reassigning reloads the row; the impossible date reads as the current time instead of failing.
  Assign(id);
  EXPECT_EQ(Info->BirthDate(), TDateTime::Now());
  EXPECT_EQ(Info->BirthDateStr(), "06/15/2020");
}

TEST_F(VmUserTest, LimitsReadInTheOptionUnitAndWriteBackAsWholeMgdL) {
  Assign(AddUser("Ada", "Lovelace"));
  Info->SetGlucoseUnit(guMgdL);
  Info->SetHypo("65");
  EXPECT_EQ(Info->Hypo(), "65");
  // A decimal is refused in the integer mg/dL unit, and the old 200 stays.
  EXPECT_THROW(Info->SetHyper("12.5"), EConvertError);
  EXPECT_EQ(Info->Hyper(), "200");

  Info->SetHypo("70");
  // Switching to mmol/L changes only how the stored limits read: 70 and 200 show as "3.9" and
  // "11.1".
  Info->SetGlucoseUnit(guMmolL);
  EXPECT_EQ(Info->Hypo(), "3.9");
  EXPECT_EQ(Info->Hyper(), "11.1");
  // The shown text has one decimal only: written back as it stands, 70 becomes 71.
  Info->SetHypo(Info->Hypo());
  Info->SetHyper(Info->Hyper());
  Info->SetGlucoseUnit(guMgdL);
  EXPECT_EQ(Info->Hypo(), "71");
  // Hyper 200 survives its round trip unchanged.
  EXPECT_EQ(Info->Hyper(), "200");
}

TEST_F(VmUserTest, DevicesShowProductAndStoredOrDerivedSerialNumber) {
  Assign(AddUser("Ada", "Lovelace",
                 {{"ID0001CODE", 0x30, "", "SN-77"}, {NfcIDCode, 0x31}, {"ID0003CODE", 0x99}}));
  ASSERT_EQ(Info->DevicesCount(), 3);
  EXPECT_EQ(Info->DeviceProductName(0), "Ovo Tarvel GDH");
  EXPECT_EQ(Info->DeviceSerialNo(0), "SN-77");
  EXPECT_EQ(Info->DeviceProductName(1), "Ovo Tarvel NFC");
  EXPECT_EQ(Info->DeviceSerialNo(1), "TK1234567890");
  EXPECT_EQ(Info->DeviceProductName(2), "");
  EXPECT_EQ(Info->DeviceSerialNo(2), "");
  // The unnamed model still shows its identifier code as stored.
  EXPECT_EQ(Info->DeviceIDCodes(2), "ID0003CODE");
  // Index 3 is one past the last of three devices.
  EXPECT_THROW(Info->DeviceSerialNo(3), EArgumentOutOfRangeException);
}

TEST_F(VmUserTest, InformationPanelFollowsTheUserEvents) {
  const int ada = AddUser("Ada", "Lovelace");
  const int bo = AddUser("Bo", "Ek");
  int redraws = 0;
  Info->OnUserAssigned = [&] { ++redraws; };

  // Nothing is held: a preferences change redraws nothing.
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
  EXPECT_EQ(redraws, 0);

  Assign(ada);
  EXPECT_EQ(Info->FirstName(), "Ada");
  // An update for another user's id switches the panel to that user, so enUserUpdated loads
  // whatever id it carries.
  Router().Notify<int>(QLatin1String(RouterKey::enUserUpdated), bo);
  EXPECT_EQ(Info->FirstName(), "Bo");
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
  // One redraw each for the assignment, the update and the preferences change.
  EXPECT_EQ(redraws, 3);

  // A deletion drops the panel's user whichever user went.
  Router().Notify(QLatin1String(RouterKey::enUserDelted));
  EXPECT_FALSE(Info->UserAssgiend());
  Assign(ada);
  // A new download drops the assigned user too.
  Router().Notify(QLatin1String(RouterKey::enGlucoseFromDevice));
  EXPECT_FALSE(Info->UserAssgiend());
  // An id that no row has leaves the panel without a user.
  Assign(ada + bo + 100);
  EXPECT_FALSE(Info->UserAssgiend());
  // Each of the four events since then added one redraw, from three to seven.
  EXPECT_EQ(redraws, 7);
  // Reading a name with no user held throws.
  EXPECT_THROW(Info->FirstName(), Exception);
}

}  // namespace
