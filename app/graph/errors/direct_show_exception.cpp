/*
 * Builds the exception's message once, at construction, and keeps the numeric code beside it.
 */
#include "app/graph/errors/direct_show_exception.h"

#include <cstdio>

#include "app/graph/errors/graph_error_codes.h"

namespace quadrelle {

namespace {

std::string FormatMessage(const std::string& text, std::uint32_t code) {
  // The longest suffix, " ($FFFFFFFF).", is 13 characters and a terminator, so 16 bytes hold it.
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, " ($%X).", static_cast<unsigned>(code));
  return text + suffix;
}

}  // namespace

EDirectShowException::EDirectShowException(const std::string& text, std::uint32_t code)
    : Exception(FormatMessage(text, code)), code_(code) {}

// A null message becomes empty text, since std::string cannot be built from null.
EDirectShowException::EDirectShowException(const GError& error)
    : EDirectShowException(error.message ? error.message : "",
                           GraphErrorCode(error.domain, error.code)) {}

}  // namespace quadrelle
