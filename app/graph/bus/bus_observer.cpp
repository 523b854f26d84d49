/*
 * Two routes take messages off the watched bus: the notifier's wake, through event() into Drain(),
 * and a direct call to ProcessNextPendingMessage(). Both pop from bus_, so each message goes to
 * whichever asks first, and both stop once Unwatch() has emptied the handle.
 */
#include "app/graph/bus/bus_observer.h"

#include <QEvent>

namespace quadrelle {

TBusObserver::TBusObserver(TMessageEvent onMessage)
    : QSocketNotifier(QSocketNotifier::Read), onMessage_(onMessage) {}

void TBusObserver::Watch(GstBus* bus) {
  Unwatch();
  bus_ = TGstBusHandle(bus, rmNeedsRef);
  GPollFD pollDescriptor{};
  gst_bus_get_pollfd(bus, &pollDescriptor);
  setSocket(pollDescriptor.fd);
  // setSocket() leaves the notifier disabled, so this must come after it.
  setEnabled(true);
}

void TBusObserver::Unwatch() {
  setEnabled(false);
  bus_.Reset();
}

bool TBusObserver::event(QEvent* event) {
  if (event->type() != QEvent::SockAct) return QSocketNotifier::event(event);
  Drain();
  return true;
}

void TBusObserver::Drain() {
  while (bus_) {
    // The handle owns the popped message and releases it even when the handler throws.
    TGstMessageHandle message(gst_bus_pop(bus_.Get()), rmHasRef);
    if (!message) return;
    onMessage_(*message.Get());
  }
}

bool TBusObserver::ProcessNextPendingMessage(GstClockTime timeout, const TMessageFilter& filter) {
  if (!bus_) return false;
  TGstMessageHandle message(gst_bus_timed_pop(bus_.Get(), timeout), rmHasRef);
  if (!message) return false;
  if (!filter(*message.Get())) onMessage_(*message.Get());
  return true;
}

}  // namespace quadrelle
