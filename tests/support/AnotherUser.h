// Files of another user, for the tests of writing over them: while an AnotherUser lives, the
// calling thread is that user (its effective, and so its file-system, user and group), to whom
// the system grants nothing of the superuser's: no change of a file's owner, no rename over
// another user's file in a folder with the sticky bit, and who the program asks the system it
// is (geteuid) is that user. The thread alone changes (the system calls themselves, not the C
// library's, which would change every thread), and takes the superuser's place back at the
// end. Only the superuser can take another user's place, so made() is false for any other (the
// test then skips). GiveTo() hands a file or folder of the test's own to a user.
#pragma once

#include <QFile>
#include <QString>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dv::test {

class AnotherUser {
public:
    AnotherUser(uid_t uid, gid_t gid)
    {
        if (::geteuid() != 0)
            return;
        constexpr long keep = -1;
        ::syscall(SYS_setresgid, keep, static_cast<long>(gid), keep);
        ::syscall(SYS_setresuid, keep, static_cast<long>(uid), keep);
        made_ = ::geteuid() == uid && ::getegid() == gid && static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == uid;
    }
    ~AnotherUser()
    {
        constexpr long keep = -1;
        ::syscall(SYS_setresuid, keep, 0L, keep);
        ::syscall(SYS_setresgid, keep, 0L, keep);
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;

    bool made() const { return made_; }

    static bool GiveTo(const QString& path, uid_t uid, gid_t gid, mode_t mode)
    {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
    }

private:
    bool made_ = false;
};

}  // namespace dv::test
