/*
 * Joins the card-reader library, its worker thread and the scenario owner. The worker reports each
 * tag search (DoMakeConnection), asks for values just before a send (DoSndPacketBefore), and
 * reports each frame and answer (DoSnd, DoRcv). It also asks for new work when its queue drains
 * (PacketScenarioReq). Each request queues the commands of the scenario the owner picks. Answers
 * fill the shared list FDeviceInfos and end the transaction. FListen gates all of this between
 * Connect and Disconnect. FWorkerCallbacksLock keeps the owner's callbacks from being replaced
 * while the worker calls them.
 */
#include "device/nfc/KestrelSocket.h"

#include "device/DeviceIDGenerator.h"

#include "foundation/Log.h"
#include "foundation/TextDate.h"

namespace {

using enum TKestrelPacketKind;

namespace Info {
constexpr QLatin1String Beep{"Beep"};
constexpr QLatin1String RejectSameDvcID{"RejectSameDvcID"};
constexpr QLatin1String UseRFRefresh{"UseRFRefresh"};
constexpr QLatin1String NFCTag{"NFCTag"};
constexpr QLatin1String NfcIDm{"NfcIDm"};
constexpr QLatin1String LostRfSignal{"LostRfSignal"};
constexpr QLatin1String ID{"ID"};
constexpr QLatin1String IDCode{"IDCode"};
constexpr QLatin1String Date{"Date"};
constexpr QLatin1String Cnt{"Cnt"};
}  // namespace Info

// The worker waits this long after a tag that is not to be read, and between idle scenarios.
constexpr std::uint64_t IdleWait = 500;
constexpr int ReadBlockNo = 53;
constexpr int DvcInfoMsgCmd = 0x10;
constexpr int DvcInfoDataCmd = 0x40;

std::unique_ptr<TKestrelPacket> Packet(TKestrelPacketKind AKind) {
  return std::make_unique<TKestrelPacket>(AKind);
}

// Holds the worker while a read's commands are queued, so that it never starts on half of them.
// The session queues them inside a hand-over, while the worker waits anyway; the pause keeps that
// true for any other caller.
class TPauseScope {
 public:
  // Pauses on construction and resumes on destruction, so an exception while queueing still lets
  // the worker resume.
  explicit TPauseScope(TKestrelWorker& AWorker) : FWorker(AWorker) { FWorker.SetPause(true); }
  ~TPauseScope() { FWorker.SetPause(false); }
  TPauseScope(const TPauseScope&) = delete;
  TPauseScope& operator=(const TPauseScope&) = delete;

 private:
  TKestrelWorker& FWorker;
};

}  // namespace

TKestrelSocket::TKestrelSocket(const QString& ALibraryFileName,
                               std::shared_ptr<IUiDispatcher> ADispatcher,
                               const TKestrelWorkerFactory& AMakeWorker)
    : FDll(std::make_unique<TKestrelDll>(ALibraryFileName)) {
  // The worker gets the library loaded just above, and handlers that capture this socket.
  FThread = AMakeWorker(*FDll, std::move(ADispatcher), Events());
}

TKestrelSocket::~TKestrelSocket() {
  // The worker is stopped first because its handlers reach into this socket.
  FThread->Stop();
}

TKestrelThreadEvents TKestrelSocket::Events() {
  TKestrelThreadEvents events;
  // The handlers for a found tag, a received answer and an empty queue each hold a KeepAlive token
  // while they run. The two send handlers hold none.
  events.OnMakeConnection = [this](bool ASuccess, TNFCTag ATag, const TStringList& AInfos) {
    const TSocketKeepAlive keep = KeepAlive();
    DoMakeConnection(ASuccess, ATag, AInfos);
  };
  events.OnSndPacketBefore = [this](TKestrelPacket& APacket) { DoSndPacketBefore(APacket); };
  events.OnSnd = [this](const TKestrelPacket&, const TBytes& AFrame) { DoSnd(AFrame); };
  events.OnRcv = [this](const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer) {
    const TSocketKeepAlive keep = KeepAlive();
    DoRcv(APacket, ASuccess, AAnswer);
  };
  events.OnQueueEmpty = [this] {
    const TSocketKeepAlive keep = KeepAlive();
    PacketScenarioReq();
  };
  return events;
}

