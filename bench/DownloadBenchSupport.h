#pragma once

#include <QString>
#include <memory>

#include "device/DeviceSocket.h"
#include "device/FakeSocket.h"
#include "foundation/Types.h"
#include "viewmodel/VmMain.h"

// The meter identity of the benchmark database's device.
extern const QString BenchIDText;
extern const QString BenchIDCodeText;

// ACount record frames of 2020, newest first as the meter sends them.
TBytesList BenchRecordFrames(int ACount);

// A serial meter through a fake transport, with the main view model over it: Play runs a whole
// download up to the meter's end frame, which End then delivers.
class TBenchMeter {
 public:
  TBenchMeter();
  void Play(const TBytesList& AFrames);
  void End();
  TvmMain& Main() { return *FMain; }

 private:
  std::unique_ptr<TDeviceSocket> FSocket;
  std::unique_ptr<TvmMain> FMain;
  TFakeSocketFactory* FMade = nullptr;
};
