// The simulated card reader: the reader library's C functions over one simulated FeliCa or
// SIC4310 meter tag. It checks every frame it is given as strictly as a meter would (length
// byte, IDm, block section, closing bytes) and never writes past a buffer's stated capacity.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/nfc/KestrelDllApi.h"
#include "sim/KestrelSim.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
using TSpan = std::span<const std::uint8_t>;
using TRecord = std::array<std::uint8_t, 8>;

// The exact frame DE_Polling treats as a poll; a frame differing in any byte goes on to the
// command parsers instead.
constexpr std::uint8_t PollingFrame[] = {0x50, 0x06, 0x00, 0x12, 0xFC, 0x00, 0x00, 0xC0};
// The exact frame DE_Polling answers as a flag clear, and only while a SIC4310 is selected.
constexpr std::uint8_t ClearFlagFrame[] = {0x41, 0xB4, 0xFF, 0xC0};
// A SIC4310 command must address this IDm, and every SIC4310 answer carries it in place of a tag's
// own.
constexpr std::uint8_t SIC4310FixedIDm[] = {0x43, 0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
// The three bytes every FeliCa and SIC4310 command frame must carry right before its section.
constexpr std::uint8_t BlockListHead[] = {0x01, 0x00, 0x0B};
// A read section equal to this asks for the device information; any other read section must parse
// as a measurement range.
constexpr std::uint8_t DeviceInfoSection[] = {0x02, 0x06, 0x02, 0x10, 0x40};
// Write matches the first five section bytes against these two heads; any other head is a bad
// frame.
constexpr std::uint8_t WriteIDHead[] = {0x02, 0x08, 0x02, 0x40, 0x00};
constexpr std::uint8_t WriteDateHead[] = {0x02, 0x08, 0x02, 0x41, 0x00};
// The data bytes after a write head, so a write section is exactly 5 + 32 = 37 bytes.
constexpr std::size_t WriteDataSize = 32;
// Bytes per block: a measurement block holds two 8-byte records, and the answer's length byte
// grows by 16 for each block.
constexpr std::size_t BlockSize = 16;
// DE_GetVersion reports this text with its closing zero byte, 14 bytes in all.
constexpr const char VersionText[] = "KESTREL-SIM 2";

// The one armed fault. Kind strikes the exchange of Target once Skip exchanges of that target have
// passed. Arg is the kept length for ksfShort, offset << 8 | value for ksfPatch, and the extra
// reported length for ksfOverlong.
struct TFault {
  int Kind = ksfNone;
  int Target = 0;
  int Skip = 0;
  int Arg = 0;
};

// An answer scripted by KestrelSim_QueueAnswer.
struct TScripted {
  int Result = ksrOk;
  TBytes Answer;
  // The length written back to the caller, which may differ from the size of Answer.
  int Reported = 0;
};

// The whole simulator state, shared by every exported function; each one that touches it holds
// Lock for its full run.
struct TSim {
  std::mutex Lock;
  std::deque<TScripted> Scripted;
  // Which tag is in the field; while it is kstNone, FeliCa and SIC4310 requests answer no tag.
  int Tag = kstNone;
  std::array<std::uint8_t, 8> IDm{};
  // DEA_AntiSelLevel sets this; idle, RF off and KestrelSim_SetTag clear it. SIC4310 commands and
  // reads need it set.
  bool Selected = false;
  KestrelSimMeter Meter{};
  // The stored readings, with record number 1 at index 0, as Measurement numbers them.
  std::vector<TRecord> Records;
  TFault Fault;
  // Indexed by the ksc constants. kscOpenPorts counts opens not yet closed, and it survives a
  // reset.
  std::array<int, kscCounterCount> Counters{};
};

// What a request ends in: a result code, and the answer when it is 0.
struct TReply {
  int Result = ksrOk;
  TBytes Answer;
};

TReply Fail(int AResult) {
  return TReply{AResult, {}};
}

// Equal only when the sizes match too, so a longer frame with a matching prefix does not count.
bool Equal(TSpan A, TSpan B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end());
}

