// Files that cannot be written, whoever runs the tests (root writes a read-only file all the
// same, so none of these relies on a file's mode), all in the test's own folder: a path under a
// missing folder (also a link into one), a folder in the file's place, a file on a disk that is
// full while it is written (a limit on the size of the process's files, see
// FullWhileWriting), and a file nobody may change. Each comes with the system's reason the program must name. The last is
// left out where the system cannot mark a file so.
#pragma once

#include "platform/basic/Variant.h"
#include "support/FileSizeLimit.h"
#include "support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace dv::test {

struct UnwritablePath {
    QString what;       // for the failure message
    QString path;       // the file to write
    QString reason;     // the system's words
    int error;          // the run-time error number
    bool full = false;  // written while a FullWhileWriting lives
};

// While it lives, a write to the path of a full disk fails as on a disk with no room left;
// for any other path it does nothing. Every file the process writes meanwhile is limited.
class FullWhileWriting {
public:
    explicit FullWhileWriting(const UnwritablePath& p)
    {
        if (p.full)
            limit_.emplace(0);
    }

private:
    std::optional<FileSizeLimit> limit_;
};

// Paths named `name` (or under a folder of it) in `folder`; each is made anew, and the file
// nobody may change is one again once this object is gone.
class UnwritablePaths {
public:
    UnwritablePaths(const QString& folder, const QString& name)
    {
        const QDir dir(folder);
        paths_.push_back({QStringLiteral("a missing folder"), dir.filePath(QStringLiteral("missing/")) + name,
                          QStringLiteral("No such file or directory"), err::PathNotFound});
        // The folder the system finds missing, where the path's own folder is there.
        const QString link = dir.filePath(QStringLiteral("link-") + name);
        ::unlink(QFile::encodeName(link).constData());
        QFile::link(QStringLiteral("missing-behind-link/") + name, link);
        paths_.push_back({QStringLiteral("a link into a missing folder"), link,
                          QStringLiteral("No such file or directory"), err::PathNotFound});
        const QString asFolder = dir.filePath(QStringLiteral("folder-") + name);
        QDir().mkpath(asFolder);
        paths_.push_back({QStringLiteral("a folder in its place"), asFolder, QStringLiteral("Is a directory"),
                          err::PathFileAccess});
        const QString full = dir.filePath(QStringLiteral("full-") + name);
        QFile::remove(full);
        paths_.push_back({QStringLiteral("a full disk"), full, QStringLiteral("File too large"), err::DeviceIO, true});
        const QString kept = dir.filePath(QStringLiteral("readonly-") + name);
        if (QFile f(kept); f.open(QIODevice::WriteOnly) && f.write("kept") == 4) {
            f.close();
            immutable_ = std::make_unique<ImmutableFile>(kept);
            if (immutable_->made())
                paths_.push_back({QStringLiteral("a read-only file"), kept, QStringLiteral("Operation not permitted"),
                                  err::PermissionDenied});
        }
    }

    auto begin() const { return paths_.begin(); }
    auto end() const { return paths_.end(); }
    size_t size() const { return paths_.size(); }

private:
    std::vector<UnwritablePath> paths_;
    std::unique_ptr<ImmutableFile> immutable_;
};

}  // namespace dv::test
