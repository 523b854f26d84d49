#include "app/graph/decoding/decoder_availability.h"

#include <gst/pbutils/pbutils.h>

#include <string_view>
#include <vector>

#include "media/glib_owned.h"
#include "media/gst_handle.h"

namespace quadrelle {

namespace {

// A parser in front of a decoder, or a demuxer in front of a parser, is as deep as real
// streams go; the bound also ends chains of demuxers that give out what they take in.
constexpr int kMaxChainDepth = 3;

bool IsRaw(const GstCaps* caps) {
  for (guint index = 0; index < gst_caps_get_size(caps); ++index) {
    const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps, index));
    if (name == "video/x-raw" || name == "audio/x-raw") return true;
  }
  return false;
}

// The factories of the given type that decoder selection may pick.
GList* SelectableFactories(GstElementFactoryListType type) {
  return gst_element_factory_list_get_elements(type, GST_RANK_MARGINAL);
}

// The factories of the given type that decoder selection may pick and that take these caps.
GList* FactoriesTaking(const GstCaps* caps, GstElementFactoryListType type) {
  GList* all = SelectableFactories(type);
  GList* taking = gst_element_factory_list_filter(all, caps, GST_PAD_SINK, FALSE);
  gst_plugin_feature_list_free(all);
  return taking;
}

// Everything a selectable decoder takes, and raw pictures and sound, which need no decoder.
TGstCapsHandle DecoderInputs() {
  TGstCapsHandle inputs(gst_caps_from_string("video/x-raw; audio/x-raw"), rmHasRef);
  GList* decoders = SelectableFactories(GST_ELEMENT_FACTORY_TYPE_DECODER);
  for (const GList* item = decoders; item; item = item->next)
    for (const GList* pad = gst_element_factory_get_static_pad_templates(static_cast<GstElementFactory*>(item->data));
         pad; pad = pad->next) {
      auto* pattern = static_cast<GstStaticPadTemplate*>(pad->data);
      if (pattern->direction == GST_PAD_SINK) gst_caps_append(inputs.Get(), gst_static_pad_template_get_caps(pattern));
    }
  gst_plugin_feature_list_free(decoders);
  return inputs;
}

// Answers the caps query of the parser's output as decoder selection would: with what the
// decoders take.
gboolean AnswerAsDecoders(GstPad* pad, GstObject* parent, GstQuery* query) {
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return gst_pad_query_default(pad, parent, query);
  auto* inputs = static_cast<GstCaps*>(gst_pad_get_element_private(pad));
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  const TGstCapsHandle answer(filter ? gst_caps_intersect(filter, inputs) : gst_caps_copy(inputs), rmHasRef);
  gst_query_set_caps_result(query, answer.Get());
  return TRUE;
}

std::vector<TGstPadHandle> PadsOf(GstElement* element, GstPadDirection direction) {
  std::vector<TGstPadHandle> pads;
  GST_OBJECT_LOCK(element);
  for (const GList* pad = direction == GST_PAD_SRC ? element->srcpads : element->sinkpads; pad; pad = pad->next)
    pads.emplace_back(static_cast<GstPad*>(pad->data), rmNeedsRef);
  GST_OBJECT_UNLOCK(element);
  return pads;
}

// Whether the parser turns a stream of these caps into one that a decoder takes. A parser
// converts between some stream formats of its media type (H.264's avc and byte-stream, AAC's
// raw and ADTS) and not between others (AAC's raw and LOAS), and its templates list them all
// alike: only the parser knows. So it is asked the way negotiation asks it, with a decoder
// behind it: what it takes in. The stream is decodable when that includes the stream.
bool ParserFeedsADecoder(GstElementFactory* factory, const GstCaps* input) {
  const TGstElementHandle parser(gst_element_factory_create(factory, nullptr), rmHasRef);
  if (!parser) return false;
  const std::vector<TGstPadHandle> outputs = PadsOf(parser.Get(), GST_PAD_SRC);
  const std::vector<TGstPadHandle> inputs = PadsOf(parser.Get(), GST_PAD_SINK);
  if (outputs.size() != 1 || inputs.size() != 1) return false;
  const TGstCapsHandle decoderInputs = DecoderInputs();
  const TGstPadHandle decoders(gst_pad_new("decoders", GST_PAD_SINK), rmHasRef);
  gst_pad_set_element_private(decoders.Get(), decoderInputs.Get());
  gst_pad_set_query_function(decoders.Get(), AnswerAsDecoders);
  if (gst_pad_link_full(outputs[0].Get(), decoders.Get(), GST_PAD_LINK_CHECK_NOTHING) != GST_PAD_LINK_OK) return false;
  const TGstCapsHandle taken(gst_pad_query_caps(inputs[0].Get(), const_cast<GstCaps*>(input)), rmHasRef);
  gst_pad_unlink(outputs[0].Get(), decoders.Get());
  return taken && !gst_caps_is_empty(taken.Get());
}

bool CanDecodeWithin(const GstCaps* caps, int depth);

// What a demuxer may give out, by its output templates: its streams are known only once it
// reads the data.
bool DemuxerOutputDecodable(GstElementFactory* factory, int depth) {
  for (const GList* item = gst_element_factory_get_static_pad_templates(factory); item; item = item->next) {
    auto* pad = static_cast<GstStaticPadTemplate*>(item->data);
    if (pad->direction != GST_PAD_SRC) continue;
    const TGstCapsHandle output(gst_static_pad_template_get_caps(pad), rmHasRef);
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
  for (GList* item = intermediates; item && !decodable; item = item->next) {
    auto* factory = static_cast<GstElementFactory*>(item->data);
    decodable = gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_PARSER)
                    ? ParserFeedsADecoder(factory, caps)
                    : DemuxerOutputDecodable(factory, depth - 1);
  }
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