// A null pointer or a non-positive length gives an empty span rather than one over invalid memory.
TSpan Span(const unsigned char* AData, int ALength) {
  return TSpan(AData, AData && ALength > 0 ? static_cast<std::size_t>(ALength) : 0);
}

// The demo meter, when the program loads the simulator in place of a reader: the environment
// variables TK_KESTRELSIM_TAG ("felica", "sic4310", "none") and TK_KESTRELSIM_COUNT choose the
// tag and the number of readings; the clock is the computer's.
void LoadDemo(TSim& ASim) {
  const char* tag = std::getenv("TK_KESTRELSIM_TAG");
  const std::string kind = tag ? tag : "felica";
  // No variable at all, or any name other than "sic4310" or "none", gives a FeliCa tag.
  ASim.Tag = kind == "sic4310" ? kstSIC4310 : kind == "none" ? kstNone : kstFelica;
  ASim.IDm = {0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07};
  const char* countText = std::getenv("TK_KESTRELSIM_COUNT");
  // atoi gives 0 for text that is not a number. The count is kept within 0 to 1000, so "5000"
  // gives 1000.
  const int count = std::clamp(countText ? std::atoi(countText) : 50, 0, 1000);

  const std::time_t now = std::time(nullptr);
  // Writes the year's last two digits, the month, day, hour and minute as five bytes: the layout
  // of the meter clock and of a record's first five bytes.
  auto fields = [](std::time_t ATime, std::uint8_t* AInto) {
    std::tm local{};
    localtime_r(&ATime, &local);
    AInto[0] = static_cast<std::uint8_t>(local.tm_year % 100);
    AInto[1] = static_cast<std::uint8_t>(local.tm_mon + 1);
    AInto[2] = static_cast<std::uint8_t>(local.tm_mday);
    AInto[3] = static_cast<std::uint8_t>(local.tm_hour);
    AInto[4] = static_cast<std::uint8_t>(local.tm_min);
  };
  ASim.Meter = KestrelSimMeter{0x53, 0x51, {}, {0x0B, 0x0C, 0x0E}, {}};
  fields(now, ASim.Meter.Clock);
  for (std::uint8_t i = 0; i < 16; ++i) ASim.Meter.IdCode[i] = static_cast<std::uint8_t>(0xA0 + i);
  // Records are pushed oldest first. With a count of 2, Records[0] lies 10 hours back and
  // Records[1] 5 hours back.
  for (int i = count; i >= 1; --i) {
    TRecord record{};
    fields(now - static_cast<std::time_t>(i) * 5 * 3600, record.data());
    // The value ranges from 70 to 249: i = 1 gives 107, and i = 5 gives 70 + 185 % 180 = 75. It is
    // stored big-endian in bytes 5 and 6, and byte 7 cycles 16, 32, 0 as i goes 1, 2, 3.
    const int value = 70 + (i * 37) % 180;
    record[5] = static_cast<std::uint8_t>(value >> 8);
    record[6] = static_cast<std::uint8_t>(value & 0xFF);
    record[7] = static_cast<std::uint8_t>((i % 3) * 16);
    ASim.Records.push_back(record);
  }
}

// Both statics are initialised once, on first use, so LoadDemo runs exactly once. A library that
// is never set up by a test still serves the demo meter; KestrelSim_Reset wipes it.
TSim& Sim() {
  static TSim sim;
  [[maybe_unused]] static const bool demo = (LoadDemo(sim), true);
  return sim;
}

