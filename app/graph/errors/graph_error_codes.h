#pragma once

#include <glib.h>

#include <cstdint>

namespace quadrelle {

// Every failure of the playback graph carries one stable 32-bit code, in the style of a
// failing result code: the high half is always 0x8004, the low half names the cause.
//
//   0x800401cc  GStreamer core error, code cc         (GST_CORE_ERROR)
//   0x800402cc  GStreamer library error, code cc      (GST_LIBRARY_ERROR)
//   0x800403cc  GStreamer resource error, code cc     (GST_RESOURCE_ERROR)
//   0x800404cc  GStreamer stream error, code cc       (GST_STREAM_ERROR)
//   0x80040Fcc  an error of any other domain, its code cc (low 8 bits)
//   0x80040501  the graph refused a state change without naming a reason
//   0x80040502  the graph did not become ready to play in time
//
// cc is GStreamer's own error code within its domain (for example 0x80040303 is
// GST_RESOURCE_ERROR_NOT_FOUND, 0x80040409 GST_STREAM_ERROR_DEMUX, 0x8004010C
// GST_CORE_ERROR_MISSING_PLUGIN, also used when the graph lacks an element it needs).
inline constexpr std::uint32_t kGraphStateChangeFailed = 0x80040501;
inline constexpr std::uint32_t kGraphPrerollTimeout = 0x80040502;

std::uint32_t GraphErrorCode(GQuark domain, gint code);

}  // namespace quadrelle
