/*
 * Exercises the download-progress dialog view model and the write-identifier and write-date dialog
 * view models by driving them through router notifications. DownloadDialogTest feeds progress
 * events through Progress and compares one State line, firing the close timer by hand.
 * WriteDialogsTest plays a fake serial meter through a download to reach the write plan. It then
 * checks the dialogs' logged callbacks, the count of close notifications and the plan's cursor.
 * Each dialog object closes itself on destruction, so clearing Dialogs is how a test closes
 * dialogs.
 */
#include <gtest/gtest.h>

#include "ManualTimer.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"
#include "viewmodel/VmDeviceWriteDateDlg.h"
#include "viewmodel/VmDeviceWriteInfoDlg.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;
using enum THcpSequence;
using S = TPacketScenario;
namespace Key = RouterKey;

// Posts one progress notification under AKey: ATotal true announces a total of AValue, false
// reports step AValue.
void Progress(const char* AKey, bool ATotal, std::int64_t AValue) {
  Router().Notify(QLatin1String(AKey), TProgressInfo::Create(ATotal, AValue));
}

class DownloadDialogTest : public TServicesFixture {
 protected:
  void SetUp() override {
    TServicesFixture::SetUp();
    // The open callback only counts openings; TManualTimer::Create leaves Timer pointing at the
    // timer handed to the view model, which the tests fire by hand.
    Vm = std::make_unique<TvmDeviceDownloadMgrDlg>([this] { ++Opened; },
                                                   TManualTimer::Create(Timer));
    // Hides the dialog as a view would on close, so Shown() turns false once the close timer has
    // fired.
    Vm->OnClose = [this] {
      ++Closed;
      Vm->Hidden();
    };
  }
  void TearDown() override {
    // The view model goes first, while the services set up by the base fixture still exist.
    Vm.reset();
    TServicesFixture::TearDown();
  }

  // A download of ACount readings, converted and stored.
  void Download(int ACount) {
    // One announcement, then steps 0 to ACount-1; Download(3) sends total 3, then 0, 1, 2.
    Progress(Key::enDeviceDownloadMeasure, true, ACount);
    for (int i = 0; i < ACount; ++i) Progress(Key::enDeviceDownloadMeasure, false, i);
  }
  void Convert(int ACount, int ASteps) {
    // Announces ACount but sends only ASteps steps, so a test can stop short of the total or pass
    // it; Convert(2, 1) sends total 2, then step 0.
    Progress(Key::enDeviceDataConvert, true, ACount);
    for (int i = 0; i < ASteps; ++i) Progress(Key::enDeviceDataConvert, false, i);
  }
  std::string State() const {
    // Booleans print as 1 or 0, as the expected strings show.
    return QStringLiteral("%1 %2/%3 close:%4 timer:%5")
        .arg(Vm->StatusText())
        .arg(Vm->Position())
        .arg(Vm->Maximum())
        .arg(Vm->CloseEnabled())
        .arg(Vm->CloseTimerActive())
        .toStdString();
  }

  std::unique_ptr<TvmDeviceDownloadMgrDlg> Vm;
  TManualTimer* Timer = nullptr;
  int Opened = 0;
  int Closed = 0;
};

TEST_F(DownloadDialogTest, ADownloadRunsToFinishedAndTheDialogClosesItselfOnce) {
  int drawn = 0;
  Vm->OnDeviceDownloadMeasure = [&] { ++drawn; };
  Download(3);
  EXPECT_EQ(Opened, 1);
  // The announcing event counts as a step, and the bar keeps within its maximum.
  EXPECT_EQ(State(), "Downloading data from connected device... 3/3 close:1 timer:0");
  EXPECT_EQ(drawn, 4);

  // Only step 0 of two is sent, so the bar stands at 1/2; step 1 below reaches 2/2, which
  // finishes, disables closing and starts the close timer.
  Convert(2, 1);
  EXPECT_EQ(State(), "Download data synchronization to database... 1/2 close:1 timer:0");
  Progress(Key::enDeviceDataConvert, false, 1);
  EXPECT_EQ(State(), "Synchronization finished. 2/2 close:0 timer:1");
  EXPECT_EQ(Closed, 0);

  Timer->Fire();
  EXPECT_EQ(Closed, 1);
  EXPECT_FALSE(Vm->Shown());
  // A second fire closes nothing more: the close happens once.
  Timer->Fire();
  EXPECT_EQ(Closed, 1);
}

