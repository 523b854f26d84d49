#include "gst/quadrelle_fit.h"

#include <exception>
#include <mutex>

#include "frame/stage_fit.h"
#include "gst/fit_method.h"
#include "gst/fitted_stage.h"
#include "gst/output_size_fixation.h"
#include "quadrelle/bitmap32.h"

namespace {

using namespace quadrelle;

enum TFitProperty : guint { fpMethod = 1, fpAddBorders, fpBorderAlpha };

struct TFitSettings {
  TStretchFilter Method = DefaultFitMethod;
  bool AddBorders = true;
  guint BorderAlpha = 0;
};

// What an instance keeps besides its GObject parts. The settings are written from any thread
// and read once per frame by the streaming thread; the bitmaps are only used by the streaming
// thread, which lends them each frame's memory.
struct TFitState {
  std::mutex SettingsLock;
  TFitSettings Settings;
  TBitmap32 Frame;
  TBitmap32 Stage;
};

}  // namespace

struct _QuadrelleFit {
  GstVideoFilter parent;
  TFitState* state;
};

G_DEFINE_TYPE(QuadrelleFit, quadrelle_fit, GST_TYPE_VIDEO_FILTER)

namespace {

// The engine's pixel, blue in the lowest byte, with or without meaningful alpha.
constexpr const char* FitCaps = GST_VIDEO_CAPS_MAKE("{ BGRx, BGRA }");

TFitSettings Settings(QuadrelleFit* self) {
  const std::lock_guard guard(self->state->SettingsLock);
  return self->state->Settings;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  QuadrelleFit* self = QUADRELLE_FIT(object);
  const std::lock_guard guard(self->state->SettingsLock);
  TFitSettings& settings = self->state->Settings;
  switch (id) {
    case fpMethod: settings.Method = static_cast<TStretchFilter>(g_value_get_enum(value)); break;
    case fpAddBorders: settings.AddBorders = g_value_get_boolean(value); break;
    case fpBorderAlpha: settings.BorderAlpha = g_value_get_uint(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property); break;
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  const TFitSettings settings = Settings(QUADRELLE_FIT(object));
  switch (id) {
    case fpMethod: g_value_set_enum(value, settings.Method); break;
    case fpAddBorders: g_value_set_boolean(value, settings.AddBorders); break;
    case fpBorderAlpha: g_value_set_uint(value, settings.BorderAlpha); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property); break;
  }
}

void Finalize(GObject* object) {
  delete QUADRELLE_FIT(object)->state;
  G_OBJECT_CLASS(quadrelle_fit_parent_class)->finalize(object);
}

// Every size and pixel aspect ratio on the other side, in the same format.
GstCaps* TransformCaps(GstBaseTransform*, GstPadDirection, GstCaps* caps, GstCaps* filter) {
  GstCaps* result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure* structure = gst_caps_get_structure(caps, i);
    const GstCapsFeatures* features = gst_caps_get_features(caps, i);
    if (gst_caps_is_subset_structure_full(result, structure, features)) continue;
    GstStructure* open = gst_structure_copy(structure);
    gst_structure_set(open, "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height", GST_TYPE_INT_RANGE, 1, G_MAXINT,
                      nullptr);
    if (gst_structure_has_field(open, "pixel-aspect-ratio"))
      gst_structure_set(open, "pixel-aspect-ratio", GST_TYPE_FRACTION_RANGE, 1, G_MAXINT, G_MAXINT, 1, nullptr);
    gst_caps_append_structure_full(result, open, gst_caps_features_copy(features));
  }
  if (filter == nullptr) return result;
  GstCaps* intersection = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(result);
  return intersection;
}

GstCaps* FixateCaps(GstBaseTransform*, GstPadDirection, GstCaps* caps, GstCaps* othercaps) {
  othercaps = gst_caps_make_writable(gst_caps_truncate(othercaps));
  FixateOutputSize(gst_caps_get_structure(caps, 0), gst_caps_get_structure(othercaps, 0));
  return gst_caps_fixate(othercaps);
}

gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*, GstVideoInfo* out) {
  // A frame of the output's size is shown as it is, so it is passed on untouched.
  const bool sameSize = GST_VIDEO_INFO_WIDTH(in) == GST_VIDEO_INFO_WIDTH(out) &&
                        GST_VIDEO_INFO_HEIGHT(in) == GST_VIDEO_INFO_HEIGHT(out);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), sameSize);
  return TRUE;
}

