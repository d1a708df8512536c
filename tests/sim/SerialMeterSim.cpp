/*
 * Simulates a serial meter on the master side of a pseudo-terminal whose slave name is the port
 * the host opens. Start wakes a worker thread that runs one transfer and then sets FFinished,
 * which WaitFinished waits on. A transfer sends search frames until the host answers, sends the
 * identity, and then either sends the records one by one, each awaiting the host's received frame,
 * or confirms an identifier or date write. Faults added with AddFault are each taken once, by
 * record and kind. Everything the getters read is guarded by FLock, and a write to FWake ends any
 * poll or wait.
 */
#include "sim/SerialMeterSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "sim/SerialMeterFrames.h"

namespace F = SerialMeterFrames;

namespace {

// 10 bits a byte (start, 8 data, stop) at 38400 baud.
constexpr std::chrono::nanoseconds ByteTime{1'000'000'000LL * 10 / 38400};
// TakeHostFrame uses this second byte to find where a host frame starts.
constexpr std::uint8_t HostMark = 0x10;
// How often the meter looks whether the host has opened the port.
constexpr int OpenPollMs = 2;

// Rounds up, so poll cannot wake just before the deadline and spin; 1.2 ms left gives 2. A passed
// deadline gives 0, so poll returns at once.
int MillisecondsUntil(std::chrono::steady_clock::time_point ADeadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(ADeadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

}  // namespace

TSerialMeterSim::TSerialMeterSim(TSerialMeterScript AScript)
    : FScript(std::move(AScript)),
      FByteTime(std::chrono::duration_cast<TClock::duration>(ByteTime)),
      FID(FScript.ID),
      FIDCode(FScript.IDCode),
      FClock(FScript.Clock) {
  // Raw from the start, so nothing the meter sends is echoed back before the host opens.
  termios raw{};
  cfmakeraw(&raw);
  int slave = -1;
  if (openpty(&FMaster, &slave, nullptr, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  char name[128] = {};
  // Its result is checked below, together with the other setup steps, before the thread starts.
  const int named = ptsname_r(FMaster, name, sizeof name);
  // With no slave open, the master reports a hang-up: that is how the meter sees the host.
  close(slave);
  // Nothing ever reads this counter, so once written it stays readable and every later poll on it
  // reports a stop.
  FWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // A non-blocking master lets reads and writes return EAGAIN instead of blocking, so every wait
  // goes through a poll that also watches FWake.
  if (named != 0 || FWake < 0 || fcntl(FMaster, F_SETFL, O_NONBLOCK) != 0 ||
      fcntl(FMaster, F_SETFD, FD_CLOEXEC) != 0) {
    close(FMaster);
    if (FWake >= 0) close(FWake);
    throw std::runtime_error("pseudo-terminal setup failed");
  }
  FPortName = QString::fromLocal8Bit(name);
  // Started last, once every descriptor it uses is set up.
  FThread = std::thread([this] { Run(); });
}

TSerialMeterSim::~TSerialMeterSim() {
  {
    const std::lock_guard lock(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(FWake, &one, sizeof one);
  // Joined before the descriptors close, so the thread never uses a closed one; FMaster is already
  // -1 after Unplug.
  FThread.join();
  if (FMaster >= 0) close(FMaster);
  close(FWake);
}

void TSerialMeterSim::AddFault(const TSerialFault& AFault) {
  const std::lock_guard lock(FLock);
  // Safe to add while a transfer runs; TakeFault looks for it under the same lock.
  FFaults.push_back(AFault);
}

void TSerialMeterSim::Start() {
  {
    // FReceived and FRestarts are not reset here, so they accumulate over transfers. Two Starts
    // before Run picks one up give a single transfer.
    const std::lock_guard lock(FLock);
    FStartPending = true;
    FFinished = false;
    FWireBytes = 0;
  }
  FChanged.notify_all();
}

bool TSerialMeterSim::WaitFinished(std::chrono::milliseconds ATimeout) {
  std::unique_lock lock(FLock);
  // False when ATimeout passes before the transfer ends.
  return FChanged.wait_for(lock, ATimeout, [this] { return FFinished; });
}

TBytesList TSerialMeterSim::Received() const {
  const std::lock_guard lock(FLock);
  return FReceived;
}

int TSerialMeterSim::Restarts() const {
  const std::lock_guard lock(FLock);
  return FRestarts;
}

std::size_t TSerialMeterSim::WireBytes() const {
  const std::lock_guard lock(FLock);
  return FWireBytes;
}

std::chrono::steady_clock::time_point TSerialMeterSim::RecordsBegan() const {
  const std::lock_guard lock(FLock);
  return FRecordsBegan;
}

std::chrono::steady_clock::time_point TSerialMeterSim::EndBegan() const {
  const std::lock_guard lock(FLock);
  return FEndBegan;
}

TBytes TSerialMeterSim::ID() const {
  const std::lock_guard lock(FLock);
  return FID;
}

TBytes TSerialMeterSim::IDCode() const {
  const std::lock_guard lock(FLock);
  return FIDCode;
}

QString TSerialMeterSim::Clock() const {
  const std::lock_guard lock(FLock);
  return FClock;
}

void TSerialMeterSim::Run() {
  for (;;) {
    {
      std::unique_lock lock(FLock);
      // A stop is checked before a pending start, so a Start after destruction begins is ignored.
      FChanged.wait(lock, [this] { return FStop || FStartPending; });
      if (FStop) return;
      FStartPending = false;
    }
    RunTransfer();
    {
      const std::lock_guard lock(FLock);
      // Set whatever the outcome, including a stop in the middle of a transfer.
      FFinished = true;
    }
    FChanged.notify_all();
  }
}

void TSerialMeterSim::RunTransfer() {
  // Only Done, Stopped and Unplugged end the transfer; HostGone and TimedOut count a restart and
  // wait for the host to open the port again. Once the port is unplugged (FMaster -1), later
  // transfers end at once.
  while (FMaster >= 0 && WaitHostOpen()) {
    const TOutcome outcome = TryTransfer();
    if (outcome == TOutcome::Done || outcome == TOutcome::Stopped || outcome == TOutcome::Unplugged)
      return;
    const std::lock_guard lock(FLock);
    ++FRestarts;
  }
}

bool TSerialMeterSim::WaitHostOpen() {
  for (;;) {
    pollfd master{FMaster, POLLIN, 0};
    // Zero timeout: only the current state matters. POLLHUP means no slave is open, so its absence
    // means the host has the port open.
    poll(&master, 1, 0);
    if ((master.revents & POLLHUP) == 0) return true;
    pollfd wake{FWake, POLLIN, 0};
    // Checks again every OpenPollMs; a ready FWake means stop.
    if (poll(&wake, 1, OpenPollMs) > 0) return false;
  }
}

TSerialMeterSim::TOutcome TSerialMeterSim::TryTransfer() {
  // Bytes left from an earlier attempt would otherwise be parsed as the host's answer.
  FRx.clear();
  TOutcome outcome = TOutcome::Done;
  for (;;) {
    if (!Write(F::Search(FScript.Header, FScript.Model))) return TOutcome::HostGone;
    const auto frame = ReadHostFrame(TClock::now() + FScript.SearchInterval, outcome);
    // A frame other than the searched frame sends the next search at once; a time-out sends it
    // after SearchInterval; any other failure ends the attempt.
    if (frame && *frame == F::HostSearched(FScript.Header)) break;
    if (!frame && outcome != TOutcome::TimedOut) return outcome;
  }
  const int count = static_cast<int>(FScript.Records.size());
  // A pause fault for the identity frame is stored under record 0, the same key as faults on the
  // first record but of its own kind.
  outcome = WriteFrame(F::Identity(FScript.Header, FScript.Model, count, ID(), IDCode()),
                       TakeFault(0, TSerialFault::TKind::fkIdentityPause));
  if (outcome != TOutcome::Done) return outcome;
  // One deadline for the whole wait: frames that are neither the received frame nor a write
  // command are skipped without extending it.
  const auto deadline = TClock::now() + FScript.Timeout;
  for (;;) {
    const auto frame = ReadHostFrame(deadline, outcome);
    if (!frame) return outcome;
    if (*frame == F::HostReceived(FScript.Header)) return Download();
    // TakeHostFrame can return a 3-byte frame with length 0; it then counts as message 0 and is
    // skipped.
    const std::uint8_t message = frame->size() > 3 ? (*frame)[3] : 0;
    if (message == F::HostWriteID || message == F::HostWriteDate) return ConfirmWrite(*frame);
  }
}

TSerialMeterSim::TOutcome TSerialMeterSim::Download() {
  // The moments are marked for tests that time the records and the end frame; the first record
  // that fails ends the download without an end frame.
  Mark(FRecordsBegan);
  for (std::size_t i = 0; i < FScript.Records.size(); ++i) {
    const TOutcome outcome = SendRecord(i);
    if (outcome != TOutcome::Done) return outcome;
  }
  Mark(FEndBegan);
  return Write(F::End(FScript.Header, FScript.Model)) ? TOutcome::Done : TOutcome::HostGone;
}

void TSerialMeterSim::Mark(TClock::time_point& AMoment) {
  // Under the lock because the getters read these moments from other threads.
  const std::lock_guard lock(FLock);
  AMoment = TClock::now();
}

TSerialMeterSim::TOutcome TSerialMeterSim::SendRecord(std::size_t AIndex) {
  using K = TSerialFault::TKind;
  // Faults apply in this order: unplug, short frame, garbage, pause, dropped acknowledgement.
  // Unplugging closes the port before any of the record is sent.
  if (TakeFault(AIndex, K::fkUnplug)) {
    Unplug();
    return TOutcome::Unplugged;
  }
  TBytes frame = FScript.Records[AIndex];
  if (const auto fault = TakeFault(AIndex, K::fkShortFrame)) {
    // Cut to At bytes, then closed with AAh so the piece still ends like a frame: a 19-byte record
    // with At 5 goes out as 6 bytes.
    frame.resize(std::min(fault->At, frame.size()));
    frame.push_back(0xAA);
  }
  if (const auto fault = TakeFault(AIndex, K::fkGarbage))
    frame.insert(frame.begin(), fault->Garbage.begin(), fault->Garbage.end());
  if (const TOutcome outcome = WriteFrame(frame, TakeFault(AIndex, K::fkPause));
      outcome != TOutcome::Done)
    return outcome;
  const auto deadline = TClock::now() + FScript.Timeout;
  if (TakeFault(AIndex, K::fkDropAck)) {
    // The acknowledgement is lost on the way: the meter hears nothing until its time-out.
    TOutcome outcome = TOutcome::TimedOut;
    // Every frame is read and discarded until the deadline, so the result is TimedOut unless a
    // stop or hang-up comes first.
    while (ReadHostFrame(deadline, outcome)) {
    }
    return outcome;
  }
  return AwaitReceived(deadline);
}

TSerialMeterSim::TOutcome TSerialMeterSim::ConfirmWrite(const TBytes& AFrame) {
  std::uint8_t check = AFrame[3];
  // The checksum runs from the message up to the byte before the checksum; i + 2 < size leaves out
  // the checksum and the AAh.
  for (std::size_t i = 4; i + 2 < AFrame.size(); ++i) check ^= AFrame[i];
  const bool checked = AFrame.size() >= 6 && AFrame[AFrame.size() - 2] == check;
  // An identifier write is 25 bytes: four leading bytes, 3 identifier bytes and 16 ID-code bytes,
  // checksum and AAh.
  if (AFrame[3] == F::HostWriteID && checked && AFrame.size() == 4 + 19 + 2) {
    const std::lock_guard lock(FLock);
    FID.assign(AFrame.begin() + 4, AFrame.begin() + 7);
    FIDCode.assign(AFrame.begin() + 7, AFrame.begin() + 23);
  } else if (AFrame[3] == F::HostWriteDate && checked && AFrame.size() == 4 + 16 + 2) {
    const std::lock_guard lock(FLock);
    // The date write is 22 bytes; the clock is the 12 characters from byte 8, body bytes 4 to 15.
    FClock = QString::fromLatin1(reinterpret_cast<const char*>(AFrame.data() + 8), 12);
  } else {
    // A malformed write is answered with nothing and counts as a time-out, so RunTransfer
    // restarts.
    return TOutcome::TimedOut;
  }
  if (!Write(F::WriteConfirm(FScript.Header, FScript.Model))) return TOutcome::HostGone;
  // After the confirmation the meter waits for the host's received frame and only then sends its
  // end frame.
  const TOutcome outcome = AwaitReceived(TClock::now() + FScript.Timeout);
  if (outcome != TOutcome::Done) return outcome;
  return Write(F::End(FScript.Header, FScript.Model)) ? TOutcome::Done : TOutcome::HostGone;
}

TSerialMeterSim::TOutcome TSerialMeterSim::WriteFrame(const TBytes& AFrame,
                                                      const std::optional<TSerialFault>& AFault) {
  if (!AFault) return Write(AFrame) ? TOutcome::Done : TOutcome::HostGone;
  // The frame is split At bytes in; At past the end writes the whole frame and an empty rest.
  const auto at = static_cast<std::ptrdiff_t>(std::min(AFault->At, AFrame.size()));
  const bool written = Write(TBytes(AFrame.begin(), AFrame.begin() + at));
  pollfd wake{FWake, POLLIN, 0};
  // The pause runs even when the first piece failed, and a write to FWake during it ends the
  // transfer as Stopped.
  if (poll(&wake, 1, static_cast<int>(AFault->Pause.count())) > 0) return TOutcome::Stopped;
  return written && Write(TBytes(AFrame.begin() + at, AFrame.end())) ? TOutcome::Done
                                                                     : TOutcome::HostGone;
}

TSerialMeterSim::TOutcome TSerialMeterSim::AwaitReceived(TClock::time_point ADeadline) {
  TOutcome outcome = TOutcome::TimedOut;
  // Frames other than the received frame are recorded but ignored until the deadline.
  while (const auto frame = ReadHostFrame(ADeadline, outcome))
    if (*frame == F::HostReceived(FScript.Header)) return TOutcome::Done;
  return outcome;
}

std::optional<TBytes> TSerialMeterSim::ReadHostFrame(TClock::time_point ADeadline,
                                                     TOutcome& AOutcome) {
  for (;;) {
    // Frames already buffered come first, so several frames from one read are handed out one per
    // call.
    if (auto frame = TakeHostFrame()) {
      // On a real line the frame's last byte arrives only after the whole frame's wire time.
      if (FScript.Paced) std::this_thread::sleep_until(FRxFirstByte + frame->size() * FByteTime);
      FRxFirstByte = TClock::now();
      const std::lock_guard lock(FLock);
      FReceived.push_back(*frame);
      FWireBytes += frame->size();
      return frame;
    }
    // The deadline is checked only when no complete frame is waiting.
    if (TClock::now() >= ADeadline) {
      AOutcome = TOutcome::TimedOut;
      return std::nullopt;
    }
    pollfd fds[2] = {{FMaster, POLLIN, 0}, {FWake, POLLIN, 0}};
    // A poll that times out with no events loops back to the deadline check, which then reports
    // TimedOut.
    poll(fds, 2, MillisecondsUntil(ADeadline));
    if (fds[1].revents != 0) {
      AOutcome = TOutcome::Stopped;
      return std::nullopt;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      std::uint8_t data[4096];
      const ssize_t got = read(FMaster, data, sizeof data);
      if (got > 0) {
        // Stamped only for the first byte of an empty buffer, so pacing is measured from the start
        // of the frame.
        if (FRx.empty()) FRxFirstByte = TClock::now();
        FRx.insert(FRx.end(), data, data + got);
        continue;
      }
      if (got < 0 && errno == EAGAIN) continue;
    }
    // A read of 0 bytes or a failure other than EAGAIN falls through here with POLLIN still set,
    // so it ends as HostGone, as does a hang-up when the host closes the port.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLIN)) != 0) {
      AOutcome = TOutcome::HostGone;
      return std::nullopt;
    }
  }
}

std::optional<TBytes> TSerialMeterSim::TakeHostFrame() {
  // Every host frame has 10h as its second byte; anything else before one is skipped.
  while (FRx.size() >= 2 && FRx[1] != HostMark) FRx.erase(FRx.begin());
  if (FRx.size() < 3) return std::nullopt;
  // The length byte counts the bytes after it, so HostSearched with length 04h is 7 bytes. Neither
  // the checksum nor the final AAh is checked here.
  const std::size_t size = FRx[2] + 3u;
  // An incomplete frame stays buffered for the next read.
  if (FRx.size() < size) return std::nullopt;
  TBytes frame(FRx.begin(), FRx.begin() + static_cast<std::ptrdiff_t>(size));
  FRx.erase(FRx.begin(), FRx.begin() + static_cast<std::ptrdiff_t>(size));
  return frame;
}

bool TSerialMeterSim::Write(const TBytes& ABytes) {
  {
    const std::lock_guard lock(FLock);
    // The whole frame is counted before sending, even when the write then fails.
    FWireBytes += ABytes.size();
  }
  std::size_t sent = 0;
  // Starting at 1 and stopping before the last byte means no piece is ever empty. With CutAfter
  // {3}, a 7-byte frame goes out as 3 bytes, a pause, then 4 bytes.
  for (std::size_t end = 1; end < ABytes.size(); ++end) {
    const bool cut = std::find(FScript.CutAfter.begin(), FScript.CutAfter.end(), end) !=
                         FScript.CutAfter.end() ||
                     (FScript.CutAtInnerFrameEnd && ABytes[end - 1] == 0xAA);
    if (!cut) continue;
    if (!WritePiece(ABytes.data() + sent, end - sent)) return false;
    sent = end;
    pollfd wake{FWake, POLLIN, 0};
    // A write to FWake during the pause between pieces ends the write as failed.
    if (poll(&wake, 1, static_cast<int>(FScript.CutPause.count())) > 0) return false;
  }
  return WritePiece(ABytes.data() + sent, ABytes.size() - sent);
}

bool TSerialMeterSim::WritePiece(const std::uint8_t* AData, std::size_t ASize) {
  if (!FScript.Paced) return WriteNow(AData, ASize);
  // Each byte leaves when the line has carried the ones before it.
  const auto start = TClock::now();
  std::size_t sent = 0;
  while (sent < ASize) {
    // Byte k is due k byte times after start.
    std::this_thread::sleep_until(start + (sent + 1) * FByteTime);
    const auto due = static_cast<std::size_t>((TClock::now() - start) / FByteTime);
    // After a long sleep, every byte already due goes in one write, at least one and no more than
    // remain, so delays do not add up across the piece.
    const std::size_t count = std::clamp<std::size_t>(due, sent + 1, ASize) - sent;
    if (!WriteNow(AData + sent, count)) return false;
    sent += count;
  }
  return true;
}

bool TSerialMeterSim::WriteNow(const std::uint8_t* AData, std::size_t ASize) {
  while (ASize > 0) {
    // Partial writes continue from where they stopped.
    const ssize_t done = write(FMaster, AData, ASize);
    if (done > 0) {
      AData += done;
      ASize -= static_cast<std::size_t>(done);
      continue;
    }
    if (done < 0 && errno != EAGAIN) return false;
    pollfd fds[2] = {{FMaster, POLLOUT, 0}, {FWake, POLLIN, 0}};
    // EAGAIN or a zero-byte write means the pseudo-terminal is full; the wait for room is at most
    // 100 ms before trying again, and a stop, hang-up or error fails the write.
    poll(fds, 2, 100);
    if (fds[1].revents != 0 || (fds[0].revents & (POLLHUP | POLLERR)) != 0) return false;
  }
  return true;
}

std::optional<TSerialFault> TSerialMeterSim::TakeFault(std::size_t ARecord,
                                                       TSerialFault::TKind AKind) {
  const std::lock_guard lock(FLock);
  // Only the first fault matching both record and kind is taken, so each added fault fires once
  // and a duplicate fires on a later pass, such as after a restart.
  const auto found = std::find_if(FFaults.begin(), FFaults.end(), [&](const TSerialFault& AFault) {
    return AFault.Record == ARecord && AFault.Kind == AKind;
  });
  if (found == FFaults.end()) return std::nullopt;
  const TSerialFault fault = *found;
  FFaults.erase(found);
  return fault;
}

void TSerialMeterSim::Unplug() {
  // With FMaster at -1, RunTransfer stops retrying and the destructor skips closing it.
  close(FMaster);
  FMaster = -1;
}
