#pragma once

#include "foundation/StringList.h"
#include "model/GlucoseAdapter.h"
#include "model/MeasurementList.h"

// The readings of one download as they were shown, together with the device-information list
// and the measurement list they came from: a later step that stores them (a meter joining a
// user) stores exactly what was shown, whatever meter has been read since.
class TGlucoseDownloadAdater final : public TGlucosePacketAdater {
 public:
  TGlucoseDownloadAdater(TStringList ADeviceInfo, IMeasurementListPtr APackets)
      : TGlucosePacketAdater(APackets),
        FDeviceInfo(std::move(ADeviceInfo)),
        FPackets(std::move(APackets)) {}

  const TStringList& DeviceInfo() const { return FDeviceInfo; }
  const IMeasurementListPtr& Packets() const { return FPackets; }

 private:
  const TStringList FDeviceInfo;
  const IMeasurementListPtr FPackets;
};
