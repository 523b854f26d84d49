/*
 * Lowers the rank of the matching decoder factories on construction and puts the recorded ranks
 * back on destruction; ranks belong to the process-wide registry.
 */
#include "support/switched_off_decoders.h"

#include <stdexcept>

namespace quadrelle::testing {

TSwitchedOffDecoders::TSwitchedOffDecoders(const std::string& caps) {
  GstCaps* wanted = gst_caps_from_string(caps.c_str());
  if (!wanted) throw std::invalid_argument("not caps: " + caps);
  GList* decoders =
      gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
  // FALSE asks only for an overlap with the caps, so decoders that also take other formats match.
  GList* matching = gst_element_factory_list_filter(decoders, wanted, GST_PAD_SINK, FALSE);
  for (GList* item = matching; item; item = item->next) {
    // The list's references go with it below; the destructor needs one of its own.
    auto* feature = static_cast<GstPluginFeature*>(gst_object_ref(item->data));
    ranks_.emplace_back(feature, gst_plugin_feature_get_rank(feature));
    gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
  }
  gst_plugin_feature_list_free(matching);
  gst_plugin_feature_list_free(decoders);
  gst_caps_unref(wanted);
}

TSwitchedOffDecoders::~TSwitchedOffDecoders() {
  for (const auto& [feature, rank] : ranks_) {
    gst_plugin_feature_set_rank(feature, rank);
    gst_object_unref(feature);
  }
}

}  // namespace quadrelle::testing
