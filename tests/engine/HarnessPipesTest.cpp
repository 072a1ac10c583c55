// The headless run tool's --csv and --reports files that are not plain files: a named pipe is
// written only while a program reads it, and one that nobody reads is refused before the run,
// naming it, rather than waited on; a link is followed for the checks made before the run as for
// the write. Every pipe and link lies in the test's own folder; every run of the tool has a
// deadline, after which it is killed, so that a tool that waits cannot hold the test.
#include "support/SyntheticBasin.h"

#include "platform/basic/DateTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {
namespace {

class HarnessPipesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("b.mdb");
        test::MakeSyntheticBasin(basin, 1, DateSerial(2001, 4, 1), 30, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("special")));
    }

    // A named pipe in the test's folder.
    QString Pipe(const QString& name)
    {
        const QString path = dir.filePath("special/" + name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
        return path;
    }
    // A link named `name` to `target`.
    QString Link(const QString& name, const QString& target)
    {
        const QString path = dir.filePath("special/" + name);
        EXPECT_TRUE(QFile::link(target, path)) << path.toStdString();
        return path;
    }

    // Runs the tool; a run not ended within the deadline is killed (and fails the test).
    int Run(const QStringList& arguments, int deadlineMs = 60000)
    {
        QProcess run;
        run.start(tool, arguments);
        const bool ended = run.waitForFinished(deadlineMs);
        EXPECT_TRUE(ended) << "the tool was still running after " << deadlineMs << " ms, and was killed";
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        crashed = run.exitStatus() != QProcess::NormalExit;
        return crashed ? -1 : run.exitCode();
    }

    // Runs the tool while this process reads the pipe: everything the tool writes into it is
    // read, until the tool ends; with stopAfter > 0 the pipe is closed once that many bytes
    // have been read, as by a reader that leaves early.
    int RunReading(const QString& pipe, const QStringList& arguments, QByteArray& read, qsizetype stopAfter = 0)
    {
        // Opened without waiting for a writer: the reader is there before the tool starts.
        int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0) << pipe.toStdString();
        QProcess run;
        run.start(tool, arguments);
        const QDeadlineTimer deadline(120000);
        char buffer[65536];
        for (;;) {
            const ssize_t n = fd >= 0 ? ::read(fd, buffer, sizeof buffer) : -1;
            if (n > 0) {
                read.append(buffer, n);
                if (stopAfter > 0 && read.size() >= stopAfter) {
                    ::close(fd);
                    fd = -1;
                }
                continue;
            }
            // Nothing to read now (or no writer yet, or no more): done once the tool has ended
            // and the pipe is empty.
            if (run.state() == QProcess::NotRunning) {
                if (n == 0 || fd < 0)
                    break;
                continue;
            }
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "the tool was still running after 120 s, and was killed";
                run.kill();
                run.waitForFinished();
                break;
            }
            run.waitForFinished(10);
        }
        if (fd >= 0)
            ::close(fd);
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        crashed = run.exitStatus() != QProcess::NormalExit;
        return crashed ? -1 : run.exitCode();
    }

    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    QString tool, basin, out, err;
    bool crashed = false;
    QTemporaryDir dir;
};

