/*
 * Holds the settings of one output and exposes them as GObject properties. Writes arrive by
 * property id under a lock; a drawing thread takes a copy of the whole set, so one frame never
 * mixes values from before and after a single write. Unknown ids are reported to the caller, which
 * can then issue GObject's warning.
 */
#include "gst/fit_settings.h"

#include <gst/gst.h>

namespace quadrelle {

namespace {

// Ids start at 1 because GObject reserves 0.
enum TFitProperty : guint { fpMethod = 1, fpAddBorders, fpBorderAlpha };

}  // namespace

void TFitProperties::Install(GObjectClass* objectClass) {
  // Static strings lets GLib keep pointers to the names and texts, which therefore have to be
  // literals.
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                              GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(objectClass, fpMethod,
                                  g_param_spec_enum("method", "Method", "How frames are resampled",
                                                    FitMethodType(), DefaultFitMethod, flags));
  g_object_class_install_property(
      objectClass, fpAddBorders,
      g_param_spec_boolean(
          "add-borders", "Add borders",
          "Keep the frame's aspect ratio with bars around it; otherwise stretch it over the "
          "whole output",
          TRUE, flags));
  g_object_class_install_property(
      objectClass, fpBorderAlpha,
      g_param_spec_uint("border-alpha", "Border alpha", "Alpha of the black bars (0: transparent)",
                        0, 255, 0, flags));
}

TFitSettings TFitProperties::Read() const {
  // The copy is made before the guard is released, so the caller uses it without the lock.
  const std::lock_guard guard(lock_);
  return settings_;
}

bool TFitProperties::Set(guint id, const GValue* value) {
  const std::lock_guard guard(lock_);
  switch (id) {
    case fpMethod:
      settings_.Method = static_cast<TStretchFilter>(g_value_get_enum(value));
      return true;
    case fpAddBorders: settings_.AddBorders = g_value_get_boolean(value); return true;
    // GObject holds the value to the 0 to 255 of the property's spec, so BarColor can shift it
    // into the top byte: 128 becomes 0x80000000.
    case fpBorderAlpha: settings_.BorderAlpha = g_value_get_uint(value); return true;
    default: return false;
  }
}

bool TFitProperties::Get(guint id, GValue* value) const {
  // Read takes the lock, which is not recursive, so this method must not hold it as well.
  const TFitSettings settings = Read();
  switch (id) {
    case fpMethod: g_value_set_enum(value, settings.Method); return true;
    case fpAddBorders: g_value_set_boolean(value, settings.AddBorders); return true;
    case fpBorderAlpha: g_value_set_uint(value, settings.BorderAlpha); return true;
    default: return false;
  }
}

}  // namespace quadrelle
