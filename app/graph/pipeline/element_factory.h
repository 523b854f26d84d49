#pragma once

#include <string>

#include "app/graph/pipeline/gst_elements.h"
#include "media/gst_handle.h"

namespace quadrelle {

// Makes an element the graph cannot do without. A missing one raises EDirectShowException
// naming the element and the Debian package that provides it.
TGstElementHandle MakeElement(const TElementKind& kind, const char* name = nullptr);

// The same check for an element the graph will only make later, while it renders a file, so
// that a missing one is reported when the graph is built rather than halfway through a movie.
void RequireElement(const TElementKind& kind);

// The text of that failure: the element and the Debian package that provides it.
std::string MissingElementText(const TElementKind& kind);

// For elements with a fallback: null when the element cannot be made.
TGstElementHandle TryMakeElement(const TElementKind& kind, const char* name = nullptr);

}  // namespace quadrelle
