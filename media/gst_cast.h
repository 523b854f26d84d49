#pragma once

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>

namespace quadrelle {

// The GType of each C type the application casts to; an unlisted type does not compile.
template <class T>
struct TGType;
template <>
struct TGType<GstElement> {
  static GType Get() { return GST_TYPE_ELEMENT; }
};
template <>
struct TGType<GstBin> {
  static GType Get() { return GST_TYPE_BIN; }
};
template <>
struct TGType<GstPipeline> {
  static GType Get() { return GST_TYPE_PIPELINE; }
};
template <>
struct TGType<GstPad> {
  static GType Get() { return GST_TYPE_PAD; }
};
template <>
struct TGType<GstObject> {
  static GType Get() { return GST_TYPE_OBJECT; }
};
template <>
struct TGType<GstVideoOverlay> {
  static GType Get() { return GST_TYPE_VIDEO_OVERLAY; }
};
template <>
struct TGType<GstStreamVolume> {
  static GType Get() { return GST_TYPE_STREAM_VOLUME; }
};

// A checked cast in place of the C cast macros: answers null instead of a wrong pointer when
// the instance is not of the type (or does not implement the interface).
template <class T>
T* GstSafeCast(void* instance) {
  if (instance && G_TYPE_CHECK_INSTANCE_TYPE(instance, TGType<T>::Get()))
    return static_cast<T*>(instance);
  return nullptr;
}

}  // namespace quadrelle
