#pragma once

#include <gst/gst.h>

#include "media/gst_cast.h"

namespace quadrelle {

// Whether bin holds element itself, as one of its own children: an element taken out of a
// pipeline to be put back later is no longer in it.
inline bool IsBinMember(GstElement* element, GstElement* bin) {
  return gst_object_has_as_parent(GstSafeCast<GstObject>(element), GstSafeCast<GstObject>(bin));
}

}  // namespace quadrelle
