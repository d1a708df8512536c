#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/Types.h"

// What the simulated meter is and holds.
struct TSerialMeterScript {
  std::uint8_t Header = 0x53;
  std::uint8_t Model = 0x30;
  TBytes ID{0x0B, 0x0C, 0x0F};
  TBytes IDCode = TBytes(16, 0x11);
  // The meter's clock as "YYYYMMDDHHNN"; a date write sets it.
  QString Clock = QStringLiteral("201601010000");
  // Record frames in the order the meter sends them (its newest first).
  std::vector<TBytes> Records;
  // How long the meter waits for the host's answer to a search before searching again, and
  // for any other answer before it gives up and starts over. A host slowed down by a loaded
  // machine must not meet a second search by chance.
  std::chrono::milliseconds SearchInterval{100};
  std::chrono::milliseconds Timeout{2000};
  // Sends and receives at the pace of 38400 baud, 10 bits a byte, instead of at once.
  bool Paced = false;
  // Every frame the meter sends goes over the line in pieces, as a USB bridge may hand them
  // over, with CutPause between them: cut after each byte count in CutAfter, and after every
  // AAh inside the frame when CutAtInnerFrameEnd.
  std::vector<std::size_t> CutAfter;
  bool CutAtInnerFrameEnd = false;
  std::chrono::milliseconds CutPause{5};
};

// A fault the meter commits once, at a record of the download.
struct TSerialFault {
  enum class TKind {
    fkShortFrame,     // sends only the first At bytes of the record, closed by AAh
    fkDropAck,        // loses the host's acknowledgement of the record
    fkPause,          // stops for Pause after the first At bytes of the record
    fkGarbage,        // sends Garbage right before the record, in the same burst
    fkUnplug,         // the cable is pulled instead of sending the record
    fkIdentityPause,  // stops for Pause after the first At bytes of the identity (Record unused)
  };
  TKind Kind = TKind::fkPause;
  std::size_t Record = 0;
  std::size_t At = 0;
  std::chrono::milliseconds Pause{0};
  TBytes Garbage;
};

// A serial meter on the master side of a pseudo-terminal; the host opens PortName. The meter
// leads each transfer: it searches until the host answers, sends its identity and then, as the
// host answers, its records (each waiting for the acknowledgement) and the end frame, or the
// confirmation of an identifier or date write. Without an answer in time it starts over.
class TSerialMeterSim {
 public:
  explicit TSerialMeterSim(TSerialMeterScript AScript);
  ~TSerialMeterSim();
  TSerialMeterSim(const TSerialMeterSim&) = delete;
  TSerialMeterSim& operator=(const TSerialMeterSim&) = delete;

  QString PortName() const { return FPortName; }
  void AddFault(const TSerialFault& AFault);
  // Begins one transfer; the meter waits for the host to open the port first.
  void Start();
  // True once the transfer has ended with its end frame or the cable was pulled.
  bool WaitFinished(std::chrono::milliseconds ATimeout);

  // Every host frame the meter received, in order.
  TBytesList Received() const;
  // Transfers begun again after a time-out or after the host closed the port.
  int Restarts() const;
  // Bytes sent and received over the line since the last Start.
  std::size_t WireBytes() const;
  // When the meter began to send the first record and the end frame of its last download.
  std::chrono::steady_clock::time_point RecordsBegan() const;
  std::chrono::steady_clock::time_point EndBegan() const;
  TBytes ID() const;
  TBytes IDCode() const;
  QString Clock() const;

 private:
  enum class TOutcome { Done, TimedOut, HostGone, Stopped, Unplugged };
  using TClock = std::chrono::steady_clock;

  void Run();
  void RunTransfer();
  bool WaitHostOpen();
  TOutcome TryTransfer();
  TOutcome Download();
  TOutcome SendRecord(std::size_t AIndex);
  TOutcome ConfirmWrite(const TBytes& AFrame);
  TOutcome AwaitReceived(TClock::time_point ADeadline);
  // Writes AFrame, stopping for AFault's pause after its first At bytes when there is one.
  TOutcome WriteFrame(const TBytes& AFrame, const std::optional<TSerialFault>& AFault);
  // The next host frame before ADeadline; nullopt with AOutcome set when none came.
  std::optional<TBytes> ReadHostFrame(TClock::time_point ADeadline, TOutcome& AOutcome);
  std::optional<TBytes> TakeHostFrame();
  bool Write(const TBytes& ABytes);
  // Writes ABytes as one piece, at the line's pace when the meter is paced.
  bool WritePiece(const std::uint8_t* AData, std::size_t ASize);
  bool WriteNow(const std::uint8_t* AData, std::size_t ASize);
  std::optional<TSerialFault> TakeFault(std::size_t ARecord, TSerialFault::TKind AKind);
  void Unplug();
  void Mark(TClock::time_point& AMoment);

  const TSerialMeterScript FScript;
  const TClock::duration FByteTime;
  int FMaster = -1;
  int FWake = -1;
  QString FPortName;
  TBytes FRx;
  TClock::time_point FRxFirstByte;

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  bool FStop = false;
  bool FStartPending = false;
  bool FFinished = false;
  std::vector<TSerialFault> FFaults;
  TBytesList FReceived;
  int FRestarts = 0;
  std::size_t FWireBytes = 0;
  TClock::time_point FRecordsBegan;
  TClock::time_point FEndBegan;
  TBytes FID;
  TBytes FIDCode;
  QString FClock;
  std::thread FThread;
};
