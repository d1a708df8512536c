/*
 * Checks the shared view model bases. Only a Tvm built with TFollowLanguage gets language changes,
 * and TvmHasOption reads and writes the option row: limits in the current unit, the language and
 * the password. Router announcements and the database row are used to see the effects.
 */
#include <gtest/gtest.h>

#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;

class VmCommonTest : public TServicesRunningFixture {
 protected:
};

struct TFollowing : Tvm {
  TFollowing() : Tvm(TFollowLanguage{}) {}
};

// OnPreferencesChanged is set only after the first announcement, so only the second counts. The
// view model that did not ask for language changes sees none.
TEST_F(VmCommonTest, OnlyTheViewModelThatAsksFollowsTheLanguage) {
  TFollowing following;
  TvmHasOption options;
  int followed = 0, others = 0, preferences = 0;
  following.OnLangChange = [&] { ++followed; };
  options.OnLangChange = [&] { ++others; };
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
  options.OnPreferencesChanged = [&] { ++preferences; };
  Router().Notify(QLatin1String(RouterKey::enLanguageChanged));
  Router().Notify(QLatin1String(RouterKey::enPreferencesChanged));
  EXPECT_EQ(followed, 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(preferences, 1);
}

TEST_F(VmCommonTest, LimitsReadAndWriteInTheCurrentUnit) {
  TvmHasOption options;
  struct TCase {
    int Unit;
    QString Shown;
    QString Written;
    int Stored;
  };
  // Texts are read and written in the current unit: "4.0" mmol/L is stored as 72 mg/dL. Under unit
  // 2 the text is empty, and writing "123" leaves the stored 70.
  const TCase cases[] = {
      {guMgdL, "70", "65", 65},
      {guMmolL, "3.9", "4.0", 72},
      {2, "", "123", 70},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Unit);
    FDB->Option().SetHypo(70);
    options.SetGlucoseUnit(c.Unit);
    EXPECT_EQ(options.HypoStr(), c.Shown);
    options.SetHypoStr(c.Written);
    EXPECT_EQ(FDB->Option().Hypo(), c.Stored);
  }
  options.SetGlucoseUnit(2);
  options.SetHyperStr("1");
  EXPECT_EQ(FDB->Option().Hyper(), 200);

  // A text that is no number in the unit changes nothing.
  options.SetGlucoseUnit(guMgdL);
  // A text that is no number throws EConvertError before anything is stored.
  EXPECT_THROW(options.SetHyperStr("high"), EConvertError);
  EXPECT_EQ(FDB->Option().Hyper(), 200);
}

TEST_F(VmCommonTest, ALanguageIsStoredAndAnnouncedOnlyWhenItChanges) {
  TvmHasOption options;
  int changes = 0;
  Router().On(QLatin1String(RouterKey::enLanguageChanged), [&] { ++changes; });
  // Setting the language already in use writes no option row and announces nothing.
  options.SetLanguageStr(options.Language());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM option"), 0);

  // 1035 is stored as icFinnish and read back as 1035.
  options.SetLanguageStr(1035);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Scalar("SELECT Language FROM option"), icFinnish);
  EXPECT_EQ(options.Language(), 1035u);
}

TEST_F(VmCommonTest, PasswordUseIsOneOrNothing) {
  TvmHasOption options;
  options.SetPasswordUse(true);
  EXPECT_EQ(FDB->Option().PasswordUse(), 1);
  // Any stored value other than 1, such as 2, reads as false.
  FDB->Option().SetPasswordUse(2);
  EXPECT_FALSE(options.PasswordUse());
  options.SetPassword("pa55");
  EXPECT_EQ(options.Password(), "pa55");
  EXPECT_NE(FDB->Option().StoredPassword(), "pa55");
}

}  // namespace
