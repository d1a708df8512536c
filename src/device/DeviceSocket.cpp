#include "device/DeviceSocket.h"

#include "device/PacketConverter.h"
#include "device/nfc/KestrelDll.h"
#include "device/nfc/KestrelSocket.h"
#include "device/nfc/KestrelThread.h"
#include "device/serial/CP210xComportSocket.h"
#include "foundation/Log.h"
#include "foundation/UiDispatcher.h"
#include "platform/UdevEnumerator.h"
#include "platform/WinDeviceObserver.h"

namespace {

namespace Key {
const QString Beep = QStringLiteral("Beep");
const QString RejectSameDvcID = QStringLiteral("RejectSameDvcID");
const QString Comport = QStringLiteral("Comport");
const QString Model = QStringLiteral("Model");
const QString ID = QStringLiteral("ID");
const QString IDCode = QStringLiteral("IDCode");
const QString NFCTag = QStringLiteral("NFCTag");
}  // namespace Key

// The identifier codes a meter leaves the factory with.
const QString MeterFactoryIDCode(32, QLatin1Char('A'));
const QString HbA1cFactoryIDCode(32, QLatin1Char('F'));

}  // namespace

template <typename F>
void TDeviceSocket::Guarded(const char* AWhere, F AWork) {
  // Device events come from the event loop, which no exception may reach.
  try {
    AWork();
  } catch (const std::exception& E) {
    Log().Error(this, QStringLiteral("%s: %s"),
                {QString::fromLatin1(AWhere), QString::fromUtf8(E.what())});
  }
}

TDeviceSocketFactory::TDeviceSocketFactory() : FDispatcher(std::make_shared<TQtUiDispatcher>()) {}

TDeviceSocketFactory::~TDeviceSocketFactory() = default;

ISocketPtr TDeviceSocketFactory::CreateComportSocket() {
  return std::make_shared<TCP210xComportSocket>();
}

ISocketPtr TDeviceSocketFactory::CreateKestrelSocket() {
  return std::make_shared<TKestrelSocket>(KestrelLibraryFileName(), FDispatcher);
}

TDeviceDiscovery TDeviceDiscovery::Udev(const TDeviceRecognition& ARecognition) {
  return TDeviceDiscovery{std::make_shared<TUdevEnumerator>(ARecognition),
                          std::make_unique<TWinDeviceObserver>(ARecognition)};
}

TDeviceSocket::TDeviceSocket(std::unique_ptr<IDeviceSocketFactory> AFactory,
                             TDeviceDiscovery ADiscovery)
    : FFactory(std::move(AFactory)),
      FDevices(std::move(ADiscovery.Enumerator)),
      FObserver(std::move(ADiscovery.Observer)) {
  FKestrelInfos.SetBool(Key::Beep, false);
  FKestrelInfos.SetBool(Key::RejectSameDvcID, true);
  FObserver->AddNotifycation(TDeviceKind::dkUSB);
  FObserver->AddNotifycation(TDeviceKind::dkPorts);
  FObserver->OnArrived = [this](const TWinDevice& ADevice) {
    Guarded("Device arrival", [&] { Arrived(ADevice); });
  };
  FObserver->OnRemoved = [this](const TWinDevice& ADevice) {
    Guarded("Device removal", [&] { Removed(ADevice); });
  };
  FDevices.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});
}

TDeviceSocket::~TDeviceSocket() {
  FObserver->OnArrived = nullptr;
  FObserver->OnRemoved = nullptr;
  ReleaseSocket();
}

void TDeviceSocket::FindDevices() {
  FDevices.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});
  // Both tests run, so that both links are known when one of them goes.
  const bool reader = ReaderPresent();
  const bool bridge = BridgePresent();
  if (FLink != TLink::lkNone) return;
  using enum TDvcChipset;
  FConnectedDrv = reader ? dcFelica : bridge ? dcCP210x : dcNone;
}

void TDeviceSocket::Init(bool ANfcRwBeep) {
  FKestrelInfos.SetBool(Key::Beep, ANfcRwBeep);
  FDevices.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});
  const bool reader = ReaderPresent();
  LogReaderAbsence(reader);
  if (reader && ConnectKestrel()) return;
  if (BridgePresent())
    ConnectComport();
  else if (!FSocket)
    // A reader whose library or port failed is no link the program can use.
    FConnectedDrv = TDvcChipset::dcNone;
}

