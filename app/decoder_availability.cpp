#include "app/decoder_availability.h"

#include <gst/pbutils/pbutils.h>

#include <string_view>

#include "app/glib_owned.h"
#include "app/gst_handle.h"

namespace quadrelle {

namespace {

// A parser in front of a decoder, or a demuxer in front of a parser, is as deep as real
// streams go; the bound also ends chains of parsers that give out what they take in.
constexpr int kMaxChainDepth = 3;

bool IsRaw(const GstCaps* caps) {
  for (guint index = 0; index < gst_caps_get_size(caps); ++index) {
    const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps, index));
    if (name == "video/x-raw" || name == "audio/x-raw") return true;
  }
  return false;
}

// The factories of the given type that decoder selection may pick and that take these caps.
GList* FactoriesTaking(const GstCaps* caps, GstElementFactoryListType type) {
  GList* all = gst_element_factory_list_get_elements(type, GST_RANK_MARGINAL);
  GList* taking = gst_element_factory_list_filter(all, caps, GST_PAD_SINK, FALSE);
  gst_plugin_feature_list_free(all);
  return taking;
}

bool CanDecodeWithin(const GstCaps* caps, int depth);

// The media types of the caps, without their fields.
TGstCapsHandle MediaTypesOf(const GstCaps* caps) {
  TGstCapsHandle types(gst_caps_new_empty(), rmHasRef);
  for (guint index = 0; index < gst_caps_get_size(caps); ++index)
    gst_caps_append_structure(types.Get(), gst_structure_new_empty(gst_structure_get_name(gst_caps_get_structure(caps, index))));
  return types;
}

// What the element may give out for a stream of these caps, by its output templates. A parser
// gives out the media type it takes in: its templates list every type it knows (an AC-3 parser
// also gives out E-AC-3), of which only the input's can come out.
bool AnyOutputDecodable(GstElementFactory* factory, const GstCaps* input, int depth) {
  const bool parser = gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_PARSER);
  const TGstCapsHandle inputTypes = MediaTypesOf(input);
  for (const GList* item = gst_element_factory_get_static_pad_templates(factory); item; item = item->next) {
    auto* pad = static_cast<GstStaticPadTemplate*>(item->data);
    if (pad->direction != GST_PAD_SRC) continue;
    TGstCapsHandle output(gst_static_pad_template_get_caps(pad), rmHasRef);
    if (parser) output = TGstCapsHandle(gst_caps_intersect(output.Get(), inputTypes.Get()), rmHasRef);
    if (CanDecodeWithin(output.Get(), depth)) return true;
  }
  return false;
}

bool CanDecodeWithin(const GstCaps* caps, int depth) {
  if (gst_caps_is_any(caps) || IsRaw(caps)) return true;
  if (depth == 0 || gst_caps_is_empty(caps)) return false;
  GList* decoders = FactoriesTaking(caps, GST_ELEMENT_FACTORY_TYPE_DECODER);
  bool decodable = decoders != nullptr;
  gst_plugin_feature_list_free(decoders);
  if (decodable) return true;
  GList* intermediates =
      FactoriesTaking(caps, GST_ELEMENT_FACTORY_TYPE_PARSER | GST_ELEMENT_FACTORY_TYPE_DEMUXER);
  for (GList* item = intermediates; item && !decodable; item = item->next)
    decodable = AnyOutputDecodable(static_cast<GstElementFactory*>(item->data), caps, depth - 1);
  gst_plugin_feature_list_free(intermediates);
  return decodable;
}

}  // namespace

bool CanDecode(const GstCaps* caps) { return CanDecodeWithin(caps, kMaxChainDepth); }

std::string MissingDecoderDescription(const GstCaps* caps) {
  const TGStringOwner description(gst_pb_utils_get_decoder_description(caps));
  return description ? description.get() : "a decoder";
}

}  // namespace quadrelle