void TKestrelSocket::Connect(const TStringList* AInfos) {
  // Only the first connect, while the worker has not started, reads AInfos. It copies the three
  // switches into the device list and starts the worker with the beep and refresh settings. A
  // later connect only resumes a paused worker.
  if (!FThread->Started()) {
    if (!AInfos) throw EInfosNotAssigned(QStringLiteral("AInfos is not Assigned"));
    if (!AInfos->Exists(Info::Beep))
      throw EInfosKeyValueNotExists(QStringLiteral("AInfos Key/Value is not exists."));
    FDeviceInfos.Update([AInfos](TStringList& AList) {
      for (const QLatin1String key : {Info::Beep, Info::RejectSameDvcID, Info::UseRFRefresh})
        AList.SetBool(key, AInfos->GetBool(key));
    });
    FThread->Start(AInfos->GetBool(Info::Beep), AInfos->GetBool(Info::UseRFRefresh));
  }
  if (FThread->Pause()) FThread->SetPause(false);
  // The first search after a connect is logged whatever it finds.
  FLastFound.clear();
  FQuietTurn = false;
  FListen = true;
}

// Pausing comes first so the worker starts nothing new while the link stops listening and its
// queue is emptied.
void TKestrelSocket::Disconnect() {
  FThread->SetPause(true);
  FListen = false;
  // Commands queued for the meter on the reader now must not reach whatever lies there when
  // the link resumes.
  FThread->QueueFlush();
}

void TKestrelSocket::SetOnSndData(TProcScenarioBytes AValue) {
  // Takes the lock that DoSnd, HandOutID and HandOutDateTime hold while calling the owner, so no
  // callback is swapped in the middle of a call.
  std::lock_guard lock(FWorkerCallbacksLock);
  TSocket::SetOnSndData(std::move(AValue));
}

void TKestrelSocket::SetOnDeviceIDReq(TProcDeviceIDReq AValue) {
  std::lock_guard lock(FWorkerCallbacksLock);
  TSocket::SetOnDeviceIDReq(std::move(AValue));
}

void TKestrelSocket::SetOnDateTimeReq(TProcDateTimeReq AValue) {
  std::lock_guard lock(FWorkerCallbacksLock);
  TSocket::SetOnDateTimeReq(std::move(AValue));
}

void TKestrelSocket::DoMakeConnection(bool ASuccess, TNFCTag ATag, const TStringList& AInfos) {
  if (!FListen) return;
  const QString found = NFCTagToStr(ATag) + AInfos.GetString(Info::NfcIDm);
  // A turn is quiet only when the last search failed, or the last identity was refused in DoRcv,
  // and the same tag kind and IDm come back.
  FQuietTurn = FLastFoundNothing && found == FLastFound;
  FLastFound = found;
  FLastFoundNothing = !ASuccess;
  FDeviceInfos.Update([&](TStringList& AList) {
    AList.SetString(Info::NFCTag, NFCTagToStr(ATag));
    AList.SetString(Info::NfcIDm, AInfos.GetString(Info::NfcIDm));
  });
  TKestrelGlucosePacketParserFactory::Build(ATag, FDvcInfoParser);
  // The interval size follows the tag kind; without a tag the last size stays.
  if (ATag == TNFCTag::ntFelica) FIntervalCnt.SetInterval(FeliCaInterval);
  if (ATag == TNFCTag::ntSIC4310) FIntervalCnt.SetInterval(SIC4310Interval);
  DoBeginTrans();
  // A failed search marks the signal as lost, which lets AcceptIdentity take the next identity
  // even when it repeats the stored one.
  if (ASuccess)
    PacketScenarioReq();
  else
    DvcInfosInit();
}