void TDeviceSocket::LogReaderAbsence(bool AReaderPresent) {
  // Without a reader the library is never loaded, so nothing else would say why the NFC link is
  // off; said once until a reader comes.
  if (AReaderPresent) FReaderAbsenceLogged = false;
  if (AReaderPresent || FReaderAbsenceLogged) return;
  FReaderAbsenceLogged = true;
  Log().Msg(QStringLiteral("No card reader is present (no USB device has an identifier of "
                           "[NfcReader] UsbIds or a product text containing one of [NfcReader] "
                           "ProductTexts): the card-reader library \"%s\" is not loaded"),
            {KestrelLibraryFileName()});
}

void TDeviceSocket::Sleep() {
  if (FSocket) FSocket->Disconnect();
}

TStringList TDeviceSocket::Info() const {
  return FSocket ? FSocket->GetInfos().Copy() : TStringList();
}

bool TDeviceSocket::Enabled() const {
  return !FDeviceList.isEmpty() && FSocket && FSocket->GetListen();
}

TOvoModel TDeviceSocket::Model() const {
  return FConnectedDrv == TDvcChipset::dcNone ? TOvoModel::omNone : FModel.load();
}

QString TDeviceSocket::ID() const {
  return FConnectedDrv == TDvcChipset::dcNone || !FSocket ? QString()
                                                          : FSocket->GetInfoStrs(Key::ID);
}

QString TDeviceSocket::IDCode() const {
  return FConnectedDrv == TDvcChipset::dcNone || !FSocket ? QString()
                                                          : FSocket->GetInfoStrs(Key::IDCode);
}

bool TDeviceSocket::IDAssigned() const {
  if (DeviceIDCode().isEmpty()) return false;
  const TOvoModel model = Model();
  if (MeterModels().Contains(model)) return !IDCode().endsWith(MeterFactoryIDCode);
  if (HbA1cModels().Contains(model)) return IDCode() != HbA1cFactoryIDCode;
  return false;
}

std::function<void(const TBytes&)> TDeviceSocket::GetOnSndData() const {
  const std::lock_guard lock(FSndDataLock);
  return FOnSndData;
}

void TDeviceSocket::SetOnSndData(std::function<void(const TBytes&)> AValue) {
  const std::lock_guard lock(FSndDataLock);
  FOnSndData = std::move(AValue);
}

void TDeviceSocket::SetOnDeviceIDReq(TProcDeviceIDReq AValue) {
  FOnSocketDeviceIDReq = std::move(AValue);
  if (FSocket) FSocket->SetOnDeviceIDReq(FOnSocketDeviceIDReq);
}

void TDeviceSocket::SetOnDateTimeReq(TProcDateTimeReq AValue) {
  FSocketOnDateTimeReq = std::move(AValue);
  if (FSocket) FSocket->SetOnDateTimeReq(FSocketOnDateTimeReq);
}

bool TDeviceSocket::ReaderPresent() {
  return FDevices.Exists([this](const TWinDevice& ADevice, int) {
    if (!ADevice.DeviceDesc.contains(QLatin1String(KestrelName))) return false;
    ListDevice(KestrelName);
    return true;
  });
}

bool TDeviceSocket::BridgePresent() {
  return FDevices.Exists([this](const TWinDevice& ADevice, int) {
    if (!ADevice.DeviceDesc.contains(QLatin1String(CP210xName))) return false;
    ListDevice(CP210xName);
    SetComport(ADevice.PortName);
    return true;
  });
}

void TDeviceSocket::ListDevice(const QString& AName) {
  if (!FDeviceList.contains(AName)) FDeviceList << AName;
}

void TDeviceSocket::SetComport(const QString& APortName) {
  FComportInfos.Clear();
  FComportInfos.SetString(Key::Comport, APortName);
}

