#include "platform/basic/FileError.h"

#include "platform/basic/StopSignals.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace dv {

QString FileErrorText(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

FileError::FileError(int number, const QString& path, const QString& reason)
    : VbError(number, FileErrorText(path, reason)), path_(path), reason_(reason)
{
}

namespace {
// The system's words of a failed open or write as the file reports them; Qt words its own
// refusals (an empty name) itself.
QString reasonOf(const QFile& file, const QString& fallback)
{
    const QString reason = file.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? fallback : reason;
}

// A path cut before its last name: the folder part ("" for a name alone, "/" for a name in the
// root) and the name.
std::pair<QByteArray, QByteArray> cutLastName(const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < 0)
        return {QByteArray(), path};
    return {cut == 0 ? QByteArray("/") : path.left(cut), path.mid(cut + 1)};
}

// The run-time error of a file that could not be opened for writing; its folder as the system
// finds it, where the links lead.
int openFailureNumber(const QString& path)
{
    const QByteArray folder = QFile::encodeName(FollowLinks(path).folder);
    struct stat st {};
    const bool folderThere = ::stat(folder.isEmpty() ? "." : folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return QFileInfo(path).isDir() ? err::PathFileAccess : !folderThere ? err::PathNotFound : err::PermissionDenied;
}
}  // namespace

void OpenForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | mode))
        return;
    const int number = openFailureNumber(path);
    throw FileError(number, path, reasonOf(file, VbErrorText(number)));
}

void CloseWritten(QFile& file)
{
    if (!file.isOpen())
        return;
    // QFile buffers small writes: a full disk shows only when the buffer goes out.
    errno = 0;
    const bool written = file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = WriteFailureReason(file, errno);
    file.close();
    if (!written)
        throw FileError(err::DeviceIO, file.fileName(), reason);
    // The close itself may be where the system says the data did not go out (a network disk).
    if (file.error() != QFileDevice::NoError)
        throw FileError(err::DeviceIO, file.fileName(), reasonOf(file, VbErrorText(err::DeviceIO)));
}

QString SystemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

QString WriteFailureReason(const QFile& file, int errorNumber)
{
    return reasonOf(file, errorNumber != 0 ? SystemReason(errorNumber) : VbErrorText(err::DeviceIO));
}

QString ReplacedAfterCheckText()
{
    return QStringLiteral("it was replaced by another file after it was checked; nothing was written to it");
}

QString RemovedAfterCheckText()
{
    return QStringLiteral("it was removed after it was checked; nothing was written to it");
}

QString FolderRemovedAfterCheckText(const QString& folder)
{
    return QStringLiteral("its folder ") + QDir::toNativeSeparators(folder) +
           QStringLiteral(" was removed after it was checked; nothing was written to it");
}

