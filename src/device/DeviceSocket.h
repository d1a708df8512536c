#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "device/DeviceTypes.h"
#include "device/OvoModel.h"
#include "device/Socket.h"
#include "foundation/Object.h"
#include "foundation/StringList.h"
#include "foundation/Types.h"
#include "model/MeasurementList.h"
#include "platform/DeviceEnumerator.h"
#include "platform/DeviceObserver.h"
#include "platform/UdevEnumerator.h"
#include "platform/WinDeviceList.h"

class IUiDispatcher;

// Makes the transports the device facade drives: in the program the serial port and the card
// reader session, in tests transports over a simulator or fakes.
class IDeviceSocketFactory {
 public:
  virtual ~IDeviceSocketFactory() = default;
  virtual ISocketPtr CreateComportSocket() = 0;
  // Raises EKestrelDll when the reader library cannot be loaded and EKestrelThread when the
  // reader's port does not open.
  virtual ISocketPtr CreateKestrelSocket() = 0;
};

// The program's transports. The NFC sessions hand their results to the thread that made the
// factory (the UI thread) through one dispatcher, which outlives every session it made.
class TDeviceSocketFactory final : public IDeviceSocketFactory {
 public:
  TDeviceSocketFactory();
  ~TDeviceSocketFactory() override;

  ISocketPtr CreateComportSocket() override;
  ISocketPtr CreateKestrelSocket() override;

 private:
  std::shared_ptr<IUiDispatcher> FDispatcher;
};

// Where the facade learns which devices are present and which come and go.
struct TDeviceDiscovery {
  std::shared_ptr<IDeviceEnumerator> Enumerator;
  std::unique_ptr<TDeviceObserver> Observer;

  // udev's enumeration and monitor, recognising the links as ARecognition says.
  static TDeviceDiscovery Udev(const TDeviceRecognition& ARecognition);
};

// The one entry of the rest of the program into meter communication: watches meter links come
// and go, connects the transport of the present link, relays its exchange to the main view
// model, converts a finished download before relaying its end, and answers what meter is
// connected. A registered service; everything runs on the UI thread except the identifier and
// date requests and the packet-sent relay, which the NFC transport calls on its worker.
//
// Drv names the link of the transport that is connected, or, while none is, the link that is
// present and will be connected next; once a connect has made no transport, it names none. A
// link that comes or goes ends only its own transport: pulling the cable must not break off a
// download on the reader, and a link's name leaves the list whenever it goes, so that its
// return is always reported.
class TDeviceSocket : public TObject {
 public:
  static constexpr char CP210xName[] = "CP210x";
  static constexpr char KestrelName[] = "Kestrel";

  // Searches the present devices once and starts watching; connects nothing.
  TDeviceSocket(std::unique_ptr<IDeviceSocketFactory> AFactory, TDeviceDiscovery ADiscovery);
  ~TDeviceSocket() override;
  TDeviceSocket(const TDeviceSocket&) = delete;
  TDeviceSocket& operator=(const TDeviceSocket&) = delete;

  // Sets Drv from the devices present (a reader before a cable); connects nothing.
  void FindDevices();
  // Connects the present link: the reader when it can be used, else the cable. A serial port
  // that does not open raises.
  void Init(bool ANfcRwBeep);
  // Stops the transport's link; the transport stays for a later connect.
  void Sleep();
  // Ends the transport: the serial port closes, the NFC worker stops. At shut-down this comes
  // before the view models go, as the worker calls into them.
  void Release() { ReleaseSocket(); }

  // A copy of the connected meter's device-information list; empty without a transport.
  TStringList Info() const;
  TPacketScenario Scenario() const { return FScenario; }
  bool Enabled() const;
  // The readings of the last download that converted.
  IMeasurementListPtr Packets() const { return FMeasureList; }
  TDvcChipset Drv() const { return FConnectedDrv; }
  TOvoModel Model() const;
  QString ID() const;
  QString IDCode() const;
  QString DeviceIDCode() const { return ID() + IDCode(); }
  // The connected meter carries an identifier that is its own, not the factory's.
  bool IDAssigned() const;
  // The connected link repeats a search that found nothing new; its turn is not logged.
  bool QuietTurn() const { return FSocket && FSocket->QuietTurn(); }
  // The names of the links seen present ("CP210x", "Kestrel").
  const QStringList& DeviceList() const { return FDeviceList; }