// True when the fault strikes this exchange of ATarget; a fault strikes once.
std::optional<TFault> TakeFault(TSim& ASim, int ATarget) {
  // A fault armed for another target stays in place, untouched.
  if (ASim.Fault.Kind == ksfNone || ASim.Fault.Target != ATarget) return std::nullopt;
  // Skip counts the exchanges of the target that pass unharmed: with Skip 2, the third exchange is
  // struck.
  if (ASim.Fault.Skip > 0) {
    --ASim.Fault.Skip;
    return std::nullopt;
  }
  const TFault fault = ASim.Fault;
  // The fault is disarmed before it is returned, so it strikes only once.
  ASim.Fault = TFault{};
  return fault;
}

// Copies the reply into the caller's buffer of *ALength bytes, as the fault of ATarget bends it;
// a scripted answer takes the reply's place.
int Deliver(TSim& ASim, int ATarget, TReply AReply, int* ALength, unsigned char* ABuffer) {
  // This check comes before the fault is taken, so a null argument does not use up an armed fault.
  if (!ALength || !ABuffer) return ksrBadArgument;
  // The fault is taken even when a scripted answer follows; it is then dropped, so a queued answer
  // still consumes a fault aimed at this target.
  std::optional<TFault> fault = TakeFault(ASim, ATarget);
  int reported = static_cast<int>(AReply.Answer.size());
  // A queued answer replaces the computed reply, its result and its reported length alike. One is
  // taken per exchange, in queue order.
  if (!ASim.Scripted.empty()) {
    TScripted scripted = std::move(ASim.Scripted.front());
    ASim.Scripted.pop_front();
    AReply = TReply{scripted.Result, std::move(scripted.Answer)};
    reported = scripted.Reported;
    fault.reset();
  }
  if (fault) switch (fault->Kind) {
      case ksfFail:
        AReply = Fail(ksrExchangeFailed);
        reported = 0;
        break;
      case ksfRemoveTag:
        ASim.Tag = kstNone;
        AReply = Fail(ksrNoTag);
        reported = 0;
        break;
      case ksfShort:
        // Keeps at most Arg bytes: with Arg 5, a 30-byte answer becomes 5 bytes and is reported as
        // 5.
        AReply.Answer.resize(std::min(AReply.Answer.size(), static_cast<std::size_t>(fault->Arg)));
        reported = static_cast<int>(AReply.Answer.size());
        break;
      case ksfPatch:
        // Arg packs an offset and a value: 0x0312 sets byte 3 to 12h. An offset past the end of
        // the answer leaves the answer alone.
        if (static_cast<std::size_t>(fault->Arg >> 8) < AReply.Answer.size())
          AReply.Answer[static_cast<std::size_t>(fault->Arg >> 8)] =
              static_cast<std::uint8_t>(fault->Arg & 0xFF);
        break;
      case ksfOverlong:
        // Only the reported length changes: with a 64-byte buffer and Arg 4, the caller is told
        // 68, while only the answer's own bytes are copied.
        reported = *ALength + fault->Arg;
        break;
    }
  // On any failure the caller's length is zeroed and the buffer is left untouched.
  if (AReply.Result != ksrOk) {
    *ALength = 0;
    return AReply.Result;
  }
  // An answer larger than the buffer is refused before anything is copied; a negative capacity
  // counts as zero.
  if (AReply.Answer.size() > static_cast<std::size_t>(std::max(*ALength, 0))) return ksrBadArgument;
  std::copy(AReply.Answer.begin(), AReply.Answer.end(), ABuffer);
  *ALength = reported;
  return ksrOk;
}

bool FelicaInField(const TSim& ASim) {
  return ASim.Tag == kstFelica;
}
// A SIC4310 answers only after DEA_AntiSelLevel has selected it.
bool SIC4310Selected(const TSim& ASim) {
  return ASim.Tag == kstSIC4310 && ASim.Selected;
}

