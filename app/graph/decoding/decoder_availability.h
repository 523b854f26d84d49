#pragma once

#include <gst/gst.h>

#include <string>

namespace quadrelle {

// Whether automatic decoder selection can turn a stream of these caps into raw pictures or
// sound with the plugins installed here: the stream is raw already, or a decoder takes it, or
// a parser takes it and can give a decoder what that decoder takes, or a demuxer takes it and
// what it may give out can be decoded in turn. Elements of rank none are not selected
// automatically and do not count. Call on any thread.
bool CanDecode(const GstCaps* caps);

// GStreamer's own description of the decoder that these caps need ("AC-3 (ATSC A/52)
// decoder"), for telling the user what to install.
std::string MissingDecoderDescription(const GstCaps* caps);

}  // namespace quadrelle
