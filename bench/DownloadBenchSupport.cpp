/*
 * Feeds a simulated serial meter to the main view model through the fake transport. `TBenchMeter`
 * plugs a fake bridge into the fake device list, builds the device socket over a fake factory, and
 * lets the main view model find the device. `Play` then sends identity, request and record frames
 * through the port the factory made, and `End` sends the end frame.
 */
#include "DownloadBenchSupport.h"

#include "sim/SerialMeterFrames.h"

namespace F = SerialMeterFrames;

const QString BenchIDText = QStringLiteral("0B0C0F");
const QString BenchIDCodeText(32, QLatin1Char('1'));

TBytesList BenchRecordFrames(int ACount) {
  TBytesList frames;
  const TDateTime start = TDateTime::Encode(2020, 1, 1, 0, 0);
  // Counts down, so the newest frame comes first. With `ACount` = 3, the hours run 02:00, 01:00,
  // 00:00 on 2020-01-01. For `i` = 2 the value is 70 + 26 % 250 = 96, and the event alternates
  // between 16 and 0.
  for (int i = ACount - 1; i >= 0; --i) {
    F::TReading reading;
    int second, msec;
    start.AddMilliseconds(std::int64_t{i} * 3'600'000)
        .Decode(reading.Year, reading.Month, reading.Day, reading.Hour, reading.Minute, second,
                msec);
    reading.Value = 70 + (i * 13) % 250;
    reading.Event = (i % 2) * 16;
    frames.push_back(F::Record(0x53, 0x30, reading));
  }
  return frames;
}

TBenchMeter::TBenchMeter() {
  auto devices = std::make_shared<TFakeDevices>();
  devices->Plug(FakeBridge());
  auto factory = std::make_unique<TFakeSocketFactory>();
  // A raw pointer is kept before the factory moves into the socket, which then owns it; `Play` and
  // `End` reach the port it made through it.
  FMade = factory.get();
  FSocket = std::make_unique<TDeviceSocket>(std::move(factory), FakeDiscovery(devices));
  FMain = std::make_unique<TvmMain>(*FSocket, [](const QString&) { return true; });
  FMain->DeviceFind();
}

void TBenchMeter::Play(const TBytesList& AFrames) {
  // `Comport` is a weak pointer; locking it keeps the port alive for the whole exchange.
  const auto meter = FMade->Comport.lock();
  TStringList info;
  info.SetInteger("Model", 0x30);
  info.SetInteger("Cnt", static_cast<int>(AFrames.size()));
  info.SetString("ID", BenchIDText);
  info.SetString("IDCode", BenchIDCodeText);
  meter->Begin();
  meter->Identity(info);
  meter->Ask();
  for (const TBytes& frame : AFrames) meter->Packet(frame);
}

void TBenchMeter::End() {
  FMade->Comport.lock()->End(true);
}
