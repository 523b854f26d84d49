#pragma once

#include "media/gst_handle.h"

namespace quadrelle {

// The demuxer for a movie file in a container other than AVI (MP4, Matroska and WebM, Ogg,
// MPEG-TS, QuickTime...), chosen from the file's first bytes the way GStreamer's automatic
// plugging would. Null for an AVI file, which the graph's own splitter reads, and for a file of
// no container GStreamer knows, which the AVI splitter then refuses with its own error.
// location: the file name as the file system spells it.
TGstElementHandle MakeContainerDemuxer(const char* location);

}  // namespace quadrelle