TEST_F(DownloadDialogTest, ANewDownloadStopsTheCloseOfAFinishedDialog) {
  Download(2);
  Convert(2, 2);
  ASSERT_TRUE(Vm->CloseTimerActive());

  // The new announcement stops the pending close, and being a step it puts the bar at 1 of 5.
  Progress(Key::enDeviceDownloadMeasure, true, 5);
  EXPECT_EQ(State(), "Downloading data from connected device... 1/5 close:1 timer:0");
  Timer->Fire();
  EXPECT_EQ(Closed, 0);
  EXPECT_TRUE(Vm->Shown());
}

TEST_F(DownloadDialogTest, AnAnnouncementWhileShownKeepsTheBarAndAHiddenDialogStartsAfresh) {
  Download(4);
  Progress(Key::enDeviceDownloadMeasure, true, 9);
  // The second download announcement while shown keeps 4/4, yet the open callback still runs, so
  // Opened reaches 2.
  EXPECT_EQ(State(), "Downloading data from connected device... 4/4 close:1 timer:0");
  EXPECT_EQ(Opened, 2);

  // Closed by the user: the steps still reach it, the next announcement restarts it.
  Vm->Hidden();
  // A conversion announcement resets the bar to 0/3, while the download announcement below counts
  // itself and gives 1/9; between them Opened rises by only one.
  Progress(Key::enDeviceDataConvert, true, 3);
  EXPECT_EQ(State(), "Download data synchronization to database... 0/3 close:1 timer:0");
  Progress(Key::enDeviceDownloadMeasure, true, 9);
  EXPECT_EQ(State(), "Downloading data from connected device... 1/9 close:1 timer:0");
  EXPECT_EQ(Opened, 3);
}

TEST_F(DownloadDialogTest, AConversionOfNothingNeverFinishes) {
  Download(1);
  // A total of zero with two steps stays at 0/0 and never starts the timer, which Starts counts.
  Convert(0, 2);
  EXPECT_EQ(State(), "Download data synchronization to database... 0/0 close:1 timer:0");
  EXPECT_EQ(Timer->Starts, 0);
}

// A write-identifier dialog as the view behaves: it follows the writes and closes once.
struct TWriteIDDialog {
  TWriteIDDialog(TvmDeviceWriteInfoDlg& AVm, QStringList& ALog, QString AName)
      : Vm(AVm), Log(ALog), Name(std::move(AName)) {
    // Logs "<Name>:id" and "<Name>:date" for the two writes, so the log shows which dialog heard
    // which write.
    Vm.Attach(this, {[this] { Log << Name + ":id"; }, [this] { Log << Name + ":date"; }});
  }
  // Destroying the dialog is its close.
  ~TWriteIDDialog() { Vm.Close(this); }
  TvmDeviceWriteInfoDlg& Vm;
  QStringList& Log;
  QString Name;
};

class WriteDialogsTest : public TVmFixture {
 protected:
  void SetUp() override {
    TVmFixture::SetUp();
    // Each close of the identifier dialog is counted as one reset of the plan.
    Router().On(QLatin1String(Key::enDeviceWriteIDDlgClose), [this] { ++Resets; });
  }
  void TearDown() override {
    // Dialogs are cleared before WriteInfo because each destructor calls Close on the view model
    // it references.
    Dialogs.clear();
    WriteInfo.reset();
    WriteDate.reset();
    TVmFixture::TearDown();
  }

  // A serial meter without identifier, downloaded once.
  std::shared_ptr<TFakeSocket> DownloadWithoutIdentifier() {
    Devices->Plug(FakeBridge());
    CreateFake();
    WriteInfo = std::make_unique<TvmDeviceWriteInfoDlg>([this] {
      // Each opening adds a dialog named by its 1-based position, "1", "2", ...
      Dialogs.push_back(std::make_unique<TWriteIDDialog>(*WriteInfo, Written,
                                                         QString::number(Dialogs.size() + 1)));
    });
    Main->DeviceFind();
    auto transport = Factory->Comport.lock();
    transport->SetInfo("Model", "48");
    transport->SetInfo("ID", "0B0C0F");
    transport->SetInfo("IDCode", QString(32, 'A'));
    Transfer(*transport, S::psReadMeasurements);
    return transport;
  }
  // The meter's power button: one transfer of the planned kind.
  void Transfer(TFakeSocket& ATransport, S AScenario) {
    // ASSERT_EQ returns only from this helper on failure; the calling test goes on.
    ATransport.Begin();
    ATransport.Identity(ATransport.GetInfos().Copy());
    ASSERT_EQ(ATransport.Ask(), AScenario);
    ATransport.End(true);
  }
  THcpSequence Cursor() const { return Main->Sequence().Current(); }

