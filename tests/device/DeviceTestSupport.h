#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <chrono>
#include <memory>

#include "device/serial/CP210xSocket.h"
#include "foundation/LogSink.h"

// Collects the log lines written while it is installed.
class TLogCapture {
 public:
  TLogCapture() : FSink(std::make_shared<TSink>()) { SetLog(FSink); }
  ~TLogCapture() { SetLog(nullptr); }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  const QStringList& Lines() const { return FSink->Lines; }
  QStringList Errors() const { return FSink->Errors; }
  bool Contains(const QString& AText) const {
    return std::any_of(Lines().begin(), Lines().end(),
                       [&](const QString& ALine) { return ALine.contains(AText); });
  }

 private:
  struct TSink : TLogSink {
    QStringList Lines;
    QStringList Errors;
    void Write(TLogKind AKind, const QString& AText, const TObject*) override {
      Lines << AText;
      if (AKind == TLogKind::lkError) Errors << AText;
    }
  };
  std::shared_ptr<TSink> FSink;
};

// Runs the event loop until ACondition holds or ATimeout has passed; true when it holds.
template <typename F>
bool WaitUntil(F ACondition, std::chrono::milliseconds ATimeout = std::chrono::seconds(20)) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > ATimeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The serial session over no port: chunks go in through Feed, host frames are kept in Written.
class TLoopbackCP210xSocket final : public TCP210xSocket {
 public:
  TLoopbackCP210xSocket() { FListen = true; }
  void Connect(const TStringList*) override { FListen = true; }
  void Disconnect() override {
    TCP210xSocket::Disconnect();
    FListen = false;
  }
  void Feed(const TBytes& AChunk) { Receive(AChunk); }

  TBytesList Written;

 protected:
  void WriteBytes(const TBytes& ABytes) override { Written.push_back(ABytes); }
};

inline TBytes Bytes(std::initializer_list<int> AValues) {
  TBytes result;
  for (const int v : AValues) result.push_back(static_cast<std::uint8_t>(v));
  return result;
}
