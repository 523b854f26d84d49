/*
 * Polls the condition between short rounds of Qt events on the calling thread, testing it before
 * the deadline, so one already true succeeds even with no time left.
 */
#include "support/process_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace quadrelle::testing {

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
  QDeadlineTimer deadline(timeoutMilliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace quadrelle::testing
