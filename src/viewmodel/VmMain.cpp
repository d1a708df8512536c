/*
 * Drives the meter link. The socket's handlers feed a plan of steps (FSequence), whose current
 * step picks the scenario of each transfer, and the end of each transfer moves the plan on or back
 * to its start. Downloaded readings are either stored for the meter's user and shown from the
 * database, or shown as downloaded, and either way they are announced on the router. DeviceFind
 * must come first: until it has run, and with a password in use until Login has passed, a device
 * change only updates the window. While a download runs, the user's stored readings are read
 * ahead, so its end only adds the new ones.
 */
#include "viewmodel/VmMain.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "device/DeviceIDGenerator.h"
#include "foundation/Log.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/I18nCommon.h"
#include "viewmodel/GlucoseDownloadAdater.h"

namespace {

using enum THcpSequence;
using enum TDvcChipset;

// A meter's clock further off than this is set before its readings are read.
constexpr std::int64_t ClockToleranceSeconds = 61;

// Router keys are Latin-1 C strings; this wraps one for Notify and Excute.
QString Key(const char* AKey) {
  return QLatin1String(AKey);
}

// Maps a plan step to the transfer the socket runs next; hsNone, and any value not listed, asks
// for no transfer.
TPacketScenario ScenarioOf(THcpSequence AStep) {
  switch (AStep) {
    case hsReadDvcInfo:
      return TPacketScenario::psReadDvcInfo;
    case hsReadMeasure:
      return TPacketScenario::psReadMeasurements;
    case hsWriteID:
      return TPacketScenario::psWriteID;
    case hsWriteDate:
      return TPacketScenario::psWriteDate;
    case hsNone:
      break;
  }
  return TPacketScenario::psNone;
}

}  // namespace

TvmMain::TvmMain(TDeviceSocket& ASocket, TUrlOpener AOpenUrl)
    : Tvm(TFollowLanguage{}), FSocket(ASocket), FOpenUrl(std::move(AOpenUrl)) {
  // Every step is added here once; SequenceInit and OnBeginTrans later set the plan for the
  // connected chipset.
  for (const THcpSequence step : AllHcpSequences) FSequence.Add(step);
  FSocket.SetOnDeviceChange([this] { OnSocketDeviceChange(); });
  FSocket.SetOnBeginTrans([this] { OnBeginTrans(); });
  FSocket.SetOnSendingID([this] { OnSendingID(); });
  FSocket.SetOnScenarioReq([this](TPacketScenario& AScenario) { OnScenarioReq(AScenario); });
  FSocket.SetOnEndTrans([this](TPacketScenario AScenario, bool ASuccess, const TBytes&) {
    OnEndTrans(AScenario, ASuccess);
  });
  FSocket.SetOnMeasureProgress(
      [this](bool ATotal, std::int64_t AValue) { OnSocketMeasureProgress(ATotal, AValue); });
  FSocket.SetOnConvertProgress(
      [this](bool ATotal, std::int64_t AValue) { OnSocketConvertProgress(ATotal, AValue); });
  // Error and date requests need no object, so static members are passed.
  FSocket.SetOnError(&TvmMain::OnSocketError);
  FSocket.SetOnDeviceIDReq([this](QString& AID, QString& AIDCode) { OnDeviceIDReq(AID, AIDCode); });
  FSocket.SetOnDateTimeReq(&TvmMain::OnSocketDateReq);
  // Called only after every handler is set, so that a device it reports already reaches
  // OnSocketDeviceChange.
  FSocket.FindDevices();

  // Both kinds of reading set lead to the same window callback.
  Subscribe({RouterKey::enGlucoseFromDevice, RouterKey::enGlucoseFromUser}, [this] {
    if (const auto callback = OnGlucoseLoaed) callback();
  });
  Subscribe({RouterKey::enUserSelect}, [this] { GlucoseFromUser(Router().GetValue<int>()); });
  Subscribe({RouterKey::enUserListFormOpen}, [this] {
    if (const auto callback = OnPlaceUserList) callback();
  });
  // Closing the identifier dialog, with or without a write, rebuilds the plan for the next
  // transfer.
  Subscribe({RouterKey::enDeviceWriteIDDlgClose}, [this] { SequenceInit(); });
}

TvmMain::~TvmMain() {
  // The NFC worker may be asking for an identifier right now: clearing the request waits for it.
  FSocket.SetOnDeviceIDReq(nullptr);
  FSocket.SetOnDateTimeReq(nullptr);
  FSocket.SetOnDeviceChange(nullptr);
  FSocket.SetOnBeginTrans(nullptr);
  FSocket.SetOnSendingID(nullptr);
  FSocket.SetOnScenarioReq(nullptr);
  FSocket.SetOnEndTrans(nullptr);
  FSocket.SetOnMeasureProgress(nullptr);
  FSocket.SetOnConvertProgress(nullptr);
  FSocket.SetOnError(nullptr);
  FSocket.SetOnSndData(nullptr);
  FSocket.SetOnRcvData(nullptr);
}