void TKestrelSocket::PacketScenarioReq() {
  // The handler check comes before the FListen check, so a missing handler raises even after
  // Disconnect.
  if (!GetOnScenario())
    throw EPacketScenarioEventHandlerNotAssigned(
        QStringLiteral("Event handler \"TKestrelScoket.OnScenarioReq\" is not assigned"));
  // A link that stopped listening starts nothing new.
  if (!FListen) return;
  DoScenarioReq(FScenario);
  switch (FScenario) {
    case TPacketScenario::psNone:
      FThread->Sleep(IdleWait);
      break;
    case TPacketScenario::psRead: {
      auto packet = Packet(dpkRead);
      packet->SetInteger(KestrelPacketKey::BlockNo, ReadBlockNo);
      Queue(std::move(packet));
      break;
    }
    case TPacketScenario::psWrite: {
      auto packet = Packet(dpkWrite);
      packet->SetInteger(KestrelPacketKey::BlockNo, ReadBlockNo);
      packet->SetString(KestrelPacketKey::Block,
                        QStringLiteral("00000004000118087276000000070100"));
      Queue(std::move(packet));
      break;
    }
    case TPacketScenario::psReadDvcInfo: {
      auto packet = Packet(dpkReadDvcInfo);
      // Only the FeliCa factory reads these two values; the SIC4310 frame carries the same 10h 40h
      // as fixed bytes.
      packet->SetInteger(KestrelPacketKey::MsgCmd, DvcInfoMsgCmd);
      packet->SetInteger(KestrelPacketKey::DataCmd, DvcInfoDataCmd);
      Queue(std::move(packet));
      break;
    }
    case TPacketScenario::psReadMeasurements:
      ReadMeasurements();
      break;
    case TPacketScenario::psWriteID:
      // The identifier and date are filled in by DoSndPacketBefore just before the frame is built,
      // not here.
      Queue(Packet(dpkWriteIDCode));
      break;
    case TPacketScenario::psWriteDate:
      Queue(Packet(dpkWriteDateTime));
      break;
    // Nothing is queued for the preference scenarios.
    case TPacketScenario::psReadDvcPreference:
    case TPacketScenario::psWriteDvcPreference:
      break;
  }
}

void TKestrelSocket::ReadMeasurements() {
  // Records from an earlier read are dropped before the new intervals are queued.
  ClearBuffer();
  const TPauseScope pause(*FThread);
  // FIntervalCnt splits the meter's Cnt into intervals of the size chosen in DoMakeConnection, and
  // one command is queued for each.
  FIntervalCnt.Init(1, FDeviceInfos.GetInteger(Info::Cnt));
  // The first call gives the interval count. MeasurementAnswer later reports each interval's index
  // plus one.
  DoMeasureProgress(true, FIntervalCnt.GetCount());
  for (int i = 0; i < FIntervalCnt.GetCount(); ++i) {
    auto packet = Packet(dpkReadMeasurement);
    packet->SetInteger(KestrelPacketKey::IntervalIdx, i);
    packet->SetInteger(KestrelPacketKey::IntervalRange, FIntervalCnt.GetIntervalRange(i));
    packet->SetInteger(KestrelPacketKey::StrIdx, FIntervalCnt.GetStrIdx(i));
    packet->SetInteger(KestrelPacketKey::EndIdx, FIntervalCnt.GetEndIdx(i));
    Queue(std::move(packet));
  }
}

void TKestrelSocket::DoRcv(const TKestrelPacket& APacket, bool ASuccess, const TBytes& AAnswer) {
  // Every answer reaches the owner's DoRcvData first, failed ones included.
  DoRcvData(FScenario, ASuccess, AAnswer);
  switch (APacket.GetKind()) {
    case dpkReadDvcInfo: {
      // A refused identity fails the exchange: the scenario's owner must not take the previous
      // meter's count and clock for this one.
      const bool accepted = AcceptIdentity(ASuccess, AAnswer);
      // A refused identity counts as nothing found, so seeing the same tag next time makes a quiet
      // turn.
      FLastFoundNothing = !accepted;
      // Another meter where the same tag was: from here on the turn is logged, its identity too.
      if (accepted && FQuietTurn) {
        FQuietTurn = false;
        Log().Rcv(QStringLiteral("%s"), {PacketScenarioToStr(FScenario)}, AAnswer);
      }
      if (accepted)
        DoSendingID();
      else
        FThread->Sleep(IdleWait);
      DoEndTrans(FScenario, accepted, AAnswer);
      break;
    }
    case dpkReadMeasurement:
      MeasurementAnswer(APacket, ASuccess, AAnswer);
      break;
    case dpkReadDvcPreference:
    case dpkWriteDvcPreference:
      break;
    case dpkRead:
    case dpkWrite:
    case dpkWriteIDCode:
    case dpkWriteDateTime:
      DoEndTrans(FScenario, ASuccess, AAnswer);
      break;
  }
}

