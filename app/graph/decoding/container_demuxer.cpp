/*
 * Picks the highest-ranked demuxer that accepts the given container caps and creates an instance
 * of it, or returns null when there is nothing to pick.
 */
#include "app/graph/decoding/container_demuxer.h"

#include <string_view>

namespace quadrelle {

TGstElementHandle MakeContainerDemuxer(const GstCaps* container) {
  if (!container || gst_caps_is_empty(container)) return {};
  if (std::string_view(gst_structure_get_name(gst_caps_get_structure(container, 0))) ==
      "video/x-msvideo")
    return {};
  GList* demuxers =
      gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_MARGINAL);
  // FALSE accepts a demuxer whose sink template merely intersects the caps.
  GList* taking = gst_element_factory_list_filter(demuxers, container, GST_PAD_SINK, FALSE);
  // Sorts the highest rank first, so the head of the list is the choice.
  taking = g_list_sort(taking, gst_plugin_feature_rank_compare_func);
  TGstElementHandle demuxer;
  if (taking)
    demuxer = TGstElementHandle(
        gst_element_factory_create(static_cast<GstElementFactory*>(taking->data), nullptr),
        rmHasRef);
  gst_plugin_feature_list_free(taking);
  gst_plugin_feature_list_free(demuxers);
  return demuxer;
}

}  // namespace quadrelle