bool TDeviceSocket::ConnectKestrel() {
  try {
    UseSocket(TLink::lkKestrel);
  } catch (const EKestrelDll&) {
    // The binding has logged why; the program runs without the reader.
    return false;
  } catch (const EKestrelThread& E) {
    Log().Error(this, QStringLiteral("The NFC reader cannot be used: %s"),
                {QString::fromUtf8(E.what())});
    return false;
  }
  FSocket->Connect(&FKestrelInfos);
  using enum TDvcChipset;
  if (FSocket->GetInfos().Exists(Key::NFCTag))
    FConnectedDrv =
        FSocket->GetInfoStrs(Key::NFCTag) == NFCTagToStr(TNFCTag::ntSIC4310) ? dcSIC4310 : dcFelica;
  else if (FConnectedDrv != dcSIC4310)
    FConnectedDrv = dcFelica;
  return true;
}

void TDeviceSocket::ConnectComport() {
  UseSocket(TLink::lkComport);
  // The cable's transport exists from here on, even when its port does not open below.
  FConnectedDrv = TDvcChipset::dcCP210x;
  FSocket->Connect(&FComportInfos);
}

void TDeviceSocket::UseSocket(TLink ALink) {
  if (FLink == ALink && FSocket) return;
  ReleaseSocket();
  ISocketPtr socket =
      ALink == TLink::lkKestrel ? FFactory->CreateKestrelSocket() : FFactory->CreateComportSocket();
  BindSocket(*socket);
  FSocket = std::move(socket);
  FLink = ALink;
}

void TDeviceSocket::BindSocket(ISocket& ASocket) {
  ASocket.SetOnBeginTrans([this] {
    if (const auto callback = FOnBeginTrans) callback();
  });
  ASocket.SetOnEndTrans([this](TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes) {
    EndTrans(AScenario, ASuccess, ABytes);
  });
  // The transport has logged the bytes already.
  ASocket.SetOnRcvData([this](TPacketScenario, bool, const TBytes& ABytes) {
    if (const auto callback = FOnRcvData) callback(ABytes);
  });
  ASocket.SetOnSndData([this](TPacketScenario, const TBytes& ABytes) {
    const std::lock_guard lock(FSndDataLock);
    if (FOnSndData) FOnSndData(ABytes);
  });
  ASocket.SetOnSendingID([this] {
    // The identity is cached for the NFC worker, which asks for an identifier by the model.
    if (const ISocketPtr socket = FSocket)
      FModel = ModelByteToOvoModel(static_cast<std::uint8_t>(socket->GetInfoInts(Key::Model)));
    if (const auto callback = FOnSendingID) callback();
  });
  ASocket.SetOnScenario([this](TPacketScenario& AScenario) {
    AScenario = TPacketScenario::psNone;
    if (const auto callback = FOnScenarioReq) callback(AScenario);
    FScenario = AScenario;
    if (const ISocketPtr socket = FSocket) socket->ClearBuffer();
  });
  ASocket.SetOnMeasureProgress([this](bool ATotal, std::int64_t AValue) {
    if (const auto callback = FOnSocketMeasureProgress) callback(ATotal, AValue);
  });
  ASocket.SetOnDeviceIDReq(FOnSocketDeviceIDReq);
  ASocket.SetOnDateTimeReq(FSocketOnDateTimeReq);
  ASocket.SetOnError([this](TObject* ASender, int AErCode, const QString& AErMsg) {
    Init(false);
    if (const auto callback = FOnError) callback(ASender, AErCode, AErMsg);
  });
}

void TDeviceSocket::ReleaseSocket() {
  // A transport dropped inside its own callback keeps itself alive until the callback returns.
  const ISocketPtr socket = std::move(FSocket);
  FLink = TLink::lkNone;
  FModel = TOvoModel::omNone;
  if (socket) socket->Disconnect();
}

const TStringList& TDeviceSocket::ConnectInfos() const {
  return FLink == TLink::lkKestrel ? FKestrelInfos : FComportInfos;
}

