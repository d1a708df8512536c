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
// the bytes waiting are one whole frame by its length byte, else once the line has been quiet
// for the silence time (a meter sends each frame in one burst and then waits for the host).
class TCP210xComportSocket final : public TCP210xSocket {
 public:
  static constexpr std::chrono::milliseconds DefaultSilence{3};

  TCP210xComportSocket();
  ~TCP210xComportSocket() override;

  // Opens the port named by AInfos' "Comport"; a port already open under that name stays open.
  // Raises EArgumentNilException without AInfos and EComPort when the port does not open.
  void Connect(const TStringList* AInfos) override;
  void Disconnect() override;

  void SetSilence(std::chrono::milliseconds AValue) { FSilence.setInterval(AValue); }

 protected:
  void WriteBytes(const TBytes& ABytes) override;

 private:
  // Runs a port event's work with the transport kept alive and no exception escaping to Qt.
  template <typename F>
  void PortEvent(F AWork);
  void ReadPort();
  void DeliverWholeFrames();
  void DeliverPending();
  void PortError(QSerialPort::SerialPortError AError);

  QString FComportName;
  TBytes FPending;
  QTimer FSilence;
  std::unique_ptr<QSerialPort> FComPort;
};
