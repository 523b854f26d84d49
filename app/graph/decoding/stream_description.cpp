/*
 * Turns stream caps into text for messages, leaning on GStreamer's descriptions and falling back
 * to plain words where it has none.
 */
#include "app/graph/decoding/stream_description.h"

#include <gst/pbutils/pbutils.h>

#include <array>
#include <string_view>

#include "media/glib_owned.h"

namespace quadrelle {

namespace {

// The fields by which GStreamer's caps tell one codec of a media type from another.
constexpr std::array<std::string_view, 7> kCodecFields = {
    "mpegversion", "layer", "wmvversion", "wmaversion", "msmpegversion", "divxversion", "variant"};

// Image types count as video because streams such as Motion JPEG carry image/jpeg caps.
std::string KindInWords(std::string_view mediaType) {
  if (mediaType.starts_with("audio/")) return "sound";
  if (mediaType.starts_with("video/") || mediaType.starts_with("image/")) return "video";
  return "stream";
}

}  // namespace

std::string MissingDecoderDescription(const GstCaps* caps) {
  const TGStringOwner description(gst_pb_utils_get_decoder_description(caps));
  return description ? description.get() : "a decoder";
}

std::string StreamInWords(const GstCaps* caps) {
  // Neither empty nor ANY caps hold a structure, so both must be turned away before structure 0 is
  // read.
  if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) return "an unknown stream";
  const GstStructure* structure = gst_caps_get_structure(caps, 0);
  const std::string_view mediaType = gst_structure_get_name(structure);
  const TGStringOwner codec(gst_pb_utils_get_codec_description(caps));
  std::string words = (codec ? std::string(codec.get()) + " " : std::string()) +
                      KindInWords(mediaType) + " (" + std::string(mediaType);
  // Fields come out in the order of kCodecFields, whatever their order in the caps: "video/x-wmv,
  // width=640, wmvversion=3" adds ", wmvversion 3" and drops the width.
  for (std::string_view field : kCodecFields) {
    const std::string name(field);
    if (!gst_structure_has_field(structure, name.c_str())) continue;
    // Serializing gives text for a field of whatever type, number or string, in a new string that
    // the owner frees.
    const TGStringOwner value(
        gst_value_serialize(gst_structure_get_value(structure, name.c_str())));
    if (value) words += ", " + name + " " + value.get();
  }
  return words + ")";
}

}  // namespace quadrelle