// A pipe nobody reads, directly or through a link, and a link that leads into a missing folder:
// each is refused at once with status 2, naming the path given, before the run; nothing is
// made where the link leads.
TEST_F(HarnessPipesTest, APipeNobodyReadsAndALinkIntoAMissingFolderAreRefusedBeforeTheRun)
{
    const QString pipe = Pipe("unread");
    const QString missing = dir.filePath("missing");
    const QString unread = ": it is a named pipe that nobody reads\n";
    struct Case {
        const char* what;
        QString path;
        QString says;  // after "<option>: cannot write <path>"
    } cases[] = {
        {"a pipe", pipe, unread},
        {"a link to a pipe", Link("to-pipe", pipe), unread},
        {"a link to a link to a pipe", Link("to-to-pipe", dir.filePath("special/to-pipe")), unread},
        {"a link into a missing folder", Link("dangling", missing + "/r.out"),
         ": it leads to " + missing + "/r.out: the folder " + missing + " does not exist\n"},
        {"a link to a link into a missing folder", Link("to-dangling", dir.filePath("special/dangling")),
         ": it leads to " + missing + "/r.out: the folder " + missing + " does not exist\n"},
        {"a relative link into a missing folder", Link("relative", "../missing/r.out"),
         ": it leads to " + missing + "/r.out: the folder " + missing + " does not exist\n"},
    };
    for (const Case& c : cases) {
        for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--reports")}) {
            SCOPED_TRACE(std::string(c.what) + ", " + option.toStdString());
            EXPECT_EQ(Run({basin, "Sim", option, c.path}, 30000), 2) << out.toStdString();
            EXPECT_EQ(err.toStdString(), (option + ": cannot write " + c.path + c.says).toStdString());
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            EXPECT_FALSE(QFileInfo::exists(missing));
        }
    }
    // The pipe is still one.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A pipe a program reads, directly or through a link, receives the whole CSV and the whole
// reports, as a file would, and the run ends with status 0. The basin's CSV is larger than a
// pipe holds, so that the tool must wait for the reader to take it.
TEST_F(HarnessPipesTest, APipeThatIsReadReceivesTheWholeFile)
{
    const QString big = dir.filePath("big.mdb");
    test::MakeSyntheticBasin(big, 2, DateSerial(2001, 4, 1), 400, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(big, "Sim"));
    const QString file = dir.filePath("plain.csv");
    ASSERT_EQ(Run({big, "Sim", "--csv", file, "--quiet"}), 0) << err.toStdString();
    const QByteArray csv = Contents(file);
    ASSERT_GT(csv.size(), 65536);
    ASSERT_TRUE(csv.startsWith("Zone,")) << csv.left(80).toStdString();

    const QString pipe = Pipe("read");
    for (const QString& path : {pipe, Link("to-read", pipe)}) {
        SCOPED_TRACE(path.toStdString());
        QByteArray read;
        EXPECT_EQ(RunReading(pipe, {big, "Sim", "--csv", path, "--quiet"}, read), 0) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_TRUE(out.contains("Run status:  complete")) << out.toStdString();
        EXPECT_EQ(read.size(), csv.size());
        EXPECT_TRUE(read == csv);

        read.clear();
        EXPECT_EQ(RunReading(pipe, {big, "Sim", "--reports", path, "--quiet"}, read), 0) << err.toStdString();
        EXPECT_TRUE(out.contains("Reports:     7 written to " + path + "\n")) << out.toStdString();
        EXPECT_TRUE(read.contains("Input Summary Report"));
        EXPECT_TRUE(read.endsWith("\r\n")) << read.right(80).toStdString();
    }
}

// A reader that leaves before the whole CSV is written: the tool names the pipe with the
// system's reason and ends with status 1, rather than being ended by the system without a
// word. The CSV is larger than any pipe holds.
TEST_F(HarnessPipesTest, AReaderThatLeavesEarlyIsNamed)
{
    const QString big = dir.filePath("big.mdb");
    test::MakeSyntheticBasin(big, 4, DateSerial(2001, 4, 1), 1000, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(big, "Sim"));
    const QString pipe = Pipe("left");
    for (const QString& path : {pipe, Link("to-left", pipe)}) {
        SCOPED_TRACE(path.toStdString());
        QByteArray read;
        EXPECT_EQ(RunReading(pipe, {big, "Sim", "--csv", path, "--quiet"}, read, 1), 1)
            << (crashed ? "ended by a signal" : "") << err.toStdString();
        EXPECT_EQ(err.toStdString(), ("--csv: cannot write " + path + ": Broken pipe\n").toStdString());
        EXPECT_TRUE(out.contains("Run status:  complete")) << out.toStdString();
    }
}

}  // namespace
}  // namespace dv
