/*
 * Carries SIGTERM and SIGINT from the handler to the Qt event loop through a socket pair: OnSignal
 * writes to one end, and a notifier on the other calls CloseWindows. The handler reaches its end
 * through a global.
 */
#include "app/window/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace quadrelle {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT};

// Written by the signal handler, read on the window thread.
int signalSocket[2] = {-1, -1};

void OnSignal(int) {
  // write may change errno, and the signal may have interrupted code about to read it.
  const int savedErrno = errno;
  const char byte = 1;
  // A full socket already holds a request to close, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = write(signalSocket[0], &byte, 1);
  errno = savedErrno;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TTerminationSignals::TTerminationSignals() {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) != 0) return;
  notifier_ = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::CloseWindows);
  // Installed last, so no signal reaches OnSignal before the sockets exist.
  SetHandler(OnSignal);
}

TTerminationSignals::~TTerminationSignals() {
  if (notifier_ == nullptr) return;
  // Default handling comes back before the sockets close, so OnSignal cannot write to a closed
  // descriptor.
  SetHandler(SIG_DFL);
  delete notifier_;
  close(signalSocket[0]);
  close(signalSocket[1]);
  signalSocket[0] = signalSocket[1] = -1;
}

void TTerminationSignals::CloseWindows() {
  // Empties the non-blocking socket, so several signals lead to one closing.
  char bytes[16];
  while (read(signalSocket[1], bytes, sizeof bytes) > 0) {
  }
  QApplication::closeAllWindows();
}

}  // namespace quadrelle
