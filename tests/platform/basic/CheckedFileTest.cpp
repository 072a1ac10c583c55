// A file that cannot be replaced by a rename (it has a second name, its folder takes no new
// file, a file is mounted over its name) gets a print's content in place: only once the disk
// has room for all of it and the file size limit lets it grow so far, so that a disk without
// room or a limit leaves the old content, under every name, as it was; and only into the file
// checked, never through a link put in its place meanwhile, and never where the name has become
// another file.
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

// The content goes only into the file checked. A link to the writer's own file put under the
// name between the check and the write (in a shared folder where anyone may rename) is not
// written through, nor is the file checked written under the name it was moved to: the write is
// refused naming the file, and every file stays as it was, with nothing left beside them. So
// for a file a rename replaces, for another user's, whose content goes in place, for a file to
// be made, and for a file checked before the writer is made (CheckedPlace), there refused at
// once.
TEST(CheckedFile, AFileReplacedAfterTheCheckIsNotWritten)
{
    constexpr uid_t owner = 4321, writer = 1234;
    struct Case {
        const char* what;
        bool existed;
        bool otherUsers;     // another user's file, written by the writer
        bool checkedBefore;  // the check made before the writer, the name replaced meanwhile
    };
    const Case cases[] = {
        {"a file a rename replaces", true, false, false},
        {"another user's file, its content put in place", true, true, false},
        {"a file to be made", false, false, false},
        {"a file checked before the writer was made", true, false, true},
        {"a file to be made, checked before the writer was made", false, false, true},
    };
    QByteArray print;
    for (int i = 1; i <= 2000; ++i)
        print += "report line " + QByteArray::number(i) + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUsers && ::geteuid() != 0) {
            std::printf("skipped here: %s needs the superuser\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath("shared"), file = folder + "/report.txt", mine = folder + "/mine.txt";
        const QString moved = folder + "/moved.txt";
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.existed)
            writeFile(file, "the print before\r\n");
        writeFile(mine, "the writer's own file\r\n");
        if (c.otherUsers) {
            ASSERT_TRUE(test::AnotherUser::GiveTo(folder, owner, owner, 0777));
            ASSERT_TRUE(test::AnotherUser::GiveTo(file, owner, owner, 0666));
            ASSERT_TRUE(test::AnotherUser::GiveTo(mine, writer, writer, 0644));
        }
        const QByteArray before = test::FileDigest(mine);
        const auto swap = [&] {
            if (c.existed) {
                EXPECT_EQ(::rename(QFile::encodeName(file).constData(), QFile::encodeName(moved).constData()), 0);
            }
            EXPECT_EQ(::symlink("mine.txt", QFile::encodeName(file).constData()), 0);
        };
        std::optional<test::AnotherUser> as;
        if (c.otherUsers) {
            ASSERT_TRUE(as.emplace(writer, writer).made());
        }
        try {
            if (c.checkedBefore) {
                const CheckedPlace checked{IdentityOf(file), {}};
                swap();
                CheckedFile out(file, checked);
                ADD_FAILURE() << "opened";
            } else {
                bool swapped = false;
                SetPutInPlaceHook([&](const QString& path) {
                    EXPECT_EQ(path, file);
                    swapped = true;
                    swap();
                });
                CheckedFile out(file);
                out.write(print);
                out.Finish();
                ADD_FAILURE() << "written";
            }
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), file);
            EXPECT_EQ(e.reason(), ReplacedAfterCheckText());
        }
        SetPutInPlaceHook(nullptr);
        as.reset();
        EXPECT_EQ(test::FileDigest(mine), before) << "nothing written through the link";
        QStringList entries{"mine.txt", "report.txt -> mine.txt"};
        if (c.existed) {
            EXPECT_EQ(contentOf(moved), "the print before\r\n") << "the file checked";
            entries.insert(1, "moved.txt");
        }
        EXPECT_EQ(test::FolderEntries(folder), entries);
    }
}

