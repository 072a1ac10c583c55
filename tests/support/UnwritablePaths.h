// Files that cannot be written, whoever runs the tests (root writes a read-only file all the
// same, so none of these relies on a file's mode): a path under a missing folder, a folder in
// the file's place, a link to the full device, and a link to a read-only kernel file. Each
// comes with the system's reason the program must name. The last two are left out where the
// system has no such device or file.
#pragma once

#include "platform/basic/Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <vector>

namespace dv::test {

struct UnwritablePath {
    QString what;    // for the failure message
    QString path;    // the file to write
    QString reason;  // the system's words
    int error;       // the run-time error number
};

// Paths named `name` (or under a folder of it) in `folder`; each is made anew.
inline std::vector<UnwritablePath> UnwritablePaths(const QString& folder, const QString& name)
{
    std::vector<UnwritablePath> paths;
    const QDir dir(folder);
    const QString base = dir.filePath(name);
    paths.push_back({QStringLiteral("a missing folder"), dir.filePath(QStringLiteral("missing/")) + name,
                     QStringLiteral("No such file or directory"), err::PathNotFound});
    const QString asFolder = dir.filePath(QStringLiteral("folder-") + name);
    QDir().mkpath(asFolder);
    paths.push_back({QStringLiteral("a folder in its place"), asFolder, QStringLiteral("Is a directory"),
                     err::PathFileAccess});
    const auto linkTo = [&](const QString& target, const QString& prefix) {
        const QString link = dir.filePath(prefix + name);
        QFile::remove(link);
        return QFile::link(target, link) ? link : QString();
    };
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        if (const QString link = linkTo(QStringLiteral("/dev/full"), QStringLiteral("full-")); !link.isEmpty())
            paths.push_back({QStringLiteral("a full disk"), link, QStringLiteral("No space left on device"),
                             err::DeviceIO});
    }
    // A kernel file without a write method refuses root as well.
    const QString readOnly = QStringLiteral("/sys/kernel/notes");
    if (QFile probe(readOnly); QFileInfo::exists(readOnly) && !probe.open(QIODevice::WriteOnly)) {
        if (const QString link = linkTo(readOnly, QStringLiteral("readonly-")); !link.isEmpty())
            paths.push_back({QStringLiteral("a read-only file"), link, QStringLiteral("Permission denied"),
                             err::PermissionDenied});
    }
    return paths;
}

}  // namespace dv::test
