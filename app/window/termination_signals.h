#pragma once

#include <QObject>

class QSocketNotifier;

namespace quadrelle {

// Ends the program on SIGTERM or SIGINT (a desktop logging out, a script's kill, Ctrl+C in a
// terminal) the way closing its windows does: the graph stops and the program exits normally,
// instead of dying between two frames. A signal handler may do almost nothing, so it only
// writes a byte to a socket; the window thread sees the byte and closes the windows.
// One instance at a time.
class TTerminationSignals final : public QObject {
 public:
  TTerminationSignals();
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  void CloseWindows();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quadrelle
