/*
 * Packs a GLib error's domain and code into one number.
 */
#include "app/graph/errors/graph_error_codes.h"

#include <gst/gst.h>

namespace quadrelle {

std::uint32_t GraphErrorCode(GQuark domain, gint code) {
  // Domains are quarks obtained at run time, so a switch cannot select them.
  std::uint32_t group = 0x0F;
  if (domain == GST_CORE_ERROR)
    group = 0x01;
  else if (domain == GST_LIBRARY_ERROR)
    group = 0x02;
  else if (domain == GST_RESOURCE_ERROR)
    group = 0x03;
  else if (domain == GST_STREAM_ERROR)
    group = 0x04;
  // The mask keeps a code above 255 or below zero out of the group byte: 256 becomes 00.
  return 0x80040000u | group << 8 | (static_cast<std::uint32_t>(code) & 0xFFu);
}

}  // namespace quadrelle
