/*
 * Tests the device dialogs through the router: each test sends the notifications of a meter
 * download or of identifier and date writes, then checks what the windows show and when they go.
 * Router, Child lookups by object name, WhenModal for modal dialogs and the timers the tests fire
 * by hand all come from TDialogsFixture. Resets counts the identifier dialog's close notices.
 * DeleteClosed runs pending deferred deletes, so a closed dialog is gone by the time it is
 * checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "foundation/RouterKeys.h"
#include "view/DialogsTestSupport.h"
#include "view/framework/ImgEnable.h"

namespace {

using namespace tk_test;
namespace Key = RouterKey;

class DeviceDialogsViewTest : public TDialogsFixture {
 protected:
  void SetUp() override {
    TDialogsFixture::SetUp();
    // Counts each close notice of the identifier dialog, so a test can check that a way of closing
    // sends exactly one.
    Router().On(QLatin1String(Key::enDeviceWriteIDDlgClose), [this] { ++Resets; });
  }
  // With ATotal true the value is the phase's total; with false it is a step.
  static void Progress(const char* AKey, bool ATotal, int AValue) {
    Router().Notify(QLatin1String(AKey), TProgressInfo::Create(ATotal, AValue));
  }
  static void Notify(const char* AKey) { Router().Notify(QLatin1String(AKey)); }
  // Runs pending deleteLater requests now, so a QPointer to a closed dialog is null by the check.
  static void DeleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window draws a step at the next frame of the screen.
  static bool Shows(const QDialog& ADialog, int APosition) {
    const auto& bar = Child<QProgressBar>(ADialog, "ProgressBar");
    // qWaitFor turns the event loop until the bar reaches the position or the wait times out.
    return QTest::qWaitFor([&] { return bar.value() == APosition; });
  }

  int Resets = 0;
};

TEST_F(DeviceDialogsViewTest, TheDownloadWindowShowsEachPhaseAndHidesItselfWhenFinished) {
  TvDeviceDownloadMgrDlg dialog;
  EXPECT_FALSE(dialog.isVisible());
  // The first measure total makes the hidden window show itself.
  Progress(Key::enDeviceDownloadMeasure, true, 2);
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(),
            "Downloading data from connected device...");
  Progress(Key::enDeviceDataConvert, true, 2);
  Progress(Key::enDeviceDataConvert, false, 0);
  // A step value of 0 shows as position 1 and a value of 1 as position 2: the bar shows steps
  // done, the value plus one.
  EXPECT_TRUE(Shows(dialog, 1));
  Progress(Key::enDeviceDataConvert, false, 1);
  ASSERT_TRUE(Shows(dialog, 2));
  // Reaching the convert total ends the download: the status text changes and Close is disabled
  // until the timer decides.
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(), "Synchronization finished.");
  EXPECT_FALSE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());

  // A new download before the close: the window stays, ready for it.
  Progress(Key::enDeviceDownloadMeasure, true, 4);
  // The timer finds a new download under way, so it keeps the window and enables Close again.
  DownloadTimer->Fire();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());

  Progress(Key::enDeviceDataConvert, true, 1);
  Progress(Key::enDeviceDataConvert, false, 0);
  // Nothing new has started this time, so the timer hides the window.
  DownloadTimer->Fire();
  EXPECT_FALSE(dialog.isVisible());

  // Closed by hand, it comes back with the next download.
  Progress(Key::enDeviceDownloadMeasure, true, 1);
  // Closed by hand in the middle of a download; the next total brings the window back.
  Child<QPushButton>(dialog, "ButtonClose").click();
  EXPECT_FALSE(dialog.isVisible());
  Progress(Key::enDeviceDownloadMeasure, true, 1);
  EXPECT_TRUE(dialog.isVisible());

  // The meter goes before its last reading: the window says so and waits to be closed.
  Notify(Key::enDeviceDownloadBroken);
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(), TvmDeviceDownloadMgrDlg::BrokenText);
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());
  // After a broken download the window stays up past the timer.
  DownloadTimer->Fire();
  EXPECT_TRUE(dialog.isVisible());
}

// A meter's thousand readings step the bar a thousand times within one turn of the event loop:
// the bar draws once, after them, and what it draws is the last step.
TEST_F(DeviceDialogsViewTest, TheDownloadWindowDrawsManyStepsOnceWithTheLast) {
  TvDeviceDownloadMgrDlg dialog;
  Progress(Key::enDeviceDownloadMeasure, true, 1000);
  // The bar paints only once the window is on screen, so counting starts after exposure.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto& bar = Child<QProgressBar>(dialog, "ProgressBar");
  // Records the bar's value at each paint and lets every event pass on.
  struct TBarPaints : QObject {
    std::vector<int> Shown;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::Paint)
        Shown.push_back(static_cast<QProgressBar*>(AWatched)->value());
      return false;
    }
  } paints;
  bar.installEventFilter(&paints);
  // Steps 1 to 999 show positions 2 to 1000, all sent before the loop turns, so the test expects
  // one paint showing 1000.
  for (int i = 1; i < 1000; ++i) Progress(Key::enDeviceDownloadMeasure, false, i);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.Shown.empty() && paints.Shown.back() == 1000; }));
  EXPECT_EQ(paints.Shown.size(), 1U);
  Progress(Key::enDeviceDataConvert, true, 1000);
  // The convert phase runs with no loop turn between steps, so the bar must not paint at any step.
  for (int i = 0; i < 1000; ++i) {
    Progress(Key::enDeviceDataConvert, false, i);
    ASSERT_EQ(paints.Shown.size(), 1U) << "drawn at step " << i;
  }
  const auto& status = Child<QLabel>(dialog, "LabelStatus");
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.text() == "Synchronization finished."; }));
  // The bar reads full again, as it did: it needs no new picture, and if it draws one, it is full.
  EXPECT_LE(paints.Shown.size(), 2U);
  EXPECT_EQ(paints.Shown.back(), 1000);
  EXPECT_EQ(bar.value(), 1000);
}

TEST_F(DeviceDialogsViewTest, EveryWayOfClosingTheIdentifierDialogResetsThePlanOnce) {
  struct TCase {
    const char* Way;
    bool Written;
    std::function<void(QDialog&)> Close;
  };
  // Ok is enabled only after the writes. Cancel and the close box close the dialog unwritten, and
  // the close box also works after the writes.
  const TCase cases[] = {
      {"Ok", true, [](QDialog& D) { Child<QPushButton>(D, "ButtonOk").click(); }},
      {"Cancel", false, [](QDialog& D) { Child<QPushButton>(D, "ButtonCancel").click(); }},
      {"close box", false, [](QDialog& D) { D.close(); }},
      {"close box after the writes", true, [](QDialog& D) { D.close(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    Resets = 0;
    Notify(Key::enDeviceWriteIDDlgOpen);
    TvDeviceWriteIDDlg* dialog = nullptr;
    // The dialog is created on the open notice, so the test finds it among the visible top-level
    // windows.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<TvDeviceWriteIDDlg*>(window); shown && shown->isVisible())
        dialog = shown;
    ASSERT_TRUE(dialog);
    QPointer<QDialog> alive(dialog);
    // Esc is no way out.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    if (c.Written) {
      Notify(Key::enDeviceWriteID);
      EXPECT_TRUE(Child<QPushButton>(*dialog, "ButtonOk").isEnabled());
      EXPECT_FALSE(Child<QPushButton>(*dialog, "ButtonCancel").isEnabled());
      Notify(Key::enDeviceWriteDate);
      EXPECT_TRUE(Child<TgImgEnable>(*dialog, "EnableWriteDateTime").Value());
    }
    c.Close(*dialog);
    // Each closed dialog must be deleted and must send exactly one reset.
    DeleteClosed();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Resets, 1);
  }
  // With no dialog left, a late write notice adds no reset.
  Notify(Key::enDeviceWriteID);
  EXPECT_EQ(Resets, 1);
}

TEST_F(DeviceDialogsViewTest, TheIdentifierDialogOutlivesTheDialogThatWasActiveWhenItOpened) {
  // The meter finishes its download while the user has the About dialog open.
  QPointer<TvDeviceWriteIDDlg> prompt;
  // WhenModal runs this while About is modal. The identifier dialog opens from inside it, with
  // About the active window.
  WhenModal([&prompt](QWidget& AAbout) {
    AAbout.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AAbout));
    ASSERT_EQ(QApplication::activeWindow(), &AAbout);
    Notify(Key::enDeviceWriteIDDlgOpen);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<TvDeviceWriteIDDlg*>(window); shown && shown->isVisible())
        prompt = shown;
    // Closing About must not take the identifier dialog with it.
    Child<QPushButton>(AAbout, "Button1").click();
  });
  Router().Notify(QLatin1String(Key::id_open_about_dlg));
  DeleteClosed();
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_TRUE(prompt->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Resets, 0);
  Notify(Key::enDeviceWriteID);
  // The write still reaches the surviving dialog, and Ok then closes and deletes it with one
  // reset.
  EXPECT_TRUE(Child<TgImgEnable>(*prompt, "EnableWriteDeviceID").Value());
  Child<QPushButton>(*prompt, "ButtonOk").click();
  DeleteClosed();
  EXPECT_FALSE(prompt);
  EXPECT_EQ(Resets, 1);
}

TEST_F(DeviceDialogsViewTest, TheDateDialogClosesItselfAsConfirmedAfterTheWrite) {
  // Ok starts disabled. The write marks the date done and disables Cancel, and the fired timer
  // closes the dialog as confirmed, so Excute returns true.
  WhenModal([this](QWidget& ADialog) {
    EXPECT_FALSE(Child<QPushButton>(ADialog, "ButtonOk").isEnabled());
    Notify(Key::enDeviceWriteDate);
    EXPECT_TRUE(Child<TgImgEnable>(ADialog, "EnableWriteDate").Value());
    EXPECT_FALSE(Child<QPushButton>(ADialog, "ButtonCancel").isEnabled());
    DateTimer->Fire();
  });
  EXPECT_TRUE(Router().Excute(QLatin1String(Key::enDeviceWriteDateDlgOpen)));
  EXPECT_EQ(Resets, 1);

  WhenModal([](QWidget& ADialog) {
    // Esc does not end it; Cancel does.
    QTest::keyClick(&ADialog, Qt::Key_Escape);
    EXPECT_TRUE(ADialog.isVisible());
    Child<QPushButton>(ADialog, "ButtonCancel").click();
  });
  // Cancel ends the dialog unconfirmed: Excute returns false, and a reset is still sent.
  EXPECT_FALSE(Router().Excute(QLatin1String(Key::enDeviceWriteDateDlgOpen)));
  EXPECT_EQ(Resets, 2);
}

}  // namespace
