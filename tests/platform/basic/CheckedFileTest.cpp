// A file that cannot be replaced by a rename (it has a second name, its folder takes no new
// file, a file is mounted over its name) gets a print's content in place: only once the disk
// has room for all of it and the file size limit lets it grow so far, so that a disk without
// room or a limit leaves the old content, under every name, as it was; and only into the file
// checked, never through a link put in its place meanwhile.
#include "platform/basic/FileError.h"
#include "support/AnotherUser.h"
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/FullDisk.h"
#include "support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <sys/mount.h>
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

// The file whose name someone else takes between the check and the write: `swap` runs once the
// content is whole, before it is put in place.
class SwappedFile : public CheckedFile {
public:
    SwappedFile(const QString& path, std::function<void()> swap) : CheckedFile(path), swap_(std::move(swap)) {}

protected:
    int systemClose(int fd) override
    {
        const int closed = CheckedFile::systemClose(fd);
        const int error = errno;
        if (const std::function<void()> swap = std::exchange(swap_, {}))
            swap();
        errno = error;
        return closed;
    }

private:
    std::function<void()> swap_;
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
        bool needsGuard;    // the situation needs what only the superuser may do
    };
    const Case cases[] = {
        {"a file with a second name",
         [](const QString& folder, const QString& file) {
             EXPECT_EQ(::link(QFile::encodeName(file).constData(),
                              QFile::encodeName(folder + "/second.txt").constData()),
                       0);
             return std::shared_ptr<void>();
         },
         {"report.txt", "second.txt"},
         false},
        {"a file in a folder that takes no new file",
         [](const QString& folder, const QString&) {
             auto locked = std::make_shared<test::ImmutableFile>(folder);
             return locked->made() ? std::shared_ptr<void>(locked) : nullptr;
         },
         {"report.txt"},
         true},
        // Its name cannot be renamed over ("Device or resource busy"): the file that shows
        // there, the one mounted, gets the content.
        {"a file mounted over its name",
         [](const QString& folder, const QString& file) {
             const QString mounted = folder + "/../mounted.txt";
             writeFile(mounted, "the print before\r\n");
             const QByteArray target = QFile::encodeName(file);
             if (::mount(QFile::encodeName(mounted).constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
                 return std::shared_ptr<void>();
             return std::shared_ptr<void>(new int(0), [target](int* p) {
                 ::umount2(target.constData(), MNT_DETACH);
                 delete p;
             });
         },
         {"report.txt"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("out"), file = folder + "/report.txt";
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, "the print before\r\n");
        const QByteArray before = test::FileDigest(file);
        const std::shared_ptr<void> guard = c.make(folder, file);
        if (c.needsGuard && !guard) {
            // The other situations are tried all the same.
            std::printf("skipped here: %s cannot be made\n", c.name);
            continue;
        }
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
        bool inPlace;  // the folder takes no new file: the content goes into the old file
    };
    const Case cases[] = {
        {"a file size limit", "report.txt", "File too large", false},
        {"a file size limit on content put in place", "report.txt", "File too large", true},
        {"a pipe whose reader left", "pipe", "Broken pipe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath(c.name);
        const bool pipe = QByteArray(c.name) == "pipe";
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            writeFile(file, c.inPlace ? QByteArray(10000, 'o') : QByteArray("the print before\r\n"));
        std::optional<test::ImmutableFile> locked;
        if (c.inPlace && !locked.emplace(dir.path()).made()) {
            std::printf("skipped here: no immutable mark on this file system\n");
            continue;
        }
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

// A file that cannot be made is refused with the run-time error of its folder as the system
// finds it: a folder that is not there (76), though the path's text would name one that is.
TEST(CheckedFile, AMissingFolderIsTheOneTheSystemFinds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real/sub")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub2")));
    ASSERT_TRUE(QFile::link("real/sub", dir.filePath("a")));
    for (const QString& path : {dir.filePath("missing/x.txt"), dir.filePath("a/../sub2/x.txt")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            CheckedFile out(path);
            ADD_FAILURE() << "made";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), 76);
            EXPECT_EQ(e.reason().toStdString(), "No such file or directory");
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("sub2/x.txt")));
}

// Content put in place goes into the file checked, through the descriptor opened at the check:
// a link put under its name meanwhile (in a shared folder where anyone may rename) is not
// written through, and the writer's own file it leads to is left as it was.
TEST(CheckedFile, ContentPutInPlaceGoesOnlyIntoTheFileChecked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs the superuser";
    constexpr uid_t owner = 4321, writer = 1234;
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("shared"), file = folder + "/report.txt", mine = folder + "/mine.txt";
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(file, "the print before\r\n");
    writeFile(mine, "the writer's own file\r\n");
    ASSERT_TRUE(test::AnotherUser::GiveTo(folder, owner, owner, 0777));
    ASSERT_TRUE(test::AnotherUser::GiveTo(file, owner, owner, 0666));
    ASSERT_TRUE(test::AnotherUser::GiveTo(mine, writer, writer, 0644));
    const QByteArray before = test::FileDigest(mine);
    QByteArray print;
    for (int i = 1; i <= 2000; ++i)
        print += "report line " + QByteArray::number(i) + "\r\n";
    {
        test::AnotherUser as(writer, writer);
        ASSERT_TRUE(as.made());
        // Another user's file goes in place: the new file could not be given to its owner.
        SwappedFile out(file, [&] {
            EXPECT_EQ(::rename(QFile::encodeName(file).constData(), QFile::encodeName(folder + "/moved.txt").constData()), 0);
            EXPECT_EQ(::symlink("mine.txt", QFile::encodeName(file).constData()), 0);
        });
        out.write(print);
        try {
            out.Finish();
        } catch (const FileError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    EXPECT_EQ(test::FileDigest(mine), before) << "nothing written through the link";
    EXPECT_EQ(contentOf(folder + "/moved.txt"), print) << "the file checked";
    EXPECT_EQ(test::FolderEntries(folder), QStringList({"mine.txt", "moved.txt", "report.txt -> mine.txt"}));
}

}  // namespace
}  // namespace dv
