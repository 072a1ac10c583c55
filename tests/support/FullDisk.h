// A folder on a small disk of its own (a memory file system mounted in the test's folder) that
// Fill() leaves without room: a write there then fails with the system's "No space left on
// device", as on a disk that is full. Mounting needs the superuser: made() is false where the
// system refuses it (the test then skips). Unmounted when it ends, with what it holds.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace dv::test {

class FullDisk {
public:
    explicit FullDisk(const QString& folder) : folder_(folder)
    {
        QDir().mkpath(folder);
        made_ = ::mount("dravik-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m,mode=0777") == 0;
    }
    ~FullDisk()
    {
        if (made_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool made() const { return made_; }
    const QString& folder() const { return folder_; }

    // Takes every block left with a file named "filler".
    void Fill()
    {
        const int fd = ::open(QFile::encodeName(folder_ + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const char one = 'x';
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
    }

private:
    QString folder_;
    bool made_ = false;
};

}  // namespace dv::test
