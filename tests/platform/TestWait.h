#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Runs the event loop until ACondition holds or ATimeoutMs has passed; whether it holds.
template <typename TCondition>
bool WaitUntil(TCondition ACondition, int ATimeoutMs = 30000) {
  const QDeadlineTimer deadline(ATimeoutMs);
  while (!ACondition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return true;
}
