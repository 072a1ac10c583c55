// A file the program could not write, named in words a user can act on: "<path>: <the
// system's reason>", as in "/home/ann/flows.flx: Permission denied" or
// "/media/stick/plot.bmp: No space left on device".
//
// OpenForWriting and CloseWritten wrap a QFile's open and its last write-out; either throws a
// FileError whose description() is those words and whose number() is the run-time error the
// program has always given that kind of failure: 76 a folder that does not exist, 75 a
// folder in the file's place, 70 a file that cannot be opened for writing, 57 a write that
// failed (a full disk).
//
// CheckedFile is a file opened for writing whose every write and whose close are checked, for
// writers that do not look at what their writes return (the PDF engine): the first failure is
// kept with the system's reason and given as a FileError 57 when the file is finished. A file
// it replaces is replaced only by a whole one: it is written beside it and put in its place
// once finished, so that a failure leaves the old file as it was. Every file the user names
// (prints, the plot window's pictures and texts, the exports, the headless tool's outputs) is
// written through it.
#pragma once

#include "platform/basic/Variant.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace dv {

// "<path>: <reason>", the path in the system's own separators.
QString FileErrorText(const QString& path, const QString& reason);

class FileError : public VbError {
public:
    FileError(int number, const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// Opens `file` on `path` for writing (replacing what it held, or appending).
void OpenForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::Truncate);
// Writes out what the file still buffers and closes it; a write that failed, then or before,
// is a FileError 57 with the system's reason.
void CloseWritten(QFile& file);

// The system's words for an error number (errno): "No space left on device".
QString SystemReason(int errorNumber);
// Why a write of `file` failed: the file's own words, or where it has none ("Unknown error")
// the system's for errorNumber, the errno the write left (0: none).
QString WriteFailureReason(const QFile& file, int errorNumber);

// Why a file checked before it was written is not written, in words that follow the file's
// path as FileErrorText gives them: the path names another file by then (a link put in its
// place, another file renamed over it); the file it named is no longer there (removed, or moved
// away), nothing in its place; or the folder it was in, or was to be made in, is gone.
QString ReplacedAfterCheckText();
QString RemovedAfterCheckText();
QString FolderRemovedAfterCheckText(const QString& folder);
// The one of those that tells what `path` leads to now: another file where something is at its
// end, else its folder gone where `folder` (the folder the check found; "" the one the path's
// links lead into now) is no folder, else the file removed. A file that was not there at the
// check (`existed` false) was never removed: it is replaced where its folder is still there.
QString ChangedAfterCheckText(const QString& path, const QString& folder = {}, bool existed = true);
// Whether the folder is there (a folder, as the system finds it).
bool FolderIsThere(const QString& folder);

// Where a path leads once its symbolic links are followed as the system follows them: the file
// a write of the path writes, or makes. The folders on the way are the system's (realpath: a
// ".." after a link to a folder goes up from where the link led, never back over the link as
// text); then the last name's links one by one, a relative one from the real folder it lies
// in. Where a folder does not exist (a link into a missing folder), the part that does is
// resolved and the rest kept as it stands, so that a message can name it.
// A path the system refuses to follow (its links loop, or there are more of them on the way,
// folders' included, than the system follows: "Too many levels of symbolic links") leads to no
// file, whatever a chain followed by hand would reach.
struct LinkEnd {
    QString path;              // the last path of the chain (absolute): what is there, or nothing yet
    QString folder;            // the folder path is in, or would be made in
    bool tooManyLinks = false;  // the system follows the path to no end (ELOOP)
    bool linked = false;       // the path itself is a link
    bool throughProc = false;  // a link of the system's /proc, whose target is an open descriptor
};
LinkEnd FollowLinks(const QString& path);

// A file as the system knows it whatever its names: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity IdentityOf(const struct stat& st);
// The file a path names, its links followed as the system follows them; none where no file is
// there (or the system follows the path to no end).
std::optional<FileIdentity> IdentityOf(const QString& path);

// What a check found at a path that is written later: the file there, or none (a file to be
// made). The write goes only into that file (or makes only a new one): where the path names
// another by then, or one of the files it must never write, or none, it is refused with
// ChangedAfterCheckText() and nothing is written.
struct CheckedPlace {
    std::optional<FileIdentity> file;
    std::vector<FileIdentity> never;  // whatever the path names then (the headless tool's basin)

