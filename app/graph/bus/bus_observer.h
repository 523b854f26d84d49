#pragma once

#include <gst/gst.h>

#include <QSocketNotifier>

#include <functional>

#include "media/gst_handle.h"
#include "quadrelle/event.h"

namespace quadrelle {

// Hands every message of a bus to OnMessage on the window thread: the bus's poll descriptor
// is readable while messages wait, so a socket notifier wakes the event loop and each wake
// drains the bus. The messages arrive through event(), not through a signal, so an exception
// raised by the handler travels up to QApplication::notify, where the application shows it;
// the messages still waiting are handled at the next wake. The handler may stop the watch
// (Unwatch): draining ends with the message in hand.
//
// Code that must wait for a message (the graph waiting for preroll) takes the messages one by
// one from here too, so that each one goes the same way whenever it comes.
class TBusObserver final : public QSocketNotifier {
 public:
  using TMessageEvent = TEvent<GstMessage&>;
  // Sees a message before OnMessage does; true when it has dealt with it and OnMessage must not.
  using TMessageFilter = std::function<bool(GstMessage&)>;

  explicit TBusObserver(TMessageEvent onMessage);

  void Watch(GstBus* bus);
  void Unwatch();

  // Waits up to `timeout` for the next message of the watched bus and hands it to the filter,
  // then, unless the filter dealt with it, to OnMessage. false when no message came in time.
  bool ProcessNextPendingMessage(GstClockTime timeout, const TMessageFilter& filter);

 protected:
  bool event(QEvent* event) override;

 private:
  void Drain();

  TGstBusHandle bus_;
  TMessageEvent onMessage_;
};

}  // namespace quadrelle
