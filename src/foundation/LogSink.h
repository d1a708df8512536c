#pragma once

#include <QFile>
#include <QString>
#include <mutex>

#include "foundation/Log.h"

// Kinds of log line, so that a reader of the log tells them apart.
enum class TLogKind {
  lkDefault = 0,
  lkError = 2,
  lkConditionFalse = 24,
  lkConditionTrue = 26,
  lkReceived = 27,
  lkSent = 30,
  lkEnterMethod = 100,
  lkExitMethod = 101,
};

// Turns every log call into lines of a kind and a text; the packets as upper-case hex. What
// happens to a line is up to Write.
class TLogSink : public TLog {
 public:
  using TLog::Error;
  using TLog::Msg;
  using TLog::Rcv;
  using TLog::Snd;

  void Clear() override {}
  void Enter(const QString& AValue) override;
  void Exit(const QString& AValue) override;
  void BeginUpdate() override {}
  void EndUpdate() override {}

  void Snd(const TBytes& AData) override;
  void Snd(const QString& ATag, const TBytes& AData) override;
  void Snd(TLogCondition ACondition, const TBytes& AData) override;
  void Snd(TLogCondition ACondition, const QString& ATag, const TBytes& AData) override;
  void Snd(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
           const TBytes& AData) override;

  void Rcv(const TBytes& AData) override;
  void Rcv(const QString& ATag, const TBytes& AData) override;
  void Rcv(TLogCondition ACondition, const TBytes& AData) override;
  void Rcv(TLogCondition ACondition, const QString& ATag, const TBytes& AData) override;
  void Rcv(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
           const TBytes& AData) override;

  void Msg(const QString& AMsg) override;
  void Msg(const TBytes& AData) override;
  void Msg(const QString& ATag, const TBytes& AData) override;
  void Msg(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) override;
  void Msg(TLogCondition AErCondition, const QString& AMsg) override;

  void Error(const QString& AMsg) override;
  void Error(const QString& AMsg, const TBytes& AData) override;
  void Error(const TObject* Sender, const QString& AMsg) override;
  void Error(const TObject* Sender, const QString& AFmt, TFormatArgs AArgs) override;
  void Error(const TObject* Sender, const QString& AMsg, const TBytes& AData) override;

 protected:
  // One finished line. Called from any thread; an implementation keeps its output whole.
  virtual void Write(TLogKind AKind, const QString& AText, const TObject* ASender) = 0;

 private:
  void Packet(const char* ADirection, TLogKind AKind, const QString* ATag, const TBytes& AData);
};

// Writes the log to a file; off until Open is called, as readings in packets are health data.
class TLogFile : public TLogSink {
 public:
  TLogFile() = default;
  ~TLogFile() override;
  // Appends to AFileName from now on; false when the file cannot be opened.
  bool Open(const QString& AFileName);
  void Close();
  bool Active() const;
  bool Enabled() const override { return Active(); }
  void Clear() override;

 protected:
  void Write(TLogKind AKind, const QString& AText, const TObject* ASender) override;

 private:
  mutable std::mutex FLock;
  QFile FFile;
};