    // Whether a file found at the path later (none: no file) is the one found here, and none of
    // those never to be written.
    bool isStill(const std::optional<FileIdentity>& found) const;
};

// Whether `path` still leads to the file open on `held` and names it at `target`, where the
// path's links lead, without a link there; for a file to be made (held -1), whether the path
// still leads to `target` with nothing there yet. Asked right before content goes in, by every
// writer that checked the file before: another file put in its place meanwhile (a link,
// another file renamed over it) is not written.
bool StillLeadsTo(const QString& path, const QString& target, int held);

// Renames the file `from` to `to`, over what is there; a new file (`onlyWhereNone`) takes the
// name only where nothing has taken it meanwhile (EEXIST where something has; a file system that
// cannot tell is asked by the rename alone). 0, or errno.
int RenameTo(const QString& from, const QString& to, bool onlyWhereNone);

// For tests: called with the path by every writer of a file the user names (CheckedFile and
// the basin copy, db::CopyDatabaseFile) once its content is whole, right before it goes into
// the file; what the hook puts at the path is what the writer then meets. An exception thrown
// from it fails the write. Pass nullptr to remove.
void SetPutInPlaceHook(std::function<void(const QString& path)> hook);
// Calls the hook, where one is set.
void BeforeContentGoesIn(const QString& path);

// Overwrites the regular file open for writing on fd with content, from its start, once the
// room for all of it is claimed (the disk space reserved, the file size limit weighed): without
// room the old content is as it was. Then cut to the content's size and synced. 0, or errno.
int OverwriteWhole(int fd, const QByteArray& content);

// Gives a file made to take an old file's place (`made`, open on it) what a rename over the old
// file (`old`, open on it, of status `was`) would otherwise lose: its owner and group, its
// extended attributes (its access list among them; none the new file took from its folder's
// default list), then its permission bits. False where the system does not let the new file
// take one (only the superuser gives a file away; a file system may keep no attributes): the
// bits are then not given, the new file stays as private as it was made, and the old file is
// to get the new content in place instead, so that it keeps what it has.
bool TakeOldFileAttributes(int old, int made, const struct stat& was);

// A write past the process's file size limit (as a shell's `ulimit -f` sets) and a write into a
// pipe whose reader has gone fail with their reasons ("File too large", "Broken pipe") like any
// other write, instead of ending the process by the signal the system sends with them. Set up
// at the start of a program and again by every CheckedFile (where the signal has been given
// back its default); a signal the process ignores or handles is left so. The handler does
// nothing and is not passed on to programs the process starts.
void KeepWritesFromEndingTheProcess();

// Writes all of data to the descriptor fd: 0, or the errno of the write that failed. A
// descriptor another program left without waits (O_NONBLOCK: a pipe or a terminal shared with
// it) is waited for where it takes nothing for a moment, as a blocking one would be. Uses only
// calls a signal handler may make (write, poll). waitMs bounds each wait (-1: none); a wait
// that ends with no room gives EAGAIN.
int WriteWaitingForRoom(int fd, const char* data, size_t len, int waitMs = -1);

class CheckedFile : public QIODevice {
public:
    // Opens path for writing, to replace what it held; one that cannot be opened is a FileError
    // as from OpenForWriting, a path the system follows to no end a FileError 75 with the
    // system's words ("Too many levels of symbolic links"). A regular file,
    // or none, is written as a temporary file in the same folder, which takes the file's name
    // (and the old file's permissions, owner, group, access list and other extended attributes)
    // only when Finish() finds it whole; a link is written through (the link stays a link, the
    // file it leads to, as FollowLinks finds it, is replaced). A file that a rename would not
    // keep so (under other names as well, another user's, one whose attributes the new file
    // cannot take, one in a folder that takes no new file, one with a file mounted over its
    // name) gets the finished content in place once there is room for it all, on the disk and
    // under the file size limit, so every name keeps it and a failure changes none of it. It
    // is written through the descriptor opened at the check, into the file checked.
    // The content goes only into the file checked, or a new file only where none was: where the
    // path names another file by then (a link put in its place, another file renamed over it)
    // or none, or its folder is gone, Finish() refuses (ChangedAfterCheckText()) and nothing is
    // written.
    // A named pipe or a device has nothing to replace and is written as it is; one that nobody
    // reads fails at once rather than waits for a reader.
    explicit CheckedFile(const QString& path);
    // A file whose check was made before (CheckedPlace): refused, nothing written, where the
    // path names another file than the one then found, now or when the content goes in.
    CheckedFile(const QString& path, const CheckedPlace& checked);
    // A file not finished is dropped: the temporary file goes, the old file stays.
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    const QString& path() const { return path_; }
    // Closes the file and puts it in place; the first write that failed, the close, or the
    // replacement itself is a FileError naming the file with the system's reason, and then the
    // old file is as it was. Writes after a failure are refused and not tried.
    void Finish();
    // Closes the file without putting it in place (what was written is not whole); a write
    // that failed is still the FileError Finish() would give.
    void Drop();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;
    // The system's write(2) and close(2): -1 with errno set when they fail.
    virtual ssize_t systemWrite(int fd, const char* data, size_t len);
    virtual int systemClose(int fd);
    // Reserves the disk space for a file's content of `size` bytes before it is overwritten in
    // place, without changing it: 0, or the errno that tells there is no room.
    virtual int systemReserve(int fd, off_t size);
    // The system's fallocate(2) that reserves it: 0, or errno (EOPNOTSUPP where the file system
    // cannot reserve ahead; the room is then claimed by writing the part beyond the old end).
    virtual int systemAllocate(int fd, off_t size);

private:
    struct Replacement;
    // The check and the open, for the file a check found before (checked) or now (nullptr).
    void openChecked(const CheckedPlace* checked);
    // Closes the descriptor; false when a write or the close failed (failure_).
    bool closeWritten();
    // Writes all of data to fd through systemWrite: 0, or the errno of the write that failed.
    int writeAll(int fd, const char* data, qint64 len);

    QString path_;
    int fd_ = -1;
    int failure_ = 0;  // errno of the first call that failed
    std::unique_ptr<Replacement> replacement_;  // none: written as it is (a pipe, a device)
    // The content, kept until Finish() when the file is to be overwritten in place (its folder
    // takes no new file beside it).
    std::optional<QByteArray> content_;
};

}  // namespace dv
