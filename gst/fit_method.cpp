/*
 * Registers the stretch filters as a GLib enum, so that a property can take them by nickname.
 */
#include "gst/fit_method.h"

namespace quadrelle {

GType FitMethodType() {
  // A type name can be registered only once per process; the static initialiser runs once even
  // when several threads arrive together.
  static const GType type = [] {
    // GLib keeps pointers into this table for the life of the process.
    static const GEnumValue values[] = {
        {sfDraft, "Block averaging when shrinking, bilinear when enlarging", "draft"},
        {sfLinear, "Bilinear when enlarging both ways, tent kernel otherwise", "linear"},
        {sfNearest, "Nearest neighbour", "nearest"},
        {sfCosine, "Cosine kernel", "cosine"},
        {sfSpline, "Spline kernel", "spline"},
        {sfLanczos, "Lanczos kernel", "lanczos"},
        {sfMitchell, "Mitchell kernel", "mitchell"},
        {0, nullptr, nullptr},
    };
    // The all-null entry ends the table for GLib, which is given no length.
    return g_enum_register_static("QuadrelleFitMethod", values);
  }();
  return type;
}

}  // namespace quadrelle