// Runs on each device change. The window and the router learn of the chipset first, and only once
// DeviceFind has allowed it is one of the three known chipsets opened and its plan built. Example:
// a CP210x cable plugged in before DeviceFind sends enDeviceChange with true and stops there.
void TvmMain::DeviceConnect() {
  FCP210xConnected = FSocket.Drv() == dcCP210x;
  OnDeviceChangeExcute();
  Router().Notify(Key(RouterKey::enDeviceChange), FCP210xConnected);
  if (!FConnectAllowed || !DvcChipsetIn(FSocket.Drv(), {dcCP210x, dcFelica, dcSIC4310})) return;
  try {
    FSocket.Init(false);
  } catch (const std::exception& E) {
    // A device change arrives from the event loop and reaches the user only through the window;
    // the program goes on and the next arrival tries again.
    const QString message = QString::fromUtf8(E.what());
    Log().Error(QStringLiteral("DeviceConnect: %s"), {message});
    if (const auto callback = OnConnectError) callback(message);
    return;
  }
  // Built only after Init succeeded, so a failed open keeps the previous plan.
  SequenceInit();
}

void TvmMain::DeviceFind() {
  // With a password in use, no device is opened before Login has passed. FConnectAllowed stays
  // false, and later device changes only notify.
  if (GetPasswordExists() && !FLoginPassed) {
    Log().Msg(QStringLiteral("DeviceFind refused: the login has not succeeded"));
    return;
  }
  FConnectAllowed = true;
  DeviceConnect();
}

// CP210x: the readings, then an identifier write, then a date write. NFC: the device information,
// then the readings, with the position moved straight to hsReadDvcInfo when the socket's info
// names a tag. Other chipsets keep the plan they have.
void TvmMain::SequenceInit() {
  switch (FSocket.Drv()) {
    case dcCP210x:
      FSequence.Init({hsNone, hsReadMeasure, hsWriteID, hsWriteDate});
      break;
    case dcFelica:
    case dcSIC4310:
      FSequence.Init({hsNone, hsReadDvcInfo, hsReadMeasure});
      if (NFCTagNamed()) FSequence.SetPosBy(hsReadDvcInfo);
      break;
    default:
      break;
  }
}

// AReadings, when given, were read while the download was stored, so the adapter is built from
// them instead of reading by user ID. enUserAssigned goes out before the new set.
void TvmMain::GlucoseFromUser(int AUserID, std::optional<TDB::TUserReadings> AReadings) {
  Router().Notify(Key(RouterKey::enUserAssigned), AUserID);
  FGlucoses = AReadings ? std::make_shared<TGlucoseDbAdater>(std::move(*AReadings))
                        : std::make_shared<TGlucoseDbAdater>(AUserID);
  Router().Notify(Key(RouterKey::enGlucoseFromUser), FGlucoses);
  Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
}

void TvmMain::LoadGlucosesAndNotify() {
  // The set comes straight from the socket's last info and packets, with no user and no database.
  FGlucoses = std::make_shared<TGlucoseDownloadAdater>(FSocket.Info(), FSocket.Packets());
  Router().Notify(Key(RouterKey::enGlucoseFromDevice), FGlucoses);
  Router().Notify(Key(RouterKey::enGlucoseTimeLineDraw));
}

// A success is kept for the rest of the run; a wrong password later leaves it in place.
bool TvmMain::Login(const QString& APass) {
  const bool passed = APass == DB().Option().GetPassword();
  if (passed) FLoginPassed = true;
  return passed;
}

bool TvmMain::GetPasswordExists() const {
  // Only the option value 1 counts as a password in use.
  return DB().Option().PasswordUse() == 1;
}

bool TvmMain::GetYoutubeCanConnect() const {
  return DB().Option().Language() != icChinese;
}

void TvmMain::OpenPreferencesDlg() {
  Router().Notify(Key(RouterKey::enPreferencesDlgOpen));
}

void TvmMain::OpenAboutDlg() {
  Router().Notify(Key(RouterKey::id_open_about_dlg));
}

void TvmMain::OpenDateSyncDlg() {
  // The plan's position is put on the date write before the dialog runs.
  FSequence.SetPosBy(hsWriteDate);
  Router().Excute(Key(RouterKey::enDeviceWriteDateDlgOpen));
}

void TvmMain::OpenQelHomepage() {
  FOpenUrl(QLatin1String(QelHomepageAddress));
}

void TvmMain::OpenQelYoutube() {
  FOpenUrl(QLatin1String(QelYoutubeAddress));
}

void TvmMain::OnDeviceChangeExcute() {
  if (const auto callback = OnDeviceChange) callback();
}

