#include "platform/system/SingleInstance.h"

#include <QFile>
#include <QLockFile>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace dv::sys {

SingleInstanceLock::SingleInstanceLock() = default;

SingleInstanceLock::~SingleInstanceLock() { Unlock(); }

namespace {
// The system's error number of making a small file beside `path` and writing it, as the lock
// file is made and written; 0 where that works.
int whyNoFileBeside(const QString& path)
{
    QByteArray probe = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return errno;
    const QByteArray content(128, '\n');
    int error = 0;
    errno = 0;
    if (::write(fd, content.constData(), size_t(content.size())) != content.size())
        error = errno != 0 ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return error;
}
}  // namespace

bool SingleInstanceLock::TryLock(const QString& lockPath)
{
    Unlock();
    failure_ = 0;
    lock_ = std::make_unique<QLockFile>(lockPath);
    // No age limit: a lock is stale only when its process is gone, never because the
    // program has been running for a while.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error == QLockFile::LockFailedError)
        return false;  // another running copy holds it
    // The lock file could not be made or written. The lock keeps no reason of the system's: the
    // system is asked by making such a file beside it; where that works by now, the lock's own
    // kind of failure.
    failure_ = whyNoFileBeside(lockPath);
    if (failure_ == 0)
        failure_ = error == QLockFile::PermissionError ? EACCES : EIO;
    return false;
}

bool SingleInstanceLock::Locked() const { return lock_ && lock_->isLocked(); }

void SingleInstanceLock::Unlock()
{
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

}  // namespace dv::sys
