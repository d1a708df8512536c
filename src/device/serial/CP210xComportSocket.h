#pragma once

#include <QSerialPort>
#include <QTimer>
#include <chrono>
#include <memory>

#include "device/serial/CP210xSocket.h"
#include "foundation/Exceptions.h"

// A serial port that cannot be opened.
TK_DECLARE_EXCEPTION(EComPort, Exception);

// The serial meter session over a serial device (the CP210x bridge's tty, or a pseudo-terminal):
// 38400 baud, 8N1, no flow control, opened exclusively by the device path in "Comport". All of it
// runs on the thread that owns it, in Qt's event loop.
//
// The frame cutter sees only the last byte of a chunk, and a meter's data bytes may be AAh, its
// frame end. So a chunk goes to the cutter only when it ends where a frame ends: at once when
// the bytes waiting are one whole frame by its length byte. Once a frame's header byte is in,
// its length byte and then the rest of that frame are awaited for up to the frame time-out
// whatever pauses the line makes (a USB bridge may pause inside a frame, right after its first
// byte or after a data byte AAh). What the length byte
// cannot vouch for (too short a length, a frame not ending where its length says) goes to the
// cutter once the line has been quiet for the silence time.
class TCP210xComportSocket final : public TCP210xSocket {
 public:
  static constexpr std::chrono::milliseconds DefaultSilence{3};
  // Longer than any pause of a bridge, well shorter than a meter waits for the host's answer.
  static constexpr std::chrono::milliseconds FrameTimeout{250};

  TCP210xComportSocket();
  ~TCP210xComportSocket() override;

  // Opens the port named by AInfos' "Comport"; a port already open under that name stays open.
  // Raises EArgumentNilException without AInfos and EComPort when the port does not open.
  void Connect(const TStringList* AInfos) override;
  void Disconnect() override;

  void SetSilence(std::chrono::milliseconds AValue) { FSilenceTime = AValue; }

 protected:
  void WriteBytes(const TBytes& ABytes) override;

 private:
  // Runs a port event's work with the transport kept alive and no exception escaping to Qt.
  template <typename F>
  void PortEvent(F AWork);
  void ReadPort();
  void DeliverWholeFrames();
  // True when the bytes waiting begin a frame whose length byte is still to come or promises
  // more of them.
  bool AwaitingVouchedFrame() const;
  void WaitForMore();
  void DeliverPending();
  void PortError(QSerialPort::SerialPortError AError);
  void ClosePort();

  QString FComportName;
  TBytes FPending;
  std::chrono::milliseconds FSilenceTime = DefaultSilence;
  // Runs for the silence time, or once per awaited frame for the frame time-out.
  QTimer FWait;
  bool FAwaitingFrame = false;
  std::unique_ptr<QSerialPort> FComPort;
};