// A path the system follows to no end is refused in the system's words before anything is
// written: 41 links in a row, and 40 links of folders on the way to a link to the file, though
// each chain alone is short enough to follow by hand. The file at the end stays as it was.
// A file whose name leads to nothing by the time the content is to go in (the file removed, or
// its folder with it) is said to be gone, not replaced: nothing is written, the name stays
// free, the folder is not made again, and another name of the file keeps the old content. So
// for a file a rename replaces, one with a second name whose content goes in place, a file to
// be made, and for a check made before the writer (CheckedPlace).
TEST(CheckedFile, AFileGoneAfterTheCheckIsSaidToBeGone)
{
    struct Case {
        const char* what;
        bool existed;
        bool secondName;     // the file has another name, outside the folder
        bool folderGoes;     // the folder is removed with the file
        bool checkedBefore;  // the check made before the writer, the file gone meanwhile
        bool linkToNothing = false;  // a link to no file put in its place: replaced, not gone
    };
    const Case cases[] = {
        {"a file a rename replaces, removed", true, false, false, false},
        {"a file with a second name, removed", true, true, false, false},
        {"a file whose folder is removed", true, false, true, false},
        {"a file with a second name whose folder is removed", true, true, true, false},
        {"a file to be made whose folder is removed", false, false, true, false},
        {"a file checked before the writer was made, removed", true, false, false, true},
        {"a file checked before the writer was made, its folder removed", true, false, true, true},
        {"a file to be made, checked before the writer was made, its folder removed", false, false, true, true},
        {"a file removed and a link to nothing put in its place", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath("out"), file = folder + "/report.txt", second = dir.filePath("second.txt");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.existed)
            writeFile(file, "the print before\r\n");
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
        }
        const auto remove = [&] {
            if (c.folderGoes) {
                EXPECT_TRUE(QDir(folder).removeRecursively());
            } else {
                EXPECT_TRUE(QFile::remove(file));
            }
            if (c.linkToNothing) {
                EXPECT_EQ(::symlink("nothing.txt", QFile::encodeName(file).constData()), 0);
            }
        };
        const QString expected = c.linkToNothing ? ReplacedAfterCheckText()
                                 : c.folderGoes  ? FolderRemovedAfterCheckText(folder)
                                                 : RemovedAfterCheckText();
        try {
            if (c.checkedBefore) {
                const CheckedPlace checked{IdentityOf(file), {}};
                remove();
                CheckedFile out(file, checked);
                ADD_FAILURE() << "opened";
            } else {
                bool removed = false;
                SetPutInPlaceHook([&](const QString& path) {
                    EXPECT_EQ(path, file);
                    removed = true;
                    remove();
                });
                CheckedFile out(file);
                out.write("the print\r\n");
                out.Finish();
                ADD_FAILURE() << "written";
            }
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), file);
            EXPECT_EQ(e.reason().toStdString(), expected.toStdString());
            EXPECT_EQ(e.number(), 75);
        }
        SetPutInPlaceHook(nullptr);
        EXPECT_EQ(QFileInfo::exists(folder), !c.folderGoes);
        EXPECT_FALSE(QFileInfo::exists(file));
        if (!c.folderGoes) {
            EXPECT_EQ(test::FolderEntries(folder),
                      c.linkToNothing ? QStringList{"report.txt -> nothing.txt"} : QStringList())
                << "nothing left beside it";
        }
        if (c.secondName) {
            EXPECT_EQ(contentOf(second), "the print before\r\n") << "the file's other name";
        }
    }
    EXPECT_EQ(RemovedAfterCheckText(), "it was removed after it was checked; nothing was written to it");
    EXPECT_EQ(FolderRemovedAfterCheckText("/x/y"), "its folder /x/y was removed after it was checked; nothing was "
                                                   "written to it");
}

TEST(CheckedFile, APathTheSystemRefusesIsRefusedInItsWords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("report.txt");
    writeFile(file, "the print before\r\n");
    // l1 -> report.txt, l2 -> l1, ..., l41 -> l40.
    ASSERT_TRUE(QFile::link("report.txt", dir.filePath("l1")));
    for (int i = 2; i <= 41; ++i)
        ASSERT_TRUE(QFile::link(QStringLiteral("l%1").arg(i - 1), dir.filePath(QStringLiteral("l%1").arg(i))));
    // d/report.txt -> ../report.txt, c1 -> d, c2 -> c1, ..., c40 -> c39.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("d")));
    ASSERT_TRUE(QFile::link("../report.txt", dir.filePath("d/report.txt")));
    ASSERT_TRUE(QFile::link("d", dir.filePath("c1")));
    for (int i = 2; i <= 40; ++i)
        ASSERT_TRUE(QFile::link(QStringLiteral("c%1").arg(i - 1), dir.filePath(QStringLiteral("c%1").arg(i))));
    const QStringList entries = test::FolderEntries(dir.path());
    for (const QString& path : {dir.filePath("l41"), dir.filePath("c40/report.txt")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            CheckedFile out(path);
            out.write("the print\r\n");
            out.Finish();
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_EQ(e.description().toStdString(), (path + ": Too many levels of symbolic links").toStdString());
        }
        EXPECT_EQ(contentOf(file), "the print before\r\n");
        EXPECT_EQ(test::FolderEntries(dir.path()), entries);
    }
}

}  // namespace
}  // namespace dv