bool FolderIsThere(const QString& folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString ChangedAfterCheckText(const QString& path, const QString& folder, bool existed)
{
    const LinkEnd end = FollowLinks(path);
    struct stat st {};
    // Something at the name's end, a link to nothing too, has taken the file's place.
    if (end.tooManyLinks || ::lstat(QFile::encodeName(end.path).constData(), &st) == 0)
        return ReplacedAfterCheckText();
    const QString was = folder.isEmpty() ? end.folder : folder;
    if (!FolderIsThere(was))
        return FolderRemovedAfterCheckText(was);
    return existed ? RemovedAfterCheckText() : ReplacedAfterCheckText();
}

namespace {

// As many links in a row as the system follows before it gives up.
constexpr int kMostLinks = 40;

// Does nothing: the write the signal comes with fails, and says why.
void noSignalEnd(int) {}

void keepSignalFromEnding(int signal)
{
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
        return;
    struct sigaction quiet {};
    quiet.sa_handler = noSignalEnd;
    ::sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = SA_RESTART;
    ::sigaction(signal, &quiet, nullptr);
}

// The middle of a temporary file's name: the target's name, shortened where the temporary name
// would pass the 255 bytes a folder entry may have.
QString temporaryStem(const QString& name)
{
    constexpr int room = 255 - 12;  // "." and ".XXXXXX.tmp"
    QString stem = name;
    while (QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

// The run-time error of a replacement the system refused: a refusal of permission as an open
// for writing is, anything else as a write that failed.
int replaceFailureNumber(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? err::PermissionDenied : err::DeviceIO;
}

}  // namespace

void KeepWritesFromEndingTheProcess()
{
    keepSignalFromEnding(SIGXFSZ);
    keepSignalFromEnding(SIGPIPE);
}

int WriteWaitingForRoom(int fd, const char* data, size_t len, int waitMs)
{
    for (size_t done = 0; done < len;) {
        const ssize_t n = ::write(fd, data + done, len - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            if (::poll(&room, 1, waitMs) == 0)
                return EAGAIN;
        } else if (n == 0 || errno != EINTR) {
            return n < 0 ? errno : EIO;
        }
    }
    return 0;
}

namespace {

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The folder a path names as the system names it (realpath): its links followed, each ".."
// from where the link led. Where part of it does not exist (a link into a missing folder), the
// longest part that does is resolved so and the rest kept as it stands, to be named.
QByteArray systemFolder(QByteArray folder)
{
    QByteArray rest;
    for (;;) {
        if (char* real = ::realpath(folder.isEmpty() ? "." : folder.constData(), nullptr)) {
            const QByteArray resolved(real);
            std::free(real);
            return rest.isEmpty() ? resolved : joined(resolved, rest);
        }
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        if (folder.isEmpty() || folder == "/" || folder == ".") {
            // Not even the start resolves (a current folder removed): the path as it stands.
            const QByteArray start = folder.isEmpty() ? QFile::encodeName(QDir::currentPath()) : folder;
            return rest.isEmpty() ? start : joined(start, rest);
        }
        const auto [parent, name] = cutLastName(folder);
        rest = rest.isEmpty() ? name : name + '/' + rest;
        folder = parent;
    }
}

}  // namespace

LinkEnd FollowLinks(const QString& path)
{
    LinkEnd end;
    QByteArray at = QFile::encodeName(path);
    if (at.isEmpty())
        return end;
    // The system counts every link on the way, a folder's too, where the chain below starts
    // afresh at each name.
    struct stat whole {};
    end.tooManyLinks = ::stat(at.constData(), &whole) != 0 && errno == ELOOP;
    for (int hops = 0;; ++hops) {
        // The folders by the system, then the last name, whose links are followed one by one.
        auto [folder, name] = cutLastName(at);
        if (name.isEmpty() || name == "." || name == "..") {
            // A folder's own name: nothing but the system's answer.
            end.folder = QFile::decodeName(systemFolder(at));
            end.path = end.folder;
            return end;
        }
        const QByteArray real = systemFolder(folder);
        at = joined(real, name);
        end.folder = QFile::decodeName(real);
        end.path = QFile::decodeName(at);
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return end;
        if (hops == 0)
            end.linked = true;
        if (at.startsWith("/proc/"))
            end.throughProc = true;
        if (hops == kMostLinks) {
            end.tooManyLinks = true;
            return end;
        }
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(at.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n <= 0)
            return end;
        target.truncate(n);
        // A relative link from the real folder it lies in.
        at = target.startsWith('/') ? target : joined(real, target);
    }
}

FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return IdentityOf(st);
}

bool CheckedPlace::isStill(const std::optional<FileIdentity>& found) const
{
    return found == file && !(found && std::find(never.begin(), never.end(), *found) != never.end());
}

bool StillLeadsTo(const QString& path, const QString& target, int held)
{
    struct stat there {};
    const bool thereNow = ::lstat(QFile::encodeName(target).constData(), &there) == 0;
    if (held < 0)
        return !thereNow && errno == ENOENT && FollowLinks(path).path == target;
    struct stat file {};
    return ::fstat(held, &file) == 0 && thereNow && !S_ISLNK(there.st_mode) &&
           IdentityOf(there) == IdentityOf(file) && IdentityOf(path) == IdentityOf(file);
}

int RenameTo(const QString& from, const QString& to, bool onlyWhereNone)
{
    const QByteArray source = QFile::encodeName(from), name = QFile::encodeName(to);
    if (onlyWhereNone) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL)
            return errno;
    }
    return ::rename(source.constData(), name.constData()) == 0 ? 0 : errno;
}

