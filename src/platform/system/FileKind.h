// What a path names, for refusing what cannot be read as a file before it is opened: opening
// a named pipe waits until someone writes to it, a device may never end.
#pragma once

#include <QString>
#include <functional>

namespace dv::sys {

// "" when path names a regular file (symbolic links followed) or nothing at all; otherwise
// what it is, in the user's words: "it is a named pipe, not a file", "it is a folder, not a
// file", "it is a device, not a file", "it is a socket, not a file"; through a symbolic link
// "it is a link to a named pipe, not a file"; a path the system follows to no end (its links
// lead round in a circle, or more of them than the system follows) the system's words, "Too
// many levels of symbolic links".
QString NotARegularFile(const QString& path);

// Whether a and b name the same file: the same path once symbolic links are followed, or the
// same file under another name (a hard link: the same device and inode). False when either is
// empty or does not exist.
bool SameFile(const QString& a, const QString& b);

// Whether a write of a would write the file b names: the same file (SameFile) when both exist;
// when neither exists yet, the same name in the same folder once symbolic links are followed
// as the system and the write follow them (FollowLinks: "a/../n.mdb", with a a link to a
// folder, is n.mdb in the folder above the one a leads to), so that the file one of them
// would make is the other's. A path that names no file yet is never an
// existing file. False when either is empty.
bool SameFileOrPlace(const QString& a, const QString& b);

// Whether two paths name the same folder (symbolic links followed); false when either does
// not exist.
bool SameFolder(const QString& a, const QString& b);

// "" when the program may write over the file at path (symbolic links followed) or there is no
// file; otherwise why not, in the user's words. The system decides, for the user the program
// writes files as (an access list that grants or denies the user counts, a read-only mount
// too); a file without any write bit is protected from the superuser as well, whom the system
// lets write it: a file its user made read-only is kept from every save.
QString WriteProtected(const QString& path);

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
