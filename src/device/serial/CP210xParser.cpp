/*
 * Checks one received meter frame and fans it out to callbacks. Parse reads the header and reports
 * a foreign header byte through OnError. It throws EDeviceModel for a model outside AllModels and
 * logs the frame's step name through OnStepLog. Dispatch then raises the event chosen by the
 * message and control bytes, and OnData follows with the same frame.
 */
#include "device/serial/CP210xParser.h"

#include "device/DeviceCaterize.h"
#include "device/OvoModel.h"
#include "foundation/Format.h"
#include "foundation/Log.h"

namespace {

// Message codes are matched against the header's Message field and control codes against byte 4,
// so MsgControl and CtlUpdated can share the value 10h without clashing.
enum : std::uint8_t {
  MsgControl = 0x10,
  MsgLipidControl = 0x01,
  MsgSendingID = 0x30,
  MsgFirstRecord = 0x20,
  MsgLastRecord = 0x24,
  CtlUpdated = 0x10,
  CtlSearching = 0x30,
  CtlEndComm = 0x70,
  LipidHeader = 0x73,
  LipidModel = 0x50,
};

// Byte 4 of a control frame; a frame too short to have one matches no control code.
int ControlOf(const TBytes& AFrame) {
  return AFrame.size() > 4 ? AFrame[4] : -1;
}

// The callback is copied before the call, so a handler that reassigns or clears that same member
// mid-call does not destroy the function still running; an empty callback is skipped.
template <typename... TArgs, typename F>
void Raise(const F& ACallback, TArgs&&... AArgs) {
  if (const auto callback = ACallback) callback(std::forward<TArgs>(AArgs)...);
}

// The step a frame stands for in the step log.
TSerialStepName SerialStepOf(const TPacketHeader& AHeader, const TBytes& AFrame) {
  if (AHeader.Message == MsgControl) {
    switch (ControlOf(AFrame)) {
      case CtlUpdated:
        return TSerialStepName::ssnUpdated;
      case CtlSearching:
        return TSerialStepName::ssnSearchingHOST;
      case CtlEndComm:
        return TSerialStepName::ssnEnd_Comm;
      default:
        return TSerialStepName::ssnNone;
    }
  }
  if (AHeader.Message == MsgSendingID) return TSerialStepName::ssnSendingID;
  if (AHeader.Message == 0x20 || AHeader.Message == 0x21) return TSerialStepName::ssnSendData;
  return TSerialStepName::ssnNone;
}

}  // namespace

void TCP210xParser::Parse(const TBytes& AFrame) {
  const TPacketHeader header = TPacketHeader::LoadFrom(AFrame);
  if (!KnownHeader(header.Header)) {
    Log().Error(QStringLiteral("not LHeader.Header: %d"), {header.Header});
    // Error code 0 with empty text; the frame then gets no step log, no kind event and no OnData.
    Raise(OnError, this, 0, QString());
    return;
  }
  // This is checked after the header byte, so a frame failing both goes to OnError and never
  // throws; the throw leaves before any step log or event.
  if (!AllModels().Contains(ModelByteToOvoModel(header.Model)))
    throw EDeviceModel(Format(QStringLiteral("This model(%.2x) is not supported"), {header.Model}));
  Raise(OnStepLog,
        Format(QStringLiteral("%-13s"), {SerialStepNameToStr(SerialStepOf(header, AFrame))}), false,
        AFrame);
  Dispatch(header, AFrame);
  Raise(OnData, this, AFrame);
}

bool TCP210xParser::KnownHeader(std::uint8_t AHeader) {
  return AHeader == 0x53 || AHeader == 0x73 || AHeader == 0x83;
}

void TCP210xParser::Dispatch(const TPacketHeader& AHeader, const TBytes& AFrame) {
  const int control = ControlOf(AFrame);
  if (AHeader.Message == MsgControl) {
    if (control == CtlSearching)
      Raise(OnSearched, this, AFrame);
    else if (control == CtlUpdated)
      Raise(OnUpdated);
    else if (control == CtlEndComm)
      Raise(OnEndComm);
  } else if (AHeader.Message == MsgLipidControl) {
    // A 01h frame counts as an end of communication only with control 70h, header 73h and model
    // 50h; any other 01h frame raises nothing.
    if (control == CtlEndComm && AHeader.Header == LipidHeader && AHeader.Model == LipidModel)
      Raise(OnEndComm);
  } else if (AHeader.Message == MsgSendingID) {
    Raise(OnSendingID, this, AFrame);
  } else if (AHeader.Message >= MsgFirstRecord && AHeader.Message <= MsgLastRecord) {
    Raise(OnMeasureData, this, AFrame);
  }
}
