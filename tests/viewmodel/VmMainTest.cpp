/*
 * Checks the main view model over fake devices. The tests cover the login holding back the
 * connection, port-open errors, a stored meter whose user is gone, the dialogs and links behind
 * the buttons, router requests, closing a write dialog, download progress and teardown. Each test
 * plugs in a fake bridge or reader, builds the fakes with CreateFake and calls DeviceFind. The
 * Recorder's event list gives the notified router keys in order.
 */
#include <gtest/gtest.h>

#include "device/serial/CP210xComportSocket.h"
#include "model/I18nCommon.h"
#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;
using enum THcpSequence;
namespace Key = RouterKey;

class VmMainTest : public TVmFixture {
 protected:
  // Stores the password and turns its use on, so the model asks for a login.
  void SetPassword(const QString& APassword) {
    FDB->Option().SetPassword(APassword);
    FDB->Option().SetPasswordUse(1);
  }
};

TEST_F(VmMainTest, NoMeterIsConnectedBeforeTheLogin) {
  SetPassword("s3cret");
  Devices->Plug(FakeBridge());
  CreateFake();
  Main->DeviceFind();
  // A cable plugged in while the password is asked for is seen, not connected.
  Devices->Unplug(FakeBridge().SysPath);
  Devices->Plug(FakeBridge());
  EXPECT_FALSE(Factory->Comport.lock());
  EXPECT_TRUE(Main->CP210xConnected());

  // The login checks case: "S3cret" fails, and DeviceFind still leaves the port unconnected.
  EXPECT_FALSE(Main->Login("S3cret"));
  Main->DeviceFind();
  EXPECT_FALSE(Factory->Comport.lock());

  EXPECT_TRUE(Main->Login("s3cret"));
  Main->DeviceFind();
  ASSERT_TRUE(Factory->Comport.lock());
  EXPECT_TRUE(Factory->Comport.lock()->GetListen());
  // After the login DeviceFind connects and listens, and the last router event is the device
  // change.
  EXPECT_EQ(Recorder->Events.last(), "enDeviceChange(1)");
}

TEST_F(VmMainTest, WithoutAPasswordDeviceFindConnectsAtOnce) {
  Devices->Plug(FakeReader());
  CreateFake();
  int changes = 0;
  Main->OnDeviceChange = [&] { ++changes; };
  Main->DeviceFind();
  ASSERT_TRUE(Factory->Kestrel.lock());
  EXPECT_FALSE(Main->CP210xConnected());
  EXPECT_EQ(changes, 1);
  // A reader's plan has no date step: it reads the identity, then the readings.
  EXPECT_EQ(Main->Sequence().Items(), (std::vector{hsNone, hsReadDvcInfo, hsReadMeasure}));
}

// On Debian a serial port belongs to the group dialout: a user outside it sees why, once for each
// time the cable comes, and the program goes on.
TEST_F(VmMainTest, ACableWhosePortDoesNotOpenIsToldOncePerArrival) {
  Devices->Plug(FakeBridge("/dev/ttyUSB3"));
  CreateFake();
  // The fake connect throws a port error; its message, with the port taken from the device info,
  // reaches OnConnectError unchanged.
  Factory->ComportConnectFails = [](const TStringList& AInfos) {
    throw EComPort(QStringLiteral("The serial port \"%1\" could not be opened: Permission denied")
                       .arg(AInfos.GetString("Comport")));
  };
  QStringList told;
  Main->OnConnectError = [&](const QString& AMessage) { told << AMessage; };
  Main->DeviceFind();
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0], "The serial port \"/dev/ttyUSB3\" could not be opened: Permission denied");
  EXPECT_TRUE(Main->CP210xConnected());

  // Unplugging tells nothing, while plugging in again tries again and tells again.
  Devices->Unplug(FakeBridge("/dev/ttyUSB3").SysPath);
  EXPECT_EQ(told.size(), 1);
  Devices->Plug(FakeBridge("/dev/ttyUSB3"));
  EXPECT_EQ(told.size(), 2);

  // With the failure removed, the next arrival connects and listens without any message.
  Factory->ComportConnectFails = nullptr;
  Devices->Unplug(FakeBridge("/dev/ttyUSB3").SysPath);
  Devices->Plug(FakeBridge("/dev/ttyUSB3"));
  EXPECT_EQ(told.size(), 2);
  ASSERT_TRUE(Factory->Comport.lock());
  EXPECT_TRUE(Factory->Comport.lock()->GetListen());
}

