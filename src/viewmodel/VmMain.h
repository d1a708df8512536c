#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "device/DeviceSocket.h"
#include "foundation/Types.h"
#include "model/DB.h"
#include "model/GlucoseAdapter.h"
#include "viewmodel/HcpSequence.h"
#include "viewmodel/SimpleRepeator.h"
#include "viewmodel/VmCommon.h"

// The web pages behind the main window's two link buttons: the community site and the video page.
inline constexpr char QelHomepageAddress[] = "https://community.example.org/tarvelkivra";
inline constexpr char QelYoutubeAddress[] = "https://video.example.org/tarvelkivra";

// Opens a web address in the desktop's browser; true when the hand-off started.
using TUrlOpener = std::function<bool(const QString& AUrl)>;

// The main view model: the one consumer of the device facade's exchange. For every exchange it
// picks the scenario by walking a transfer plan; when a download ends it stores the readings for
// the meter's user and shows them from the database, shows them unstored, or asks for the
// identifier to be written; and it serves the main window's buttons and the login.
//
// No meter is connected before DeviceFind, which runs only once the login has succeeded (or at
// once when no password is set): a meter laid on during the password prompt stays unread.
class TvmMain : public Tvm {
 public:
  // Sets its callbacks on ASocket and lets it find the present devices; connects nothing.
  TvmMain(TDeviceSocket& ASocket, TUrlOpener AOpenUrl);
  ~TvmMain() override;
  TvmMain(const TvmMain&) = delete;
  TvmMain& operator=(const TvmMain&) = delete;

  // Shows the link that is present and connects it, once DeviceFind has allowed connecting. A
  // link that does not open (a serial port the user may not open) is told to OnConnectError.
  void DeviceConnect();
  // The first connection, after the login; refused while a password is set and not yet given.
  void DeviceFind();
  // Plans the transfers of the present link afresh.
  void SequenceInit();
  // Shows the user's readings: those given, or else those stored.
  void GlucoseFromUser(int AUserID, std::optional<TDB::TUserReadings> AReadings = std::nullopt);
  void LoadGlucosesAndNotify();
  // True exactly when APass is the stored password; opens the way for DeviceFind.
  bool Login(const QString& APass);

  bool CP210xConnected() const { return FCP210xConnected; }
  bool GetPasswordExists() const;
  bool GetYoutubeCanConnect() const;
  const TSimpleRepeator<THcpSequence>& Sequence() const { return FSequence; }
  // The reading source last published.
  const IGlucoseAdaterPtr& Glucoses() const { return FGlucoses; }

  void OpenPreferencesDlg();
  void OpenAboutDlg();
  // The meter's next transfer writes the date; the dialog says so.
  void OpenDateSyncDlg();
  void OpenQelHomepage();
  void OpenQelYoutube();
  void OnDeviceChangeExcute();

  // Set by the main window.
  std::function<void()> OnDeviceChange;
  std::function<void()> OnGlucoseLoaed;
  std::function<void()> OnPlaceUserList;
  // Why the present link could not be connected, once per attempt: a device change or DeviceFind.
  std::function<void(const QString& AMessage)> OnConnectError;

 private:
  void OnSocketDeviceChange();
  void OnBeginTrans();
  void OnSendingID();
  void OnScenarioReq(TPacketScenario& AScenario);
  void OnEndTrans(TPacketScenario AScenario, bool ASuccess);
  void EndTransProcess(TPacketScenario AScenario, bool ASuccess);
  void ReadDvcInfoEnded();
  void ReadMeasurementsEnded();
  void WriteIDEnded();
  void ReadAheadStart();
  void OnSocketMeasureProgress(bool ATotal, std::int64_t AValue);
  void OnSocketConvertProgress(bool ATotal, std::int64_t AValue);
  void NotifyProgress(const QString& AKey, bool ATotal, std::int64_t AValue);
  // On the NFC worker: they compute their answer and touch nothing of this view model.
  void OnDeviceIDReq(QString& AID, QString& AIDCode) const;
  static void OnSocketDateReq(TDateTime& ADateTime);
  static void OnSocketError(TObject* ASender, int AErCode, const QString& AErMsg);

  bool NfcLink() const;
  // "NFCTag" of the connected meter names a tag kind.
  bool NFCTagNamed() const;
  QString CurrentStr() const;

  TDeviceSocket& FSocket;
  TUrlOpener FOpenUrl;
  TSimpleRepeator<THcpSequence> FSequence;
  IGlucoseAdaterPtr FGlucoses;
  std::unique_ptr<TDB::TReadingsAhead> FReadingsAhead;
  TProgressInfo FProgress;
  bool FCP210xConnected = false;
  bool FLoginPassed = false;
  bool FConnectAllowed = false;
};
