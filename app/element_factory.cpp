/*
 * Creates GStreamer elements by factory name and turns a missing one into an error that tells the
 * user which Debian package to install. TryMakeElement leaves a failure to the caller as a null
 * handle, whereas MakeElement and RequireElement throw. Both throw through RaiseMissing, so the
 * wording and the error code are the same whether the element was being made or only checked for.
 */
#include "app/element_factory.h"

#include <cstring>
#include <string>

#include "app/direct_show_exception.h"
#include "app/graph_error_codes.h"

namespace quadrelle {

namespace {

struct TElementPackage {
  const char* Factory;
  const char* Package;
};

// The Debian 12 packages of every element the graph makes without a fallback.
constexpr TElementPackage kElementPackages[] = {
    {"filesrc", "libgstreamer1.0-0"},
    {"capsfilter", "libgstreamer1.0-0"},
    {"identity", "libgstreamer1.0-0"},
    {"queue", "libgstreamer1.0-0"},
    {"fakesink", "libgstreamer1.0-0"},
    {"decodebin", "gstreamer1.0-plugins-base"},
    {"videoconvert", "gstreamer1.0-plugins-base"},
    {"audioconvert", "gstreamer1.0-plugins-base"},
    {"audioresample", "gstreamer1.0-plugins-base"},
    {"avidemux", "gstreamer1.0-plugins-good"},
    {"autoaudiosink", "gstreamer1.0-plugins-good"},
};

std::string PackageOf(const char* factory) {
  for (const TElementPackage& entry : kElementPackages)
    if (std::strcmp(entry.Factory, factory) == 0) return entry.Package;
  // Completes the sentence in MissingElementText for a factory outside the table: "install the
  // Debian package that provides it."
  return "that provides it";
}

[[noreturn]] void RaiseMissing(const char* factory) {
  throw EDirectShowException(MissingElementText(factory), GraphErrorCode(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN));
}

}  // namespace

// For "avidemux" the text ends with "install the Debian package gstreamer1.0-plugins-good."
std::string MissingElementText(const char* factory) {
  return "The GStreamer element \"" + std::string(factory) +
         "\" is not available on this system; install the Debian package " + PackageOf(factory) + ".";
}

TGstElementHandle TryMakeElement(const char* factory, const char* name) {
  return TGstElementHandle(gst_element_factory_make(factory, name), rmHasRef);
}

TGstElementHandle MakeElement(const char* factory, const char* name) {
  TGstElementHandle element = TryMakeElement(factory, name);
  if (!element) RaiseMissing(factory);
  return element;
}

// Looks up the factory without creating an element, so a missing plugin can be reported before any
// building starts. The lookup returns a reference, which is released here.
void RequireElement(const char* factory) {
  GstElementFactory* found = gst_element_factory_find(factory);
  if (!found) RaiseMissing(factory);
  gst_object_unref(found);
}

}  // namespace quadrelle