void TvmMain::OnSocketDeviceChange() {
  Log().Msg(QStringLiteral("OnSocketDeviceChange"));
  DeviceConnect();
}

void TvmMain::OnBeginTrans() {
  // A CP210x transfer moves the plan one step on, never past its end. An NFC transfer starts each
  // time from a plan holding only the information read, which OnSendingID extends.
  if (FSocket.Drv() == dcCP210x) {
    if (!FSequence.Eof()) FSequence.Next();
  } else if (NfcLink()) {
    FSequence.Init({hsNone, hsReadDvcInfo});
    if (NFCTagNamed()) FSequence.SetPosBy(hsReadDvcInfo);
  }
  if (!FSocket.QuietTurn()) Log().Msg(QStringLiteral("OnBeginTrans, Sequence: %s"), {CurrentStr()});
}

void TvmMain::OnSendingID() {
  // The readings step is appended once the identifier has been sent; with a named tag, the
  // position goes straight to it.
  FSequence.Add(hsReadMeasure);
  if (NFCTagNamed()) FSequence.SetPosBy(hsReadMeasure);
}

void TvmMain::OnScenarioReq(TPacketScenario& AScenario) {
  // The socket asks before each transfer; the answer is whichever step the plan's position is on.
  AScenario = ScenarioOf(FSequence.Current());
  if (!FSocket.QuietTurn()) Log().Msg(QStringLiteral("OnScenarioReq.Current.%s"), {CurrentStr()});
}

void TvmMain::OnEndTrans(TPacketScenario AScenario, bool ASuccess) {
  if (!FSocket.QuietTurn())
    Log().Msg(ASuccess, QStringLiteral("OnEndTrans.%s, FSequence: %s"),
              {PacketScenarioToStr(AScenario), CurrentStr()});
  // Any exception from the end handling still reaches the socket's caller, after the plan is
  // reset.
  try {
    EndTransProcess(AScenario, ASuccess);
  } catch (...) {
    // An end that could not be handled (the database refused the download) must not leave the
    // plan on a write: the meter is read again next time.
    FSequence.SetPosByIdx(0);
    throw;
  }
}

void TvmMain::EndTransProcess(TPacketScenario AScenario, bool ASuccess) {
  // Any failure drops the read-ahead and puts the plan back on its first step.
  if (!ASuccess) {
    FReadingsAhead.reset();
    FSequence.SetPosByIdx(0);
    // The link went (a pulled cable, a tag taken away) or the meter gave up: the download
    // dialog must not go on waiting for readings.
    if (AScenario == TPacketScenario::psReadMeasurements)
      Router().Notify(Key(RouterKey::enDeviceDownloadBroken));
    return;
  }
  switch (AScenario) {
    // Plain reads and writes end the plan.
    case TPacketScenario::psNone:
    case TPacketScenario::psRead:
    case TPacketScenario::psWrite:
      FSequence.SetPosBy(hsNone);
      break;
    case TPacketScenario::psReadDvcInfo:
      ReadDvcInfoEnded();
      break;
    case TPacketScenario::psReadMeasurements:
      ReadMeasurementsEnded();
      break;
    case TPacketScenario::psWriteID:
      WriteIDEnded();
      break;
    case TPacketScenario::psWriteDate:
      Router().Notify(Key(RouterKey::enDeviceWriteDate));
      FSequence.SetPosBy(hsNone);
      break;
    // Preference transfers leave the plan where it is.
    case TPacketScenario::psReadDvcPreference:
    case TPacketScenario::psWriteDvcPreference:
      break;
  }
}

void TvmMain::ReadDvcInfoEnded() {
  const TStringList info = FSocket.Info();
  // A meter that reports no readings (Cnt 0) ends the plan. For NFC, the meter's clock is compared
  // with now in whole seconds: 61999 ms off gives 61, which is kept, while 62000 ms gives 62 and
  // appends a date write.
  if (info.GetInteger(QStringLiteral("Cnt")) == 0) {
    FSequence.SetPosBy(hsNone);
  } else if (NfcLink()) {
    const std::int64_t seconds =
        std::llabs(TDateTime::Now().ToMilliseconds() -
                   info.GetDateTime(QStringLiteral("Date")).ToMilliseconds()) /
        1000;
    if (seconds > ClockToleranceSeconds) FSequence.Add(hsWriteDate);
  }
  // Moves on from the information read unless the plan is already at its end.
  if (!FSequence.Eof()) FSequence.Next();
}

