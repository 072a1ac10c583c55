#include "platform/system/SingleInstance.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv::sys {

SingleInstanceLock::SingleInstanceLock() = default;

SingleInstanceLock::~SingleInstanceLock() { Unlock(); }

namespace {
// The lock file opened for the lock, kept from the programs this one starts (close-on-exec):
// for writing, made where it is missing; one the user may only read (left by another user) is
// locked as well through a reading descriptor. -1 with errno where it cannot be opened.
int openLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return fd;
    const int why = errno;
    const int reading = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (reading < 0)
        errno = why;
    return reading;
}
}  // namespace

bool SingleInstanceLock::TryLock(const QString& lockPath)
{
    Unlock();
    failure_ = 0;
    const int fd = openLockFile(QFile::encodeName(lockPath));
    if (fd < 0) {
        failure_ = errno;
        return false;
    }
    // A lock of the open file, not of the process: a second open of the same file, in this
    // process or another, is refused while this one is open.
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        failure_ = errno == EWOULDBLOCK ? 0 : errno;  // 0: another running copy holds it
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstanceLock::Unlock()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace dv::sys
