#pragma once

#include <QString>
#include <concepts>
#include <memory>

#include "foundation/Format.h"
#include "foundation/Types.h"

class TObject;

// The condition of the conditional log calls. Only a real bool converts to it, so a string
// literal passed as a message never lands in a condition overload.
struct TLogCondition {
  template <std::same_as<bool> B>
  TLogCondition(B AValue) : Value(AValue) {}
  bool Value;
};

// Every diagnostic output of the program goes through this interface.
class ILog {
 public:
  virtual ~ILog() = default;

  virtual void Clear() = 0;
  virtual void Enter(const QString& AValue) = 0;
  virtual void Exit(const QString& AValue) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  virtual void Snd(const TBytes& AData) = 0;
  virtual void Snd(const QString& ATag, const TBytes& AData) = 0;
  virtual void Snd(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) = 0;
  virtual void Snd(TLogCondition ACondition, const TBytes& AData) = 0;
  virtual void Snd(TLogCondition ACondition, const QString& ATag, const TBytes& AData) = 0;
  virtual void Snd(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
                   const TBytes& AData) = 0;

  virtual void Rcv(const TBytes& AData) = 0;
  virtual void Rcv(const QString& ATag, const TBytes& AData) = 0;
  virtual void Rcv(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) = 0;
  virtual void Rcv(TLogCondition ACondition, const TBytes& AData) = 0;
  virtual void Rcv(TLogCondition ACondition, const QString& ATag, const TBytes& AData) = 0;
  virtual void Rcv(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
                   const TBytes& AData) = 0;

  virtual void Msg(const QString& AMsg) = 0;
  virtual void Msg(const QString& AFmt, TFormatArgs AArgs) = 0;
  virtual void Msg(const TBytes& AData) = 0;
  virtual void Msg(const QString& ATag, const TBytes& AData) = 0;
  virtual void Msg(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) = 0;
  virtual void Msg(TLogCondition AErCondition, const QString& AMsg) = 0;
  virtual void Msg(TLogCondition AErCondition, const QString& AFmt, TFormatArgs AArgs) = 0;

  virtual void Error(const QString& AMsg) = 0;
  virtual void Error(const QString& AFmt, TFormatArgs AArgs) = 0;
  virtual void Error(const QString& AMsg, const TBytes& AData) = 0;
  virtual void Error(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) = 0;
  virtual void Error(const TObject* Sender, const QString& AMsg) = 0;
  virtual void Error(const TObject* Sender, const QString& AFmt, TFormatArgs AArgs) = 0;
  virtual void Error(const TObject* Sender, const QString& AMsg, const TBytes& AData) = 0;
  virtual void Error(const TObject* Sender, const QString& AFmt, TFormatArgs AArgs,
                     const TBytes& AData) = 0;

  // False while nothing is written: a caller may skip building a costly line.
  virtual bool Enabled() const { return true; }
};

// Implements the formatting overloads once: each formats, then calls its plain twin. A format
// that does not match its arguments raises before anything is written; while the log is off,
// nothing is formatted.
class TLog : public ILog {
 public:
  using ILog::Error;
  using ILog::Msg;
  using ILog::Rcv;
  using ILog::Snd;

  void Snd(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) final {
    if (!Enabled()) return;
    Snd(Format(AFmt, AArgs), AData);
  }
  void Rcv(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) final {
    if (!Enabled()) return;
    Rcv(Format(AFmt, AArgs), AData);
  }
  void Msg(const QString& AFmt, TFormatArgs AArgs) final {
    if (!Enabled()) return;
    Msg(Format(AFmt, AArgs));
  }
  void Msg(TLogCondition AErCondition, const QString& AFmt, TFormatArgs AArgs) final {
    if (!Enabled()) return;
    Msg(AErCondition, Format(AFmt, AArgs));
  }
  void Error(const QString& AFmt, TFormatArgs AArgs) final {
    if (!Enabled()) return;
    Error(Format(AFmt, AArgs));
  }
  void Error(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) final {
    if (!Enabled()) return;
    Error(Format(AFmt, AArgs), AData);
  }
  void Error(const TObject* Sender, const QString& AFmt, TFormatArgs AArgs,
             const TBytes& AData) final {
    if (!Enabled()) return;
    Error(Sender, Format(AFmt, AArgs), AData);
  }
};

// The process-wide logger. Until SetLog installs another, it is a sink with its output off.
ILog& Log();
// Installs ALog as the process-wide logger (nullptr: back to the silent sink).
void SetLog(std::shared_ptr<ILog> ALog);