// The answer's header: FeliCa 14 bytes, the block count last; a SIC4310 answer starts with one
// reader status byte more.
TBytes AnswerHeader(const TSim& ASim, bool ASIC4310, std::uint8_t ACommand, std::size_t ABlocks) {
  TBytes header;
  // Sized once: growing a small vector by a range made g++ 12 warn of a write out of bounds
  // (-Wstringop-overflow) in its own reallocation code.
  header.reserve(15);
  if (ASIC4310) header.push_back(0x00);
  // The length byte is 14 plus 16 per block, e.g. 46 for a two-block answer. It counts itself but
  // not the SIC4310 status byte.
  header.push_back(static_cast<std::uint8_t>(14 + ABlocks * BlockSize));
  // The answer code is the command code plus one.
  header.push_back(static_cast<std::uint8_t>(ACommand + 1));
  if (ASIC4310)
    header.insert(header.end(), std::begin(SIC4310FixedIDm), std::end(SIC4310FixedIDm));
  else
    header.insert(header.end(), ASim.IDm.begin(), ASim.IDm.end());
  header.insert(header.end(), {0x00, 0x00, 0x00, static_cast<std::uint8_t>(ABlocks)});
  return header;
}

TReply DeviceInfo(TSim& ASim, bool ASIC4310) {
  // Counted even when a fault or a scripted answer later replaces the reply, because the reply is
  // built before Deliver runs.
  ++ASim.Counters[kscDeviceInfoReads];
  TBytes answer = AnswerHeader(ASim, ASIC4310, 0x06, 2);
  const KestrelSimMeter& meter = ASim.Meter;
  const std::size_t count = ASim.Records.size();
  answer.push_back(meter.Header);
  answer.push_back(meter.Model);
  answer.insert(answer.end(), std::begin(meter.Clock), std::end(meter.Clock));
  // The record count, big-endian: 300 records give 01h 2Ch.
  answer.insert(answer.end(),
                {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count & 0xFF)});
  answer.insert(answer.end(), 4, 0x00);
  answer.insert(answer.end(), std::begin(meter.Id), std::end(meter.Id));
  answer.insert(answer.end(), std::begin(meter.IdCode), std::end(meter.IdCode));
  return TReply{ksrOk, answer};
}

// Records AFirst to ALast (1-based); slots past the stored records stay empty.
TReply Measurement(TSim& ASim, bool ASIC4310, int AFirst, int ALast) {
  // An empty or reversed range, or one of more than 510 records (255 blocks), is a bad frame and
  // is not counted.
  if (AFirst < 1 || ALast < AFirst || ALast - AFirst + 1 > 2 * 255) return Fail(ksrBadFrame);
  ++ASim.Counters[kscMeasurementReads];
  const std::size_t slots = static_cast<std::size_t>(ALast - AFirst + 1);
  // Two records to a block, rounded up: records 3 to 7 are five slots in three blocks.
  const std::size_t blocks = (slots + 1) / 2;
  TBytes answer = AnswerHeader(ASim, ASIC4310, 0x06, blocks);
  // The pad slot of an odd range, and any number past the stored records, reads as eight zero
  // bytes. With 4 records stored, records 3 to 7 give records 3 and 4 followed by four empty
  // slots.
  for (std::size_t slot = 0; slot < 2 * blocks; ++slot) {
    const std::size_t number = static_cast<std::size_t>(AFirst) + slot;
    if (slot < slots && number <= ASim.Records.size())
      answer.insert(answer.end(), ASim.Records[number - 1].begin(), ASim.Records[number - 1].end());
    else
      answer.insert(answer.end(), 8, 0x00);
  }
  return TReply{ksrOk, answer};
}

