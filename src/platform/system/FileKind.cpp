#include "platform/system/FileKind.h"

#include "platform/basic/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::sys {

QString NotARegularFile(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty())
        return {};
    if (::stat(name.constData(), &st) != 0) {
        // A path the system follows to no end (links in a circle, more links on the way than it
        // follows) names no file: the system's words.
        return errno == ELOOP ? SystemReason(ELOOP) : QString();
    }
    if (S_ISREG(st.st_mode))
        return {};
    struct stat own {};
    const bool link = ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    const QString it = link ? QStringLiteral("it is a link to ") : QStringLiteral("it is ");
    if (S_ISDIR(st.st_mode))
        return it + QStringLiteral("a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return it + QStringLiteral("a named pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return it + QStringLiteral("a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return it + QStringLiteral("a device, not a file");
    return link ? QStringLiteral("it is a link to something that is not a file") : QStringLiteral("it is not a file");
}

namespace {

bool statOf(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

QString WriteProtected(const QString& path)
{
    struct stat st {};
    if (!statOf(path, st))
        return {};
    // A file nobody may write is kept from every save, the superuser's too, whom the system
    // would let write it. Otherwise the system's answer for this user, as the write would meet
    // it: an access list that grants or denies counts, and so does a read-only mount.
    const bool denied = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                        (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0 &&
                         (errno == EACCES || errno == EROFS));
    if (!denied)
        return {};
    return QStringLiteral("the file is read-only: you may not write it");
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (!statOf(a, sa) || !statOf(b, sb))
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameFolder(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (!statOf(a, sa) || !statOf(b, sb) || !S_ISDIR(sa.st_mode) || !S_ISDIR(sb.st_mode))
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameFileOrPlace(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {}, sb {};
    const bool aExists = statOf(a, sa), bExists = statOf(b, sb);
    if (aExists || bExists)
        return aExists && bExists && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Where each would be made, as the write makes it: one name in one folder, the folder
    // reached by any path.
    const LinkEnd endA = FollowLinks(a), endB = FollowLinks(b);
    if (endA.path == endB.path)
        return true;
    return QFileInfo(endA.path).fileName() == QFileInfo(endB.path).fileName() && SameFolder(endA.folder, endB.folder);
}

namespace {
OwnFiles& ownFiles()
{
    static OwnFiles files;
    return files;
}
}  // namespace

void SetOwnFiles(OwnFiles files) { ownFiles() = std::move(files); }

const OwnFiles& GetOwnFiles() { return ownFiles(); }

}  // namespace dv::sys
