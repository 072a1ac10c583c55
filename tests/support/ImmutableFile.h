// A file that nobody may change, the superuser included (chattr +i), for as long as the object
// lives: the system refuses to write, replace or remove it with its own "Operation not
// permitted". Only the superuser may set the flag, and not every file system keeps it: made()
// says whether it was set, and a test skips what needs it where it was not.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace dv::test {

class ImmutableFile {
public:
    explicit ImmutableFile(const QString& path) : path_(path)
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            made_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~ImmutableFile()
    {
        if (made_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool made() const { return made_; }

private:
    QString path_;
    bool made_ = false;
};

}  // namespace dv::test
