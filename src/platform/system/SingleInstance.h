// One running copy of the program per working copy: a lock file beside the working database,
// the file it protects. A lock left behind by a copy that crashed does not block the next
// start (its process is gone), and a long-running copy keeps its lock however long it runs.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace dv::sys {

class SingleInstanceLock {
public:
    SingleInstanceLock();
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock file at lockPath (e.g. the program folder + "/Dravik.lock"); false when
    // another running copy holds it, or when the lock file cannot be made (Failure()).
    bool TryLock(const QString& lockPath);
    // Why the last TryLock failed: 0 another running copy holds the lock; else the system's
    // error number of making the lock file in its folder (ENOSPC a full disk, EROFS a read-only
    // one, EACCES a folder the user may not write).
    int Failure() const { return failure_; }
    bool Locked() const;
    void Unlock();

private:
    std::unique_ptr<QLockFile> lock_;
    int failure_ = 0;
};

}  // namespace dv::sys
