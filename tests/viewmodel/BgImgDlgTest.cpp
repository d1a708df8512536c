/*
 * Tests the header and footer picture editor's view model and the "file done" dialog's view model
 * against a real data folder and router. Create builds the editor with a stub size measurer that
 * records each file it is handed and reports a fixed size. The tests then drive assignment from
 * storage, resets, edits and storing, and check the files written and the option row. The last
 * test injects open and show-in-folder functions and feeds the dialog a file path through the
 * router.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/RouterKeys.h"
#include "model/BitmapHelper.h"
#include "model/ModelTestSupport.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/FileWorkCompleteDlg.h"

namespace {

// A picture as the editor takes it: only its signature is read here.
const QByteArray UserPng = QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(56, 'p');

class BgImgDlgTest : public tk_test::TServicesRunningFixture {
 protected:
  void Create() {
    // The measurer is called for the pictures present when the view model is made. Every picture
    // measures 1436 × 222.
    Vm = std::make_unique<TvmBgImgDlg>(Folder(), [this](const QString& AFile) {
      Measured << QFileInfo(AFile).fileName();
      return QSize(1436, 222);
    });
  }
  void TearDown() override {
    Vm.reset();
    TServicesRunningFixture::TearDown();
  }

  std::unique_ptr<TvmBgImgDlg> Vm;
  QStringList Measured;
};

TEST_F(BgImgDlgTest, ColourBackgroundsTakeTheSizeOfThePicturesPresentAtCreation) {
  WriteFile("Footer.bmp", UserPng);
  Create();
  // With no Header.bmp, the default header picture is measured instead. The footer's own picture
  // is measured because it exists.
  EXPECT_EQ(Measured, QStringList({"HeaderDefault.bmp", "Footer.bmp"}));
  EXPECT_EQ(Vm->Head().RgbWidth(), 1436);
  EXPECT_EQ(Vm->Foot().RgbHeight(), 222);
}

TEST_F(BgImgDlgTest, UnreadableStoredSettingsFallBackToTheDefaults) {
  // Head settings with only a margin: every missing key takes its default, such as font size 36.
  FDB->Option().SetHeadSettings("Margin=10");
  QString badColour = FooterDefaultSettings();
  // A colour that cannot be read falls back to the default white.
  badColour.replace("FontColor=$00FFFFFF", "FontColor=not a colour");
  FDB->Option().SetFootSettings(badColour);
  Create();
  ASSERT_NO_THROW(Vm->HeadFootDataAssign("www.example.invalid"));
  EXPECT_EQ(Vm->Head().Margin(), 10);
  EXPECT_EQ(Vm->Head().GetFontSize(), 36);
  EXPECT_EQ(Vm->Foot().GetFontColor(), Colors::clWhite);
  // The text handed to HeadFootDataAssign becomes the footer's sentence.
  EXPECT_EQ(Vm->Foot().SentenceToDraw(), "www.example.invalid");
  EXPECT_EQ(Vm->Head().BgImgBytes(), ReadFile("HeaderDefault.bmp"));
}

TEST_F(BgImgDlgTest, ResetTakesEffectOnlyWhenTheEditIsStored) {
  WriteFile("Header.bmp", UserPng);
  Create();
  Vm->HeadFootDataAssign(QString());
  ASSERT_EQ(Vm->Head().BgImgBytes(), UserPng);

  // Reset, then Cancel: the next opening finds the user's picture.
  Vm->HeadResetDefault();
  // A reset changes only the edit in memory.
  EXPECT_EQ(Vm->Head().BgImgBytes(), ReadFile("HeaderDefault.bmp"));
  // Reassigning reloads from storage, so the cancelled reset leaves the user's picture.
  Vm->HeadFootDataAssign(QString());
  EXPECT_EQ(Vm->Head().BgImgBytes(), UserPng);

  // Reset, then OK.
  Vm->Head().SetFontSize(50);
  Vm->HeadResetDefault();
  // Storing after a reset deletes Header.bmp and stores the default settings, so the font size 50
  // is lost.
  Vm->HeadFootDataStore();
  EXPECT_FALSE(QFile::exists(File("Header.bmp")));
  Vm->HeadFootDataAssign(QString());
  EXPECT_EQ(Vm->Head().GetFontSize(), 36);
}

TEST_F(BgImgDlgTest, StoringWritesTheChosenPictureUnchangedAndTheSettingsToTheOptionRow) {
  Create();
  Vm->HeadFootDataAssign(QString());
  ASSERT_TRUE(Vm->Foot().BgBmpAssign(UserPng));
  Vm->Foot().SetValue("Clinic & Co.");
  Vm->HeadFootDataStore();
  // The picture bytes are written exactly as given.
  EXPECT_EQ(ReadFile("Footer.bmp"), UserPng);
  EXPECT_FALSE(QFile::exists(File("Header.bmp"))) << "the default header stays the default";
  // Each setting is stored as a "key=value" line ending in CRLF.
  EXPECT_TRUE(FDB->Option().FootSettings().contains("Value=Clinic & Co.\r\n"));

  // A colour background keeps the picture file as it is.
  WriteFile("Footer.bmp", "kept");
  // With a colour background, storing leaves the picture file untouched.
  Vm->Foot().SetBackgroundKind(TBackgroundKind::bkColor);
  Vm->HeadFootDataStore();
  EXPECT_EQ(ReadFile("Footer.bmp"), "kept");
}

TEST_F(BgImgDlgTest, TheEditorRequestLoadsTheStoredStateAndAnswersTheDialog) {
  Create();
  Vm->Foot().DefaultValueAssign("www.example.invalid");
  Vm->Foot().SetValue("edited, then cancelled");
  bool answer = true;
  Vm->OnDialogOpen = [&] {
    // Each request reloads the stored state before the hook runs, so the unsaved edit is gone.
    EXPECT_EQ(Vm->Foot().SentenceToDraw(), "www.example.invalid");
    return answer;
  };
  EXPECT_TRUE(Router().Excute(QLatin1String(RouterKey::enHeadFootSettingDlgOpen)));
  answer = false;
  // Excute returns whatever the dialog hook answers.
  EXPECT_FALSE(Router().Excute(QLatin1String(RouterKey::enHeadFootSettingDlgOpen)));
}

TEST(FileWorkCompleteDlgTest, TheAnnouncedFileIsOpenedOrShownInItsFolder) {
  ServicesCreate();
  QStringList calls;
  // The first function opens a file, the second shows it in its folder. Both are called below in
  // the order the hook uses.
  TvmFileWorkCompleteDlg vm(
      [&](const QString& AFile) {
        calls << "open " + AFile;
        return false;
      },
      [&](const QString& AFile) {
        calls << "select " + AFile;
        return true;
      });
  vm.OnDialogOpen = [&] {
    vm.Open();
    vm.OpenFolder();
  };
  // The notification's payload becomes the dialog's file name before the hook runs.
  Router().Notify(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen),
                  QStringLiteral("/home/ada/My Documents/VELTOKIVRA (2).xls"));
  // The folder is still shown even though opening the file returned false.
  EXPECT_EQ(calls, QStringList({"open /home/ada/My Documents/VELTOKIVRA (2).xls",
                                "select /home/ada/My Documents/VELTOKIVRA (2).xls"}));
  EXPECT_EQ(vm.FileName(), "/home/ada/My Documents/VELTOKIVRA (2).xls");
  ServicesDestroy();
}

}  // namespace
