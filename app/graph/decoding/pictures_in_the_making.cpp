#include "app/graph/decoding/pictures_in_the_making.h"

#include <algorithm>

#include "media/gst_cast.h"
#include "media/gst_handle.h"

namespace quadrelle {

namespace {

// What the decoder's pictures in the making may take together, counted as 32-bit pixels (the
// frame bitmap's and the renderer's form of them): two 4096 x 4096 pictures, three of 4K.
constexpr guint64 kBytesInTheMaking = guint64{128} << 20;
constexpr guint64 kBytesPerPixel = 4;
constexpr const char* kThreadsSetting = "max-threads";

void SetThreads(GstElement* decoder, unsigned threads) {
  GParamSpec* setting = g_object_class_find_property(G_OBJECT_GET_CLASS(decoder), kThreadsSetting);
  if (setting == nullptr) return;
  GValue count = G_VALUE_INIT;
  g_value_init(&count, G_TYPE_UINT);
  g_value_set_uint(&count, threads);
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(setting));
  if (g_value_transform(&count, &value))
    g_object_set_property(G_OBJECT(decoder), kThreadsSetting, &value);
  g_value_unset(&value);
  g_value_unset(&count);
}

// On the decoder's input, ahead of the decoder: it opens its codec with the thread count it
// finds when the format arrives.
GstPadProbeReturn SetThreadsForFormat(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  const GstStructure* format =
      caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
  int width = 0;
  int height = 0;
  if (format && gst_structure_get_int(format, "width", &width) &&
      gst_structure_get_int(format, "height", &height)) {
    const TGstElementHandle decoder(gst_pad_get_parent_element(pad), rmHasRef);
    if (decoder) SetThreads(decoder.Get(), DecoderThreadsFor(width, height));
  }
  return GST_PAD_PROBE_OK;
}

void BoundDecoder(GstElement* element) {
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), kThreadsSetting)) return;
  const TGstPadHandle input(gst_element_get_static_pad(element, "sink"), rmHasRef);
  if (input)
    gst_pad_add_probe(input.Get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, SetThreadsForFormat,
                      nullptr, nullptr);
}

void BoundPluggedDecoder(GstBin*, GstBin*, GstElement* element, gpointer) { BoundDecoder(element); }

}  // namespace

unsigned DecoderThreadsFor(int width, int height) {
  const guint64 picture =
      guint64(std::max(width, 0)) * guint64(std::max(height, 0)) * kBytesPerPixel;
  if (picture == 0) return 0;
  const guint64 threads = kBytesInTheMaking / picture;
  if (threads >= g_get_num_processors()) return 0;
  return static_cast<unsigned>(std::max<guint64>(threads, 1));
}

void BoundPicturesInTheMaking(GstElement* element) {
  GstBin* bin = GstSafeCast<GstBin>(element);
  if (!bin) return BoundDecoder(element);
  // Once for each bin, however often the graph is built around it.
  const auto handler = reinterpret_cast<gpointer>(BoundPluggedDecoder);
  if (g_signal_handler_find(bin, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, handler, nullptr) != 0) return;
  g_signal_connect(bin, "deep-element-added", G_CALLBACK(BoundPluggedDecoder), nullptr);
  GstIterator* elements = gst_bin_iterate_recurse(bin);
  gst_iterator_foreach(
      elements,
      [](const GValue* value, gpointer) {
        BoundDecoder(static_cast<GstElement*>(g_value_get_object(value)));
      },
      nullptr);
  gst_iterator_free(elements);
}

}  // namespace quadrelle
