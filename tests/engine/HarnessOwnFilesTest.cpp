// The headless run tool's --csv and --reports files and the basin it runs: an output that is the
// basin file (directly, through a link or under a second name) or the other output is refused
// before the run with status 2, naming both, and the basin is left byte for byte as it was. An
// output is replaced only by a whole one, as the program writes every file the user names: on a
// full disk the tool names the file with the system's reason (status 1) and leaves the old file,
// under every name, with nothing beside it; over a link, a second name and another user's file
// in a shared folder (sticky or not) the file keeps its permissions, owner and group, and a file
// with an access list and a user attribute keeps both. The file written, and the file compared
// with the basin, is the one the system names, however the path leads there.
#include "support/AnotherUser.h"
#include "support/FileAttributes.h"
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/FullDisk.h"
#include "support/SyntheticBasin.h"

#include "platform/basic/DateTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dv {
namespace {

class HarnessOwnFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("b.mdb");
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 120, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
    }
    // Runs the tool; `inChild` runs in the tool's process before it starts (a limit, a user).
    int Run(const QStringList& arguments, std::function<void()> inChild = {})
    {
        QProcess run;
        if (!workingFolder.isEmpty())
            run.setWorkingDirectory(workingFolder);
        if (inChild)
            run.setChildProcessModifier(inChild);
        run.start(tool, arguments);
        EXPECT_TRUE(run.waitForFinished(120000));
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        crashed = run.exitStatus() != QProcess::NormalExit;
        return crashed ? -1 : run.exitCode();
    }
    // Whether the user may start the program at path (every folder on its way entered).
    static bool MayRunAs(uid_t user, const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0 &&
                            ::access(name.constData(), X_OK) == 0
                        ? 0
                        : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Runs the tool with its --csv file the named pipe `pipe`, which this test reads: after the
    // first byte, the run complete and the tool held writing the CSV until more is read,
    // `duringTheWrite` changes the files; then the rest is read to the end. The CSV read is
    // returned, the exit status (-1: killed or crashed) is in `toolStatus`, stderr in `err`.
    QByteArray RunHeldAtTheCsv(const QStringList& arguments, const QString& pipe,
                               const std::function<void()>& duringTheWrite)
    {
        // The reader there before the tool starts, which checks it.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        QProcess run;
        run.start(tool, arguments);
        QByteArray csv;
        char buffer[65536];
        bool changed = false;
        // A tool still running after two minutes is killed (and fails the test).
        for (const QDeadlineTimer deadline(120000); fd >= 0 && !deadline.hasExpired();) {
            const ssize_t n = ::read(fd, buffer, changed ? sizeof buffer : 1);
            if (n > 0) {
                csv.append(buffer, n);
                if (!changed) {
                    changed = true;
                    duringTheWrite();
                }
                continue;
            }
            if (run.state() == QProcess::NotRunning && changed && n == 0)
                break;
            run.waitForFinished(10);
        }
        if (fd >= 0)
            ::close(fd);
        if (run.state() != QProcess::NotRunning) {
            ADD_FAILURE() << "the tool was still running after 120 s, and was killed";
            run.kill();
            run.waitForFinished();
        }
        err = QString::fromUtf8(run.readAllStandardError());
        EXPECT_TRUE(changed) << "nothing written into the pipe";
        toolStatus = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
        return csv;
    }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    QString tool, basin, out, err;
    QString workingFolder;  // where the tool starts; the test's own when empty
    bool crashed = false;
    int toolStatus = 0;  // of RunHeldAtTheCsv
    QTemporaryDir dir;
};

