/*
 * Raises the transport callbacks and releases a transport from port events. Each Do* method calls
 * a copy of its callback. The data raisers first log the packet unless the turn is quiet, and the
 * request raisers report whether a handler was set.
 */
#include "device/Socket.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "foundation/Log.h"

TSocketKeepAlive::~TSocketKeepAlive() {
  // Nothing is deferred when the guard holds nothing or others still hold the transport; only the
  // last reference is handed on.
  if (!FSocket || FSocket.use_count() > 1) return;
  // The moved pointer lives in the queued lambda, so the transport is destroyed when the event
  // loop runs and discards that call. Without an application instance, the member releases it
  // here.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [socket = std::move(FSocket)] {}, Qt::QueuedConnection);
}

void TSocket::DoBeginTrans() {
  if (const auto callback = FOnBeginTrans) callback();
}

void TSocket::DoEndTrans(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes) {
  if (const auto callback = FOnEndTrans) callback(AScenario, ASuccess, ABytes);
}

void TSocket::DoSendingID() {
  if (const auto callback = FOnSendingID) callback();
}

void TSocket::DoSndData(TPacketScenario AScenario, const TBytes& ABytes) {
  if (!FQuietTurn) Log().Snd(QStringLiteral("%s"), {PacketScenarioToStr(AScenario)}, ABytes);
  if (const auto callback = FOnSndData) callback(AScenario, ABytes);
}

void TSocket::DoRcvData(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes) {
  if (!FQuietTurn) Log().Rcv(QStringLiteral("%s"), {PacketScenarioToStr(AScenario)}, ABytes);
  if (const auto callback = FOnRcvData) callback(AScenario, ASuccess, ABytes);
}

void TSocket::DoMeasureProgress(bool ATotal, std::int64_t AValue) {
  if (const auto callback = FOnMeasureProgress) callback(ATotal, AValue);
}

void TSocket::DoStep(const QString& AStep, bool ASend, const TBytes& ABytes) {
  if (const auto callback = FOnStep) callback(AStep, ASend, ABytes);
}

bool TSocket::DoScenarioReq(TPacketScenario& AScenario) {
  // Returns whether a handler exists, not what it answered. AScenario is left unchanged when none
  // is set.
  const auto callback = FOnScenarioReq;
  if (callback) callback(AScenario);
  return static_cast<bool>(callback);
}

bool TSocket::DoDeviceIDReq(QString& AID, QString& AIDCode) {
  const auto callback = FOnDeviceIDReq;
  if (callback) callback(AID, AIDCode);
  return static_cast<bool>(callback);
}

bool TSocket::DoDateTimeReq(TDateTime& ADateTime) {
  const auto callback = FOnDateTimeReq;
  if (callback) callback(ADateTime);
  return static_cast<bool>(callback);
}
