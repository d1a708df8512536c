#pragma once

#include <functional>

#include "device/DeviceTypes.h"
#include "device/SerialRecords.h"
#include "foundation/Object.h"
#include "foundation/Types.h"

using TNotifyBytes = std::function<void(TObject* Sender, const TBytes& AValue)>;

// Checks one meter frame and hands it to the event of its kind, then to OnData.
class TCP210xParser : public TObject {
 public:
  // A frame with too few bytes for its header, or of a model the catalogue lacks, raises; a
  // frame with a foreign header byte is logged and reported through OnError instead.
  void Parse(const TBytes& AFrame);
  // The header bytes of the meters spoken to: a frame begins with one of them.
  static bool KnownHeader(std::uint8_t AHeader);

  TNotifyBytes OnSendingID;
  std::function<void()> OnUpdated;
  TProcError OnError;
  TNotifyBytes OnMeasureData;
  TNotifyBytes OnSearched;
  std::function<void()> OnEndComm;
  TNotifyBytes OnData;
  TProcStep OnStepLog;

 private:
  void Dispatch(const TPacketHeader& AHeader, const TBytes& AFrame);
};