TReply Write(TSim& ASim, bool ASIC4310, TSpan ASection) {
  // A write section is a five-byte head plus 32 data bytes, nothing shorter or longer.
  if (ASection.size() != 5 + WriteDataSize) return Fail(ksrBadFrame);
  const TSpan head = ASection.first(5);
  const TSpan data = ASection.subspan(5);
  if (Equal(head, WriteIDHead)) {
    ++ASim.Counters[kscIdWrites];
    // An ID write takes the ID from the first three data bytes and the identifier code from bytes
    // 16 to 31; bytes 3 to 15 are ignored.
    std::copy_n(data.begin(), 3, ASim.Meter.Id);
    std::copy_n(data.begin() + 16, 16, ASim.Meter.IdCode);
  } else if (Equal(head, WriteDateHead)) {
    ++ASim.Counters[kscDateWrites];
    // A date write takes the clock from the first five data bytes and ignores the rest.
    std::copy_n(data.begin(), 5, ASim.Meter.Clock);
  } else {
    return Fail(ksrBadFrame);
  }
  // A write answer carries no blocks, so its length byte is 14.
  return TReply{ksrOk, AnswerHeader(ASim, ASIC4310, 0x08, 0)};
}

int Word(TSpan ABytes, std::size_t AOffset) {
  // Big-endian: the bytes 01h 2Ch give 300.
  return ABytes[AOffset] << 8 | ABytes[AOffset + 1];
}

// A read section: FeliCa N 06 B first last, with B the blocks of the range and N at least 3;
// SIC4310 03 06 02 first last.
std::optional<std::pair<int, int>> MeasurementRange(TSpan ASection, bool ASIC4310) {
  // Both forms are seven bytes with 06h in the second place; the first and last record numbers are
  // big-endian words at offsets 3 and 5.
  if (ASection.size() != 7 || ASection[1] != 0x06) return std::nullopt;
  const int first = Word(ASection, 3);
  const int last = Word(ASection, 5);
  if (ASIC4310) {
    if (ASection[0] != 0x03 || ASection[2] != 0x02) return std::nullopt;
  } else {
    // FeliCa's block byte must match the range. Records 1 to 5 need (5 - 1 + 2) / 2 = 3 blocks,
    // and the first byte must then be 3; for records 1 to 10 both bytes are 5.
    const int blocks = (last - first + 2) / 2;
    if (ASection[2] != blocks || ASection[0] != std::max(3, blocks)) return std::nullopt;
  }
  return std::make_pair(first, last);
}

int TargetOf(std::uint8_t ACommand, TSpan ASection) {
  // Picks the fault target the exchange counts as, using the same split as the dispatch in
  // Command.
  if (ACommand == 0x08) return kstgWrite;
  return Equal(ASection, DeviceInfoSection) ? kstgDeviceInfo : kstgMeasurement;
}

TReply Command(TSim& ASim, bool ASIC4310, std::uint8_t ACommand, TSpan ASection) {
  // Write commands (08h) go to Write. A read (06h) is a device-info read when the section matches
  // exactly; otherwise it must be a measurement range.
  if (ACommand == 0x08) return Write(ASim, ASIC4310, ASection);
  if (Equal(ASection, DeviceInfoSection)) return DeviceInfo(ASim, ASIC4310);
  if (const auto range = MeasurementRange(ASection, ASIC4310))
    return Measurement(ASim, ASIC4310, range->first, range->second);
  return Fail(ksrBadFrame);
}

// 50 LEN cmd IDm(8) 01 00 0B section timeout
int FelicaCommand(TSim& ASim, TSpan AFrame, int* ALength, unsigned char* AAnswer) {
  // The length byte counts every byte after the first two, so a 20-byte frame carries 18. The
  // 15-byte minimum is a frame with an empty section.
  if (AFrame.size() < 15 || AFrame[1] != static_cast<std::uint8_t>(AFrame.size() - 2))
    return ksrBadFrame;
  const std::uint8_t command = AFrame[2];
  // The closing timeout byte depends on the command: C0h for a read, F0h for a write.
  const std::uint8_t timeout = command == 0x06 ? 0xC0 : 0xF0;
  if ((command != 0x06 && command != 0x08) || AFrame.back() != timeout ||
      !Equal(AFrame.subspan(11, 3), BlockListHead))
    return ksrBadFrame;
  // A FeliCa tag answers only frames addressed to its own IDm.
  if (!FelicaInField(ASim) || !Equal(AFrame.subspan(3, 8), ASim.IDm)) return ksrNoTag;
  // The section lies between the block-list head and the timeout byte.
  const TSpan section = AFrame.subspan(14, AFrame.size() - 15);
  // The reply is computed before Deliver runs. A write therefore takes effect, and counters move,
  // even when a fault or a scripted answer then replaces what the caller sees.
  return Deliver(ASim, TargetOf(command, section), Command(ASim, false, command, section), ALength,
                 AAnswer);
}

