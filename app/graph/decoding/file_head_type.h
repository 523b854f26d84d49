#pragma once

#include "media/gst_handle.h"

namespace quadrelle {

// What GStreamer's type finding makes of the file's first bytes, as automatic plugging would:
// "video/quicktime", "image/png", "text/plain"... Empty caps for a file of no type it knows;
// null when nothing can be read from it.
// location: the file name as the file system spells it.
TGstCapsHandle TypeOfFileHead(const char* location);

}  // namespace quadrelle
