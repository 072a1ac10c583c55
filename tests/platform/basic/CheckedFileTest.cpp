// A file that cannot be replaced by a rename (it has a second name, or its folder takes no new
// file) gets a print's content in place: only once the disk has room for all of it, so that a
// disk without room leaves the old content, under every name, as it was.
#include "platform/basic/FileError.h"
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/FullDisk.h"
#include "support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dv {
namespace {

// The file whose disk has no room for the content to put in place.
class NoRoomFile : public CheckedFile {
public:
    using CheckedFile::CheckedFile;

protected:
    int systemReserve(int, off_t) override { return ENOSPC; }
};

// The file on a file system that cannot reserve disk space ahead (some network and user-space
// ones), and its reservation made by hand.
class NoReservationFile : public CheckedFile {
public:
    using CheckedFile::CheckedFile;
    int Reserve(int fd, off_t size) { return systemReserve(fd, size); }

protected:
    int systemAllocate(int, off_t) override { return EOPNOTSUPP; }
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(CheckedFile, ContentPutInPlaceOnlyWhenTheDiskHasRoomForIt)
{
    QByteArray print;
    for (int i = 1; i <= 2000; ++i)
        print += "report line " + QByteArray::number(i) + "\r\n";
    struct Case {
        const char* name;
        // Makes the file's situation; the guard it returns undoes what must be undone.
        std::function<std::shared_ptr<void>(const QString& folder, const QString& file)> make;
        QStringList names;  // every name of the file
    };
    const Case cases[] = {
        {"a file with a second name",
         [](const QString& folder, const QString& file) {
             EXPECT_EQ(::link(QFile::encodeName(file).constData(),
                              QFile::encodeName(folder + "/second.txt").constData()),
                       0);
             return std::shared_ptr<void>();
         },
         {"report.txt", "second.txt"}},
        {"a file in a folder that takes no new file",
         [](const QString& folder, const QString&) {
             auto locked = std::make_shared<test::ImmutableFile>(folder);
             return locked->made() ? std::shared_ptr<void>(locked) : nullptr;
         },
         {"report.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("out"), file = folder + "/report.txt";
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, "the print before\r\n");
        const QByteArray before = test::FileDigest(file);
        const std::shared_ptr<void> guard = c.make(folder, file);
        if (QString(c.name).contains("folder") && !guard)
            GTEST_SKIP() << "no immutable mark on this file system";
        const QStringList entries = test::FolderEntries(folder);

        {
            NoRoomFile full(file);
            full.write(print);
            try {
                full.Finish();
                ADD_FAILURE() << "a disk without room was not told";
            } catch (const FileError& e) {
                EXPECT_EQ(e.path(), file);
                EXPECT_EQ(e.reason().toStdString(), "No space left on device");
            }
        }
        for (const QString& name : c.names)
            EXPECT_EQ(test::FileDigest(folder + "/" + name), before) << name.toStdString();
        EXPECT_EQ(test::FolderEntries(folder), entries);

        {
            CheckedFile roomy(file);
            roomy.write(print);
            roomy.Finish();
        }
        for (const QString& name : c.names)
            EXPECT_EQ(contentOf(folder + "/" + name), print) << name.toStdString();
        EXPECT_EQ(test::FolderEntries(folder), entries);
    }
}

// Where the file system cannot reserve the room, it is claimed by writing the part beyond the
// old end first: a full disk then says so before anything of the old content is written over,
// and the file is as it was.
TEST(CheckedFile, AFileSystemThatCannotReserveTellsAFullDiskBeforeTheContentGoesIn)
{
    QTemporaryDir dir;
    test::FullDisk disk(dir.filePath("disk"));
    if (!disk.made())
        GTEST_SKIP() << "no small disk of its own can be mounted here";
    const QString file = disk.folder() + "/report.txt";
    writeFile(file, "the print before\r\n");
    const QByteArray before = test::FileDigest(file);
    NoReservationFile out(dir.filePath("unused.txt"));
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(out.Reserve(fd, 100000), 0) << "room enough";
    ::ftruncate(fd, 18);
    disk.Fill();
    EXPECT_EQ(out.Reserve(fd, 2000000), ENOSPC);
    ::close(fd);
    EXPECT_EQ(test::FileDigest(file), before);
    out.Drop();
}

// A write past the process's file size limit, and one into a pipe whose reader has left, is a
// write that fails with its reason, not the end of the process by the signal the system sends
// with it: the file is named, the old file stays as it was, nothing is left beside it. Each is
// tried in a child process whose signals are as a program's at its start, the limit its own.
TEST(CheckedFile, AFileSizeLimitOrAReaderThatLeftEndsNoProcess)
{
    struct Case {
        const char* what;
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"a file size limit", "report.txt", "File too large"},
        {"a pipe whose reader left", "pipe", "Broken pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath(c.name);
        const bool pipe = QByteArray(c.name) == "pipe";
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            writeFile(file, "the print before\r\n");
        const QByteArray before = pipe ? QByteArray() : test::FileDigest(file);
        const QStringList entries = test::FolderEntries(dir.path());
        int toParent[2];
        ASSERT_EQ(::pipe(toParent), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(toParent[0]);
            ::signal(SIGXFSZ, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            int reader = -1;
            if (pipe) {
                reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
            } else {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 1000;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            QByteArray said = "no failure";
            try {
                CheckedFile out(file);
                if (reader >= 0)
                    ::close(reader);
                out.write(QByteArray(200000, 'x'));
                out.Finish();
            } catch (const FileError& e) {
                said = e.description().toUtf8();
            }
            (void)!::write(toParent[1], said.constData(), size_t(said.size()));
            ::_exit(0);
        }
        ::close(toParent[1]);
        QByteArray said;
        char buffer[512];
        for (ssize_t n; (n = ::read(toParent[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, n);
        ::close(toParent[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(said.toStdString(), (file + ": " + c.reason).toStdString());
        if (!pipe) {
            EXPECT_EQ(test::FileDigest(file), before);
        }
        EXPECT_EQ(test::FolderEntries(dir.path()), entries);
    }
}

}  // namespace
}  // namespace dv
