/*
 * Test helpers for the NFC reader path: a control handle on the simulated reader library, builders
 * for meter and reading data, a worker that records its waits instead of sleeping, a factory that
 * keeps hold of the worker it made, a small scenario planner that answers a socket's callbacks,
 * and reader settings. A test usually creates TKestrelSim first, which resets the simulator, then
 * lays a tag, meter and records. After that it drives a worker or socket that loads the same
 * library. The tests build TNfcPlan before connecting, so its handlers are bound before the first
 * callback arrives.
 */
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "device/PacketConverter.h"
#include "device/nfc/KestrelSocket.h"
#include "device/nfc/KestrelThread.h"
#include "foundation/DateTime.h"
#include "foundation/Hex.h"
#include "sim/KestrelSim.h"

// The control side of the simulated reader that the binding loads from TK_KESTREL_SIM: both reach
// the same loaded library, so what a test sets here is what the binding's calls meet. Starts from
// an empty reader.
class TKestrelSim {
 public:
  // RTLD_NOW resolves every symbol at load time. dlopen on an already loaded path returns the same
  // reference-counted library, which is how this handle shares state with the binding's own load.
  // A failed load throws with the dlerror text.
  TKestrelSim() : FHandle(dlopen(TK_KESTREL_SIM, RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) throw std::runtime_error(dlerror());
    // Each Bind throws with the symbol's name when the library lacks it, so a missing entry point
    // fails here rather than at its first call.
    Bind("KestrelSim_Reset", FReset);
    Bind("KestrelSim_SetTag", FSetTag);
    Bind("KestrelSim_SetMeter", FSetMeter);
    Bind("KestrelSim_GetMeter", FGetMeter);
    Bind("KestrelSim_SetRecords", FSetRecords);
    Bind("KestrelSim_SetFault", FSetFault);
    Bind("KestrelSim_Counter", FCounter);
    // Reset runs last, once every entry point is bound, so each test starts from an empty reader
    // whatever an earlier test left in the shared library.
    FReset();
  }
  // dlclose drops only this reference; the library stays loaded while the binding holds its own.
  ~TKestrelSim() { dlclose(FHandle); }
  // Copying is deleted because two copies would each dlclose the one handle.
  TKestrelSim(const TKestrelSim&) = delete;
  TKestrelSim& operator=(const TKestrelSim&) = delete;

  // Only a pointer goes to the simulator, with no length; the tests pass an eight-byte IDm.
  void LayFelica(const TBytes& AIDm) { FSetTag(kstFelica, AIDm.data()); }
  void LaySIC4310() { FSetTag(kstSIC4310, nullptr); }
  void Lift() { FSetTag(kstNone, nullptr); }
  void SetMeter(const KestrelSimMeter& AMeter) { FSetMeter(&AMeter); }
  // Reads back the simulator's meter into a zeroed struct, so a test can see what a write changed.
  KestrelSimMeter Meter() const {
    KestrelSimMeter meter{};
    FGetMeter(&meter);
    return meter;
  }
  // The records go over as one concatenated buffer plus their count, with no per-record lengths.
  // Records from SimRecord all share one length. An empty list passes a count of 0.
  void SetRecords(const std::vector<TBytes>& ARecords) {
    TBytes flat;
    for (const TBytes& record : ARecords) flat.insert(flat.end(), record.begin(), record.end());
    FSetRecords(flat.data(), static_cast<int>(ARecords.size()));
  }
  // ATarget picks the exchange to disturb. In the tests AArg carries the shortened answer length:
  // ksfShort on kstgPoll with 10 makes a 10-byte polling answer.
  void SetFault(int AFault, int ATarget, int ASkip = 0, int AArg = 0) {
    FSetFault(AFault, ATarget, ASkip, AArg);
  }
  int Counter(int ACounter) const { return FCounter(ACounter); }

 private:
  // F is deduced as the member's function-pointer type, so the void pointer from dlsym is cast to
  // exactly that signature.
  template <typename F>
  void Bind(const char* AName, F& AFunction) {
    AFunction = reinterpret_cast<F>(dlsym(FHandle, AName));
    if (!AFunction) throw std::runtime_error(AName);
  }

  void* FHandle;
  // These pointer types come from the simulator header's own declarations, so they follow any
  // change to its signatures.
  decltype(&KestrelSim_Reset) FReset = nullptr;
  decltype(&KestrelSim_SetTag) FSetTag = nullptr;
  decltype(&KestrelSim_SetMeter) FSetMeter = nullptr;
  decltype(&KestrelSim_GetMeter) FGetMeter = nullptr;
  decltype(&KestrelSim_SetRecords) FSetRecords = nullptr;
  decltype(&KestrelSim_SetFault) FSetFault = nullptr;
  decltype(&KestrelSim_Counter) FCounter = nullptr;
};