void TKestrelSocket::MeasurementAnswer(const TKestrelPacket& APacket, bool ASuccess,
                                       const TBytes& AAnswer) {
  // One failed interval discards every record gathered so far and ends the transaction as failed.
  if (!ASuccess) {
    ClearBuffer();
    DoEndTrans(FScenario, false, AAnswer);
    return;
  }
  FBytesBuffer.push_back(AAnswer);
  DoMeasureProgress(false, APacket.GetInteger(KestrelPacketKey::IntervalIdx) + 1);
  // The transaction ends once as many answers are stored as there are intervals. With 3 intervals,
  // it is the answer to interval index 2 that ends it.
  if (GetBytesCount() == FIntervalCnt.GetCount()) DoEndTrans(FScenario, true, AAnswer);
}

bool TKestrelSocket::AcceptIdentity(bool ASuccess, const TBytes& AAnswer) {
  // With no parser, no tag kind has yet been seen, and nothing can be read.
  if (!ASuccess || !FDvcInfoParser) return false;
  bool accepted = false;
  FDeviceInfos.Update([&](TStringList& AList) {
    TStringList identity;
    if (!FDvcInfoParser->DeviceInfo(AAnswer, identity)) return;
    // Accepted unless RejectSameDvcID is on, ID and IDCode both match the stored ones, and the
    // signal was not lost. A match with the signal kept is refused, and the list stays unchanged.
    accepted = !AList.GetBool(Info::RejectSameDvcID) ||
               identity.GetString(Info::ID) != AList.GetString(Info::ID) ||
               identity.GetString(Info::IDCode) != AList.GetString(Info::IDCode) ||
               AList.GetBool(Info::LostRfSignal);
    if (!accepted) return;
    // Only an accepted identity is copied into the list, and the lost-signal mark is then cleared.
    for (int i = 0; i < identity.Count(); ++i)
      AList.SetString(identity.Names(i), identity.ValueFromIndex(i));
    AList.SetBool(Info::LostRfSignal, false);
  });
  return accepted;
}

void TKestrelSocket::DvcInfosInit() {
  FDeviceInfos.SetString(Info::LostRfSignal, QStringLiteral("True"));
}

void TKestrelSocket::Queue(std::unique_ptr<TKestrelPacket> APacket) {
  FThread->Add(std::move(APacket));
}

void TKestrelSocket::DoSndPacketBefore(TKestrelPacket& APacket) {
  // Only the FeliCa frame carries the IDm; the SIC4310 frame uses fixed bytes in its place.
  if (StrToNFCTag(FDeviceInfos.GetString(Info::NFCTag)) == TNFCTag::ntFelica)
    APacket.SetString(KestrelPacketKey::NfcIDm, FDeviceInfos.GetString(Info::NfcIDm));
  if (APacket.GetKind() == dpkWriteIDCode) HandOutID(APacket);
  if (APacket.GetKind() == dpkWriteDateTime) HandOutDateTime(APacket);
}

void TKestrelSocket::DoSnd(const TBytes& AFrame) {
  std::lock_guard lock(FWorkerCallbacksLock);
  DoSndData(FScenario, AFrame);
}

void TKestrelSocket::HandOutID(TKestrelPacket& APacket) {
  QString id, idCode;
  {
    std::lock_guard lock(FWorkerCallbacksLock);
    // The lock covers only the owner's callback. When the owner declines, the packet goes on
    // without an identifier.
    if (!DoDeviceIDReq(id, idCode)) return;
  }
  // An identifier the meter cannot take is refused when its frame is built; the list keeps the
  // meter's own.
  if (IsWritableDeviceID(id, idCode))
    FDeviceInfos.Update([&](TStringList& AList) {
      AList.SetString(Info::ID, id);
      AList.SetString(Info::IDCode, idCode);
    });
  APacket.SetString(KestrelPacketKey::DvcID, id);
  APacket.SetString(KestrelPacketKey::DvcIDCode, idCode);
}

void TKestrelSocket::HandOutDateTime(TKestrelPacket& APacket) {
  TDateTime date;
  {
    std::lock_guard lock(FWorkerCallbacksLock);
    if (!DoDateTimeReq(date)) return;
  }
  const QString text = DateTimeToIsoStr(date);
  // The same text goes into the command and into the device list's Date.
  APacket.SetString(KestrelPacketKey::DvcDateTime, text);
  FDeviceInfos.SetString(Info::Date, text);
}
