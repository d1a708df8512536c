#include "device/serial/CP210xComportSocket.h"

#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/StringList.h"

namespace {

constexpr qint32 BaudRate = 38400;
constexpr std::uint8_t FrameEnd = 0xAA;
// Header, model and length byte come first; the shortest frame has seven bytes.
constexpr std::size_t LengthOffset = 2;
constexpr std::size_t BytesBeforeLength = 3;
constexpr std::size_t MinFrameSize = 7;

}  // namespace

TCP210xComportSocket::TCP210xComportSocket() : FComPort(std::make_unique<QSerialPort>()) {
  FComPort->setBaudRate(BaudRate);
  FComPort->setDataBits(QSerialPort::Data8);
  FComPort->setParity(QSerialPort::NoParity);
  FComPort->setStopBits(QSerialPort::OneStop);
  FComPort->setFlowControl(QSerialPort::NoFlowControl);
  QSerialPort* port = FComPort.get();
  QObject::connect(port, &QIODevice::readyRead, port,
                   [this] { PortEvent([this] { ReadPort(); }); });
  QObject::connect(port, &QSerialPort::errorOccurred, port,
                   [this](QSerialPort::SerialPortError AError) {
                     PortEvent([this, AError] { PortError(AError); });
                   });
  QObject::connect(port, &QIODevice::aboutToClose, port, [this] { FListen = false; });
  FWait.setSingleShot(true);
  FWait.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FWait, &QTimer::timeout, &FWait,
                   [this] { PortEvent([this] { DeliverPending(); }); });
}

TCP210xComportSocket::~TCP210xComportSocket() {
  FComPort->disconnect();
  FWait.disconnect();
  // Whoever held the callbacks may be gone already: nothing is reported from here.
  ClosePort();
}

void TCP210xComportSocket::Connect(const TStringList* AInfos) {
  if (!AInfos) throw EArgumentNilException(QStringLiteral("AInfos parameter is not assigned"));
  const QString name = AInfos->GetString(QStringLiteral("Comport"));
  if (FComPort->isOpen()) {
    if (name == FComportName) return;
    Disconnect();
  }
  FComportName = name;
  FComPort->setPortName(name);
  if (!FComPort->open(QIODevice::ReadWrite))
    throw EComPort(Format(QStringLiteral("The serial port \"%s\" could not be opened: %s"),
                          {name, FComPort->errorString()}));
  FListen = true;
}

void TCP210xComportSocket::Disconnect() {
  TCP210xSocket::Disconnect();
  ClosePort();
}

void TCP210xComportSocket::ClosePort() {
  FWait.stop();
  FAwaitingFrame = false;
  FPending.clear();
  if (FComPort->isOpen()) FComPort->close();
}

void TCP210xComportSocket::WriteBytes(const TBytes& ABytes) {
  const auto size = static_cast<qint64>(ABytes.size());
  if (FComPort->write(reinterpret_cast<const char*>(ABytes.data()), size) != size)
    Log().Error(Format(QStringLiteral("Writing to the serial port \"%s\" failed: %s"),
                       {FComportName, FComPort->errorString()}),
                ABytes);
}

template <typename F>
void TCP210xComportSocket::PortEvent(F AWork) {
  // A callback may drop the last reference to this transport, or close its port.
  const TSocketKeepAlive keepAlive = KeepAlive();
  try {
    AWork();
  } catch (const std::exception& E) {
    Log().Error(QString::fromUtf8(E.what()));
  }
}

void TCP210xComportSocket::ReadPort() {
  // The port does not signal again for bytes that arrive while this runs (a callback may run
  // the event loop), so it reads until nothing is left.
  while (FListen && FComPort->bytesAvailable() > 0) {
    const QByteArray data = FComPort->readAll();
    FPending.insert(FPending.end(), data.begin(), data.end());
    DeliverWholeFrames();
  }
  if (FPending.size() >= TSimpleBuffer::MaxFrameSize)
    DeliverPending();
  else
    WaitForMore();
}

bool TCP210xComportSocket::AwaitingVouchedFrame() const {
  if (Collecting() != 0 || FPending.empty()) return false;
  // A bridge may hand over a frame's first byte or two alone: once a header has begun, its
  // length byte decides, and the silence must not cut the frame before it is in.
  if (FPending.size() <= LengthOffset) return TCP210xParser::KnownHeader(FPending[0]);
  const std::size_t size = FPending[LengthOffset] + BytesBeforeLength;
  return size >= MinFrameSize && FPending.size() < size;
}

void TCP210xComportSocket::WaitForMore() {
  if (FPending.empty()) {
    FAwaitingFrame = false;
    FWait.stop();
  } else if (AwaitingVouchedFrame()) {
    // The time-out counts from the frame's first pause, not from its latest bytes.
    if (!FAwaitingFrame) FWait.start(FrameTimeout);
    FAwaitingFrame = true;
  } else {
    FAwaitingFrame = false;
    FWait.start(FSilenceTime);
  }
}

void TCP210xComportSocket::DeliverWholeFrames() {
  while (FListen && Collecting() == 0 && FPending.size() > LengthOffset) {
    const std::size_t size = FPending[LengthOffset] + BytesBeforeLength;
    if (size < MinFrameSize || FPending.size() < size) return;
    auto end = FPending.begin() + static_cast<std::ptrdiff_t>(size);
    // No frame end where the length byte put it: the length byte vouches for nothing, and the
    // bytes go to the cutter up to their first frame end, so that a cut-off frame is never
    // glued to the next one.
    if (FPending[size - 1] != FrameEnd) {
      end = std::find(FPending.begin(), FPending.end(), FrameEnd);
      if (end == FPending.end()) return;
      ++end;
    }
    const TBytes frame(FPending.begin(), end);
    FPending.erase(FPending.begin(), end);
    FAwaitingFrame = false;
    Receive(frame);
  }
}

void TCP210xComportSocket::DeliverPending() {
  FWait.stop();
  FAwaitingFrame = false;
  TBytes chunk;
  chunk.swap(FPending);
  Receive(chunk);
}

void TCP210xComportSocket::PortError(QSerialPort::SerialPortError AError) {
  const bool linkGone = AError == QSerialPort::ResourceError || AError == QSerialPort::ReadError ||
                        AError == QSerialPort::WriteError;
  if (!linkGone || !FComPort->isOpen()) return;
  // A pulled cable shows as a resource error on a USB device and as endless read errors on a
  // pseudo-terminal whose other side closed; either way the port is of no further use.
  Log().Error(Format(QStringLiteral("The serial port \"%s\" is gone: %s"),
                     {FComportName, FComPort->errorString()}));
  ClosePort();
  LinkLost();
}
