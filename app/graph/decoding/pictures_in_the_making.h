#pragma once

#include <gst/gst.h>

namespace quadrelle {

// Bounds the pictures a video decoder holds at once by their size. A decoder that decodes
// frames in parallel keeps a picture in the making for each of its threads, and GStreamer's
// decoders take a thread per core: 4096 x 4096 pictures on sixteen cores are a gigabyte in the
// decoder alone. The threads are cut so that their pictures stay within a fixed budget, never
// below one; pictures small enough keep every core. The count is set from each stream format
// the decoder is given, before the decoder sees it.
// element: a decoder, or a bin whose decoders, those in it now and those it plugs later, are
// all bounded. Decoders without a "max-threads" setting are left as they are.
void BoundPicturesInTheMaking(GstElement* element);

// The threads a decoder is given for pictures of this size; 0 is a thread per core.
unsigned DecoderThreadsFor(int width, int height);

}  // namespace quadrelle