// 41 B3 LEN cmd 43 10 11 22 33 44 55 66 01 00 0B section AA C0
int SIC4310Command(TSim& ASim, TSpan AFrame, int* ALength, unsigned char* AAnswer) {
  // Here the length byte is the third and counts everything after it. The 18-byte minimum means
  // the section has at least one byte.
  if (AFrame.size() < 18 || AFrame[2] != static_cast<std::uint8_t>(AFrame.size() - 3))
    return ksrBadFrame;
  const std::uint8_t command = AFrame[3];
  if ((command != 0x06 && command != 0x08) || !Equal(AFrame.subspan(4, 8), SIC4310FixedIDm) ||
      !Equal(AFrame.subspan(12, 3), BlockListHead) || AFrame[AFrame.size() - 2] != 0xAA ||
      AFrame.back() != 0xC0)
    return ksrBadFrame;
  // Checked after the frame's form, so a malformed frame reports a bad frame even when no tag is
  // selected.
  if (!SIC4310Selected(ASim)) return ksrNoTag;
  // The section lies between the block-list head and the closing AAh C0h.
  const TSpan section = AFrame.subspan(15, AFrame.size() - 17);
  return Deliver(ASim, TargetOf(command, section), Command(ASim, true, command, section), ALength,
                 AAnswer);
}

int Polling(TSim& ASim, int* ALength, unsigned char* AAnswer) {
  // Every poll is counted, with or without a tag in the field.
  ++ASim.Counters[kscPolls];
  // Even the no-tag answer goes through Deliver, so a fault or a scripted answer aimed at polls
  // can strike here.
  if (!FelicaInField(ASim)) return Deliver(ASim, kstgPoll, Fail(ksrNoTag), ALength, AAnswer);
  TBytes answer{0x00, 0x12, 0x01};
  answer.insert(answer.end(), ASim.IDm.begin(), ASim.IDm.end());
  answer.insert(answer.end(), {0x00, 0xF1, 0x00, 0x00, 0x00, 0x01, 0x43, 0x00, 0x12, 0xFC});
  return Deliver(ASim, kstgPoll, TReply{ksrOk, answer}, ALength, AAnswer);
}

int ClearFlag(TSim& ASim, int* ALength, unsigned char* AAnswer) {
  if (!SIC4310Selected(ASim)) return ksrNoTag;
  // Delivered with target -1, so only a fault armed for -1 or a queued answer can bend this reply.
  return Deliver(ASim, -1, TReply{ksrOk, {0x00, 0x41, 0x00}}, ALength, AAnswer);
}

bool PortOpen(const TSim& ASim) {
  // Opens are counted, so two opens need two closes before calls report the port closed.
  return ASim.Counters[kscOpenPorts] > 0;
}

}  // namespace

extern "C" {

int DE_InitPort(int APort, int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // A fault aimed at opening fails the open with -1 and leaves the count unchanged.
  if (const std::optional<TFault> fault = TakeFault(sim, kstgInitPort)) return -1;
  ++sim.Counters[kscOpenPorts];
  // On success the port number it was given is returned as the handle.
  return APort;
}

int DE_ClosePort(int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // Closing more often than the port was opened reports it closed and keeps the count at zero.
  if (!PortOpen(sim)) return ksrPortClosed;
  --sim.Counters[kscOpenPorts];
  return ksrOk;
}

int DE_GetVersion(int, int* ALength, unsigned char* ABuffer) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  // The text with its closing zero byte, as the reader reports it.
  const TBytes text(std::begin(VersionText), std::end(VersionText));
  return Deliver(sim, kstgVersion, TReply{ksrOk, text}, ALength, ABuffer);
}

