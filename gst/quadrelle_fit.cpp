/*
 * A GStreamer video filter that scales each frame into the negotiated output size. Caps
 * negotiation opens the sizes, fixes one and ends in SetInfo, which decides whether frames are
 * drawn at all. For each drawn frame the two bitmaps borrow the mapped input and output, the
 * current settings are read, and the shared fit code paints a single stage. Properties may change
 * meanwhile from other threads; their own lock covers that, while the bitmaps have none and belong
 * to the streaming thread.
 */
#include "gst/quadrelle_fit.h"

#include <exception>

#include "gst/borrowed_frame.h"
#include "gst/fit_caps.h"
#include "gst/fit_settings.h"
#include "gst/fitted_stage.h"
#include "quadrelle/bitmap32.h"

namespace {

using namespace quadrelle;

// What an instance keeps besides its GObject parts. The bitmaps are only used by the streaming
// thread, which lends them each frame's memory.
struct TFitState {
  TFitProperties Properties;
  TBitmap32 Frame;
  TBitmap32 Stage;
};

}  // namespace

GST_DEBUG_CATEGORY_STATIC(quadrelle_fit_debug);
#define GST_CAT_DEFAULT quadrelle_fit_debug

// GObject allocates this struct as raw memory and runs no C++ constructors, so the C++ members
// live behind a pointer. The parent must stay the first member, as GObject casts between the two.
struct _QuadrelleFit {
  GstVideoFilter parent;
  TFitState* state;
};

// Also defines quadrelle_fit_parent_class and expects the class_init and init functions below
// under exactly these names.
G_DEFINE_TYPE(QuadrelleFit, quadrelle_fit, GST_TYPE_VIDEO_FILTER)

namespace {

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  if (!QUADRELLE_FIT(object)->state->Properties.Set(id, value))
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  if (!QUADRELLE_FIT(object)->state->Properties.Get(id, value))
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void Finalize(GObject* object) {
  // The state goes first: the parent's finalize ends the instance, and the pointer could not be
  // read after it.
  delete QUADRELLE_FIT(object)->state;
  G_OBJECT_CLASS(quadrelle_fit_parent_class)->finalize(object);
}

// Every size and pixel aspect ratio on the other side, in the same format.
GstCaps* TransformCaps(GstBaseTransform*, GstPadDirection, GstCaps* caps, GstCaps* filter) {
  // Any size can become any other, so the answer is the same for both directions.
  return AnySizeCaps(caps, filter);
}

GstCaps* FixateCaps(GstBaseTransform*, GstPadDirection, GstCaps* caps, GstCaps* othercaps) {
  // The base class hands othercaps over and expects the result back as the caller's, which is how
  // FixateFitCaps treats its output.
  return FixateFitCaps(caps, othercaps);
}

gboolean SetInfo(GstVideoFilter* filter, GstCaps* incaps, GstVideoInfo* in, GstCaps* outcaps,
                 GstVideoInfo* out) {
  const bool passthrough = ShownAsItIs(*in, *out);
  GST_DEBUG_OBJECT(filter, "negotiated %" GST_PTR_FORMAT " into %" GST_PTR_FORMAT "%s",
                   static_cast<void*>(incaps), static_cast<void*>(outcaps),
                   passthrough ? ", passing frames through" : "");
  // Set on every negotiation, so that it is also switched off when a later size differs. While it
  // is on, the base class forwards the buffers and TransformFrame is not called.
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), passthrough);
  return TRUE;
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* in, GstVideoFrame* out) {
  QuadrelleFit* self = QUADRELLE_FIT(filter);
  TFitState& state = *self->state;
  // The caller is C code, through which no exception may pass, so one becomes an element error and
  // a failed flow.
  try {
    // Both loans come before FittedStage, which reads the stage's size from the bitmap.
    if (!BorrowFrame(state.Frame, *in) || !BorrowFrame(state.Stage, *out)) {
      GST_ELEMENT_ERROR(self, STREAM, FORMAT, (nullptr),
                        ("rows are not a whole number of pixels apart"));
      return GST_FLOW_ERROR;
    }
    // The settings are read once, so a property changed during the drawing takes effect with the
    // next frame.
    const TFittedStage stage =
        FittedStage(state.Stage, state.Properties.Read(), in->info, out->info);
    PaintFittedStages(state.Frame, {&stage, 1});
  } catch (const std::exception& error) {
    GST_ELEMENT_ERROR(self, STREAM, FAILED, (nullptr), ("%s", error.what()));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

}  // namespace

static void quadrelle_fit_class_init(QuadrelleFitClass* klass) {
  GST_DEBUG_CATEGORY_INIT(quadrelle_fit_debug, "quadrellefit", 0, "Quadrelle fit");
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  objectClass->finalize = Finalize;
  // Comes after the accessors are set, since GObject refuses a readable or writable property on a
  // class that lacks them.
  TFitProperties::Install(objectClass);

  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(
      elementClass, "Quadrelle fit", "Filter/Converter/Video/Scaler",
      "Scales raw BGRx or BGRA video to the size downstream asks for, "
      "BGRx or BGRA out, with black bars that keep the picture's display "
      "aspect ratio (add-borders=false stretches it instead). The "
      "picture's shape follows the pixel-aspect-ratio of both sides, so "
      "ask for pixel-aspect-ratio=1/1 to get square pixels. A frame "
      "already of the output's size passes through untouched",
      "The Quadrelle developers");
  for (const GstPadDirection direction : {GST_PAD_SINK, GST_PAD_SRC})
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new(direction == GST_PAD_SINK ? "sink" : "src", direction,
                                           GST_PAD_ALWAYS, DrawnCaps().Get()));

  GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
  transformClass->transform_caps = TransformCaps;
  transformClass->fixate_caps = FixateCaps;
  GstVideoFilterClass* filterClass = GST_VIDEO_FILTER_CLASS(klass);
  filterClass->set_info = SetInfo;
  filterClass->transform_frame = TransformFrame;
}

// Finalize deletes this; each instance has its own.
static void quadrelle_fit_init(QuadrelleFit* self) { self->state = new TFitState; }
