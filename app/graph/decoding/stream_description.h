#pragma once

#include <gst/gst.h>

#include <string>

namespace quadrelle {

// GStreamer's own description of the decoder that these caps need ("AC-3 (ATSC A/52)
// decoder"), for telling the user what to install.
std::string MissingDecoderDescription(const GstCaps* caps);

// A stream as a user and a GStreamer user both recognise it: the codec, the kind of stream,
// and the caps fields that tell the codec apart ("MPEG-4 AAC sound (audio/mpeg, mpegversion
// 4)"). The sizes, rates and codec data are left out: they do not decide which decoder it needs.
std::string StreamInWords(const GstCaps* caps);

}  // namespace quadrelle
