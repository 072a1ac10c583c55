// What a path names, for refusing what cannot be read as a file before it is opened: opening
// a named pipe waits until someone writes to it, a device may never end.
#pragma once

#include <QString>

namespace dv::sys {

// "" when path names a regular file (symbolic links followed) or nothing at all; otherwise
// what it is, in the user's words: "it is a named pipe, not a file", "it is a folder, not a
// file", "it is a device, not a file", "it is a socket, not a file".
QString NotARegularFile(const QString& path);

}  // namespace dv::sys
