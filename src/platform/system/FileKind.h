// What a path names, for refusing what cannot be read as a file before it is opened: opening
// a named pipe waits until someone writes to it, a device may never end.
#pragma once

#include <QString>
#include <functional>

namespace dv::sys {

// "" when path names a regular file (symbolic links followed) or nothing at all; otherwise
// what it is, in the user's words: "it is a named pipe, not a file", "it is a folder, not a
// file", "it is a device, not a file", "it is a socket, not a file".
QString NotARegularFile(const QString& path);

// Whether a and b name the same file: the same path once symbolic links are followed, or the
// same file under another name (a hard link: the same device and inode). False when either is
// empty or does not exist.
bool SameFile(const QString& a, const QString& b);

// Whether two paths name the same folder (symbolic links followed); false when either does
// not exist.
bool SameFolder(const QString& a, const QString& b);

// What the program tells the file dialogs outside its own code (print to a PDF file) about its
// own files; unset parts leave a dialog as it is.
struct OwnFiles {
    // Where a dialog starts for the folder it kept ("" when none yet).
    std::function<QString(const QString& kept)> startFolder;
    // Why the file at path may not be written ("" when it may).
    std::function<QString(const QString& path)> writeProblem;
};
void SetOwnFiles(OwnFiles files);
const OwnFiles& GetOwnFiles();

}  // namespace dv::sys