// The meter's five clock bytes of ADate.
inline void SetClock(KestrelSimMeter& AMeter, TDateTime ADate) {
  // Uses the packet factory's date encoding, so the simulated clock is in the same form the rest
  // of the code formats dates in.
  const TBytes clock = TKestrelGlucosePacketFactory::DatePacketFmt(ADate);
  std::copy(clock.begin(), clock.end(), AMeter.Clock);
}

inline KestrelSimMeter SimMeter(std::uint8_t AIdLast, TDateTime AClock) {
  // The three-byte identifier ends in AIdLast; IdCode and the clock are filled in below.
  KestrelSimMeter meter{0x53, 0x17, {}, {0x0B, 0x0C, AIdLast}, {}};
  // IdCode counts up from AIdLast. For example, 0x0E gives 0E, 0F, … up to 1D. Past FF the byte
  // wraps.
  for (std::uint8_t i = 0; i < 16; ++i) meter.IdCode[i] = static_cast<std::uint8_t>(AIdLast + i);
  SetClock(meter, AClock);
  return meter;
}

// One stored reading as the meter keeps it.
inline TBytes SimRecord(TDateTime ADate, int AValue, int AEvent) {
  // Date bytes come first, then the value high byte and low byte, then the event byte. A value of
  // 170 gives 00 AA. A value above 65535 loses its upper bits.
  TBytes record = TKestrelGlucosePacketFactory::DatePacketFmt(ADate);
  record.insert(record.end(),
                {static_cast<std::uint8_t>(AValue >> 8), static_cast<std::uint8_t>(AValue & 0xFF),
                 static_cast<std::uint8_t>(AEvent)});
  return record;
}

// ACount readings, newest first as record 1, an hour apart before ANewest.
inline std::vector<TBytes> SimRecords(int ACount, TDateTime ANewest) {
  std::vector<TBytes> records;
  // Record i is i hours before ANewest, with value 60 + (i*7) % 300 (always 60 to 359) and event
  // 0, 16 or 32 in turn. For example, i = 2 is two hours back, with value 74 and event 32.
  for (int i = 0; i < ACount; ++i)
    records.push_back(
        SimRecord(ANewest.AddMilliseconds(-3'600'000LL * i), 60 + (i * 7) % 300, (i % 3) * 16));
  return records;
}

// The worker without a thread: the test runs it pass by pass and its waits are noted, not slept.
class TSteppedKestrelWorker final : public TKestrelWorker {
 public:
  using TKestrelWorker::TKestrelWorker;

  // Every wait the worker asked for, in order; the tests compare it with lists such as {100}.
  std::vector<std::uint64_t> Waits;
  int PausedPasses = 0;

 protected:
  // Only records the length and returns at once, so a pass never sleeps.
  void WaitFor(std::uint64_t AMilliseconds) override { Waits.push_back(AMilliseconds); }
  void WaitWhilePaused() override { ++PausedPasses; }
};

// Makes stepped workers and keeps a pointer to the last one made.
struct TSteppedWorkerFactory {
  TSteppedKestrelWorker* Worker = nullptr;

  // The closure captures this, so the factory must outlive every worker it makes.
  TKestrelWorkerFactory Make() {
    return [this](TKestrelDll& ADll, std::shared_ptr<IUiDispatcher> ADispatcher,
                  TKestrelThreadEvents AEvents) -> std::unique_ptr<TKestrelWorker> {
      auto worker =
          std::make_unique<TSteppedKestrelWorker>(ADll, std::move(ADispatcher), std::move(AEvents));
      // The raw pointer is taken before ownership moves out. It is left pointing at a freed worker
      // once the owner destroys it.
      Worker = worker.get();
      return worker;
    };
  }
};

// What the main view model and the device facade do with an NFC session, as far as its tests
// need: the transfer plan of an NFC link (read the identity, then the readings, or the date when
// the meter's clock is off by more than 61 seconds) and the conversion of a finished download.
class TNfcPlan {
 public:
  // None is the idle position: a scenario request there is answered with psNone.
  enum class TStep { None, ReadDvcInfo, ReadMeasure, WriteDate };

  // The socket keeps closures over this plan, and the plan keeps a reference to the socket, so
  // neither may be used once the other is gone.
  explicit TNfcPlan(TKestrelSocket& ASocket) : FSocket(ASocket) {
    ASocket.SetOnBeginTrans([this] { BeginTrans(); });
    ASocket.SetOnSendingID([this] {
      Events << QStringLiteral("SendingID");
      Add(TStep::ReadMeasure);
      // The cursor moves to reading measurements only once the socket reports a named tag.
      if (TagNamed()) SetPosBy(TStep::ReadMeasure);
    });
    ASocket.SetOnScenario([this](TPacketScenario& AScenario) {
      AScenario = ScenarioOf(FPlan[FCursor]);
      Events << QStringLiteral("Scenario(%1)").arg(PacketScenarioToStr(AScenario));
      // The socket's buffer is emptied with each answer, so the new scenario's bytes start fresh.
      FSocket.ClearBuffer();
    });
    ASocket.SetOnMeasureProgress([this](bool ATotal, std::int64_t AValue) {
      Events << QStringLiteral("Progress(%1,%2)").arg(ATotal).arg(AValue);
    });
    ASocket.SetOnEndTrans([this](TPacketScenario AScenario, bool ASuccess, const TBytes&) {
      Events << QStringLiteral("End(%1,%2)").arg(PacketScenarioToStr(AScenario)).arg(ASuccess);
      EndTrans(AScenario, ASuccess);
    });
    ASocket.SetOnDateTimeReq([](TDateTime& ADate) { ADate = TDateTime::Now(); });
  }