int DE_BuzzerOn(int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  ++sim.Counters[kscBuzzer];
  return ksrOk;
}

int DE_BuzzerOff(int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  return PortOpen(sim) ? ksrOk : ksrPortClosed;
}

int DE_RFOff(int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  ++sim.Counters[kscRfRefresh];
  // Turning the field off deselects a SIC4310, which must then be selected again before its
  // commands work.
  sim.Selected = false;
  return ksrOk;
}

int DE_RFOn(int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  return PortOpen(sim) ? ksrOk : ksrPortClosed;
}

int DE_Polling(int, int AFrameLength, const unsigned char* AFrame, int* AAnswerLength,
               unsigned char* AAnswer, int) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  // A negative length, or a positive length with no frame, is a bad argument. A zero length with a
  // null frame becomes an empty frame, which no form accepts.
  if (AFrameLength < 0 || (AFrameLength > 0 && !AFrame)) return ksrBadArgument;
  // With an answer queued, the frame is not examined at all and the next queued answer is returned
  // as it stands.
  if (!sim.Scripted.empty()) return Deliver(sim, -1, TReply{}, AAnswerLength, AAnswer);
  const TSpan frame = Span(AFrame, AFrameLength);
  // The exact poll and flag-clear frames are tried first; any other frame is sorted by its leading
  // bytes.
  if (Equal(frame, PollingFrame)) return Polling(sim, AAnswerLength, AAnswer);
  if (Equal(frame, ClearFlagFrame)) return ClearFlag(sim, AAnswerLength, AAnswer);
  if (frame.size() >= 2 && frame[0] == 0x50)
    return FelicaCommand(sim, frame, AAnswerLength, AAnswer);
  if (frame.size() >= 2 && frame[0] == 0x41 && frame[1] == 0xB3)
    return SIC4310Command(sim, frame, AAnswerLength, AAnswer);
  return ksrBadFrame;
}

int DEA_Idle_Req(int, int* ALength, unsigned char* ABuffer) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  if (!sim.Scripted.empty()) return Deliver(sim, -1, TReply{}, ALength, ABuffer);
  // Idle deselects the tag before answering, whatever the tag.
  sim.Selected = false;
  const TReply reply = sim.Tag == kstSIC4310 ? TReply{ksrOk, {0x00, 0x44, 0x00}} : Fail(ksrNoTag);
  return Deliver(sim, kstgIdle, reply, ALength, ABuffer);
}

int DEA_AntiSelLevel(int, int* ALength, unsigned char* ABuffer) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  if (!sim.Scripted.empty()) return Deliver(sim, -1, TReply{}, ALength, ABuffer);
  if (sim.Tag != kstSIC4310) return ksrNoTag;
  // Only this call selects a SIC4310; it is answered with fixed bytes.
  sim.Selected = true;
  return Deliver(sim, -1, TReply{ksrOk, {0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}}, ALength,
                 ABuffer);
}

int DEA_Read(int, int, int* ALength, unsigned char* ABuffer) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  if (!sim.Scripted.empty()) return Deliver(sim, -1, TReply{}, ALength, ABuffer);
  if (!SIC4310Selected(sim)) return ksrNoTag;
  // A block read always answers 16 zero bytes; the meter's data is reachable only through the
  // command frames.
  return Deliver(sim, -1, TReply{ksrOk, TBytes(BlockSize, 0x00)}, ALength, ABuffer);
}