namespace {

std::function<void(const QString&)>& putInPlaceHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

void SetPutInPlaceHook(std::function<void(const QString& path)> hook) { putInPlaceHook() = std::move(hook); }

void BeforeContentGoesIn(const QString& path)
{
    if (putInPlaceHook())
        putInPlaceHook()(path);
}

namespace {

// The names of a file's extended attributes (its access list, "system.posix_acl_access", is
// one), through its descriptor; none where the file system keeps none, nullopt where they
// cannot be read.
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, '\0');
        const ssize_t n = size > 0 ? ::flistxattr(fd, names.data(), static_cast<size_t>(names.size())) : 0;
        if (n < 0 && errno == ERANGE)
            continue;  // one was added meanwhile
        if (n < 0)
            return std::nullopt;
        names.truncate(n);
        QList<QByteArray> list;
        for (const QByteArray& name : names.split('\0'))
            if (!name.isEmpty())
                list << name;
        return list;
    }
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray& name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t n = size > 0 ? ::fgetxattr(fd, name.constData(), value.data(), static_cast<size_t>(size)) : 0;
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return std::nullopt;
        value.truncate(n);
        return value;
    }
}

// Gives the file `to` the extended attributes of `from`, and no others (not what it took from
// its folder's default access list): false where one cannot be read, set or taken away.
bool copyAttributes(int from, int to)
{
    const std::optional<QList<QByteArray>> wanted = attributeNames(from), present = attributeNames(to);
    if (!wanted || !present)
        return false;
    for (const QByteArray& name : *present)
        if (!wanted->contains(name) && ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA)
            return false;
    for (const QByteArray& name : *wanted) {
        const std::optional<QByteArray> value = attributeValue(from, name);
        if (!value)
            return false;
        if (attributeValue(to, name) != value &&
            ::fsetxattr(to, name.constData(), value->constData(), static_cast<size_t>(value->size()), 0) != 0)
            return false;
    }
    return true;
}

// EFBIG where a file of `size` bytes would pass the process's file size limit (as `ulimit -f`
// sets), as a write past it fails; else 0.
int sizeLimitError(off_t size)
{
    rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                   static_cast<rlim_t>(size) > limit.rlim_cur
               ? EFBIG
               : 0;
}

using Allocate = std::function<int(int fd, off_t size)>;
using Write = std::function<ssize_t(int fd, const char* data, size_t len)>;

int allocateAhead(int fd, off_t size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno; }

// Reserves the disk space for a file's content of `size` bytes through `allocate`, without
// changing the content: 0, or the errno that tells there is no room. A file system that cannot
// reserve ahead (some network and user-space ones): the part beyond the old end is claimed by
// writing it first. Without room the file is cut back to its old end, and its old bytes were
// never touched.
int reserveRoom(int fd, off_t size, const Allocate& allocate)
{
    if (size <= 0)
        return 0;
    const int error = allocate(fd, size);
    if (error != EOPNOTSUPP && error != ENOSYS)
        return error;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    static const char zeros[65536] = {};
    for (off_t at = st.st_size; at < size;) {
        const ssize_t n = ::pwrite(fd, zeros, static_cast<size_t>(std::min<off_t>(sizeof zeros, size - at)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int failed = n < 0 ? errno : EIO;
            while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
            }
            return failed;
        }
        at += n;
    }
    return 0;
}

