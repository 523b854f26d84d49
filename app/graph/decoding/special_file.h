#pragma once

#include <QString>

namespace quadrelle {

// Refuses a named pipe, a socket, a device and anything else the file system does not hold as
// a regular file, raising "<name> is not a regular file", without opening it: opening a named
// pipe waits for a writer that may never come, and a device such as /dev/zero never ends, so
// either would hold the window thread for good. Looks only at the file's entry, which never
// waits. A folder passes, to be told apart as a folder; so does a name that cannot be looked
// at (missing, unreadable), which the graph then refuses with its own error.
void RefuseSpecialFile(const QString& fileName);

}  // namespace quadrelle