  // Counts exact matches only; for example, "Progress(0,3)" counts the calls that reported a total
  // of 3.
  int Count(const QString& AEvent) const { return static_cast<int>(Events.count(AEvent)); }

  QStringList Events;
  std::vector<std::shared_ptr<TKestrelGlucoseList>> Downloads;

 private:
  static TPacketScenario ScenarioOf(TStep AStep) {
    switch (AStep) {
      case TStep::ReadDvcInfo:
        return TPacketScenario::psReadDvcInfo;
      case TStep::ReadMeasure:
        return TPacketScenario::psReadMeasurements;
      case TStep::WriteDate:
        return TPacketScenario::psWriteDate;
      case TStep::None:
        break;
    }
    return TPacketScenario::psNone;
  }

  bool TagNamed() const {
    return StrToNFCTag(FSocket.GetInfoStrs(QStringLiteral("NFCTag"))) != TNFCTag::ntNone;
  }
  // Duplicates are ignored, so repeated SendingID calls leave one ReadMeasure in the plan.
  void Add(TStep AStep) {
    if (std::find(FPlan.begin(), FPlan.end(), AStep) == FPlan.end()) FPlan.push_back(AStep);
  }
  // Leaves the cursor where it is when the step is not planned.
  void SetPosBy(TStep AStep) {
    const auto at = std::find(FPlan.begin(), FPlan.end(), AStep);
    if (at != FPlan.end()) FCursor = static_cast<std::size_t>(at - FPlan.begin());
  }
  // FPlan always holds at least None, so FPlan[FCursor] stays valid and this compares against a
  // non-zero size.
  bool Eof() const { return FCursor + 1 == FPlan.size(); }

  void BeginTrans() {
    Events << QStringLiteral("Begin");
    // Every transaction starts over from None plus ReadDvcInfo. Without a named tag the cursor
    // stays on None.
    FPlan = {TStep::None, TStep::ReadDvcInfo};
    FCursor = 0;
    if (TagNamed()) SetPosBy(TStep::ReadDvcInfo);
  }

  void EndTrans(TPacketScenario AScenario, bool ASuccess) {
    if (!ASuccess) {
      // On failure the cursor goes back to None, but the plan is kept.
      FCursor = 0;
      return;
    }
    switch (AScenario) {
      case TPacketScenario::psReadDvcInfo: {
        // Integer division truncates toward zero. A meter 90 s behind gives 90, which is over 61,
        // so WriteDate is planned; exactly 61 is not.
        const std::int64_t seconds =
            (TDateTime::Now().ToMilliseconds() -
             FSocket.GetInfos().Copy().GetDateTime(QStringLiteral("Date")).ToMilliseconds()) /
            1000;
        if (FSocket.GetInfoInts(QStringLiteral("Cnt")) == 0)
          SetPosBy(TStep::None);
        else if (std::abs(seconds) > 61)
          Add(TStep::WriteDate);
        // Moves to the next planned step. For example, in {None, ReadDvcInfo, ReadMeasure} the
        // cursor goes from 1 to 2.
        if (!Eof()) ++FCursor;
        break;
      }
      case TPacketScenario::psReadMeasurements: {
        auto list = std::make_shared<TKestrelGlucoseList>();
        const bool sic4310 =
            FSocket.GetInfoStrs(QStringLiteral("NFCTag")) == QLatin1String("ntSIC4310");
        // The second argument is 1 only for an SIC4310 tag.
        list->LoadFromBytes(FSocket.GetBytes(), sic4310 ? 1 : 0);
        Downloads.push_back(list);
        // After a download the plan returns to None, so the next request is answered with psNone.
        SetPosBy(TStep::None);
        break;
      }
      default:
        SetPosBy(TStep::None);
    }
  }

  TKestrelSocket& FSocket;
  std::vector<TStep> FPlan{TStep::None};
  std::size_t FCursor = 0;
};

// The reader settings the facade connects with.
inline TStringList ReaderSettings(bool ARejectSameDvcID = true) {
  // Beep is always off; RejectSameDvcID defaults to true, and the tests can pass false.
  TStringList settings;
  settings.SetBool(QStringLiteral("Beep"), false);
  settings.SetBool(QStringLiteral("RejectSameDvcID"), ARejectSameDvcID);
  return settings;
}
