#include "platform/basic/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The run-time error of a file that could not be opened for writing.
int openFailureNumber(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir()                   ? err::PathFileAccess
           : !info.absoluteDir().exists() ? err::PathNotFound
                                          : err::PermissionDenied;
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

QString LinkLoopText() { return QStringLiteral("it is a link that loops back on itself, not a file"); }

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

LinkEnd FollowLinks(const QString& path)
{
    LinkEnd end;
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0;; ++hops) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(at);
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            end.path = QDir::cleanPath(at);
            return end;
        }
        if (hops == 0)
            end.linked = true;
        if (at.startsWith(QLatin1String("/proc/")))
            end.throughProc = true;
        if (hops == kMostLinks) {
            end.path = at;
            end.loops = true;
            return end;
        }
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n <= 0) {
            end.path = at;
            return end;
        }
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        at = QDir::cleanPath(QDir::isAbsolutePath(next) ? next : QFileInfo(at).absolutePath() + QLatin1Char('/') + next);
    }
}

// The temporary file that becomes the target, in the target's folder (a rename within one
// file system). The file is named ".<name>.XXXXXX.tmp", as the basin copies name theirs, and
// held locked (flock) while it lives, so that the clean-up of those copies' leftovers never
// takes one still being written.
struct CheckedFile::Replacement {
    QString target;
    QString temporary;  // "" once it is the target, or gone
    int lock = -1;
    // The new file has the old one's owner and group, so that a rename keeps them (the system
    // lets only the superuser give a file away, and a user only to a group of the user's own).
    bool ownerKept = true;

    ~Replacement()
    {
        if (!temporary.isEmpty())
            ::unlink(QFile::encodeName(temporary).constData());
        if (lock >= 0)
            ::close(lock);
    }

    // Creates the temporary file beside target and opens it for writing; -1 with errno set
    // when the folder does not allow it. `old`: the target's status when there is one, whose
    // permissions the new file takes; a new file gets what the process gives new files.
    int create(const QString& to, const struct stat* old)
    {
        target = to;
        const QFileInfo info(to);
        const QString stem = QStringLiteral("/.") + temporaryStem(info.fileName()) + QLatin1Char('.');
        static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = info.absolutePath() + stem;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(digits[QRandomGenerator::global()->bounded(62)]);
            name += QStringLiteral(".tmp");
            const QByteArray path = QFile::encodeName(name);
            // Private until it has the old file's owner and permissions: the new content of a
            // file others may not read is never open to them on the way.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return -1;
            temporary = name;
            lock = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (lock >= 0)
                ::flock(lock, LOCK_EX | LOCK_NB);
            if (old) {
                struct stat made {};
                if (::fstat(fd, &made) != 0 ||
                    ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
                     ::fchown(fd, old->st_uid, old->st_gid) != 0))
                    ownerKept = false;
                // After the owner: a change of owner clears the set-user and set-group bits.
                ::fchmod(fd, old->st_mode & 07777);
            }
            return fd;
        }
        errno = EEXIST;
        return -1;
    }

    // Overwrites the target in place with `content`, once the disk space for all of it is
    // reserved: a disk without room leaves the old content as it was. 0, or errno.
    int fill(CheckedFile& file, const QByteArray& content) const
    {
        const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
        if (out < 0)
            return errno;
        int error = file.systemReserve(out, static_cast<off_t>(content.size()));
        if (error == 0)
            error = file.writeAll(out, content.constData(), content.size());
        if (error == 0 && ::ftruncate(out, static_cast<off_t>(content.size())) != 0)
            error = errno;
        if (error == 0 && ::fsync(out) != 0 && errno != EINVAL)
            error = errno;
        if (::close(out) != 0 && error == 0)
            error = errno;
        return error;
    }

    // The temporary file, written and closed, takes the target's place: renamed over it, or
    // its content put into it where a rename would not keep the file as it was (other names
    // as well, another owner or group) or the system refuses the rename (a folder's sticky bit
    // over another user's file). 0, or errno.
    int commit(CheckedFile& file)
    {
        const QByteArray from = QFile::encodeName(temporary);
        const QByteArray to = QFile::encodeName(target);
        const auto putInPlace = [&] {
            QFile written(temporary);
            if (!written.open(QIODevice::ReadOnly))
                return EIO;
            const QByteArray content = written.readAll();
            if (written.error() != QFileDevice::NoError)
                return EIO;
            return fill(file, content);
        };
        struct stat st {};
        const bool exists = ::stat(to.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (exists && (st.st_nlink > 1 || !ownerKept))
            return putInPlace();
        if (::rename(from.constData(), to.constData()) != 0) {
            const int error = errno;
            return exists && (error == EPERM || error == EACCES) ? putInPlace() : error;
        }
        temporary.clear();
        // The new name on disk with the data.
        const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return 0;
    }
};

CheckedFile::CheckedFile(const QString& path) : path_(path)
{
    KeepWritesFromEndingTheProcess();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        throw FileError(openFailureNumber(path), path, SystemReason(ENOENT));
    const LinkEnd end = FollowLinks(path);
    if (end.loops)
        throw FileError(err::PathFileAccess, path, LinkLoopText());
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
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
        // A file the program may not write is refused as an open for writing refuses it, before
        // anything is written: replacing it by a rename would pass over its protection.
        if (exists) {
            const int probe = ::open(QFile::encodeName(end.path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
            if (probe < 0) {
                const int error = errno;
                throw FileError(openFailureNumber(path), path, SystemReason(error));
            }
            ::close(probe);
        }
        replacement_ = std::make_unique<Replacement>();
        fd_ = replacement_->create(end.path, exists ? &st : nullptr);
        if (fd_ < 0) {
            const int error = errno;
            if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
                // The folder takes no new file, but the file itself may be written: its content
                // is kept until it is whole, then put in place of the old.
                replacement_->target = end.path;
                content_.emplace();
            } else {
                replacement_.reset();
                throw FileError(openFailureNumber(path), path, SystemReason(error));
            }
        }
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
    for (qint64 done = 0; done < len;) {
        const ssize_t n = systemWrite(fd, data + done, static_cast<size_t>(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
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
        const int error = content_ ? r->fill(*this, *content_) : r->commit(*this);
        content_.reset();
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

int CheckedFile::systemAllocate(int fd, off_t size)
{
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
}

int CheckedFile::systemReserve(int fd, off_t size)
{
    if (size <= 0)
        return 0;
    const int error = systemAllocate(fd, size);
    if (error != EOPNOTSUPP && error != ENOSYS)
        return error;
    // A file system that cannot reserve ahead (some network and user-space ones): the part
    // beyond the old end is claimed by writing it first. Without room the file is cut back to
    // its old end, and its old bytes were never touched.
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

}  // namespace dv
