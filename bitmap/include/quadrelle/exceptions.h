#pragma once

#include <stdexcept>
#include <string>

namespace quadrelle {

// The general exception class: every failure the engine reports carries only its message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EBitmapException : public Exception {
 public:
  using Exception::Exception;
};

class ESrcInvalidException : public Exception {
 public:
  using Exception::Exception;
};

// A broken programming contract (an unpaired EndUpdate), raised instead of aborting.
class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace quadrelle
