#pragma once

#include <QString>
#include <memory>
#include <mutex>

#include "device/Socket.h"
#include "device/nfc/IntervalCounter.h"
#include "device/nfc/KestrelDll.h"
#include "device/nfc/KestrelPacketParser.h"
#include "device/nfc/KestrelThread.h"
#include "foundation/UiDispatcher.h"

TK_DECLARE_EXCEPTION(EKestrelSocket, Exception);
TK_DECLARE_EXCEPTION(EInfosNotAssigned, EKestrelSocket);
TK_DECLARE_EXCEPTION(EInfosKeyValueNotExists, EKestrelSocket);
TK_DECLARE_EXCEPTION(EPacketScenarioEventHandlerNotAssigned, EKestrelSocket);

// The transport of meters laid on the NFC card reader. Its worker searches the reader's field;
// each tag found starts a transfer, whose exchanges the scenario callback chooses. A meter that
// stays on the reader is read once: its identity is refused until a search has found no tag or
// another meter lies there. Create it with std::make_shared: it keeps itself alive across its own
// callbacks.
//
// Threads: the tag searches, answers and scenario requests reach the callbacks on the UI thread
// (through ADispatcher) while the worker waits. OnDeviceIDReq, OnDateTimeReq and OnSndData are
// called on the worker; they may be set again at any time and must only compute or log.
class TKestrelSocket final : public TSocket {
 public:
  static constexpr int FeliCaInterval = 24;
  static constexpr int SIC4310Interval = 6;

  // Loads the reader library ALibraryFileName and opens the reader; raises EKestrelDllLoadFailed
  // or EKestrelDllInitFailed. AMakeWorker makes the worker (its own thread unless a test steps it).
  TKestrelSocket(const QString& ALibraryFileName, std::shared_ptr<IUiDispatcher> ADispatcher,
                 const TKestrelWorkerFactory& AMakeWorker = MakeKestrelThread);
  ~TKestrelSocket() override;

  // The first call needs the reader settings ("Beep" at least; "RejectSameDvcID",
  // "UseRFRefresh") and starts the worker; every call resumes listening.
  void Connect(const TStringList* AInfos) override;
  // Stops listening; commands not yet sent are dropped, the reader stays open.
  void Disconnect() override;

  void SetOnSndData(TProcScenarioBytes AValue) override;
  void SetOnDeviceIDReq(TProcDeviceIDReq AValue) override;
  void SetOnDateTimeReq(TProcDateTimeReq AValue) override;

 private:
  TKestrelThreadEvents Events();
  // On the UI thread, while the worker waits.
  void DoMakeConnection(bool ASuccess, TNFCTag ATag, const TStringList& AInfos);
  void PacketScenarioReq();
  void ReadMeasurements();
  void DoRcv(const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer);
  void MeasurementAnswer(const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer);
  bool AcceptIdentity(bool ASuccess, const TBytes& AAnswer);
  void DvcInfosInit();
  void Queue(std::unique_ptr<TKestrelPacket> APacket);
  // On the worker.
  void DoSndPacketBefore(TKestrelPacket& APacket);
  void DoSnd(const TBytes& AFrame);
  void HandOutID(TKestrelPacket& APacket);
  void HandOutDateTime(TKestrelPacket& APacket);

  std::unique_ptr<TKestrelDll> FDll;
  std::unique_ptr<TKestrelGlucosePacketParser> FDvcInfoParser;
  TIntervalCounter FIntervalCnt;
  // Guards the callbacks that the worker calls against being set at the same time.
  std::mutex FWorkerCallbacksLock;
  std::unique_ptr<TKestrelWorker> FThread;
  // What the last search found (tag kind and IDm), and whether that turn ended with nothing new:
  // no tag, or an identity refused as the meter already read.
  QString FLastFound;
  bool FLastFoundNothing = false;
};
