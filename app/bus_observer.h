#pragma once

#include <gst/gst.h>

#include <QSocketNotifier>

#include "app/gst_handle.h"
#include "quadrelle/event.h"

namespace quadrelle {

// Hands every message of a bus to OnMessage on the window thread: the bus's poll descriptor
// is readable while messages wait, so a socket notifier wakes the event loop and each wake
// drains the bus. The messages arrive through event(), not through a signal, so an exception
// raised by the handler travels up to QApplication::notify, where the application shows it;
// the messages still waiting are handled at the next wake. The handler may stop the watch
// (Unwatch): draining ends with the message in hand.
class TBusObserver final : public QSocketNotifier {
 public:
  using TMessageEvent = TEvent<GstMessage&>;

  explicit TBusObserver(TMessageEvent onMessage);

  void Watch(GstBus* bus);
  void Unwatch();

 protected:
  bool event(QEvent* event) override;

 private:
  void Drain();

  TGstBusHandle bus_;
  TMessageEvent onMessage_;
};

}  // namespace quadrelle