  std::function<void()> GetOnDeviceChange() const { return FOnDeviceChange; }
  void SetOnDeviceChange(std::function<void()> AValue) { FOnDeviceChange = std::move(AValue); }
  std::function<void()> GetOnBeginTrans() const { return FOnBeginTrans; }
  void SetOnBeginTrans(std::function<void()> AValue) { FOnBeginTrans = std::move(AValue); }
  TProcScenarioResult GetOnEndTrans() const { return FOnEndTrans; }
  void SetOnEndTrans(TProcScenarioResult AValue) { FOnEndTrans = std::move(AValue); }
  std::function<void()> GetOnSendingID() const { return FOnSendingID; }
  void SetOnSendingID(std::function<void()> AValue) { FOnSendingID = std::move(AValue); }
  TProcScenario GetOnScenarioReq() const { return FOnScenarioReq; }
  void SetOnScenarioReq(TProcScenario AValue) { FOnScenarioReq = std::move(AValue); }
  TProcProgress GetOnMeasureProgress() const { return FOnSocketMeasureProgress; }
  void SetOnMeasureProgress(TProcProgress AValue) { FOnSocketMeasureProgress = std::move(AValue); }
  TProcProgress GetOnConvertProgress() const { return FOnPacketBufferProgress; }
  void SetOnConvertProgress(TProcProgress AValue) { FOnPacketBufferProgress = std::move(AValue); }
  TProcError GetOnError() const { return FOnError; }
  void SetOnError(TProcError AValue) { FOnError = std::move(AValue); }
  // The NFC worker relays every frame it sends through this one: once cleared, the old handler
  // is never called again, and a handler must only compute or log.
  std::function<void(const TBytes&)> GetOnSndData() const;
  void SetOnSndData(std::function<void(const TBytes&)> AValue);
  std::function<void(const TBytes&)> GetOnRcvData() const { return FOnRcvData; }
  void SetOnRcvData(std::function<void(const TBytes&)> AValue) { FOnRcvData = std::move(AValue); }
  // The two requests go to the transport as they are (the NFC worker calls them), so setting
  // one also sets it on the transport: once cleared, the old handler is never called again.
  TProcDeviceIDReq GetOnDeviceIDReq() const { return FOnSocketDeviceIDReq; }
  void SetOnDeviceIDReq(TProcDeviceIDReq AValue);
  TProcDateTimeReq GetOnDateTimeReq() const { return FSocketOnDateTimeReq; }
  void SetOnDateTimeReq(TProcDateTimeReq AValue);

 private:
  // Which transport the facade holds.
  enum class TLink { lkNone, lkComport, lkKestrel };

  bool ReaderPresent();
  void LogReaderAbsence(bool AReaderPresent);
  bool BridgePresent();
  void ListDevice(const QString& AName);
  void SetComport(const QString& APortName);
  bool ConnectKestrel();
  void ConnectComport();
  // Makes the transport of ALink unless it is the one held; the one held before is ended.
  void UseSocket(TLink ALink);
  void BindSocket(ISocket& ASocket);
  void ReleaseSocket();
  const TStringList& ConnectInfos() const;

  void EndTrans(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes);
  void MeasureListAssign(const ISocketPtr& ASocket);
  void Arrived(const TWinDevice& ADevice);
  void Removed(const TWinDevice& ADevice);
  void DeviceChanged();
  template <typename F>
  void Guarded(const char* AWhere, F AWork);

  // Declared first, so that the transports it made go before it.
  std::unique_ptr<IDeviceSocketFactory> FFactory;
  TWinDeviceList FDevices;
  std::unique_ptr<TDeviceObserver> FObserver;
  TStringList FKestrelInfos;
  TStringList FComportInfos;
  // Read on the NFC worker while it asks for an identifier: atomic, as the UI thread writes them.
  std::atomic<TDvcChipset> FConnectedDrv = TDvcChipset::dcNone;
  std::atomic<TOvoModel> FModel = TOvoModel::omNone;
  IMeasurementListPtr FMeasureList;
  TPacketScenario FScenario = TPacketScenario::psReadMeasurements;
  QStringList FDeviceList;
  TLink FLink = TLink::lkNone;
  bool FReaderAbsenceLogged = false;
  ISocketPtr FSocket;

  std::function<void()> FOnDeviceChange;
  std::function<void()> FOnBeginTrans;
  TProcScenarioResult FOnEndTrans;
  TProcProgress FOnSocketMeasureProgress;
  TProcDeviceIDReq FOnSocketDeviceIDReq;
  TProcDateTimeReq FSocketOnDateTimeReq;
  TProcError FOnError;
  TProcProgress FOnPacketBufferProgress;
  // Guards FOnSndData, which the NFC worker reads while the UI thread may set it.
  mutable std::mutex FSndDataLock;
  std::function<void(const TBytes&)> FOnSndData;
  std::function<void(const TBytes&)> FOnRcvData;
  TProcScenario FOnScenarioReq;
  std::function<void()> FOnSendingID;
};