  std::unique_ptr<TvmDeviceWriteInfoDlg> WriteInfo;
  std::unique_ptr<TvmDeviceWriteDateDlg> WriteDate;
  std::vector<std::unique_ptr<TWriteIDDialog>> Dialogs;
  QStringList Written;
  int Resets = 0;
};

TEST_F(WriteDialogsTest, TheIdentifierDialogFollowsBothWritesAndItsCloseEndsThePlanOnce) {
  const auto meter = DownloadWithoutIdentifier();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Cursor(), hsReadMeasure);

  Transfer(*meter, S::psWriteID);
  EXPECT_EQ(Written, QStringList{"1:id"});
  EXPECT_EQ(Cursor(), hsWriteDate);
  Transfer(*meter, S::psWriteDate);
  EXPECT_EQ(Written, (QStringList{"1:id", "1:date"}));
  EXPECT_EQ(Resets, 0);

  // Closing through the view model, then again through the destructor, still counts one reset.
  Dialogs.front()->Vm.Close(Dialogs.front().get());
  Dialogs.clear();
  EXPECT_EQ(Resets, 1);
  EXPECT_EQ(Cursor(), hsNone);
  // A write after the close reaches no dialog.
  Router().Notify(QLatin1String(Key::enDeviceWriteDate));
  EXPECT_EQ(Written.size(), 2);
}

TEST_F(WriteDialogsTest, ClosingBeforeTheWriteDropsItAndTheMeterIsReadAgain) {
  const auto meter = DownloadWithoutIdentifier();
  // Closing before any write resets the plan, and the next begin is read again rather than written
  // to.
  Dialogs.clear();
  EXPECT_EQ(Resets, 1);
  meter->Begin();
  EXPECT_EQ(Cursor(), hsReadMeasure);
  EXPECT_TRUE(Written.isEmpty());
}

TEST_F(WriteDialogsTest, ASecondDialogKeepsItsCallbacksWhenTheFirstGoes) {
  const auto meter = DownloadWithoutIdentifier();
  // The cable was plugged again: the plan starts over, and the download opens another dialog.
  Main->SequenceInit();
  Transfer(*meter, S::psReadMeasurements);
  ASSERT_EQ(Dialogs.size(), 2u);

  // Removing the first dialog resets once, and a later identifier write still reaches dialog 2
  // alone.
  Dialogs.erase(Dialogs.begin());
  EXPECT_EQ(Resets, 1);
  Router().Notify(QLatin1String(Key::enDeviceWriteID));
  EXPECT_EQ(Written, QStringList{"2:id"});
}

TEST_F(WriteDialogsTest, TheDateDialogAnswersTrueOnlyAfterTheWriteAndClosesOnce) {
  // The recorder's stand-in answer gives way to the dialog's.
  Router().RemoveHandler(QLatin1String(Key::enDeviceWriteDateDlgOpen));
  TManualTimer* timer = nullptr;
  struct TRun {
    bool Write;
    bool Confirmed;
  };
  TRun run{};
  QStringList shown;
  // The open callback plays the modal dialog: on a write run it posts the date write, which starts
  // the close timer, and fires it so OnCloseTimer sets the result to true; without a write it
  // returns false as a Cancel.
  WriteDate = std::make_unique<TvmDeviceWriteDateDlg>(
      [&] {
        // The modal dialog: Ok comes from the timer, Cancel is the user's.
        bool result = false;
        WriteDate->OnDateWrited = [&] { shown << "written"; };
        WriteDate->OnCloseTimer = [&] { result = true; };
        if (run.Write) {
          Router().Notify(QLatin1String(Key::enDeviceWriteDate));
          EXPECT_TRUE(WriteDate->CloseTimerActive());
          timer->Fire();
        }
        return result;
      },
      TManualTimer::Create(timer));

  // Each run must close the dialog exactly once and leave no timer running.
  for (const TRun r : {TRun{true, true}, TRun{false, false}}) {
    SCOPED_TRACE(r.Write);
    run = r;
    Resets = 0;
    EXPECT_EQ(Router().Excute(QLatin1String(Key::enDeviceWriteDateDlgOpen)), r.Confirmed);
    EXPECT_EQ(Resets, 1);
    EXPECT_FALSE(WriteDate->CloseTimerActive());
  }
  EXPECT_EQ(shown, QStringList{"written"});
  // No dialog: a date written later reaches nothing and starts no timer.
  Router().Notify(QLatin1String(Key::enDeviceWriteDate));
  // Starts stays at the single start from the write run.
  EXPECT_EQ(timer->Starts, 1);
}

}  // namespace
