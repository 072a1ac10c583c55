// The headless run tool stopped by SIGINT, SIGTERM or SIGHUP (Ctrl+C, a kill, a closed terminal)
// at each step of a run with --csv over an old file: the check's copy of the basin being made,
// the run writing its working copy, the CSV being written beside the old file, a basin the tool
// made itself. It leaves nothing: the temporary folder as empty as before, the output's folder
// holding only the old file, byte for byte; one line says the run was stopped and nothing was
// written, and the tool ends by the signal, as the shell that started it sees. The steps are
// met, not timed: the tool is held (SIGSTOP) at its first write of the step's file.
// A standard output that the caller left non-blocking and full when the run ends is waited
// for: once it is read, the statistics (and the CSV through it) arrive whole, exit status 0.
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/IoErrors.h"
#include "support/SyntheticBasin.h"

#include "platform/basic/DateTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dv {
namespace {

class HarnessStopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"in", "out", "tmp"})
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        basin = dir.filePath("in/b.mdb");
        // A CSV of several pieces.
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 400, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
    }

    // The tool started with `arguments`, its standard output the descriptor `out` (a file of
    // the test's when -1), its standard error a file of the test's; TMPDIR the test's folder
    // tmp, and `env` (VAR=value) added.
    pid_t Start(const QStringList& arguments, int out = -1, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        env.insert("TMPDIR", dir.filePath("tmp"));
        std::vector<QByteArray> args{QFile::encodeName(tool)}, vars;
        for (const QString& a : arguments)
            args.push_back(QFile::encodeName(a));
        for (const QString& v : env.toStringList())
            vars.push_back(v.toLocal8Bit());
        std::vector<char*> argv, envp;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        for (QByteArray& v : vars)
            envp.push_back(v.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const QByteArray outFile = QFile::encodeName(dir.filePath("stdout")),
                         errFile = QFile::encodeName(dir.filePath("stderr"));
        const pid_t child = ::fork();
        if (child == 0) {
            const int o = out >= 0 ? out : ::open(outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, STDOUT_FILENO);
            ::dup2(e, STDERR_FILENO);
            // As a shell starts a command in the foreground: the stop signals not ignored.
            for (const int s : {SIGINT, SIGTERM, SIGHUP})
                ::signal(s, SIG_DFL);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return child;
    }
    // The tool's end (its wait status) once `pid` has ended; -1 when it was still running after
    // two minutes (it is then killed).
    static int Ended(pid_t pid)
    {
        int status = 0;
        for (const QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(5))
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    // Waits until `pid` is held (stopped) or waiting in poll(), as `state` says, or has ended:
    // its wait status then, else -2 (the state reached). -1 after two minutes.
    static int WaitUntil(pid_t pid, const std::function<bool(pid_t)>& state)
    {
        for (const QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(5)) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return status;
            if (state(pid))
                return -2;
        }
        return -1;
    }
    static QByteArray ProcFile(pid_t pid, const char* name)
    {
        QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool Held(pid_t pid)
    {
        const QByteArray stat = ProcFile(pid, "stat");
        const qsizetype end = stat.lastIndexOf(')');
        return end > 0 && stat.size() > end + 2 && (stat[end + 2] == 'T' || stat[end + 2] == 't');
    }
    // Waiting in poll() or ppoll() for room in its standard output.
    static bool WaitingForRoom(pid_t pid)
    {
        const QByteArray call = ProcFile(pid, "syscall");
        return call.startsWith("7 ") || call.startsWith("271 ");
    }
    QByteArray Contents(const char* name) const
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The run's time, which differs from run to run, left out.
    static QByteArray Timeless(QByteArray text)
    {
        static const QRegularExpression time(QStringLiteral("statistics [0-9.]+ ms"));
        return QString::fromUtf8(text).replace(time, QStringLiteral("statistics ... ms")).toUtf8();
    }

    QString tool, basin;
    QTemporaryDir dir;
};

TEST_F(HarnessStopTest, AStoppedRunLeavesNothing)
{
    const QString old = dir.filePath("out/o.csv");
    struct Case {
        int signal;
        const char* name;
        const char* heldAt;  // the tool held at its first write of a file whose path holds it
        bool makesTheBasin;  // --make-synthetic: the basin made first, in the output's folder
    };
    const Case cases[] = {
        {SIGINT, "SIGINT", "open-check.tmp", false},  // the check's copy of the basin
        {SIGHUP, "SIGHUP", "new.mdb", false},  // the run in its working copy
        {SIGTERM, "SIGTERM", "/.o.csv.", false},  // the CSV beside the old file
        {SIGINT, "SIGINT", "/.o.csv.", false},
        {SIGTERM, "SIGTERM", "new.mdb", true},  // the run of a basin the tool made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at the first write of " + c.heldAt +
                     (c.makesTheBasin ? " (the basin made)" : ""));
        {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("the CSV of an earlier run\n");
        }
        const QByteArray digest = test::FileDigest(old);
        const QStringList outFolder = test::FolderEntries(dir.filePath("out"));
        const QString run = c.makesTheBasin ? dir.filePath("out/made.mdb") : basin;
        QStringList arguments{run, "Sim", "--csv", old, "--quiet"};
        if (c.makesTheBasin)
            arguments << "--make-synthetic"
                      << "2"
                      << "400";
        const pid_t pid =
            Start(arguments, -1, test::StopAtFirstWriteOf(QString::fromLatin1(c.heldAt), QProcessEnvironment()));
        ASSERT_GT(pid, 0);
        int status = WaitUntil(pid, Held);
        ASSERT_NE(status, -1) << "the tool neither ended nor reached the step in two minutes";
        ASSERT_EQ(status, -2) << "the tool ended before the step, wait status " << status << ": "
                              << Contents("stderr").toStdString();
        ::kill(pid, c.signal);
        ::kill(pid, SIGCONT);
        status = Ended(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "wait status " << status << ": " << Contents("stderr").toStdString();
        EXPECT_EQ(Contents("stderr").toStdString(),
                  "the run was stopped by " + std::string(c.name) + "; nothing was written\n");
        EXPECT_EQ(test::FolderEntries(dir.filePath("tmp")), QStringList());
        EXPECT_EQ(test::FolderEntries(dir.filePath("out")), outFolder);
        EXPECT_EQ(test::FileDigest(old), digest);
        EXPECT_EQ(Contents("stdout").toStdString(), "");
    }
}

TEST_F(HarnessStopTest, AFullStandardOutputLeftWithoutWaitIsWaitedFor)
{
    // What a reader that is there at once gets.
    QProcess reference;
    reference.start(tool, {basin, "Sim", "--quiet"});
    ASSERT_TRUE(reference.waitForFinished(120000));
    const QByteArray statistics = Timeless(reference.readAllStandardOutput());
    ASSERT_TRUE(statistics.startsWith("Basin:")) << statistics.toStdString();
    const QString csvFile = dir.filePath("own.csv");
    reference.start(tool, {basin, "Sim", "--quiet", "--csv", csvFile});
    ASSERT_TRUE(reference.waitForFinished(120000));
    QFile csv(csvFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();

    for (const bool withCsv : {false, true}) {
        SCOPED_TRACE(withCsv ? "--csv -" : "the statistics alone");
        // A pipe left without wait (O_NONBLOCK) and filled by the program that started the tool.
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        QByteArray filler;
        for (;;) {
            const char block[4096] = {'x'};
            const ssize_t n = ::write(ends[1], block, sizeof block);
            if (n <= 0)
                break;
            filler.append(block, n);
        }
        ASSERT_EQ(errno, EAGAIN);
        QStringList arguments{basin, "Sim", "--quiet"};
        if (withCsv)
            arguments << "--csv"
                      << "-";
        const pid_t pid = Start(arguments, ends[1]);
        ::close(ends[1]);
        // The pipe is read once the tool has nothing left to do but write there (or has ended).
        int status = WaitUntil(pid, WaitingForRoom);
        ASSERT_NE(status, -1) << "the tool neither ended nor waited in two minutes";
        QByteArray read;
        char buffer[65536];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                read.append(buffer, n);
            else if (errno != EINTR)
                break;
        ::close(ends[0]);
        if (status == -2)
            status = Ended(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "wait status " << status << ": " << Contents("stderr").toStdString();
        EXPECT_EQ(Contents("stderr").toStdString(), "");
        ASSERT_TRUE(read.startsWith(filler));
        EXPECT_EQ(Timeless(read.mid(filler.size())).toStdString(),
                  (statistics + (withCsv ? csvBytes : QByteArray())).toStdString());
    }
}

}  // namespace
}  // namespace dv
