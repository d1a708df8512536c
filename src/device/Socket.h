#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "device/DeviceInfos.h"
#include "device/DeviceTypes.h"
#include "foundation/Object.h"
#include "foundation/Types.h"

// The one interface through which the device facade drives a meter link, whatever the transport.
// Every callback may be empty.
class ISocket {
 public:
  virtual ~ISocket() = default;

  virtual std::function<void()> GetOnBeginTrans() const = 0;
  virtual void SetOnBeginTrans(std::function<void()> AValue) = 0;
  virtual TProcScenarioResult GetOnEndTrans() const = 0;
  virtual void SetOnEndTrans(TProcScenarioResult AValue) = 0;
  virtual TProcScenarioBytes GetOnSndData() const = 0;
  virtual void SetOnSndData(TProcScenarioBytes AValue) = 0;
  virtual TProcScenarioResult GetOnRcvData() const = 0;
  virtual void SetOnRcvData(TProcScenarioResult AValue) = 0;
  virtual std::function<void()> GetOnSendingID() const = 0;
  virtual void SetOnSendingID(std::function<void()> AValue) = 0;
  virtual bool GetListen() const = 0;
  virtual TProcScenario GetOnScenario() const = 0;
  virtual void SetOnScenario(TProcScenario AValue) = 0;
  virtual TProcDeviceIDReq GetOnDeviceIDReq() const = 0;
  virtual void SetOnDeviceIDReq(TProcDeviceIDReq AValue) = 0;
  virtual TProcDateTimeReq GetOnDateTimeReq() const = 0;
  virtual void SetOnDateTimeReq(TProcDateTimeReq AValue) = 0;
  virtual TProcProgress GetOnMeasureProgress() const = 0;
  virtual void SetOnMeasureProgress(TProcProgress AValue) = 0;
  virtual TProcError GetOnError() const = 0;
  virtual void SetOnError(TProcError AValue) = 0;
  virtual TProcStep GetOnStep() const = 0;
  virtual void SetOnStep(TProcStep AValue) = 0;
  // True while the link repeats a search that found nothing new (no tag again, or the meter
  // already read again): nothing of it is logged, so a meter left on the reader does not
  // fill the log.
  virtual bool QuietTurn() const = 0;

  // The connected meter's device-information list.
  virtual TDeviceInfos& GetInfos() = 0;
  // The value of AName in the list; empty when absent.
  virtual QString GetInfoStrs(const QString& AName) const = 0;
  // The value of AName as an integer; 0 when absent or not a number.
  virtual int GetInfoInts(const QString& AName) const = 0;
  // The raw record packets of the current transfer, in arrival order.
  virtual const TBytesList& GetBytes() const = 0;
  virtual int GetBytesCount() const = 0;

  // Opens the link; AInfos holds the link's settings (the serial link's "Comport").
  virtual void Connect(const TStringList* AInfos) = 0;
  virtual void Disconnect() = 0;
  virtual void ClearBuffer() = 0;
};

using ISocketPtr = std::shared_ptr<ISocket>;

class TSocket;

// Holds a transport while it calls out from a port event. When a callback has dropped every
// other reference, the transport is released from the event loop once the port's signal has
// returned, never under it.
class TSocketKeepAlive {
 public:
  explicit TSocketKeepAlive(std::shared_ptr<TSocket> ASocket) : FSocket(std::move(ASocket)) {}
  ~TSocketKeepAlive();
  TSocketKeepAlive(const TSocketKeepAlive&) = delete;
  TSocketKeepAlive& operator=(const TSocketKeepAlive&) = delete;

 private:
  std::shared_ptr<TSocket> FSocket;
};

