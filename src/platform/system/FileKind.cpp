#include "platform/system/FileKind.h"

#include <QFile>
#include <sys/stat.h>

namespace dv::sys {

QString NotARegularFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a file");
}

namespace {

bool statOf(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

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
