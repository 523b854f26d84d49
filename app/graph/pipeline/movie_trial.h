#pragma once

#include <gst/gst.h>

class QString;

namespace quadrelle {

// Finds out whether the file plays before anything that plays now is stopped: it is rendered,
// exactly as the playback graph renders it, in a graph of its own that nothing shows and no one
// hears, and let go again. Raises what rendering the file would raise (EDirectShowException):
// a file of no known type or container, a movie none of whose streams any installed decoder
// can decode, pictures too large to show. headType: what type finding made of the file's head
// (TypeOfFileHead), handed on so that the head is read once per open.
void TryMovie(const QString& fileName, const GstCaps* headType);

}  // namespace quadrelle
