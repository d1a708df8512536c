#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/DeviceSocket.h"
#include "device/Socket.h"
#include "platform/FakeDevices.h"

// A transport whose meter the test plays: each call raises what the real transport would.
class TFakeSocket final : public TSocket {
 public:
  void Connect(const TStringList* AInfos) override {
    if (ConnectFails) ConnectFails(AInfos ? *AInfos : TStringList());
    ++Connects;
    ConnectedWith = AInfos ? *AInfos : TStringList();
    FListen = true;
  }
  void Disconnect() override {
    ++Disconnects;
    FListen = false;
  }

  void Begin() { DoBeginTrans(); }
  // The meter's identity: the list is replaced, then reported.
  void Identity(const TStringList& AInfo) {
    FDeviceInfos.Update([&](TStringList& AList) { AList = AInfo; });
    DoSendingID();
  }
  void SetInfo(const QString& AName, const QString& AValue) {
    FDeviceInfos.SetString(AName, AValue);
  }
  // Asks for the exchange to run, as a transport does once the identity is known.
  TPacketScenario Ask() {
    DoScenarioReq(FScenario);
    return FScenario;
  }
  void Packet(const TBytes& APacket) { FBytesBuffer.push_back(APacket); }
  void End(bool ASuccess) { DoEndTrans(FScenario, ASuccess, {}); }
  void EndAs(TPacketScenario AScenario, bool ASuccess) { DoEndTrans(AScenario, ASuccess, {}); }
  void Progress(bool ATotal, std::int64_t AValue) { DoMeasureProgress(ATotal, AValue); }
  bool AskID(QString& AID, QString& AIDCode) { return DoDeviceIDReq(AID, AIDCode); }

  int Connects = 0;
  int Disconnects = 0;
  TStringList ConnectedWith;
  // Raises what a link that does not open raises; given the list the link was to open with.
  std::function<void(const TStringList&)> ConnectFails;
};

// Makes fake transports and remembers the last of each kind, without keeping it alive.
class TFakeSocketFactory final : public IDeviceSocketFactory {
 public:
  ISocketPtr CreateComportSocket() override {
    ISocketPtr socket = Make(Comport);
    Comport.lock()->ConnectFails = ComportConnectFails;
    return socket;
  }
  ISocketPtr CreateKestrelSocket() override {
    if (KestrelFails) KestrelFails();
    return Make(Kestrel);
  }

  std::weak_ptr<TFakeSocket> Comport;
  std::weak_ptr<TFakeSocket> Kestrel;
  // Raises what a reader that cannot be used raises.
  std::function<void()> KestrelFails;
  // Given to every serial transport made from now on.
  std::function<void(const TStringList&)> ComportConnectFails;

 private:
  static ISocketPtr Make(std::weak_ptr<TFakeSocket>& ALast) {
    auto socket = std::make_shared<TFakeSocket>();
    ALast = socket;
    return socket;
  }
};

// A CP210x cable whose port is APortName, and an NFC reader, as the udev layer describes them.
inline TWinDevice FakeBridge(const QString& APortName = QStringLiteral("/dev/ttyUSB0")) {
  return TWinDevice{QStringLiteral("/sys/devices/usb1/1-1/tty/") + APortName.section('/', -1),
                    TDeviceKind::dkPorts, QStringLiteral("CP210x USB to UART Bridge"),
                    QStringLiteral("CP210x USB to UART Bridge (%1)").arg(APortName), APortName};
}

inline TWinDevice FakeReader() {
  return TWinDevice{QStringLiteral("/sys/devices/usb1/1-2"), TDeviceKind::dkUSB,
                    QStringLiteral("Kestrel NFC Reader"), QString(), QString()};
}

inline TDeviceDiscovery FakeDiscovery(const std::shared_ptr<TFakeDevices>& ADevices) {
  return TDeviceDiscovery{ADevices, std::make_unique<TFakeDeviceObserver>(ADevices)};
}
