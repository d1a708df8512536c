// Feeds arbitrary bytes through the serial session's frame cutter and parser and through every
// measurement converter. Only the program's own exceptions may leave them; anything else, and
// any crash, is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/PacketConverter.h"
#include "device/serial/CP210xSocket.h"

namespace {

// A serial session whose bytes come from the fuzzer and whose answers go nowhere.
class TFuzzSocket final : public TCP210xSocket {
 public:
  explicit TFuzzSocket(TPacketScenario AScenario) {
    FListen = true;
    SetOnScenario([AScenario](TPacketScenario& AValue) { AValue = AScenario; });
    SetOnDeviceIDReq([](QString& AID, QString& AIDCode) {
      AID = QStringLiteral("0B0C0F");
      AIDCode = QString(32, QLatin1Char('1'));
    });
    SetOnDateTimeReq([](TDateTime& AValue) { AValue = TDateTime::Encode(2024, 6, 28, 14, 5); });
    SetOnRcvData([this](TPacketScenario, bool, const TBytes& AFrame) { Frames.push_back(AFrame); });
  }
  void Connect(const TStringList*) override {}
  void Feed(std::span<const std::uint8_t> AChunk) { Receive(AChunk); }
  void Lose() { LinkLost(); }

  // Every frame the parser accepted, records or not.
  TBytesList Frames;

 protected:
  void WriteBytes(const TBytes&) override {}
};

template <typename TList>
void Convert(const TBytesList& APackets, int AOffSet) {
  TList list;
  try {
    list.LoadFromBytes(APackets, AOffSet);
    static_cast<void>(list.LastValues());
  } catch (const Exception&) {
  }
}

void ConvertAll(const TBytesList& APackets) {
  Convert<TCP210xGlucoseList>(APackets, 0);
  Convert<TCP210xHbA1cList>(APackets, 0);
  Convert<TCP210xMeskoList>(APackets, 0);
  Convert<TKestrelGlucoseList>(APackets, 0);
  Convert<TKestrelGlucoseList>(APackets, 1);
}

}  // namespace

// The fuzz body; the device tests replay the seed corpus through it.
int SerialFuzzOneInput(const std::uint8_t* AData, std::size_t ASize) {
  if (ASize == 0) return 0;
  // The first byte picks the host's answer to an identity and the size of the chunks in which
  // the port hands over the rest.
  const std::uint8_t control = AData[0];
  constexpr TPacketScenario Answers[] = {TPacketScenario::psReadMeasurements,
                                         TPacketScenario::psWriteID, TPacketScenario::psWriteDate,
                                         TPacketScenario::psNone};
  const std::size_t chunk = (control >> 2) + 1u;
  const std::span<const std::uint8_t> stream(AData + 1, ASize - 1);

  TFuzzSocket socket(Answers[control & 3]);
  for (std::size_t at = 0; at < stream.size(); at += chunk)
    socket.Feed(stream.subspan(at, std::min(chunk, stream.size() - at)));
  // The stream ends as a link does: the line fails (odd lengths) or the host ends it, perhaps in
  // the middle of a transfer.
  if (stream.size() % 2 != 0)
    socket.Lose();
  else
    socket.Disconnect();

  ConvertAll(socket.GetBytes());
  ConvertAll(socket.Frames);
  ConvertAll(TBytesList{TBytes(stream.begin(), stream.end())});
  return 0;
}

#ifndef TK_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  return SerialFuzzOneInput(AData, ASize);
}
#endif
