// A file that nobody may change, the superuser included (chattr +i), for as long as the object
// lives: the system refuses to write, replace or remove it with its own "Operation not
// permitted". An append-only file (chattr +a) passes a check of the right to write (access)
// but refuses the same way to be opened for anything but appending. Only the superuser may set
// these flags, and not every file system keeps them: made() says whether it was set, and a
// test skips what needs it where it was not.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace dv::test {

class ImmutableFile {
public:
    enum class Kind { Immutable, AppendOnly };

    explicit ImmutableFile(const QString& path, Kind kind = Kind::Immutable)
        : path_(path), flag_(kind == Kind::Immutable ? QStringLiteral("i") : QStringLiteral("a"))
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            made_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+") + flag_, path_}) == 0;
    }
    ~ImmutableFile()
    {
        if (made_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-") + flag_, path_});
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool made() const { return made_; }

private:
    QString path_;
    QString flag_;
    bool made_ = false;
};

}  // namespace dv::test