void TvmMain::ReadMeasurementsEnded() {
  // Taken out of the member at once, so the read-ahead is released on every path out of this
  // method.
  const std::unique_ptr<TDB::TReadingsAhead> ahead = std::move(FReadingsAhead);
  const bool assigned = FSocket.IDAssigned();
  std::unique_ptr<TDevice> device;
  // A known meter whose user exists has its download synced into the database and the user's
  // readings shown. A known meter without a user, or an identified but unknown one, has its
  // download shown as it is.
  if (assigned && DB().DeviceExists(FSocket.DeviceIDCode(), device)) {
    const int userID = device->UserID();
    if (DB().DeviceUserExists(device.get())) {
      const IMeasurementListPtr packets = FSocket.Packets();
      // The readings to show are read while the download is stored.
      std::optional<TDB::TUserReadings> read;
      // With no packets, or when the sync returns no readings, nothing new is shown.
      if (packets) read = DB().DevicePacketSyncAndRead(*device, *packets, ahead.get());
      if (read) GlucoseFromUser(userID, std::move(read));
    } else {
      LoadGlucosesAndNotify();
    }
    FSequence.SetPosBy(hsNone);
  } else if (assigned) {
    LoadGlucosesAndNotify();
    FSequence.SetPosBy(hsNone);
  } else if (FSocket.Drv() == dcCP210x && !NFCModels().Contains(FSocket.Model())) {
    // The cursor stays on the read, so that the meter's next transfer writes an identifier.
    Router().Notify(Key(RouterKey::enDeviceWriteIDDlgOpen));
  } else {
    // Any other unidentified meter ends the plan without showing anything.
    FSequence.SetPosBy(hsNone);
  }
}

void TvmMain::WriteIDEnded() {
  // Only a CP210x announces the written identifier and shows its download here.
  if (FSocket.Drv() == dcCP210x) {
    Router().Notify(Key(RouterKey::enDeviceWriteID));
    LoadGlucosesAndNotify();
  }
  // Goes on to the date write when the plan holds one; otherwise the plan ends.
  if (!FSequence.TryPosBy(hsWriteDate)) FSequence.SetPosBy(hsNone);
}

void TvmMain::OnSocketMeasureProgress(bool ATotal, std::int64_t AValue) {
  // Each call with ATotal set starts a fresh read-ahead, dropping any earlier one.
  if (ATotal) ReadAheadStart();
  NotifyProgress(Key(RouterKey::enDeviceDownloadMeasure), ATotal, AValue);
}

// The meter has told how many readings it sends: while they arrive, the readings its user holds
// already are read, and the end of the download has only the new ones left to add.
void TvmMain::ReadAheadStart() {
  FReadingsAhead.reset();
  try {
    std::unique_ptr<TDevice> device;
    // Only an identified meter that is already stored with a user (ID above 0) is read ahead;
    // otherwise FReadingsAhead stays empty.
    if (FSocket.IDAssigned() && DB().DeviceExists(FSocket.DeviceIDCode(), device) &&
        device->UserID() > 0)
      FReadingsAhead = DB().ReadAhead(device->UserID());
  } catch (const std::exception& E) {
    // Nothing is lost but time: the end of the download reads the readings itself and reports
    // what it meets.
    Log().Msg(QStringLiteral("ReadAheadStart: %s"), {QString::fromUtf8(E.what())});
  }
}

void TvmMain::OnSocketConvertProgress(bool ATotal, std::int64_t AValue) {
  NotifyProgress(Key(RouterKey::enDeviceDataConvert), ATotal, AValue);
}

void TvmMain::NotifyProgress(const QString& AKey, bool ATotal, std::int64_t AValue) {
  // The last progress is kept in FProgress and sent as the key's value.
  FProgress = TProgressInfo::Create(ATotal, AValue);
  Router().Notify(AKey, FProgress);
}

void TvmMain::OnDeviceIDReq(QString& AID, QString& AIDCode) const {
  // A new identifier of GUID kind for the connected model, returned through both out-parameters.
  TDeviceIDGenerator::Get(TDeviceIDGenerateKind::digkGUID, FSocket.Model(), AID, AIDCode);
}

void TvmMain::OnSocketDateReq(TDateTime& ADateTime) {
  // The meter's clock is given the computer's current time.
  ADateTime = TDateTime::Now();
}

void TvmMain::OnSocketError(TObject*, int AErCode, const QString& AErMsg) {
  // Socket errors are only logged; the plan is not touched here.
  Log().Msg(QStringLiteral("OnSocketError[%d]: %s"), {AErCode, AErMsg});
}

bool TvmMain::NfcLink() const {
  return DvcChipsetIn(FSocket.Drv(), {dcFelica, dcSIC4310});
}

bool TvmMain::NFCTagNamed() const {
  // True when the info's NFCTag text maps to a tag other than ntNone.
  return StrToNFCTag(FSocket.Info().GetString(QStringLiteral("NFCTag"))) != TNFCTag::ntNone;
}

QString TvmMain::CurrentStr() const {
  // The current step's name, for the log lines.
  return HcpSequenceToStr(FSequence.Current());
}
