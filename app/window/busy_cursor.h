#pragma once

#include <QGuiApplication>

namespace quadrelle {

// Shows the busy cursor over every window of the program for as long as it lives, however the
// scope that holds it is left.
class TBusyCursor {
 public:
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace quadrelle
