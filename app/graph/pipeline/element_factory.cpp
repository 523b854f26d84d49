/*
 * Makes elements or checks for their factories, and turns a required one's absence into a single
 * kind of exception, whose text names the package to install.
 */
#include "app/graph/pipeline/element_factory.h"

#include <string>

#include "app/graph/errors/direct_show_exception.h"
#include "app/graph/errors/graph_error_codes.h"

namespace quadrelle {

namespace {

[[noreturn]] void RaiseMissing(const TElementKind& kind) {
  throw EDirectShowException(MissingElementText(kind),
                             GraphErrorCode(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN));
}

}  // namespace

std::string MissingElementText(const TElementKind& kind) {
  return "The GStreamer element \"" + std::string(kind.Factory) +
         "\" is not available on this system; install the Debian package " + kind.Package + ".";
}

TGstElementHandle TryMakeElement(const TElementKind& kind, const char* name) {
  return TGstElementHandle(gst_element_factory_make(kind.Factory, name), rmHasRef);
}

TGstElementHandle MakeElement(const TElementKind& kind, const char* name) {
  // The element's name reaches GStreamer unchanged; null lets it generate a unique one.
  TGstElementHandle element = TryMakeElement(kind, name);
  if (!element) RaiseMissing(kind);
  return element;
}

void RequireElement(const TElementKind& kind) {
  // Finding the factory creates no element, so the check is cheap, but making the element later
  // can still fail.
  if (!TGstElementFactoryHandle(gst_element_factory_find(kind.Factory), rmHasRef))
    RaiseMissing(kind);
}

}  // namespace quadrelle
