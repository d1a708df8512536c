// Feeds arbitrary bytes to the NFC answer checks, both device-information parsers and the NFC
// measurement conversion. Only the program's own exceptions may leave them; anything else, and
// any crash, is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/PacketConverter.h"
#include "device/nfc/KestrelPacketParser.h"

namespace {

using TInput = std::span<const std::uint8_t>;

void ParseDeviceInfo(const TKestrelGlucosePacketParser& AParser, const TBytes& AAnswer) {
  TStringList infos;
  if (AParser.DeviceInfo(AAnswer, infos))
    static_cast<void>(infos.GetDateTime(QStringLiteral("Date")));
  // A model that reports its alarm settings, so the preference parser reads the bytes.
  infos.SetInteger(QStringLiteral("Model"), 0x51);
  try {
    AParser.DevicePreference(AAnswer, infos);
  } catch (const EKestrelGlucosePacketParser&) {
  }
}

// The answers of one read: each is a length byte and that many bytes (less at the end).
TBytesList Answers(TInput AStream) {
  TBytesList answers;
  while (!AStream.empty()) {
    const std::size_t length = std::min<std::size_t>(AStream[0], AStream.size() - 1);
    answers.emplace_back(AStream.begin() + 1,
                         AStream.begin() + 1 + static_cast<std::ptrdiff_t>(length));
    AStream = AStream.subspan(1 + length);
  }
  return answers;
}

void Convert(const TBytesList& AAnswers, int AOffSet) {
  TKestrelGlucoseList list;
  list.LoadFromBytes(AAnswers, AOffSet);
  static_cast<void>(list.LastValues());
}

}  // namespace

// The fuzz body; the device tests replay the seed corpus through it.
int NfcFuzzOneInput(const std::uint8_t* AData, std::size_t ASize) {
  if (ASize < 2) return 0;
  // The first byte picks the tag kind, the second the records each measurement read asked for.
  const TNFCTag tag = AData[0] & 1 ? TNFCTag::ntSIC4310 : TNFCTag::ntFelica;
  const int offset = tag == TNFCTag::ntSIC4310 ? 1 : 0;
  TKestrelPacket read(TKestrelPacketKind::dpkReadMeasurement);
  read.SetInteger(KestrelPacketKey::IntervalRange, AData[1]);
  const TInput stream(AData + 2, ASize - 2);

  ParseDeviceInfo(TFLCGlucosePacketParser(), TBytes(stream.begin(), stream.end()));
  ParseDeviceInfo(TSIC4310GlucosePacketParser(), TBytes(stream.begin(), stream.end()));

  const TBytesList answers = Answers(stream);
  TBytesList checked;
  for (const TBytes& answer : answers)
    if (KestrelAnswerFault(tag, read, answer).isEmpty()) checked.push_back(answer);
  Convert(checked, offset);
  Convert(answers, offset);
  return 0;
}

#ifndef TK_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  return NfcFuzzOneInput(AData, ASize);
}
#endif
