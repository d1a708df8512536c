// Feeds arbitrary bytes to the NFC answer checks, both device-information parsers and the NFC
// measurement conversion; then lets the card reader answer a whole session with them: the
// simulated reader library hands the same answers, lengths and all, to the reader binding, so
// its length checks, the tag search (the IDm), the identity handling and the download are
// fuzzed as the program runs them. Only the program's own exceptions may leave the parsers;
// anything else, and any crash, is a fault.
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "device/PacketConverter.h"
#include "device/nfc/KestrelPacketParser.h"
#include "device/nfc/KestrelSocket.h"
#include "device/nfc/KestrelThread.h"
#include "foundation/UiDispatcher.h"
#include "sim/KestrelSim.h"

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

// The control side of the simulated reader: the same loaded library the binding calls.
class TReaderControl {
 public:
  TReaderControl() : FHandle(dlopen(TK_KESTREL_SIM, RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) throw std::runtime_error(dlerror());
    Reset = Bind<decltype(&KestrelSim_Reset)>("KestrelSim_Reset");
    SetTag = Bind<decltype(&KestrelSim_SetTag)>("KestrelSim_SetTag");
    SetMeter = Bind<decltype(&KestrelSim_SetMeter)>("KestrelSim_SetMeter");
    SetRecords = Bind<decltype(&KestrelSim_SetRecords)>("KestrelSim_SetRecords");
    QueueAnswer = Bind<decltype(&KestrelSim_QueueAnswer)>("KestrelSim_QueueAnswer");
  }
  TReaderControl(const TReaderControl&) = delete;
  TReaderControl& operator=(const TReaderControl&) = delete;

  decltype(&KestrelSim_Reset) Reset;
  decltype(&KestrelSim_SetTag) SetTag;
  decltype(&KestrelSim_SetMeter) SetMeter;
  decltype(&KestrelSim_SetRecords) SetRecords;
  decltype(&KestrelSim_QueueAnswer) QueueAnswer;

 private:
  template <typename F>
  F Bind(const char* AName) {
    const auto function = reinterpret_cast<F>(dlsym(FHandle, AName));
    if (!function) throw std::runtime_error(AName);
    return function;
  }

  void* FHandle;
};

TReaderControl& Reader() {
  static TReaderControl reader;
  return reader;
}

// The worker run pass by pass on the fuzzing thread, its waits skipped.
class TSteppedWorker final : public TKestrelWorker {
 public:
  using TKestrelWorker::TKestrelWorker;

 protected:
  void WaitFor(std::uint64_t) override {}
  void WaitWhilePaused() override {}
};

// A meter of 6 readings (one read) behind the tag, for when the scripted answers run out.
void LayMeter(bool ASIC4310) {
  KestrelSimMeter meter{0x53, 0x17, {26, 3, 10, 10, 0}, {0x0B, 0x0C, 0x0E}, {}};
  std::fill(std::begin(meter.IdCode), std::end(meter.IdCode), 0x11);
  Reader().SetMeter(&meter);
  std::vector<std::uint8_t> records;
  for (std::uint8_t i = 0; i < 6; ++i)
    records.insert(records.end(), {26, 3, 9, static_cast<std::uint8_t>(i % 24), 0, 0,
                                   static_cast<std::uint8_t>(60 + i), 0});
  Reader().SetRecords(records.data(), 6);
  const std::uint8_t idm[] = {0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07};
  Reader().SetTag(ASIC4310 ? kstSIC4310 : kstFelica, idm);
}

// One session over the reader: search, identity, then AAfterIdentity, as the main view model
// plans it; a finished download is converted as the device facade converts it. An empty answer
// is a failed exchange; with AOverstate, the last answer claims AOverstate bytes more than it has.
// Then the tag leaves the field and comes back, so the same meter is met again after the signal
// was lost; with ARepeatedID the same meter is taken again whenever it is met.
void RunSession(bool ASIC4310, TPacketScenario AAfterIdentity, const TBytesList& AAnswers,
                int AOverstate, bool ARepeatedID) {
  Reader().Reset();
  LayMeter(ASIC4310);
  TSteppedWorker* worker = nullptr;
  const auto socket = std::make_shared<TKestrelSocket>(
      QStringLiteral(TK_KESTREL_SIM), std::make_shared<TQueuedUiDispatcher>(),
      [&worker](TKestrelDll& ADll, std::shared_ptr<IUiDispatcher> ADispatcher,
                TKestrelThreadEvents AEvents) {
        auto made = std::make_unique<TSteppedWorker>(ADll, std::move(ADispatcher), AEvents);
        worker = made.get();
        return made;
      });
  TPacketScenario next = TPacketScenario::psNone;
  socket->SetOnBeginTrans([&next] { next = TPacketScenario::psReadDvcInfo; });
  socket->SetOnSendingID([&next, AAfterIdentity] { next = AAfterIdentity; });
  socket->SetOnScenario([&next](TPacketScenario& AScenario) {
    AScenario = next;
    next = TPacketScenario::psNone;
  });
  socket->SetOnDeviceIDReq([](QString& AID, QString& AIDCode) {
    AID = QStringLiteral("0B0C0E");
    AIDCode = QString(32, QLatin1Char('2'));
  });
  socket->SetOnDateTimeReq([](TDateTime& ADate) { ADate = TDateTime::Encode(2026, 3, 10, 10, 0); });
  socket->SetOnEndTrans(
      [&socket, ASIC4310](TPacketScenario AScenario, bool ASuccess, const TBytes&) {
        if (!ASuccess || AScenario != TPacketScenario::psReadMeasurements) return;
        try {
          Convert(socket->GetBytes(), ASIC4310 ? 1 : 0);
        } catch (const Exception&) {
        }
      });
  // The reader's version was asked while the session was made: the scripted answers are for
  // the session's own calls.
  for (std::size_t i = 0; i < AAnswers.size(); ++i) {
    const TBytes& answer = AAnswers[i];
    const int length = static_cast<int>(answer.size());
    const int reported = length + (i + 1 == AAnswers.size() ? AOverstate : 0);
    Reader().QueueAnswer(answer.empty() ? ksrExchangeFailed : ksrOk, answer.data(), length,
                         reported);
  }
  TStringList settings;
  settings.SetBool(QStringLiteral("Beep"), false);
  settings.SetBool(QStringLiteral("RejectSameDvcID"), !ARepeatedID);
  socket->Connect(&settings);
  // Enough for every scripted answer and for one more search and download after them.
  const std::size_t passes = 16 + 4 * AAnswers.size();
  for (std::size_t i = 0; i < passes; ++i) worker->Pass();
  Reader().SetTag(kstNone, nullptr);
  for (int i = 0; i < 4; ++i) worker->Pass();
  LayMeter(ASIC4310);
  for (int i = 0; i < 16; ++i) worker->Pass();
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

  // The first byte's next bits pick what follows the identity, whether the last answer
  // overstates its length (by eight times the second byte, so past the reader's buffer too) and
  // whether the same meter is taken again.
  const TPacketScenario afterIdentity[] = {TPacketScenario::psReadMeasurements,
                                           TPacketScenario::psWriteDate, TPacketScenario::psWriteID,
                                           TPacketScenario::psReadMeasurements};
  RunSession(tag == TNFCTag::ntSIC4310, afterIdentity[AData[0] >> 1 & 3], answers,
             AData[0] & 8 ? AData[1] * 8 : 0, (AData[0] & 16) != 0);
  return 0;
}

#ifndef TK_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  return NfcFuzzOneInput(AData, ASize);
}
#endif