// Writes all of data to fd through `write`: 0, or the errno of the write that failed.
int writeAllWith(const Write& write, int fd, const char* data, qint64 len)
{
    for (qint64 done = 0; done < len;) {
        const ssize_t n = write(fd, data + done, static_cast<size_t>(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Overwrites the file open on fd with content once `reserve` has claimed the room for it,
// writing through `write` (OverwriteWhole).
int overwriteWhole(int fd, const QByteArray& content, const Allocate& reserve, const Write& write)
{
    const auto size = static_cast<off_t>(content.size());
    int error = sizeLimitError(size);
    if (error == 0)
        error = reserve(fd, size);
    if (error == 0 && ::lseek(fd, 0, SEEK_SET) < 0)
        error = errno;
    if (error == 0)
        error = writeAllWith(write, fd, content.constData(), content.size());
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    return error;
}

}  // namespace

int OverwriteWhole(int fd, const QByteArray& content)
{
    return overwriteWhole(
        fd, content, [](int at, off_t size) { return reserveRoom(at, size, allocateAhead); }, ::write);
}

bool TakeOldFileAttributes(int old, int made, const struct stat& was)
{
    struct stat st {};
    const bool taken = ::fstat(made, &st) == 0 &&
                       ((st.st_uid == was.st_uid && st.st_gid == was.st_gid) ||
                        ::fchown(made, was.st_uid, was.st_gid) == 0) &&
                       copyAttributes(old, made);
    // After the owner, as a change of owner clears the set-user and set-group bits; after the
    // access list, as setting it sets the group's bits to its mask: the bits are the old file's.
    if (taken)
        ::fchmod(made, was.st_mode & 07777);
    return taken;
}

// The temporary file that becomes the target, in the target's folder (a rename within one
// file system). The file is named ".<name>.XXXXXX.tmp", as the basin copies name theirs, and
// held locked (flock) while it lives, so that the clean-up of those copies' leftovers never
// takes one still being written.
struct CheckedFile::Replacement {
    QString target;     // where the links lead
    QString folder;     // the target's folder, as the system names it
    QString temporary;  // "" once it is the target, or gone
    RemovedOnStop listed;  // the temporary file, while it is one
    int lock = -1;
    // The file replaced, opened for writing at the check and held from then on: content put in
    // its place goes through this descriptor, into the file checked, never through its name
    // again (where a link may have taken its place meanwhile).
    int old = -1;
    // The new file has the old one's owner and group, and its extended attributes (its access
    // list among them), so that a rename keeps them (the system lets only the superuser give a
    // file away, and a user only to a group of the user's own).
    bool renameKeeps = true;

    ~Replacement()
    {
        if (!temporary.isEmpty())
            ::unlink(QFile::encodeName(temporary).constData());
        if (lock >= 0)
            ::close(lock);
        if (old >= 0)
            ::close(old);
    }

    // Opens the target, which `checked` found to be a regular file, for writing and holds it:
    // the target is the links' end, so no link is followed (O_NOFOLLOW), and the file opened
    // must be the one checked. 0, or errno; `checked` becomes the held file's status.
    int hold(struct stat& checked)
    {
        old = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
        if (old < 0)
            return errno;
        struct stat held {};
        if (::fstat(old, &held) != 0)
            return errno;
        // Another file put in its place between the check and the open: refused as busy
        // ("Resource temporarily unavailable"), nothing written, for the user to try again on
        // the file as it then is.
        if (held.st_dev != checked.st_dev || held.st_ino != checked.st_ino || !S_ISREG(held.st_mode))
            return EAGAIN;
        ::fcntl(old, F_SETFL, ::fcntl(old, F_GETFL) & ~O_NONBLOCK);
        checked = held;
        return 0;
    }

    // Creates the temporary file beside the target and opens it for writing; -1 with errno set
    // when the folder does not allow it. `was`: the held target's status when there is one,
    // whose permissions the new file takes; a new file gets what the process gives new files.
    int create(const struct stat* was)
    {
        const QString stem = QStringLiteral("/.") + temporaryStem(QFileInfo(target).fileName()) + QLatin1Char('.');
        static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = (folder == QLatin1String("/") ? QString() : folder) + stem;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(digits[QRandomGenerator::global()->bounded(62)]);
            name += QStringLiteral(".tmp");
            const QByteArray path = QFile::encodeName(name);
            // A stop of the process meanwhile removes it: made and listed as one step.
            const StopSignalsHeld held;
            // Private until it has the old file's owner and permissions: the new content of a
            // file others may not read is never open to them on the way.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, was ? 0600 : 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return -1;
            listed = RemovedOnStop(path);
            temporary = name;
            lock = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (lock >= 0)
                ::flock(lock, LOCK_EX | LOCK_NB);
            if (was)
                renameKeeps = TakeOldFileAttributes(old, fd, *was);
            return fd;
        }
        errno = EEXIST;
        return -1;
    }

    // Overwrites the held target in place with `content`, once the room for all of it is
    // claimed (the disk space reserved, and the file size limit weighed): without room the old
    // content is as it was. 0, or errno.
    int fill(CheckedFile& file, const QByteArray& content) const
    {
        if (old < 0)
            return EBADF;
        return overwriteWhole(
            old, content, [&](int fd, off_t size) { return file.systemReserve(fd, size); },
            [&](int fd, const char* data, size_t len) { return file.systemWrite(fd, data, len); });
    }

    // The temporary file, written and closed, takes the target's place: renamed over it, or
    // its content put into it where a rename would not keep the file as it was (other names
    // as well, another owner or group, attributes the new file could not take) or the system
    // refuses the rename over it (a folder's sticky bit over another user's file, a file
    // mounted over the name). 0, or errno.
    int commit(CheckedFile& file)
    {
        const auto putInPlace = [&] {
            // Read back through the descriptor held on it.
            QFile written;
            const bool opened = lock >= 0 ? written.open(lock, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                                          : (written.setFileName(temporary), written.open(QIODevice::ReadOnly));
            if (!opened)
                return EIO;
            const QByteArray content = written.readAll();
            if (written.error() != QFileDevice::NoError)
                return EIO;
            return fill(file, content);
        };
        struct stat st {};
        const bool exists = old >= 0 && ::fstat(old, &st) == 0 && st.st_nlink > 0;
        if (exists && (st.st_nlink > 1 || !renameKeeps))
            return putInPlace();
        // A new file takes a name that nothing has taken meanwhile.
        if (const int error = RenameTo(temporary, target, old < 0); error != 0)
            return exists && (error == EPERM || error == EACCES || error == EBUSY) ? putInPlace() : error;
        temporary.clear();
        listed.Forget();
        // The new name on disk with the data.
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }
};

CheckedFile::CheckedFile(const QString& path) : path_(path) { openChecked(nullptr); }

CheckedFile::CheckedFile(const QString& path, const CheckedPlace& checked) : path_(path) { openChecked(&checked); }

void CheckedFile::openChecked(const CheckedPlace* checked)
{
    KeepWritesFromEndingTheProcess();
    const QString& path = path_;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        throw FileError(openFailureNumber(path), path, SystemReason(ENOENT));
    const LinkEnd end = FollowLinks(path);
    if (end.tooManyLinks)
        throw FileError(err::PathFileAccess, path, SystemReason(ELOOP));
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    // The file the path names now is the one the check found (or none, as then), in a folder
    // that is still there.
    if (checked && !checked->isStill(exists ? std::optional(IdentityOf(st)) : std::nullopt))
        throw FileError(err::PathFileAccess, path, ChangedAfterCheckText(path, {}, checked->file.has_value()));
    if (checked && !exists && !FolderIsThere(end.folder))
        throw FileError(err::PathFileAccess, path, FolderRemovedAfterCheckText(end.folder));
    if ((exists && !S_ISREG(st.st_mode)) || end.throughProc) {
        // Nothing to replace (a pipe, a device), or a descriptor's own file: written as it is,
        // without a wait for a reader. A folder refuses.
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd_ < 0) {
            const int error = errno;
            throw FileError(openFailureNumber(path), path, SystemReason(error));
        }
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        auto replacement = std::make_unique<Replacement>();
        replacement->target = end.path;
        replacement->folder = end.folder;
        // A file the program may not write is refused as an open for writing refuses it, before
        // anything is written: replacing it by a rename would pass over its protection.
        if (exists)
            if (const int error = replacement->hold(st); error != 0)
                throw FileError(openFailureNumber(path), path, SystemReason(error));
        fd_ = replacement->create(exists ? &st : nullptr);
        if (fd_ < 0) {
            const int error = errno;
            if (!exists || (error != EACCES && error != EPERM && error != EROFS))
                throw FileError(openFailureNumber(path), path, SystemReason(error));
            // The folder takes no new file, but the file itself may be written: its content is
            // kept until it is whole, then put in place of the old.
            content_.emplace();
        }
        replacement_ = std::move(replacement);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFile::~CheckedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qint64 CheckedFile::writeData(const char* data, qint64 len)
{
    if (failure_ == 0 && content_) {
        content_->append(data, static_cast<qsizetype>(len));
        return len;
    }
    if (failure_ != 0 || fd_ < 0)
        return -1;
    if ((failure_ = writeAll(fd_, data, len)) != 0) {
        setErrorString(SystemReason(failure_));
        return -1;
    }
    return len;
}

int CheckedFile::writeAll(int fd, const char* data, qint64 len)
{
    return writeAllWith([this](int at, const char* bytes, size_t n) { return systemWrite(at, bytes, n); }, fd, data,
                        len);
}

bool CheckedFile::closeWritten()
{
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        // The data on disk before the file takes the old one's place: a crash after the rename
        // must not leave an empty file under the name.
        if (replacement_ && failure_ == 0 && ::fsync(fd) != 0 && errno != EINVAL)
            failure_ = errno;
        if (systemClose(fd) != 0 && failure_ == 0)
            failure_ = errno;
    }
    QIODevice::close();
    return failure_ == 0;
}

void CheckedFile::Finish()
{
    if (!closeWritten()) {
        replacement_.reset();
        throw FileError(err::DeviceIO, path_, SystemReason(failure_));
    }
    if (const std::unique_ptr<Replacement> r = std::move(replacement_)) {
        const std::optional<QByteArray> content = std::exchange(content_, std::nullopt);
        BeforeContentGoesIn(path_);
        // The file checked, or a new one where none is, in the folder that was there.
        if (!StillLeadsTo(path_, r->target, r->old) || !FolderIsThere(r->folder)) {
            // Where the check found the file, anything now (a link to nothing too) took its name.
            struct stat there {};
            const bool taken = ::lstat(QFile::encodeName(r->target).constData(), &there) == 0;
            throw FileError(err::PathFileAccess, path_,
                            taken ? ReplacedAfterCheckText() : ChangedAfterCheckText(path_, r->folder, r->old >= 0));
        }
        const int error = content ? r->fill(*this, *content) : r->commit(*this);
        // A new file's name taken meanwhile, or its folder gone.
        if (r->old < 0 && (error == EEXIST || (error == ENOENT && !FolderIsThere(r->folder))))
            throw FileError(err::PathFileAccess, path_, ChangedAfterCheckText(path_, r->folder, false));
        if (error != 0)
            throw FileError(replaceFailureNumber(error), path_, SystemReason(error));
    }
}

void CheckedFile::Drop()
{
    const bool whole = closeWritten();
    replacement_.reset();
    content_.reset();
    if (!whole)
        throw FileError(err::DeviceIO, path_, SystemReason(failure_));
}

ssize_t CheckedFile::systemWrite(int fd, const char* data, size_t len) { return ::write(fd, data, len); }

int CheckedFile::systemClose(int fd) { return ::close(fd); }

int CheckedFile::systemAllocate(int fd, off_t size) { return allocateAhead(fd, size); }

int CheckedFile::systemReserve(int fd, off_t size)
{
    return reserveRoom(fd, size, [this](int at, off_t n) { return systemAllocate(at, n); });
}

}  // namespace dv
