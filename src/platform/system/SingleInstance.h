// One running copy of the program per working copy: a lock held on the lock file beside the
// working database, the file it protects. The system holds the lock for the life of the process
// that took it and drops it however that process ends (closed, killed, crashed, a power cut), so
// a lock file left behind, empty or holding anything, never blocks the next start, and clearing
// it needs no new file. A long-running copy keeps its lock however long it runs.
#pragma once

#include <QString>

namespace dv::sys {

class SingleInstanceLock {
public:
    SingleInstanceLock();
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock on the file at lockPath (e.g. the program folder + "/Dravik.lock"), made
    // (empty) where it is missing; what it holds is never read. False when another running copy
    // holds it, or when the lock file cannot be opened or locked (Failure()).
    bool TryLock(const QString& lockPath);
    // Why the last TryLock failed: 0 another running copy holds the lock; else the system's
    // error number of making or locking the lock file (ENOSPC a full disk, EROFS a read-only
    // one, EACCES a folder the user may not write).
    int Failure() const { return failure_; }
    bool Locked() const { return fd_ >= 0; }
    // Lets the lock go; the lock file stays, for the next start to open without room.
    void Unlock();

private:
    int fd_ = -1;
    int failure_ = 0;
};

}  // namespace dv::sys