// What every transport shares: the link state, the callbacks, the device-information list and
// the packets of the current transfer. A transport lives in a shared_ptr (its facade holds it),
// so that it can keep itself alive across its own callbacks.
class TSocket : public ISocket, public TObject, public std::enable_shared_from_this<TSocket> {
 public:
  std::function<void()> GetOnBeginTrans() const override { return FOnBeginTrans; }
  void SetOnBeginTrans(std::function<void()> AValue) override { FOnBeginTrans = std::move(AValue); }
  TProcScenarioResult GetOnEndTrans() const override { return FOnEndTrans; }
  void SetOnEndTrans(TProcScenarioResult AValue) override { FOnEndTrans = std::move(AValue); }
  TProcScenarioBytes GetOnSndData() const override { return FOnSndData; }
  void SetOnSndData(TProcScenarioBytes AValue) override { FOnSndData = std::move(AValue); }
  TProcScenarioResult GetOnRcvData() const override { return FOnRcvData; }
  void SetOnRcvData(TProcScenarioResult AValue) override { FOnRcvData = std::move(AValue); }
  std::function<void()> GetOnSendingID() const override { return FOnSendingID; }
  void SetOnSendingID(std::function<void()> AValue) override { FOnSendingID = std::move(AValue); }
  bool GetListen() const override { return FListen; }
  TProcScenario GetOnScenario() const override { return FOnScenarioReq; }
  void SetOnScenario(TProcScenario AValue) override { FOnScenarioReq = std::move(AValue); }
  TProcDeviceIDReq GetOnDeviceIDReq() const override { return FOnDeviceIDReq; }
  void SetOnDeviceIDReq(TProcDeviceIDReq AValue) override { FOnDeviceIDReq = std::move(AValue); }
  TProcDateTimeReq GetOnDateTimeReq() const override { return FOnDateTimeReq; }
  void SetOnDateTimeReq(TProcDateTimeReq AValue) override { FOnDateTimeReq = std::move(AValue); }
  TProcProgress GetOnMeasureProgress() const override { return FOnMeasureProgress; }
  void SetOnMeasureProgress(TProcProgress AValue) override {
    FOnMeasureProgress = std::move(AValue);
  }
  TProcError GetOnError() const override { return FOnError; }
  void SetOnError(TProcError AValue) override { FOnError = std::move(AValue); }
  TProcStep GetOnStep() const override { return FOnStep; }
  void SetOnStep(TProcStep AValue) override { FOnStep = std::move(AValue); }
  bool QuietTurn() const override { return FQuietTurn; }

  TDeviceInfos& GetInfos() override { return FDeviceInfos; }
  QString GetInfoStrs(const QString& AName) const override { return FDeviceInfos.GetString(AName); }
  int GetInfoInts(const QString& AName) const override { return FDeviceInfos.GetInteger(AName); }
  const TBytesList& GetBytes() const override { return FBytesBuffer; }
  int GetBytesCount() const override { return static_cast<int>(FBytesBuffer.size()); }

  void ClearBuffer() override { FBytesBuffer.clear(); }

 protected:
  // Keeps this transport alive until the returned guard ends (see TSocketKeepAlive).
  TSocketKeepAlive KeepAlive() { return TSocketKeepAlive(weak_from_this().lock()); }

  // The raisers call a copy of the callback, so a callback that replaces itself (the facade
  // binds anew on every connect) does not destroy the closure it is running in.
  void DoBeginTrans();
  void DoEndTrans(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes);
  void DoSendingID();
  // Every packet sent and received is logged here, as hex, with the scenario's name.
  void DoSndData(TPacketScenario AScenario, const TBytes& ABytes);
  void DoRcvData(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes);
  void DoMeasureProgress(bool ATotal, std::int64_t AValue);
  void DoStep(const QString& AStep, bool ASend, const TBytes& ABytes);
  // The requests answer through their arguments; false when no handler is set.
  bool DoScenarioReq(TPacketScenario& AScenario);
  bool DoDeviceIDReq(QString& AID, QString& AIDCode);
  bool DoDateTimeReq(TDateTime& ADateTime);

  TBytesList FBytesBuffer;
  bool FListen = false;
  TPacketScenario FScenario = TPacketScenario::psNone;
  TDeviceInfos FDeviceInfos;
  // Read on the NFC worker while it sends.
  std::atomic<bool> FQuietTurn = false;

 private:
  TProcScenario FOnScenarioReq;
  TProcDeviceIDReq FOnDeviceIDReq;
  TProcDateTimeReq FOnDateTimeReq;
  std::function<void()> FOnBeginTrans;
  TProcScenarioResult FOnEndTrans;
  TProcScenarioBytes FOnSndData;
  TProcScenarioResult FOnRcvData;
  std::function<void()> FOnSendingID;
  TProcProgress FOnMeasureProgress;
  TProcError FOnError;
  TProcStep FOnStep;
};
