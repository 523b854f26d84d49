#pragma once

#include <glib-object.h>

#include <mutex>

#include "gst/fit_method.h"
#include "quadrelle/color32.h"

namespace quadrelle {

// How one output shows the frame: the properties "method", "add-borders" and "border-alpha",
// which quadrellefit has once and quadrelleviews once per source pad.
struct TFitSettings {
  TStretchFilter Method = DefaultFitMethod;
  bool AddBorders = true;
  guint BorderAlpha = 0;

  TColor32 BarColor() const { return static_cast<TColor32>(BorderAlpha) << 24; }
};

// The settings as properties of a GObject. They are written from any thread and read once per
// frame by the streaming thread, hence the lock.
class TFitProperties {
 public:
  // Installs the three properties on a class that has no others, as the property ids 1 to 3.
  static void Install(GObjectClass* objectClass);

  TFitSettings Read() const;
  // Return false for a property id that is not one of the three.
  bool Set(guint id, const GValue* value);
  bool Get(guint id, GValue* value) const;

 private:
  mutable std::mutex lock_;
  TFitSettings settings_;
};

}  // namespace quadrelle
