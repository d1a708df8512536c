#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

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
    Router().On(QLatin1String(Key::enDeviceWriteIDDlgClose), [this] { ++Resets; });
  }
  static void Progress(const char* AKey, bool ATotal, int AValue) {
    Router().Notify(QLatin1String(AKey), TProgressInfo::Create(ATotal, AValue));
  }
  static void Notify(const char* AKey) { Router().Notify(QLatin1String(AKey)); }
  static void DeleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  int Resets = 0;
};

TEST_F(DeviceDialogsViewTest, TheDownloadWindowShowsEachPhaseAndHidesItselfWhenFinished) {
  TvDeviceDownloadMgrDlg dialog;
  EXPECT_FALSE(dialog.isVisible());
  Progress(Key::enDeviceDownloadMeasure, true, 2);
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(),
            "Downloading data from connected device...");
  Progress(Key::enDeviceDataConvert, true, 2);
  Progress(Key::enDeviceDataConvert, false, 0);
  EXPECT_EQ(Child<QProgressBar>(dialog, "ProgressBar").value(), 1);
  Progress(Key::enDeviceDataConvert, false, 1);
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(), "Synchronization finished.");
  EXPECT_FALSE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());

  // A new download before the close: the window stays, ready for it.
  Progress(Key::enDeviceDownloadMeasure, true, 4);
  DownloadTimer->Fire();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());

  Progress(Key::enDeviceDataConvert, true, 1);
  Progress(Key::enDeviceDataConvert, false, 0);
  DownloadTimer->Fire();
  EXPECT_FALSE(dialog.isVisible());

  // Closed by hand, it comes back with the next download.
  Progress(Key::enDeviceDownloadMeasure, true, 1);
  Child<QPushButton>(dialog, "ButtonClose").click();
  EXPECT_FALSE(dialog.isVisible());
  Progress(Key::enDeviceDownloadMeasure, true, 1);
  EXPECT_TRUE(dialog.isVisible());

  // The meter goes before its last reading: the window says so and waits to be closed.
  Notify(Key::enDeviceDownloadBroken);
  EXPECT_EQ(Child<QLabel>(dialog, "LabelStatus").text(), TvmDeviceDownloadMgrDlg::BrokenText);
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonClose").isEnabled());
  DownloadTimer->Fire();
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DeviceDialogsViewTest, EveryWayOfClosingTheIdentifierDialogResetsThePlanOnce) {
  struct TCase {
    const char* Way;
    bool Written;
    std::function<void(QDialog&)> Close;
  };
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
    DeleteClosed();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Resets, 1);
  }
  Notify(Key::enDeviceWriteID);
  EXPECT_EQ(Resets, 1);
}

TEST_F(DeviceDialogsViewTest, TheIdentifierDialogOutlivesTheDialogThatWasActiveWhenItOpened) {
  // The meter finishes its download while the user has the About dialog open.
  QPointer<TvDeviceWriteIDDlg> prompt;
  WhenModal([&prompt](QWidget& AAbout) {
    AAbout.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AAbout));
    ASSERT_EQ(QApplication::activeWindow(), &AAbout);
    Notify(Key::enDeviceWriteIDDlgOpen);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<TvDeviceWriteIDDlg*>(window); shown && shown->isVisible())
        prompt = shown;
    Child<QPushButton>(AAbout, "Button1").click();
  });
  Router().Notify(QLatin1String(Key::id_open_about_dlg));
  DeleteClosed();
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_TRUE(prompt->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Resets, 0);
  Notify(Key::enDeviceWriteID);
  EXPECT_TRUE(Child<TgImgEnable>(*prompt, "EnableWriteDeviceID").Value());
  Child<QPushButton>(*prompt, "ButtonOk").click();
  DeleteClosed();
  EXPECT_FALSE(prompt);
  EXPECT_EQ(Resets, 1);
}

TEST_F(DeviceDialogsViewTest, TheDateDialogClosesItselfAsConfirmedAfterTheWrite) {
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
  EXPECT_FALSE(Router().Excute(QLatin1String(Key::enDeviceWriteDateDlgOpen)));
  EXPECT_EQ(Resets, 2);
}

}  // namespace
