#include "device/serial/CP210xSocket.h"

#include "device/OvoModel.h"
#include "foundation/Format.h"
#include "foundation/Log.h"

TCP210xSocket::TCP210xSocket() {
  FParser.OnSearched = [this](TObject*, const TBytes& AFrame) { Searched(AFrame); };
  FParser.OnSendingID = [this](TObject*, const TBytes& AFrame) { SendingID(AFrame); };
  FParser.OnMeasureData = [this](TObject*, const TBytes& AFrame) { MeasureData(AFrame); };
  FParser.OnUpdated = [this] { Updated(); };
  FParser.OnEndComm = [this] { EndComm(); };
  FParser.OnData = [this](TObject*, const TBytes& AFrame) { DoRcvData(FScenario, true, AFrame); };
  FParser.OnStepLog = [this](const QString& AStep, bool ASend, const TBytes& AFrame) {
    DoStep(AStep, ASend, AFrame);
  };
  FBuffer.SetOnData([this](const TBytes& AFrame) { HandleFrame(AFrame); });
}

void TCP210xSocket::Disconnect() {
  // The host ending the link (the system reported the cable gone, or another link took over)
  // cuts a transfer under way as surely as the line failing does.
  LinkLost();
}

void TCP210xSocket::ClearBuffer() {
  FBuffer.Clear();
}

void TCP210xSocket::Receive(std::span<const std::uint8_t> AChunk) {
  if (FListen) FBuffer.Add(AChunk);
}

void TCP210xSocket::LinkLost() {
  FBuffer.Clear();
  if (!FInTransfer) return;
  FInTransfer = false;
  DoEndTrans(FScenario, false, {});
}

void TCP210xSocket::Send(const TPacket& APacket) {
  // A callback may have closed the link; the meter then runs into its time-out.
  if (!FListen) return;
  const TBytes bytes = APacket.Bytes();
  DoSndData(FScenario, bytes);
  if (!FListen) return;
  WriteBytes(bytes);
  DoStep(Format(QStringLiteral("%-13s"), {CP210xPacketKindToStr(APacket.Kind)}), true, bytes);
}

void TCP210xSocket::HandleFrame(const TBytes& AFrame) {
  // A frame that does not parse, or that a handler refuses, is dropped unanswered: the meter
  // runs into its time-out and starts over with a new search.
  try {
    FParser.Parse(AFrame);
  } catch (const std::exception& E) {
    Log().Error(QString::fromUtf8(E.what()), AFrame);
  }
}

void TCP210xSocket::Searched(const TBytes& AFrame) {
  FHeader = AFrame[0];
  // A meter searches again when it gave up on the transfer under way (switched off, timed out,
  // or searched twice before the host answered): that transfer has failed.
  if (FInTransfer) {
    FInTransfer = false;
    DoEndTrans(FScenario, false, {});
  }
  FInTransfer = true;
  DoBeginTrans();
  Send(TCP210xPacketFactory::Build(TCP210xPacketKind::cpSearched, FHeader));
}

void TCP210xSocket::SendingID(const TBytes& AFrame) {
  const TPacketSendingID identity = TPacketSendingID::LoadFrom(AFrame);
  FInTransfer = true;
  FBytesBuffer.clear();
  FDeviceInfos.Update([&identity](TStringList& AInfos) {
    AInfos.Clear();
    AInfos.SetString(QStringLiteral("Chipset"), QStringLiteral("CP210x"));
    AInfos.SetInteger(QStringLiteral("Type"), identity.Header());
    AInfos.SetInteger(QStringLiteral("Model"), identity.Model());
    AInfos.SetInteger(QStringLiteral("Cnt"), identity.Cnt());
    AInfos.SetString(QStringLiteral("ID"), identity.IDText());
    AInfos.SetString(QStringLiteral("IDCode"), identity.IDCodeText());
    AInfos.SetString(QStringLiteral("ProductName"),
                     OvoModelToStr(ModelByteToOvoModel(identity.Model())));
  });
  DoSendingID();
  AnswerScenario(identity.Cnt());
}

void TCP210xSocket::AnswerScenario(int ACount) {
  TPacketScenario scenario = TPacketScenario::psNone;
  if (!DoScenarioReq(scenario)) return;
  FScenario = scenario;
  switch (scenario) {
    case TPacketScenario::psReadMeasurements:
      Send(TCP210xPacketFactory::Build(TCP210xPacketKind::cpReceived, FHeader));
      DoMeasureProgress(true, ACount);
      break;
    case TPacketScenario::psWriteID: {
      QString id, idCode;
      if (!DoDeviceIDReq(id, idCode)) break;
      // Refuses an identifier the meter cannot take before the list shows it as the meter's.
      const TPacket packet = TCP210xPacketFactory::BuildWriteID(FHeader, id, idCode);
      FDeviceInfos.Update([&](TStringList& AInfos) {
        AInfos.SetString(QStringLiteral("ID"), id);
        AInfos.SetString(QStringLiteral("IDCode"), idCode);
      });
      Send(packet);
      break;
    }
    case TPacketScenario::psWriteDate: {
      TDateTime date;
      if (DoDateTimeReq(date)) Send(TCP210xPacketFactory::BuildWriteDate(FHeader, date));
      break;
    }
    default:
      // The identity stays unanswered: the meter runs into its time-out.
      break;
  }
}

void TCP210xSocket::MeasureData(const TBytes& AFrame) {
  // A frame too short for its model's record would fail the whole conversion later: it is
  // dropped unanswered now, so the meter sends it again after its time-out.
  const std::size_t needed = RecordFrameLength(AFrame);
  if (needed == 0) {
    Log().Error(Format(QStringLiteral("Record frame dropped: model %.2x has no serial record"),
                       {AFrame[1]}),
                AFrame);
    return;
  }
  if (AFrame.size() < needed) {
    Log().Error(
        Format(QStringLiteral("Record frame dropped: %d bytes, the record of model %.2x needs %d"),
               {AFrame.size(), AFrame[1], needed}),
        AFrame);
    return;
  }
  FBytesBuffer.push_back(AFrame);
  Send(TCP210xPacketFactory::Build(TCP210xPacketKind::cpReceived, FHeader));
  DoMeasureProgress(false, GetBytesCount());
}

void TCP210xSocket::Updated() {
  if (FScenario == TPacketScenario::psWriteID || FScenario == TPacketScenario::psWriteDate)
    Send(TCP210xPacketFactory::Build(TCP210xPacketKind::cpReceived, FHeader));
}

void TCP210xSocket::EndComm() {
  FInTransfer = false;
  DoEndTrans(FScenario, true, {});
}