// Lends the frame's memory to the bitmap; false when its rows are not a whole number of pixels
// apart, which the engine cannot address.
bool Borrow(TBitmap32& bitmap, GstVideoFrame* frame) {
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
  const gint width = GST_VIDEO_FRAME_WIDTH(frame);
  if (stride % static_cast<gint>(sizeof(TColor32)) != 0 || stride / static_cast<gint>(sizeof(TColor32)) < width)
    return false;
  bitmap.Borrow(static_cast<TColor32*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0)), width, GST_VIDEO_FRAME_HEIGHT(frame),
                stride / static_cast<gint>(sizeof(TColor32)));
  return true;
}

// The frame's width in output pixels, so that the fit keeps its display aspect ratio when the
// two sides' pixels have different shapes; with equal shapes it is the frame's own width.
gint FrameWidthInOutputPixels(const GstVideoInfo* in, const GstVideoInfo* out) {
  gint numerator = 1;
  gint denominator = 1;
  if (!gst_util_fraction_multiply(GST_VIDEO_INFO_PAR_N(in), GST_VIDEO_INFO_PAR_D(in), GST_VIDEO_INFO_PAR_D(out),
                                  GST_VIDEO_INFO_PAR_N(out), &numerator, &denominator))
    return GST_VIDEO_INFO_WIDTH(in);
  return static_cast<gint>(gst_util_uint64_scale_int_round(static_cast<guint64>(GST_VIDEO_INFO_WIDTH(in)), numerator,
                                                           denominator));
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* in, GstVideoFrame* out) {
  QuadrelleFit* self = QUADRELLE_FIT(filter);
  const TFitSettings settings = Settings(self);
  TFitState& state = *self->state;
  try {
    if (!Borrow(state.Frame, in) || !Borrow(state.Stage, out)) {
      GST_ELEMENT_ERROR(self, STREAM, FORMAT, (nullptr), ("rows are not a whole number of pixels apart"));
      return GST_FLOW_ERROR;
    }
    state.Frame.SetStretchFilter(settings.Method);
    const TRect fitted = settings.AddBorders ? FitFrameToStage(FrameWidthInOutputPixels(&in->info, &out->info),
                                                               GST_VIDEO_FRAME_HEIGHT(in), state.Stage.Width(),
                                                               state.Stage.Height())
                                             : state.Stage.BoundsRect();
    PaintFittedStage(state.Frame, state.Stage, fitted, static_cast<TColor32>(settings.BorderAlpha) << 24);
  } catch (const std::exception& error) {
    GST_ELEMENT_ERROR(self, STREAM, FAILED, (nullptr), ("%s", error.what()));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

}  // namespace

static void quadrelle_fit_class_init(QuadrelleFitClass* klass) {
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  objectClass->finalize = Finalize;
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      objectClass, fpMethod,
      g_param_spec_enum("method", "Method", "How frames are resampled", FitMethodType(), DefaultFitMethod, flags));
  g_object_class_install_property(
      objectClass, fpAddBorders,
      g_param_spec_boolean("add-borders", "Add borders",
                           "Keep the frame's aspect ratio with bars around it; otherwise stretch it over the "
                           "whole output",
                           TRUE, flags));
  g_object_class_install_property(
      objectClass, fpBorderAlpha,
      g_param_spec_uint("border-alpha", "Border alpha", "Alpha of the black bars (0: transparent, as the stages)", 0,
                        255, 0, flags));

  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(elementClass, "Quadrelle fit", "Filter/Converter/Video/Scaler",
                                        "Fits and scales frames as Quadrelle's stages show them",
                                        "The Quadrelle developers <quadrelle@example.org>");
  for (const GstPadDirection direction : {GST_PAD_SINK, GST_PAD_SRC})
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new(direction == GST_PAD_SINK ? "sink" : "src", direction, GST_PAD_ALWAYS,
                                           gst_caps_from_string(FitCaps)));

  GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
  transformClass->transform_caps = TransformCaps;
  transformClass->fixate_caps = FixateCaps;
  GstVideoFilterClass* filterClass = GST_VIDEO_FILTER_CLASS(klass);
  filterClass->set_info = SetInfo;
  filterClass->transform_frame = TransformFrame;
}

static void quadrelle_fit_init(QuadrelleFit* self) { self->state = new TFitState; }