TEST_F(HarnessOwnFilesTest, TheBasinAndOneOutputAreNeverWrittenOver)
{
    const QString link = dir.filePath("link.mdb"), second = dir.filePath("second.mdb");
    ASSERT_TRUE(QFile::link(basin, link));
    ASSERT_EQ(::link(QFile::encodeName(basin).constData(), QFile::encodeName(second).constData()), 0);
    const QString out1 = dir.filePath("r.out"), outLink = dir.filePath("r-link.out");
    ASSERT_TRUE(QFile::link("r.out", outLink));  // into a file not made yet
    const QString made = dir.filePath("new.mdb");
    const QByteArray digest = test::FileDigest(basin);
    struct Case {
        QStringList arguments;
        QString says;
    };
    const Case cases[] = {
        {{basin, "Sim", "--csv", basin}, "--csv: cannot write " + basin + ": it is the basin file " + basin},
        {{basin, "Sim", "--reports", basin}, "--reports: cannot write " + basin + ": it is the basin file " + basin},
        {{basin, "Sim", "--csv", link}, "--csv: cannot write " + link + ": it is the basin file " + basin},
        {{basin, "Sim", "--reports", second}, "--reports: cannot write " + second + ": it is the basin file " + basin},
        {{link, "Sim", "--csv", second, "--quiet"}, "--csv: cannot write " + second + ": it is the basin file " + link},
        {{basin, "Sim", "--csv", out1, "--reports", out1},
         "--reports: cannot write " + out1 + ": it is the --csv file " + out1},
        {{basin, "Sim", "--csv", outLink, "--reports", out1},
         "--reports: cannot write " + out1 + ": it is the --csv file " + outLink},
        {{made, "Sim", "--make-synthetic", "1", "10", "--csv", made},
         "--csv: cannot write " + made + ": it is the basin file " + made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QStringList entries = test::FolderEntries(dir.path());
        EXPECT_EQ(Run(c.arguments), 2) << out.toStdString();
        EXPECT_EQ(err.toStdString(), (c.says + "\n").toStdString());
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(test::FileDigest(basin), digest);
        EXPECT_EQ(test::FolderEntries(dir.path()), entries);
    }
    // A second name of the output taken by the other output is one file as well.
    {
        QFile f(out1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString outSecond = dir.filePath("r-second.out");
    ASSERT_EQ(::link(QFile::encodeName(out1).constData(), QFile::encodeName(outSecond).constData()), 0);
    EXPECT_EQ(Run({basin, "Sim", "--csv", out1, "--reports", outSecond}), 2);
    EXPECT_EQ(err.toStdString(), ("--reports: cannot write " + outSecond + ": it is the --csv file " + out1 + "\n").toStdString());
    EXPECT_EQ(Contents(out1), "kept");
    // A device named for both has nothing to write over: the run goes on.
    EXPECT_EQ(Run({basin, "Sim", "--csv", "/dev/null", "--reports", "/dev/null", "--quiet"}), 0) << err.toStdString();
    EXPECT_EQ(test::FileDigest(basin), digest);
}

// Paths whose text reads otherwise than the system reads them: a link to a folder followed by
// "..", a relative link inside a linked folder, a linked folder in the middle. The output the
// tool writes, and the file it compares with the basin, is the file the system names; the file
// the text would name is left as it was, and the basin is left byte for byte.
TEST_F(HarnessOwnFilesTest, AnOutputIsTheFileTheSystemNames)
{
    struct Case {
        const char* what;
        QStringList arguments;  // from the case's folder
        const char* basinAt;    // where the basin is
        int status;
        QString says;           // on stderr
        const char* written;    // the file the output is now ("" none)
        QStringList kept;       // files left as they were
    };
    const Case cases[] = {
        {"a link to a folder followed by .., not the basin",
         {"b.mdb", "Sim", "--csv", "a/../b.mdb", "--quiet"}, "b.mdb", 0, "", "real/b.mdb", {"b.mdb"}},
        {"a link to a folder followed by .., the basin",
         {"real/b.mdb", "Sim", "--reports", "a/../b.mdb"}, "real/b.mdb", 2,
         "--reports: cannot write a/../b.mdb: it is the basin file real/b.mdb\n", "", {"real/b.mdb", "b.mdb"}},
        {"a basin made through a link to a folder followed by .., and an output of the same name here",
         {"a/../n.mdb", "Sim", "--make-synthetic", "1", "10", "--csv", "n.mdb", "--quiet"}, "b.mdb", 0, "", "n.mdb",
         {"b.mdb"}},
        {"a relative link inside a linked folder",
         {"b.mdb", "Sim", "--csv", "docs/out.csv", "--quiet"}, "b.mdb", 0, "", "real/out.csv", {"b.mdb", "out.csv"}},
        {"a linked folder in the middle",
         {"b.mdb", "Sim", "--reports", "c/m/out.txt", "--quiet"}, "b.mdb", 0, "", "real/out.txt",
         {"b.mdb", "c/out.txt"}},
        {"a basin through a link to a folder followed by .., named in the reports' heading",
         {"a/../b.mdb", "Sim", "--reports", "out.txt", "--quiet"}, "real/b.mdb", 0, "", "out.txt", {"real/b.mdb"}},
        // %1: the case's folder.
        {"an output in a missing folder followed by ..",
         {"b.mdb", "Sim", "--csv", "missing/../y.csv", "--quiet"}, "b.mdb", 2,
         "--csv: cannot write missing/../y.csv: the folder %1/missing does not exist\n", "", {"b.mdb"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // a -> real/sub, docs -> real/sub with docs/out.csv -> ../out.csv, c/m -> ../real/sub with
        // c/m/out.txt -> ../out.txt; the files the texts name hold words of their own.
        const QString folder = dir.filePath(QStringLiteral("case%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder + "/real/sub"));
        ASSERT_TRUE(QDir().mkpath(folder + "/c"));
        for (const auto& [at, target] : {std::pair{"a", "real/sub"}, std::pair{"docs", "real/sub"},
                                         std::pair{"real/sub/out.csv", "../out.csv"}, std::pair{"c/m", "../real/sub"},
                                         std::pair{"real/sub/out.txt", "../out.txt"}})
            ASSERT_TRUE(QFile::link(target, folder + "/" + at)) << at;
        ASSERT_TRUE(QFile::copy(basin, folder + "/" + c.basinAt));
        for (const char* other : {"out.csv", "c/out.txt"}) {
            QFile f(folder + "/" + other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the file the text names\n");
        }
        std::vector<std::pair<QString, QByteArray>> kept;
        for (const QString& name : c.kept)
            kept.emplace_back(name, test::FileDigest(folder + "/" + name));
        workingFolder = folder;
        EXPECT_EQ(Run(c.arguments), c.status) << err.toStdString();
        EXPECT_EQ(err.toStdString(), QString(c.says).replace("%1", folder).toStdString());
        if (*c.written) {
            const QByteArray written = Contents(folder + "/" + c.written);
            EXPECT_TRUE(QString(c.written).endsWith(".txt") ? written.contains("Input Summary Report")
                                                            : written.startsWith("Zone,"))
                << c.written << ": " << written.left(100).toStdString();
            // The reports name the basin file that was run.
            const qsizetype heading = written.indexOf("File: ");
            if (heading >= 0) {
                const QByteArray line = written.mid(heading + 6, written.indexOf('\n', heading) - heading - 6);
                EXPECT_EQ(line.trimmed().toStdString(), (folder + "/" + c.basinAt).toStdString());
            }
        }
        for (const auto& [name, digest] : kept)
            EXPECT_EQ(test::FileDigest(folder + "/" + name), digest) << name.toStdString();
        if (c.arguments.contains("--make-synthetic")) {
            EXPECT_TRUE(Contents(folder + "/real/n.mdb").startsWith("SQLite format 3")) << "the basin made";
        }
    }
}

// An output is checked before the run and written after it: what is written is the file the
// check found, or a new file where none was. A link to the basin put in the place of the
// --reports file during the run (while the tool is held writing its --csv file into a pipe this
// test reads), or under the name of a --reports file that was not there, is not written through:
// the tool names the file and says that nothing was written to it (status 1), the basin and the
// file checked are left byte for byte, and the --csv file is written whole.
TEST_F(HarnessOwnFilesTest, AnOutputReplacedDuringTheRunIsNotWritten)
{
    // Its --csv file holds far more than a pipe does.
    const QString big = dir.filePath("big.mdb");
    test::MakeSyntheticBasin(big, 2, DateSerial(2001, 4, 1), 400, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(big, "Sim"));
    const QByteArray digest = test::FileDigest(big);
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "a --reports file there before" : "a --reports file to be made");
        const QString tag = existed ? "there" : "new";
        const QString pipe = dir.filePath("csv-" + tag), reports = dir.filePath("r-" + tag + ".txt");
        const QString moved = dir.filePath("moved-" + tag + ".txt");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (existed) {
            QFile f(reports);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the reports before\n");
        }
        const QByteArray csv = RunHeldAtTheCsv({big, "Sim", "--csv", pipe, "--reports", reports, "--quiet"}, pipe, [&] {
            if (existed) {
                EXPECT_TRUE(QFile::rename(reports, moved));
            }
            EXPECT_TRUE(QFile::link(big, reports));
        });
        EXPECT_EQ(toolStatus, 1) << err.toStdString();
        EXPECT_EQ(err.toStdString(), ("--reports: cannot write " + reports +
                                      ": it was replaced by another file after it was checked; nothing was written "
                                      "to it\n")
                                         .toStdString());
        EXPECT_TRUE(csv.startsWith("Zone,Date,")) << csv.left(40).toStdString();
        EXPECT_GT(csv.size(), 200000);
        EXPECT_EQ(test::FileDigest(big), digest) << "the basin";
        if (existed) {
            EXPECT_EQ(Contents(moved), "the reports before\n") << "the file checked";
        }
    }
}

// An output whose name leads to nothing by the end of the run (the file removed, or its folder
// with it, while the tool is held writing its --csv file into a pipe this test reads) is said to
// be gone, not replaced: the tool names it, says that nothing was written to it (status 1), and
// makes neither the file nor its folder again; the --csv file is written whole.
TEST_F(HarnessOwnFilesTest, AnOutputRemovedDuringTheRunIsSaidToBeGone)
{
    const QString big = dir.filePath("big.mdb");
    test::MakeSyntheticBasin(big, 2, DateSerial(2001, 4, 1), 400, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(big, "Sim"));
    struct Case {
        const char* what;
        bool existed;       // the --reports file was there at the check
        bool folderGoes;    // its folder is removed with it
    };
    const Case cases[] = {
        {"a --reports file removed", true, false},
        {"a --reports file whose folder is removed", true, true},
        {"a --reports file to be made whose folder is removed", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("case%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pipe = dir.filePath(QStringLiteral("csv%1").arg(n)), reports = folder + "/r.txt";
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (c.existed) {
            QFile f(reports);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the reports before\n");
        }
        const QByteArray csv = RunHeldAtTheCsv({big, "Sim", "--csv", pipe, "--reports", reports, "--quiet"}, pipe, [&] {
            if (c.folderGoes) {
                EXPECT_TRUE(QDir(folder).removeRecursively());
            } else {
                EXPECT_TRUE(QFile::remove(reports));
            }
        });
        EXPECT_EQ(toolStatus, 1) << err.toStdString();
        const QString gone = c.folderGoes ? "its folder " + folder + " was removed" : QStringLiteral("it was removed");
        EXPECT_EQ(err.toStdString(), ("--reports: cannot write " + reports + ": " + gone +
                                      " after it was checked; nothing was written to it\n")
                                         .toStdString());
        EXPECT_TRUE(csv.startsWith("Zone,Date,")) << csv.left(40).toStdString();
        EXPECT_GT(csv.size(), 200000);
        EXPECT_EQ(QFileInfo::exists(folder), !c.folderGoes);
        EXPECT_FALSE(QFileInfo::exists(reports));
    }
}

TEST_F(HarnessOwnFilesTest, AnOutputIsReplacedOnlyByAWholeOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file and a disk of its own need the superuser";
    constexpr uid_t owner = 4321, writer = 1234;
    // The other user reads the basin through the test's folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(basin).constData(), 0644), 0);
    // The other user starts the tool where it lies, unless the build is in a folder only its
    // owner may enter (a checkout in a private temporary folder): then a copy in the test's folder.
    if (!MayRunAs(writer, tool)) {
        const QString copy = dir.filePath("dravik-run");
        ASSERT_TRUE(QFile::copy(tool, copy));
        ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
        tool = copy;
    }
    enum Kind { FullDisk, FullDiskSecondName, Link, SecondName, OtherOwner, OtherOwnerSticky, AccessList };
    struct Situation {
        const char* what;
        Kind kind;
    };
    const Situation situations[] = {
        {"a full disk", FullDisk},
        {"a file with a second name on a full disk", FullDiskSecondName},
        {"a link to the file", Link},
        {"a file with a second name", SecondName},
        {"another user's file in a shared folder", OtherOwner},
        {"another user's file in a shared folder with the sticky bit", OtherOwnerSticky},
        {"a file with an access list and a user attribute", AccessList},
    };
    const QByteArray before = "the file before\r\n";
    int n = 0;
    for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--reports")}) {
        for (const Situation& s : situations) {
            SCOPED_TRACE((option + ", " + s.what).toStdString());
            const QString folder = dir.filePath(QStringLiteral("case%1").arg(++n));
            const bool full = s.kind == FullDisk || s.kind == FullDiskSecondName;
            std::optional<test::FullDisk> disk;
            if (full) {
                disk.emplace(folder);
                if (!disk->made())
                {
                    // The other situations are tried all the same.
                    std::printf("skipped here: no disk of its own can be mounted\n");
                    continue;
                }
            }
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + "/out.file";
            {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(before);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
            QString chosen = file;
            QStringList names{file};
            if (s.kind == Link) {
                chosen = folder + "/link.file";
                ASSERT_TRUE(QFile::link("out.file", chosen));
            }
            if (s.kind == SecondName || s.kind == FullDiskSecondName) {
                names << folder + "/second.file";
                ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(names[1]).constData()), 0);
            }
            const bool other = s.kind == OtherOwner || s.kind == OtherOwnerSticky;
            if (other) {
                ASSERT_TRUE(test::AnotherUser::GiveTo(folder, owner, owner, s.kind == OtherOwnerSticky ? 01777 : 0777));
                ASSERT_TRUE(test::AnotherUser::GiveTo(file, owner, owner, 0666));
            }
            if (s.kind == AccessList && !test::GiveAttributes(file, writer)) {
                std::printf("skipped here: the file system keeps no access list or user attribute\n");
                continue;
            }
            if (disk)
                disk->Fill();
            struct stat was {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &was), 0);
            const QStringList attributes = test::AttributesOf(file);
            const QStringList entries = test::FolderEntries(folder);

            const int status = Run({basin, "Sim", option, chosen, "--quiet"}, other ? std::function<void()>([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(writer) != 0 || ::setuid(writer) != 0)
                    ::_exit(99);
            })
                                                                                  : std::function<void()>());
            EXPECT_FALSE(crashed);
            if (full) {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(err.toStdString(), (option + ": cannot write " + chosen + ": No space left on device\n").toStdString());
                for (const QString& name : names)
                    EXPECT_EQ(Contents(name), before) << name.toStdString();
            } else {
                EXPECT_EQ(status, 0) << err.toStdString();
                EXPECT_TRUE(err.isEmpty()) << err.toStdString();
                const QByteArray written = Contents(file);
                EXPECT_TRUE(option == "--csv" ? written.startsWith("Zone,") : written.contains("Input Summary Report"))
                    << written.left(100).toStdString();
                for (const QString& name : names)
                    EXPECT_EQ(Contents(name), written) << name.toStdString();
            }
            struct stat now {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
            EXPECT_EQ(now.st_uid, was.st_uid);
            EXPECT_EQ(now.st_gid, was.st_gid);
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(test::AttributesOf(file), attributes) << "the access list and attributes kept";
            EXPECT_EQ(test::FolderEntries(folder), entries) << "nothing left behind, the link still a link";
        }
    }
}

}  // namespace
}  // namespace dv
