/*
 * Implements the sink's overloads by reducing each to one or more calls of Write with a kind, a
 * text and an optional sender, and builds a file-backed sink on top. Packets become '[snd]' or
 * '[rcv]' lines of upper-case hex; TLogFile guards its QFile with FLock in every member, so lines
 * from different threads are written whole, and it stays silent until Open succeeds.
 */
#include "foundation/LogSink.h"

#include "foundation/Hex.h"
#include "foundation/Object.h"
#include "foundation/TextDate.h"

namespace {

// A false condition turns a packet line into an error line; a true one keeps the packet's own
// kind.
TLogKind ConditionKind(TLogCondition ACondition, TLogKind AKind) {
  return ACondition.Value ? AKind : TLogKind::lkError;
}

}  // namespace

void TLogSink::Enter(const QString& AValue) {
  Write(TLogKind::lkEnterMethod, AValue, nullptr);
}

void TLogSink::Exit(const QString& AValue) {
  Write(TLogKind::lkExitMethod, AValue, nullptr);
}

void TLogSink::Packet(const char* ADirection, TLogKind AKind, const QString* ATag,
                      const TBytes& AData) {
  // Checking Enabled first skips hex encoding while the log is off; a tag gives e.g.
  // '[snd.tag]0A1B'.
  if (!Enabled()) return;
  const QString direction = QLatin1String(ADirection);
  const QString text =
      ATag ? Format(QStringLiteral("[%s.%s]%s"), {direction, *ATag, BytesToHex(AData)})
           : Format(QStringLiteral("[%s]%s"), {direction, BytesToHex(AData)});
  Write(AKind, text, nullptr);
}

void TLogSink::Snd(const TBytes& AData) {
  Packet("snd", TLogKind::lkSent, nullptr, AData);
}

void TLogSink::Snd(const QString& ATag, const TBytes& AData) {
  Packet("snd", TLogKind::lkSent, &ATag, AData);
}

void TLogSink::Snd(TLogCondition ACondition, const TBytes& AData) {
  Packet("snd", ConditionKind(ACondition, TLogKind::lkSent), nullptr, AData);
}

void TLogSink::Snd(TLogCondition ACondition, const QString& ATag, const TBytes& AData) {
  Packet("snd", ConditionKind(ACondition, TLogKind::lkSent), &ATag, AData);
}

void TLogSink::Snd(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
                   const TBytes& AData) {
  if (!Enabled()) return;
  // The formatted text becomes the tag, so the line reads '[snd.<text>]' followed by the hex.
  Snd(ACondition, Format(AFmt, AArgs), AData);
}

void TLogSink::Rcv(const TBytes& AData) {
  Packet("rcv", TLogKind::lkReceived, nullptr, AData);
}

void TLogSink::Rcv(const QString& ATag, const TBytes& AData) {
  Packet("rcv", TLogKind::lkReceived, &ATag, AData);
}

void TLogSink::Rcv(TLogCondition ACondition, const TBytes& AData) {
  Packet("rcv", ConditionKind(ACondition, TLogKind::lkReceived), nullptr, AData);
}

void TLogSink::Rcv(TLogCondition ACondition, const QString& ATag, const TBytes& AData) {
  Packet("rcv", ConditionKind(ACondition, TLogKind::lkReceived), &ATag, AData);
}

void TLogSink::Rcv(TLogCondition ACondition, const QString& AFmt, TFormatArgs AArgs,
                   const TBytes& AData) {
  if (!Enabled()) return;
  Rcv(ACondition, Format(AFmt, AArgs), AData);
}

void TLogSink::Msg(const QString& AMsg) {
  Write(TLogKind::lkDefault, AMsg, nullptr);
}

void TLogSink::Msg(const TBytes& AData) {
  Write(TLogKind::lkDefault, BytesToHex(AData), nullptr);
}

void TLogSink::Msg(const QString& ATag, const TBytes& AData) {
  Write(TLogKind::lkDefault, Format(QStringLiteral("[%s]%s"), {ATag, BytesToHex(AData)}), nullptr);
}

void TLogSink::Msg(const QString& AFmt, TFormatArgs AArgs, const TBytes& AData) {
  if (!Enabled()) return;
  Msg(Format(AFmt, AArgs), AData);
}

void TLogSink::Msg(TLogCondition AErCondition, const QString& AMsg) {
  // Unlike the packet overloads, a false condition here keeps its own kind, lkConditionFalse,
  // rather than becoming an error.
  Write(AErCondition.Value ? TLogKind::lkConditionTrue : TLogKind::lkConditionFalse, AMsg, nullptr);
}

void TLogSink::Error(const QString& AMsg) {
  Write(TLogKind::lkError, AMsg, nullptr);
}

void TLogSink::Error(const QString& AMsg, const TBytes& AData) {
  // Message and data go out as two separate Write calls, so the hex lands on its own line.
  Write(TLogKind::lkError, AMsg, nullptr);
  Write(TLogKind::lkError, BytesToHex(AData), nullptr);
}

void TLogSink::Error(const TObject* Sender, const QString& AMsg) {
  Write(TLogKind::lkError, AMsg, Sender);
}

void TLogSink::Error(const TObject* Sender, const QString& AFmt, TFormatArgs AArgs) {
  if (!Enabled()) return;
  Error(Sender, Format(AFmt, AArgs));
}

void TLogSink::Error(const TObject* Sender, const QString& AMsg, const TBytes& AData) {
  Write(TLogKind::lkError, AMsg, Sender);
  Write(TLogKind::lkError, BytesToHex(AData), nullptr);
}

TLogFile::~TLogFile() {
  Close();
}

bool TLogFile::Open(const QString& AFileName) {
  // Closing first lets a second Open switch to another file; the owner-only permissions apply when
  // the file is created.
  std::lock_guard guard(FLock);
  FFile.close();
  FFile.setFileName(AFileName);
  // Packets carry readings: a new log is for the user alone.
  return FFile.open(QIODevice::Append | QIODevice::Text,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TLogFile::Close() {
  std::lock_guard guard(FLock);
  FFile.close();
}

bool TLogFile::Active() const {
  std::lock_guard guard(FLock);
  return FFile.isOpen();
}

void TLogFile::Clear() {
  std::lock_guard guard(FLock);
  if (FFile.isOpen()) FFile.resize(0);
}

void TLogFile::Write(TLogKind AKind, const QString& AText, const TObject* ASender) {
  std::lock_guard guard(FLock);
  if (!FFile.isOpen()) return;
  // Each line is the ISO time stamp, the kind's number in brackets, an optional '(ClassName) ' and
  // the text, e.g. '[30]' for a sent packet.
  QString line =
      DateTimeToIsoStr(TDateTime::Now()) + QStringLiteral(" [%1] ").arg(static_cast<int>(AKind));
  if (ASender) line += QLatin1Char('(') + ASender->ClassName() + QLatin1String(") ");
  line += AText + QLatin1Char('\n');
  FFile.write(line.toUtf8());
  // Flushing every line, still under the lock, hands it to the file before the next caller writes.
  FFile.flush();
}
