// What a folder holds, its links not followed: every entry by name, hidden ones included, a
// symbolic link with what it names ("a.txt -> b.txt"), in name order. Two listings alike say
// that nothing was added (a temporary file left behind), removed or turned into another kind.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

namespace dv::test {

inline QStringList FolderEntries(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        entries << (n >= 0 ? name + QStringLiteral(" -> ") + QFile::decodeName(QByteArray(target, int(n))) : name);
    }
    return entries;
}

}  // namespace dv::test
