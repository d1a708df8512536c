/*
 * Exercises the view model of the user glucose page. A download published on the router is shown
 * without a user, and CreateNewUser or AddToExistsUser then stores it through a scripted edit
 * dialog. The fixture's dialog callback counts its openings and calls Update only when
 * DialogAnswer is true, so a test flips one flag to choose OK or Cancel. The picker and export
 * dialogs are replaced by router handlers, and the checks read the tables and the recorded events.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/RouterKeys.h"
#include "viewmodel/Export.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseTestSupport.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserGlucose.h"
#include "viewmodel/VmUserTestSupport.h"

namespace {

using namespace tk_test;

// Splits AIDCode after six characters into the ID and IDCode entries, so MeterA gives ID "0A0B0C"
// and an IDCode of thirty-two ones.
TStringList MeterInfo(const QString& AIDCode) {
  TStringList info;
  info.SetInteger("Type", 1);
  info.SetInteger("Model", 0x30);
  info.SetString("ID", AIDCode.left(6));
  info.SetString("IDCode", AIDCode.mid(6));
  return info;
}

class VmUserGlucoseTest : public TUserFixture {
 protected:
  void SetUp() override {
    TUserFixture::SetUp();
    Vm = std::make_unique<TvmUserGlucose>();
    Dialog = std::make_unique<TvmUserEditDlg>();
    // Update runs before the answer, in the order the real dialog stores the user and then closes
    // with OK.
    Dialog->OnCreateNewUser = [this] {
      ++DialogOpened;
      if (DialogAnswer) Dialog->Update();
      return DialogAnswer;
    };
  }
  void TearDown() override {
    Dialog.reset();
    Vm.reset();
    TUserFixture::TearDown();
  }

  // A meter's two readings shown without a user.
  void ShowDownload(const QString& AIDCode) {
    // Two readings, so storing this download adds exactly two rows to glucoses.
    auto packets = std::make_shared<TReadingList>(std::initializer_list<TReading>{
        {"2020-06-01 08:00:00.000", 100, 16}, {"2020-06-02 08:00:00.000", 150, 0}});
    // The page picks this adapter up from enGlucoseFromDevice as the download it shows.
    Router().Notify(Key(RouterKey::enGlucoseFromDevice),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDownloadAdater>(
                        MeterInfo(AIDCode), std::move(packets))));
  }
  std::int64_t Readings() const { return Scalar("SELECT COUNT(*) FROM glucoses"); }

  std::unique_ptr<TvmUserGlucose> Vm;
  std::unique_ptr<TvmUserEditDlg> Dialog;
  bool DialogAnswer = true;
  int DialogOpened = 0;
};

const QString MeterA = QStringLiteral("0A0B0C") + QString(32, QLatin1Char('1'));

TEST_F(VmUserGlucoseTest, ANewUserStoresTheShownReadingsOnceOnOkAndNothingOnCancel) {
  int changes = 0;
  Vm->OnUserAssigned = [&] { ++changes; };
  ShowDownload(MeterA);
  // A shown download alone assigns no user.
  EXPECT_FALSE(Vm->UserAssgiend());

  DialogAnswer = false;
  // Cancelled: enUserAssigned is still sent with id 0, but neither user nor readings are stored.
  Vm->CreateNewUser();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users"), 0);
  EXPECT_EQ(Readings(), 0);
  EXPECT_EQ(Recorder->Events, QStringList({"enUserAssigned(0)"}));
  EXPECT_FALSE(Vm->UserAssgiend());

  DialogAnswer = true;
  Recorder->Events.clear();
  Vm->CreateNewUser();
  // The only user row is the one just stored.
  const int id = static_cast<int>(Scalar("SELECT ID FROM users"));
  EXPECT_EQ(Readings(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM devices WHERE UserID = " + QString::number(id)), 1);
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("enUserUpdated(%1)").arg(id),
                                           QStringLiteral("enUserAssigned(%1)").arg(id)}));
  EXPECT_TRUE(Vm->UserAssgiend());
  // The new user starts with the option's hypo limit.
  EXPECT_EQ(Scalar("SELECT Hypo FROM users"), FDB->Option().Hypo());
  EXPECT_EQ(DialogOpened, 2);
  // OnUserAssigned fires at least three times over the download, the cancel and the OK.
  EXPECT_GE(changes, 3);
}

TEST_F(VmUserGlucoseTest, AnExistingUserGetsTheMeterThroughThePickerAndTheDialog) {
  const int id = AddUser("Ada", "Lovelace", {{"OTHERMETER"}}, 3);
  int picked = id;
  // The picker handler writes picked into the router's int slot and answers OK only for a positive
  // id.
  Router().On(Key(RouterKey::enUserListSelectDlgOpen), [&] {
    Router().SetValue<int>(picked);
    return picked > 0;
  });
  ShowDownload(MeterA);

  DialogAnswer = false;
  Vm->AddToExistsUser();
  // Cancelling the dialog leaves the user's three readings and sends nothing.
  EXPECT_EQ(Readings(), 3);
  EXPECT_TRUE(Recorder->Events.isEmpty());

  DialogAnswer = true;
  Vm->AddToExistsUser();
  // OK adds the download's two readings and the meter as a second device, and ends with
  // enUserSelect for that user.
  EXPECT_EQ(Readings(), 5);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM devices WHERE UserID = " + QString::number(id)), 2);
  EXPECT_EQ(Recorder->Events.last(), QStringLiteral("enUserSelect(%1)").arg(id));

  // Nobody picked: nothing happens.
  picked = 0;
  Recorder->Events.clear();
  Vm->AddToExistsUser();
  // With nobody picked, the edit dialog never opens, so the count stays at the two earlier
  // openings.
  EXPECT_EQ(DialogOpened, 2);
  EXPECT_TRUE(Recorder->Events.isEmpty());
}

// The page stores what it shows: the identity and readings of its own download, not of a meter
// read since; without a download there is nothing to join.
TEST_F(VmUserGlucoseTest, StoresTheDownloadItShowsAndSaysWhenStoringFails) {
  DialogAnswer = true;
  Vm->CreateNewUser();
  // Without a download there is nothing to store, so the dialog is not even opened.
  EXPECT_EQ(DialogOpened, 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users"), 0);

  ShowDownload(MeterA);
  Vm->CreateNewUser();
  std::unique_ptr<TDevice> device;
  ASSERT_TRUE(FDB->DeviceExists(MeterA, device));
  // The model from the meter information reaches the stored device.
  EXPECT_EQ(device->Model(), 0x30);
  EXPECT_EQ(Readings(), 2);

  // A dialog that answers OK without storing the user leaves the new device without a key.
  Dialog->OnCreateNewUser = [] { return true; };
  // The failure raises EUserGlucose and adds no readings.
  EXPECT_THROW(Vm->CreateNewUser(), EUserGlucose);
  EXPECT_EQ(Readings(), 2);
}

TEST_F(VmUserGlucoseTest, ExportRunsInTheReportPeriodAndEndsItOnEveryAnswer) {
  // The export path needs a TvmGlucoseAnalyser in the generic class list; it is removed at the end
  // so later tests start without it.
  GenericClassList().Add(std::make_unique<TvmGlucoseAnalyser>());
  QList<int> formats;
  bool answer = false;
  // Records the output format each export dialog was opened with, then answers with the current
  // value of answer.
  Router().On(Key(RouterKey::enGlucoseExportDlgOpen), [&] {
    formats << TOutputFmtHelper::ToInteger(Router().GetValue<TGlucoseExportInfo>().OutputFmt);
    return answer;
  });
  QStringList order;
  Router().On(Key(RouterKey::enGlucoseReportDlgEnd), [&] { order << "end"; });
  EXPECT_FALSE(Vm->LoadExportDlgForm(1));
  answer = true;
  EXPECT_TRUE(Vm->LoadExportDlgForm(0));
  EXPECT_EQ(formats, QList<int>({1, 0}));
  // Each export is bracketed by enGlucoseReportDlgBegin and enGlucoseReportDlgEnd, both for the
  // false answer with format 1 and for the true answer with format 0.
  EXPECT_EQ(order, QStringList({"end", "end"}));
  EXPECT_EQ(Recorder->Events.count("enGlucoseReportDlgBegin"), 2);
  GenericClassList().Remove<TvmGlucoseAnalyser>();
}

TEST_F(VmUserGlucoseTest, EditingTheUserReloadsItAndTheLayoutReachesTheView) {
  const int id = AddUser("Ada", "Lovelace", {{"METER1"}}, 2);
  // Publishing the id loads that user into the page.
  Router().Notify(Key(RouterKey::enUserAssigned), id);
  ASSERT_TRUE(Vm->UserAssgiend());
  EXPECT_EQ(Vm->FullName(), "Ada Lovelace");
  Recorder->Events.clear();
  // The fixture dialog answers OK after Update, and the page then republishes enUserAssigned for
  // the same id.
  Vm->EditUser();
  EXPECT_EQ(Recorder->Events.last(), QStringLiteral("enUserAssigned(%1)").arg(id));

  QList<TChartLayout> layouts;
  Vm->OnChartLayoutChanged = [&](TChartLayout ALayout) { layouts << ALayout; };
  // A layout set on the chart preference service reaches the page's callback once, carrying the
  // new layout.
  ServiceClassList().Get<TPreferenceChart>().SetLayout(TChartLayout::clTab);
  EXPECT_EQ(layouts, QList<TChartLayout>({TChartLayout::clTab}));
}

}  // namespace