int DEA_Write(int, int, int ALength, const unsigned char* AData) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (!PortOpen(sim)) return ksrPortClosed;
  if (ALength < 0 || (ALength > 0 && !AData)) return ksrBadArgument;
  // Data written this way is accepted when a SIC4310 is selected and is then discarded.
  return SIC4310Selected(sim) ? ksrOk : ksrNoTag;
}

// No lock is taken here, because no simulator state is read.
int GetErrMsg(int AErrorCode, char* AText) {
  if (!AText) return ksrBadArgument;
  const char* text = "unknown error";
  switch (AErrorCode) {
    case ksrOk:
      text = "no error";
      break;
    case ksrNoTag:
      text = "no tag in the field";
      break;
    case ksrBadFrame:
      text = "frame not understood";
      break;
    case ksrExchangeFailed:
      text = "exchange with the tag failed";
      break;
    case ksrPortClosed:
      text = "reader port not open";
      break;
    case ksrBadArgument:
      text = "bad argument";
      break;
  }
  // strncpy copies at most KestrelErrMsgSize - 1 bytes and the last byte is set to zero, so even a
  // text that long ends in a zero byte.
  std::strncpy(AText, text, KestrelErrMsgSize - 1);
  AText[KestrelErrMsgSize - 1] = '\0';
  return ksrOk;
}

// Returns the simulator to empty: no tag, an all-zero meter, and no records, fault, queued answers
// or counts. The demo meter does not come back.
void KestrelSim_Reset(void) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  const int openPorts = sim.Counters[kscOpenPorts];
  sim.Tag = kstNone;
  sim.IDm = {};
  sim.Selected = false;
  sim.Meter = KestrelSimMeter{};
  sim.Records.clear();
  sim.Fault = TFault{};
  sim.Scripted.clear();
  sim.Counters = {};
  // A port is opened and closed by its owner, not by a reset.
  sim.Counters[kscOpenPorts] = openPorts;
}

void KestrelSim_SetTag(int AKind, const unsigned char* AIDm) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  sim.Tag = AKind;
  sim.Selected = false;
  // The IDm is taken only for a FeliCa tag with one given; otherwise the previous IDm stays.
  if (AKind == kstFelica && AIDm) std::copy_n(AIDm, sim.IDm.size(), sim.IDm.begin());
}

void KestrelSim_SetMeter(const KestrelSimMeter* AMeter) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // A null meter is ignored.
  if (AMeter) sim.Meter = *AMeter;
}

void KestrelSim_GetMeter(KestrelSimMeter* AMeter) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  if (AMeter) *AMeter = sim.Meter;
}

void KestrelSim_SetRecords(const unsigned char* ARecords, int ACount) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // A negative count clears the records. ARecords holds ACount records of 8 bytes each, back to
  // back.
  sim.Records.assign(static_cast<std::size_t>(std::max(ACount, 0)), TRecord{});
  for (std::size_t i = 0; i < sim.Records.size(); ++i)
    std::copy_n(ARecords + 8 * i, 8, sim.Records[i].begin());
}

void KestrelSim_SetFault(int AFault, int ATarget, int ASkip, int AArg) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // Replaces any fault armed before; ksfNone disarms.
  sim.Fault = TFault{AFault, ATarget, ASkip, AArg};
}

void KestrelSim_QueueAnswer(int AResult, const unsigned char* AAnswer, int ALength, int AReported) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  const TSpan answer = Span(AAnswer, ALength);
  // Answers queue in call order and Deliver takes one per exchange. AReported is what the caller's
  // length is set to, whatever the bytes.
  sim.Scripted.push_back(TScripted{AResult, TBytes(answer.begin(), answer.end()), AReported});
}

int KestrelSim_Counter(int ACounter) {
  TSim& sim = Sim();
  std::lock_guard lock(sim.Lock);
  // A counter number out of range gives -1.
  return ACounter >= 0 && ACounter < kscCounterCount
             ? sim.Counters[static_cast<std::size_t>(ACounter)]
             : -1;
}

}  // extern "C"