void TDeviceSocket::EndTrans(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes) {
  bool success = ASuccess;
  if (ASuccess && AScenario == TPacketScenario::psReadMeasurements) {
    try {
      MeasureListAssign(FSocket);
    } catch (const std::exception& E) {
      // A download that does not convert did not happen: it ends as failed, so the plan goes
      // back to its start and the meter is read again rather than written to.
      Log().Error(this, QStringLiteral("The download could not be converted: %s"),
                  {QString::fromUtf8(E.what())});
      success = false;
    }
  }
  if (const auto callback = FOnEndTrans) callback(AScenario, success, ABytes);
}

void TDeviceSocket::MeasureListAssign(const ISocketPtr& ASocket) {
  if (!ASocket) throw EArgumentNilException(QStringLiteral("No transport holds the download"));
  const IMeasurementListPtr list = TMeasurementListFactory::Build(Model(), Drv());
  list->SetOnProgress([this](bool ATotal, std::int64_t AValue) {
    if (const auto callback = FOnPacketBufferProgress) callback(ATotal, AValue);
  });
  list->SetOnConverted([this] {
    if (FDeviceList.isEmpty() || !FSocket) return;
    // The converted readings do not depend on the link staying up.
    try {
      FSocket->Connect(&ConnectInfos());
    } catch (const std::exception& E) {
      Log().Error(this, QStringLiteral("Connecting again after a download failed: %s"),
                  {QString::fromUtf8(E.what())});
    }
  });
  const bool sic4310 = ASocket->GetInfoStrs(Key::NFCTag) == NFCTagToStr(TNFCTag::ntSIC4310) &&
                       dynamic_cast<const TKestrelGlucoseList*>(list.get()) != nullptr;
  try {
    list->LoadFromBytes(ASocket->GetBytes(), sic4310 ? 1 : 0);
  } catch (...) {
    list->SetOnProgress(nullptr);
    list->SetOnConverted(nullptr);
    throw;
  }
  // The list outlives this download in the reading sources; it keeps no tie to the facade.
  list->SetOnProgress(nullptr);
  list->SetOnConverted(nullptr);
  FMeasureList = list;
}

void TDeviceSocket::Arrived(const TWinDevice& ADevice) {
  using enum TDvcChipset;
  if (ADevice.Kind == TDeviceKind::dkPorts &&
      ADevice.DeviceDesc.contains(QLatin1String(CP210xName))) {
    if (FDeviceList.contains(QLatin1String(CP210xName))) return;
    ListDevice(CP210xName);
    SetComport(ADevice.PortName);
    // The reader's link stays connected; the cable is kept in mind for when the reader goes.
    if (FLink == TLink::lkKestrel) return;
    FConnectedDrv = dcCP210x;
    DeviceChanged();
  } else if (ADevice.Kind == TDeviceKind::dkUSB &&
             ADevice.DeviceDesc.contains(QLatin1String(KestrelName)) &&
             !FDeviceList.contains(QLatin1String(CP210xName))) {
    ListDevice(KestrelName);
    if (FLink != TLink::lkKestrel) FConnectedDrv = dcFelica;
    DeviceChanged();
  }
}

void TDeviceSocket::Removed(const TWinDevice& ADevice) {
  TLink link = TLink::lkNone;
  QString name;
  if (ADevice.Kind == TDeviceKind::dkPorts &&
      ADevice.DeviceDesc.contains(QLatin1String(CP210xName))) {
    // Another cable than the one in use changes nothing.
    const QString comport = FComportInfos.GetString(Key::Comport);
    if (!comport.isEmpty() && ADevice.PortName != comport) return;
    link = TLink::lkComport;
    name = QLatin1String(CP210xName);
  } else if (ADevice.Kind == TDeviceKind::dkUSB &&
             ADevice.DeviceDesc.contains(QLatin1String(KestrelName))) {
    link = TLink::lkKestrel;
    name = QLatin1String(KestrelName);
  } else {
    return;
  }
  const bool listed = FDeviceList.removeAll(name) > 0;
  if (FLink == link)
    ReleaseSocket();
  else if (FSocket || !listed)
    // The other link's transport goes on; a link never seen leaves nothing to undo.
    return;
  // Drv from what is still present, so that the other link is connected next.
  FindDevices();
  DeviceChanged();
}

void TDeviceSocket::DeviceChanged() {
  if (const auto callback = FOnDeviceChange) callback();
}