TEST_F(VmMainTest, AStoredMeterWhoseUserIsGoneIsShownUnstoredAndForgotten) {
  const int user = AddUser("0B0C0F" + QString(32, '1'));
  FDB->UserDelete(user);
  // With the user deleted, a device row with the meter's code points at UserID 77.
  Sql("INSERT INTO devices (UserID, DeviceIDCode) VALUES (77, '0B0C0F" + QString(32, '1') + "')");
  Devices->Plug(FakeBridge());
  CreateFake();
  Main->DeviceFind();
  const auto meter = Factory->Comport.lock();
  TStringList info;
  info.SetInteger("Model", 0x30);
  info.SetString("ID", "0B0C0F");
  info.SetString("IDCode", QString(32, '1'));
  // One full transfer by hand: begin, identity, the scenario asked for, and a successful end.
  meter->Begin();
  meter->Identity(info);
  meter->Ask();
  meter->End(true);
  // The readings go out as meter data, the device row is removed and the plan ends.
  EXPECT_EQ(Recorder->Road().last(2).join(' '), "enGlucoseFromDevice(0) enGlucoseTimeLineDraw");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM devices"), 0);
  EXPECT_EQ(Main->Sequence().Current(), hsNone);
}

TEST_F(VmMainTest, ButtonsAndRouterRequestsReachTheirAddressees) {
  Devices->Plug(FakeReader());
  CreateFake();
  Main->DeviceFind();
  int loaded = 0, placed = 0, languages = 0;
  Main->OnGlucoseLoaed = [&] { ++loaded; };
  Main->OnPlaceUserList = [&] { ++placed; };
  Main->OnLangChange = [&] { ++languages; };

  Main->OpenPreferencesDlg();
  Main->OpenAboutDlg();
  // The reader's plan has no date step: the dialog is still asked for, the plan stays.
  Main->OpenDateSyncDlg();
  EXPECT_EQ(Main->Sequence().Current(), hsNone);
  EXPECT_EQ(Recorder->Events.mid(Recorder->Events.size() - 3).join(' '),
            "enPreferencesDlgOpen id_open_about_dlg enDeviceWriteDateDlgOpen?");

  Main->OpenQelHomepage();
  Main->OpenQelYoutube();
  EXPECT_EQ(Opened, (QStringList{QelHomepageAddress, QelYoutubeAddress}));
  // The video link is offered until the language is set to Chinese.
  EXPECT_TRUE(Main->GetYoutubeCanConnect());
  FDB->Option().SetLanguage(icChinese);
  EXPECT_FALSE(Main->GetYoutubeCanConnect());

  const int user = AddUser("ID0001CODE");
  // Selecting a user sends the same three keys that ShowUser sends and loads the readings once.
  Router().Notify(QLatin1String(Key::enUserSelect), user);
  EXPECT_EQ(
      Recorder->Events.mid(Recorder->Events.size() - 3).join(' '),
      QStringLiteral("enUserAssigned(%1) enGlucoseFromUser(0) enGlucoseTimeLineDraw").arg(user));
  EXPECT_EQ(loaded, 1);
  Router().Notify(QLatin1String(Key::enUserListFormOpen));
  Router().Notify(QLatin1String(Key::enLanguageChanged));
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(languages, 1);

  // Closing the write dialogs drops a pending step.
  const auto reader = Factory->Kestrel.lock();
  reader->SetInfo("NFCTag", "ntFelica");
  reader->Begin();
  reader->Identity(reader->GetInfos().Copy());
  EXPECT_EQ(Main->Sequence().Current(), hsReadMeasure);
  // Closing the write-ID dialog moves the cursor back from the readings to the identity read.
  Router().Notify(QLatin1String(Key::enDeviceWriteIDDlgClose));
  EXPECT_EQ(Main->Sequence().Current(), hsReadDvcInfo);

  // Progress reaches the download dialog as it comes.
  reader->Progress(true, 3);
  reader->Progress(false, 1);
  EXPECT_EQ(Recorder->Events.mid(Recorder->Events.size() - 2).join(' '),
            "enDeviceDownloadMeasure(1,3) enDeviceDownloadMeasure(0,1)");
}

TEST_F(VmMainTest, TheSerialDateButtonPlansTheDateForTheNextTransfer) {
  Devices->Plug(FakeBridge());
  CreateFake();
  Main->DeviceFind();
  Main->OpenDateSyncDlg();
  const auto meter = Factory->Comport.lock();
  meter->Begin();
  EXPECT_EQ(meter->Ask(), TPacketScenario::psWriteDate);
}

TEST_F(VmMainTest, AViewModelFreedLeavesNothingBehind) {
  Devices->Plug(FakeBridge());
  CreateFake();
  Main->DeviceFind();
  // Freeing the model must clear each socket callback it set, and afterwards the comport gives no
  // identity when asked.
  Main.reset();
  EXPECT_FALSE(Socket->GetOnEndTrans());
  EXPECT_FALSE(Socket->GetOnDeviceIDReq());
  EXPECT_FALSE(Socket->GetOnDeviceChange());
  QString id, idCode;
  EXPECT_FALSE(Factory->Comport.lock()->AskID(id, idCode));
  // Its router handlers went with it.
  Router().Notify(QLatin1String(Key::enUserListFormOpen));
  Router().Notify(QLatin1String(Key::enLanguageChanged));
}

}  // namespace
