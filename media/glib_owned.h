#pragma once

#include <glib.h>

#include <memory>

namespace quadrelle {

// Single owners for GLib values that are freed rather than reference-counted.
struct TGErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TGFree {
  void operator()(void* memory) const { g_free(memory); }
};

using TGErrorOwner = std::unique_ptr<GError, TGErrorFree>;
using TGStringOwner = std::unique_ptr<gchar, TGFree>;

}  // namespace quadrelle
