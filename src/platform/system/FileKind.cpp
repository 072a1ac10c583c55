#include "platform/system/FileKind.h"

#include "platform/basic/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::sys {

QString NotARegularFile(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty())
        return {};
    struct stat own {};
    if (::stat(name.constData(), &st) != 0) {
        // Links that lead round in a circle name no file, and one written in their place would
        // take the place of a link.
        const bool loops = errno == ELOOP && ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode);
        return loops ? LinkLoopText() : QString();
    }
    if (S_ISREG(st.st_mode))
        return {};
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

bool WriteAllowed(uint32_t mode, uint32_t owner, uint32_t group, const FileWriter& who)
{
    if (who.uid == 0)
        return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (who.uid == owner)
        return (mode & S_IWUSR) != 0;
    if (who.gid == group || std::find(who.groups.begin(), who.groups.end(), group) != who.groups.end())
        return (mode & S_IWGRP) != 0;
    return (mode & S_IWOTH) != 0;
}

QString WriteProtected(const QString& path)
{
    struct stat st {};
    if (!statOf(path, st))
        return {};
    FileWriter who;
    who.uid = ::geteuid();
    who.gid = ::getegid();
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(n));
        const int got = ::getgroups(n, groups.data());
        for (int i = 0; i < got; ++i)
            who.groups.push_back(groups[static_cast<size_t>(i)]);
    }
    const QByteArray name = QFile::encodeName(path);
    // The system's answer also weighs access lists and read-only mounts; it says yes to the
    // superuser whatever the bits.
    const bool denied = !WriteAllowed(st.st_mode, st.st_uid, st.st_gid, who) ||
                        (who.uid != 0 && ::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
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
