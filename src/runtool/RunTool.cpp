// Runs a named simulation of a basin file without windows, as the Run menu would, and
// prints the run statistics: the program's headless run tool.
//
//   dravik-run <basin file> <simulation> [--forecast N] [--season melt|year]
//                     [--csv <file>] [--quiet] [--make-synthetic ZONES DAYS]
//                     [--reports <file>] [--climate SCENARIO]
//
// The basin is loaded and the simulation selected by the main window's own loader (File > Open
// and a click on the simulation's row), so the run and its reports are the window's.
// --season chooses the Run menu's melt-season (the default) or year-round item.
// --climate runs the simulation through the six steps of a climate-change run with that
// scenario and its stored winter end date, printing each step's statistics.
//
// --make-synthetic first writes a synthetic basin of that size (1 to 16 zones, 1 to 36,600 days
// from 1 October 2003) with the simulation, listed in the basin's simulations, into the basin
// file, which must not exist yet; a make that fails leaves no file. The basin file is checked
// and written as an output is (a missing folder named as the first one on the way).
// --csv and --reports are written only after a complete run: a run that stops or fails writes
// neither, leaves an existing file as it was, and says that nothing was written (exit status 1).
// --csv is written row by row as it is read from the working copy, never held whole.
// A run stopped by SIGINT, SIGTERM or SIGHUP leaves nothing (StopSignals): its working folder, an
// output being written and a basin it made are removed, an old output is as it was; one line
// says so (naming an output put in place before the stop), and the tool ends by that signal.
// --reports writes the reports of the run that the output dialog's "All" writes, printed to that
// file as the dialog prints them to a file (text only): 1 to 7 after an ordinary or forecast run,
// 1 to 8 (with the winter report) after the sixth step of a climate-change run; a report that
// cannot be written is named and the exit status is 1.
// A --csv or --reports file that is the tool's own standard output ("-", /dev/stdout, or a path
// to the file open on it) or error (/dev/stderr) is written through that descriptor after what
// the tool printed there, never through a second opening of the file behind it; both outputs
// there come out CSV first. A standard stream the tool was started without is held closed.
// A wrong call (an option whose value is empty or missing, an unknown option, a value that is
// no number or out of range, --forecast or --season with --climate, a --csv or --reports file
// that cannot be written: its folder missing or taking no new file, the file refused by the
// system, or a named pipe that nobody reads; a --csv or --reports file that is the basin file,
// or both naming one file that is not the standard output) is refused with exit status 2 before
// anything runs or is written; links are followed for the check as for the write, as the
// system follows them (FollowLinks). A file is replaced only by a whole one (CheckedFile), and
// only the file the check found (or a new one where none was): where the path names another
// file by the end of the run (a link to the basin put in its place), or none (the file or its
// folder removed), it is named, nothing is written to it, and the exit status is 1. A named
// pipe that is read is written to its reader (a pipe into another program); the tool never
// waits for a reader that is not there.
// The basin file is copied to a working copy in a folder of the tool's own in the system's
// temporary folder (TMPDIR, else /tmp); the file itself is never changed. Where no such folder
// can be made, nothing is made anywhere: the temporary folder is named with the system's reason
// (exit status 1). Every question is answered with its first button (OK, Yes) and every message is
// written to stderr. The basin checks the Run menu makes as it opens are made before the run,
// and what they warn of is printed to stderr (also with --quiet); the run goes on.
// The statistics are the tool's main output: where they cannot be written to the standard output
// (a full disk, /dev/full, a closed output), the system's reason is printed and the exit status
// is 1; one left non-blocking by the caller is waited for while it is full. --help and -h are
// never an option's value (that value is missing, exit status 2).
#include "runtool/RunSetup.h"
#include "common/InitGlobals.h"
#include "common/PrintOut.h"
#include "common/RunChecks.h"
#include "main/BasinFiles.h"
#include "platform/basic/FileError.h"
#include "platform/basic/StopSignals.h"
#include "platform/system/FileKind.h"
#include "reports/ReportWriter.h"

#include "climate/ClimateRun.h"

#include "runtool/SyntheticBasin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDir>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dv;

namespace {
// Keeps the last message, which a failed run prints even when --quiet.
class HarnessUi : public runtool::ConsoleUi {
public:
    using ConsoleUi::ConsoleUi;
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        // The climate run window says a failed step was cancelled by the user; here no user
        // answers anything, and the step's own message, kept as the last one, says why it
        // failed.
        static const QRegularExpression cancelled(
            QStringLiteral("^Climate change, step \\d+ was 'cancelled' by the user$"));
        if (title == QLatin1String("CC run suspended") && cancelled.match(prompt).hasMatch())
            return mb::OK;
        last = title + QStringLiteral(": ") + prompt;
        statisticsFailed = statisticsFailed || title.startsWith(QStringLiteral("Run statistics failed"));
        return ConsoleUi::MsgBox(prompt, buttons, title);
    }
    QString last;
    bool statisticsFailed = false;  // since it was last cleared
};
// What the tool prints on its standard output, the statistics (its main output) or the help, and
// the first failure to write it there (errno; 0 none). A failure an output written through the
// standard output (--csv -) has named is not named again.
const char* standardOutputHolds = "the statistics";
int standardOutputFailure = 0;
bool standardOutputFailureNamed = false;

// Writes out what the standard output still holds back; a failure, now or at an earlier write,
// is kept with the system's reason. False once something printed there was lost.
bool flushStandardOutput()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if ((!flushed || std::ferror(stdout)) && standardOutputFailure == 0)
        standardOutputFailure = !flushed && errno != 0 ? errno : EIO;
    return standardOutputFailure == 0;
}

// What a stop (SIGINT, SIGTERM, SIGHUP) says the tool leaves: its working folder, an output
// being written and a basin it made are removed, and an old output is as it was; only an output
// put in place before the stop is there. Changed with the stop signals held back; never freed,
// since a stop may come while the program's globals are destroyed at its end.
QByteArray& stopLine = *new QByteArray("the run was stopped by %s; nothing was written");
QStringList writtenBeforeStop;
void sayWrittenOnStop(const char* option, const QString& path)
{
    writtenBeforeStop << QString::fromLatin1(option) + QLatin1Char(' ') + QDir::toNativeSeparators(path);
    stopLine = "the run was stopped by %s; written before it: " + writtenBeforeStop.join(QStringLiteral(", ")).toLocal8Bit();
    SetStopLine(stopLine.constData());
}

// The standard output and error as the tool writes them: through WriteWaitingForRoom, so that
// one another program left without waits (O_NONBLOCK) and full for a moment is waited for, as a
// blocking one is, never taken for a failure ("Resource temporarily unavailable").
ssize_t writeWaiting(void* descriptor, const char* data, size_t len)
{
    if (const int error = WriteWaitingForRoom(int(reinterpret_cast<intptr_t>(descriptor)), data, len); error != 0) {
        errno = error;
        return -1;
    }
    return ssize_t(len);
}
void WaitForRoomOnTheStandardStreams()
{
    const cookie_io_functions_t io{nullptr, writeWaiting, nullptr, nullptr};
    for (const auto& [fd, stream] : {std::pair{STDOUT_FILENO, &stdout}, std::pair{STDERR_FILENO, &stderr}})
        if (FILE* waiting = ::fopencookie(reinterpret_cast<void*>(intptr_t(fd)), "w", io)) {
            std::fflush(*stream);
            *stream = waiting;
        }
    // Standard error takes each message as it comes. What the tool prints on its standard output
    // is held back until it is written out as a whole (the CSV through it, the end), where a
    // failure is seen with the system's reason; a terminal shows each line as it comes.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, 1 << 16);
}

// Why the basin file cannot be run ("" when it can): missing, no regular file, or no whole
// basin database (the check File > Open makes).
QString basinFileProblem(const QString& path, const QString& scratchFolder)
{
    const QFileInfo file(path);
    // A file under a folder the user may not search is there all the same: the system says why
    // it cannot be reached.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? QStringLiteral("does not exist")
                                                   : QStringLiteral("cannot be reached: ") + SystemReason(errno);
    if (const QString what = sys::NotARegularFile(path); !what.isEmpty())
        return QStringLiteral("cannot be opened: ") + what;
    if (!file.isReadable())
        return QStringLiteral("cannot be read (permission denied)");
    try {
        if (const QString problem = CheckBasinFile(path, scratchFolder); !problem.isEmpty())
            return QStringLiteral("has an unrecognized format: ") + problem;
    } catch (const FileError& e) {
        // The tool's copy could not be made (a full temporary folder, a file size limit): the
        // copy and the system's reason, never a format the file does not have.
        return QStringLiteral("could not be copied: ") + e.description();
    }
    return {};
}
// A --csv or --reports file, checked before the run and written after it as the program
// writes every file the user names (CheckedFile): beside the old file and put in its place
// only when whole, links followed. The check is the open the write needs: a file that exists
// is opened for writing, without waiting, so that what refuses it is the file's own reason; a
// named pipe (or a device) is opened then and kept open for the write, so that it is written
// only to a reader that was there at the check; a file to be made needs a folder that takes a
// new file, where the links lead. The write goes only into the file the check found (or makes
// a new one only where none was), and never into the basin: where the path names another file
// by then (a link to the basin put in its place during the run), it is refused and nothing is
// written.
class OutputFile {
public:
    // `stream`: the tool's standard output or error that the path names (StandardStreamNamed),
    // written through its descriptor; -1 a file of its own.
    OutputFile(const QString& path, const QString& basin, int stream = -1)
        : path_(path), basin_(basin), stream_(stream)
    {
    }

    const QString& path() const { return path_; }

    // Why the file cannot be written ("" when it can).
    QString Check()
    {
        // The tool's own output takes what it is given when it is given it: a failure is the
        // write's, named then.
        if (stream_ >= 0)
            return {};
        const QByteArray name = QFile::encodeName(path_);
        if (const std::optional<FileIdentity> basin = IdentityOf(basin_))
            checked_.never = {*basin};
        struct stat st {};
        if (::stat(name.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                return QStringLiteral("it is a folder");
            if (!S_ISREG(st.st_mode)) {
                try {
                    open_ = std::make_unique<CheckedFile>(path_);
                } catch (const FileError& e) {
                    return S_ISFIFO(st.st_mode) && e.reason() == SystemReason(ENXIO)
                               ? QStringLiteral("it is a named pipe that nobody reads")
                               : e.reason();
                }
                return {};
            }
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                return SystemReason(errno);
            // The file opened is the one to write.
            const bool held = ::fstat(fd, &st) == 0;
            ::close(fd);
            if (!held)
                return SystemReason(errno);
            checked_.file = IdentityOf(st);
            return {};
        }
        if (errno != ENOENT)
            return SystemReason(errno);
        // A new file: made where the links lead, in a folder that must exist and take it.
        const LinkEnd end = FollowLinks(path_);
        if (end.tooManyLinks)
            return SystemReason(ELOOP);
        const QString made = QDir::toNativeSeparators(end.path);
        const QString leads = end.linked ? QStringLiteral("it leads to ") + made + QStringLiteral(": ") : QString();
        const QString folder = end.folder;
        const QString folderShown = QDir::toNativeSeparators(folder);
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            // The first folder on the way that is not there ("missing" of "missing/..").
            QString missing;
            for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                missing += QLatin1Char('/') + part;
                if (::stat(QFile::encodeName(missing).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                    break;
            }
            return leads + QStringLiteral("the folder ") + QDir::toNativeSeparators(missing) +
                   QStringLiteral(" does not exist");
        }
        QByteArray probe = QFile::encodeName(folder) + "/dravik-probe-XXXXXX";
        // Made and removed as one step, which a stop does not come between.
        const StopSignalsHeld held;
        const int fd = ::mkstemp(probe.data());
        if (fd < 0) {
            // A folder that refuses new files says so; a system folder that makes none of its
            // own (procfs) says only that no such file is there, which is the file's reason.
            const int error = errno;
            const bool folderRefuses =
                error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
            return folderRefuses ? leads + QStringLiteral("the folder ") + folderShown +
                                       QStringLiteral(" cannot be written: ") + SystemReason(error)
                                 : leads + SystemReason(error);
        }
        ::close(fd);
        ::unlink(probe.constData());
        return {};
    }

    // What goes into the file, given piece by piece to `put`, which says whether to go on (false
    // once a write failed).
    using Put = std::function<bool(QByteArrayView)>;
    using Pieces = std::function<void(const Put& put)>;

    // Writes the pieces in place of what the file held; "" when written, else the file and the
    // system's reason, the old file as it was. A reader that leaves before the end is a write
    // that failed ("Broken pipe"), not the end of the tool. `inPlace`, where given, is called as
    // the file takes its place, with no stop between the two.
    QString Write(const Pieces& pieces, const std::function<void()>& inPlace = {})
    {
        if (stream_ >= 0) {
            const QString failed = writeStream(pieces);
            const StopSignalsHeld held;
            if (failed.isEmpty() && inPlace)
                inPlace();
            return failed;
        }
        // Nor the file the basin's name names now.
        if (const std::optional<FileIdentity> basin = IdentityOf(basin_))
            checked_.never.push_back(*basin);
        try {
            const std::unique_ptr<CheckedFile> file =
                open_ ? std::move(open_) : std::make_unique<CheckedFile>(path_, checked_);
            bool whole = true;
            pieces([&](QByteArrayView piece) { return whole = file->write(piece.data(), piece.size()) == piece.size(); });
            if (!whole)
                file->Drop();  // gives the write's reason
            const StopSignalsHeld held;
            file->Finish();
            if (inPlace)
                inPlace();
        } catch (const FileError& e) {
            return e.description();
        }
        return {};
    }
    QString Write(const QByteArray& bytes, const std::function<void()>& inPlace = {})
    {
        return Write([&](const Put& put) { put(bytes); }, inPlace);
    }

private:
    // Writes the bytes through the standard stream's own descriptor, after what the tool has
    // printed to its standard output and error so far: never a second opening of the file
    // behind it, whose writes would go over the tool's own ("> file"). "" when written.
    QString writeStream(const Pieces& pieces) const
    {
        int error = 0;
        if (stream_ == STDOUT_FILENO) {
            error = flushStandardOutput() ? 0 : standardOutputFailure;
            std::fflush(stderr);
        } else {
            error = std::fflush(stderr) == 0 ? 0 : errno;
            flushStandardOutput();
        }
        if (error == 0)
            pieces([&](QByteArrayView piece) {
                return (error = WriteWaitingForRoom(stream_, piece.data(), size_t(piece.size()))) == 0;
            });
        if (error == 0)
            return {};
        standardOutputFailureNamed = standardOutputFailureNamed || stream_ == STDOUT_FILENO;
        return FileErrorText(path_, SystemReason(error));
    }

    QString path_;
    QString basin_;
    int stream_ = -1;                    // the standard output or error written through, or none
    CheckedPlace checked_;               // the file found (none: one to be made), never the basin
    std::unique_ptr<CheckedFile> open_;  // a pipe or a device, opened at the check
};

// The tool's standard output or error that an output's path names: "-", or a path that leads
// to the file open on descriptor 1 or 2 (/dev/stdout, /proc/self/fd/1, /dev/fd/1, /dev/stderr,
// the file the output is redirected into, a link to any of these). Its descriptor, the
// standard output's where both are one file; -1 none.
int StandardStreamNamed(const QString& path)
{
    if (path == QLatin1String("-"))
        return STDOUT_FILENO;
    const std::optional<FileIdentity> named = IdentityOf(path);
    if (!named)
        return -1;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && IdentityOf(st) == *named)
            return fd;
    }
    return -1;
}

// A standard output or error the tool was started without (closed) is held by a descriptor that
// takes no write, so that no file the tool opens gets its number (the working copy, an output)
// and nothing the tool prints goes into one: a write there fails ("Bad file descriptor").
void HoldClosedStandardStreams()
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int ends[2];
        if (::pipe(ends) != 0)
            continue;
        // The reading end, which takes no write, under the stream's number.
        if (ends[0] != fd) {
            ::dup2(ends[0], fd);
            ::close(ends[0]);
        }
        if (ends[1] != fd)
            ::close(ends[1]);
    }
}

// Why two of the files the tool is given cannot be both ("" when they can): an output over the
// basin file the tool runs, which it must never change, or the two outputs on one file, the one
// written over the other.
QString sameFileProblem(const QString& output, const QString& other, const QString& otherWhat)
{
    if (output.isEmpty() || other.isEmpty() || !sys::SameFileOrPlace(output, other))
        return {};
    return QStringLiteral("it is ") + otherWhat + QLatin1Char(' ') + QDir::toNativeSeparators(other);
}

// Writes the reports the output dialog's "All" chooses after the last run, with the run
// description the Run menu recorded, as the dialog writes them into the program's report file
// and prints that to a file: text only, its page ends empty lines. Counts the reports written
// and names each that was not; the message that said why is printed when --quiet keeps the
// program's messages back. False when one was not written.
bool writeReports(OutputFile& file, const MainState& main, bool quiet)
{
    ReportContext context;
    context.main = &main;
    context.runKind = g::Last.kind;
    context.runTitle = g::Last.title;
    const ReportOffer offer = OfferedReports(context);
    context.titles = offer.titles;
    ReportRun run;
    const QString path = file.path();
    try {
        // The report file beside the working copy, as the window's, and its print to a file
        // there too, which is then written to the user's file.
        const QString folder = QFileInfo(g::WorkDB).absolutePath();
        g::ReportFilePath = folder + QStringLiteral("/NVKrpts.out");
        run = Write_Report_File(g::ReportFilePath, offer.offered, context);
        if (run.written > 0) {
            const QString printed = folder + QStringLiteral("/printed.txt");
            Print_Report_To_File(printed, 0);
            QFile text(printed);
            if (!text.open(QIODevice::ReadOnly))
                throw FileError(err::PathFileAccess, printed, text.errorString());
            if (const QString failed = file.Write(text.readAll(), [&] { sayWrittenOnStop("--reports", path); });
                !failed.isEmpty()) {
                std::fprintf(stderr, "--reports: cannot write %s\n", qPrintable(failed));
                return false;
            }
        }
    } catch (const FileError& e) {
        std::fprintf(stderr, "--reports: cannot write %s\n", qPrintable(e.description()));
        return false;
    }
    QStringList failed;
    for (const ReportFailure& f : run.failed)
        failed << context.titles[size_t(f.report)];
    std::printf("Reports:     %d written to %s%s%s\n", run.written, qPrintable(path), run.stopped ? " (stopped)" : "",
                failed.isEmpty() ? "" : qPrintable(QStringLiteral("; not written: ") + failed.join(QStringLiteral(", "))));
    for (const ReportFailure& f : run.failed)
        if (quiet)
            std::fprintf(stderr, "%s not written: [%s] %s\n", qPrintable(context.titles[size_t(f.report)]),
                         qPrintable(f.title), qPrintable(QString(f.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return run.failed.empty();
}
// A run that did not complete gives no results (the program offers none of a stopped run): the
// --csv and --reports files are left as they were, none is made, and the tool says so.
void sayNothingWritten(const QString& csv, const QString& reports)
{
    for (const auto& [option, path] : {std::pair{"--csv", csv}, std::pair{"--reports", reports}})
        if (!path.isEmpty())
            std::fprintf(stderr, "%s: nothing written to %s: the run did not complete\n", option,
                         qPrintable(QDir::toNativeSeparators(path)));
}
// Writes the run's SimResults table as CSV; a file that cannot be written is named with the
// system's reason.
bool writeCsv(OutputFile& file)
{
    // Written as it is read from the working copy, row by row: a run of any length fits.
    const QString failed = file.Write([](const OutputFile::Put& put) { runtool::WriteSimResultsCsv(g::WorkDB, put); },
                                      [&] { sayWrittenOnStop("--csv", file.path()); });
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "--csv: cannot write %s\n", qPrintable(failed));
        return false;
    }
    return true;
}
// The tool's options and the number of values each takes.
int valuesTaken(const QString& argument)
{
    static const std::pair<QLatin1StringView, int> options[] = {
        {QLatin1StringView("--make-synthetic"), 2}, {QLatin1StringView("--forecast"), 1},
        {QLatin1StringView("--season"), 1},         {QLatin1StringView("--climate"), 1},
        {QLatin1StringView("--csv"), 1},            {QLatin1StringView("--reports"), 1},
        {QLatin1StringView("--quiet"), 0},          {QLatin1StringView("--help"), 0},
        {QLatin1StringView("-h"), 0}};
    for (const auto& [option, values] : options)
        if (argument == option)
            return values;
    return -1;  // no option of the tool's
}

int runTool(int argc, char** argv);
}  // namespace

int main(int argc, char** argv)
{
    // A run stopped by Ctrl+C, a kill or a closed terminal leaves nothing behind.
    EndCleanlyOnStop();
    SetStopLine(stopLine.constData());
    HoldClosedStandardStreams();
    WaitForRoomOnTheStandardStreams();
    const int status = runTool(argc, argv);
    // The statistics are the tool's main output: where they did not reach the standard output
    // (a full disk, a closed output), the run is not reported as a success.
    if (!flushStandardOutput() && !standardOutputFailureNamed) {
        std::fprintf(stderr, "cannot write %s to the standard output: %s\n", standardOutputHolds,
                     qPrintable(SystemReason(standardOutputFailure)));
        return status == 0 ? 1 : status;
    }
    return status;
}

namespace {
int runTool(int argc, char** argv)
{
    // A file size limit or a pipe's reader that leaves fails the write, which is named.
    KeepWritesFromEndingTheProcess();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The usage: on stdout for --help (exit 0), on stderr for a wrong call (exit 2).
    const auto usage = [&](FILE* to = stderr) {
        std::fprintf(to,
                     "usage: %s <basin file> <simulation> [--make-synthetic ZONES DAYS] [--forecast N] "
                     "[--season melt|year] [--climate SCENARIO] [--csv file] [--reports file] [--quiet]\n"
                     "\n"
                     "Runs the simulation of the basin file as the Run menu does and prints the run statistics.\n"
                     "The basin file is never changed (the run works on a copy of it).\n"
                     "\n"
                     "  --season melt|year   the melt-season run (the default) or the year-round run\n"
                     "  --forecast N         a forecast run with an N-day forecast interval (1 to 9)\n"
                     "  --climate SCENARIO   a climate-change run in six steps with that scenario of the\n"
                     "                       simulation, printing each step's statistics\n"
                     "                       (--forecast and --season cannot be used with it)\n"
                     "  --csv file           writes the run's SimResults table to the file as CSV after a\n"
                     "                       complete run (a run that stops writes neither output);\n"
                     "                       - or /dev/stdout (here and for --reports) is the standard\n"
                     "                       output, written after the statistics\n"
                     "                       (a named pipe is written to the program that reads it);\n"
                     "                       a file is replaced only by a whole one, and never the\n"
                     "                       basin file, nor the --reports file\n"
                     "  --reports file       writes the reports the output dialog's \"All\" chooses after the\n"
                     "                       run to the file as text, as the dialog prints them to a file:\n"
                     "                       1 to 7, and with --climate 1 to 8 (the winter report too)\n"
                     "                       after the sixth step; a report that cannot be written is\n"
                     "                       named with the reason, and the exit status is 1\n"
                     "  --quiet              leaves out the program's messages (a failed run still prints\n"
                     "                       the one that stopped it, a report not written the one that\n"
                     "                       says why, and the basin checks' warnings, which the Run menu\n"
                     "                       shows as it opens, are printed all the same)\n"
                     "  --make-synthetic ZONES DAYS\n"
                     "                       first makes a synthetic basin of that many zones (1 to 16) and\n"
                     "                       days (1 to 36,600) with the simulation in the basin file, which\n"
                     "                       must not exist yet; a make that fails leaves no file\n"
                     "  --help, -h           shows this text\n"
                     "\n"
                     "Exit status: 0 a complete run, 1 a run that failed or stopped or a report that could\n"
                     "not be written, 2 a wrong call (an option whose value is empty or missing, an unknown\n"
                     "option, a value that is no whole number or out of its range, options that cannot act\n"
                     "together, a --csv or --reports file that cannot be written: its folder missing or\n"
                     "taking no new file, the file refused by the system, or a named pipe that nobody reads;\n"
                     "a --csv or --reports file that is the basin file, through a link or under a second name\n"
                     "too, or both naming one file other than the standard output), refused before anything\n"
                     "runs or is written.\n",
                     argv[0]);
        if (to == stdout)
            standardOutputHolds = "the help";
        return to == stdout ? 0 : 2;
    };
    // --help or -h asks for the help wherever it stands but in the place of an option's value,
    // where it is that value left out (refused below as any missing value is).
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != "--help" && args[i] != "-h")
            continue;
        const bool aValue =
            (i - 1 >= 3 && valuesTaken(args[i - 1]) >= 1) || (i - 2 >= 3 && valuesTaken(args[i - 2]) >= 2);
        if (!aValue)
            return usage(stdout);
    }
    if (args.size() < 3)
        return usage();
    const QString basinFile = args[1], sim = args[2];
    int16_t forecast = 0;
    int16_t season = 0;  // the Run menu's melt-season item; 1 the year-round one
    QString csv, reports, scenario;
    bool quiet = false, forecastGiven = false, seasonGiven = false;
    int synthZones = 0, synthDays = 0;
    // A whole number from lo to hi, or a refusal that names the option and the range.
    const auto wholeNumber = [](const QString& option, const QString& text, int lo, int hi, int& value) {
        // Digits with an optional sign are a whole number of any size; one too large for any
        // integer type lies outside the range all the same.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        if (!digits.match(text).hasMatch()) {
            std::fprintf(stderr, "%s: %s is not a whole number\n", qPrintable(option), qPrintable(text));
            return false;
        }
        bool fits = false;
        const qlonglong v = text.toLongLong(&fits);
        if (!fits || v < lo || v > hi) {
            std::fprintf(stderr, "%s: %s is outside %s to %s\n", qPrintable(option), qPrintable(text),
                         qPrintable(QLocale(QLocale::English).toString(lo)),
                         qPrintable(QLocale(QLocale::English).toString(hi)));
            return false;
        }
        value = int(v);
        return true;
    };
    // The value at `at` of the option `named`: refused, naming the option, where it is empty or
    // missing (past the last argument, or one of the tool's options in its place): an empty
    // scenario or file would otherwise run as if the option were not given.
    const auto value = [&](qsizetype at, const char* named, QString& given) {
        if (at >= args.size() || valuesTaken(args[at]) >= 0) {
            std::fprintf(stderr, "%s: its value is missing\n", named);
            return false;
        }
        if (args[at].isEmpty()) {
            std::fprintf(stderr, "%s: its value is empty\n", named);
            return false;
        }
        given = args[at];
        return true;
    };
    for (int i = 3; i < args.size(); ++i) {
        QString given, days;
        if (args[i] == "--make-synthetic") {
            if (!value(i + 1, "--make-synthetic ZONES", given) || !value(i + 2, "--make-synthetic DAYS", days) ||
                !wholeNumber("--make-synthetic ZONES", given, 1, 16, synthZones) ||
                !wholeNumber("--make-synthetic DAYS", days, 1, 36600, synthDays))
                return 2;
            i += 2;
            continue;
        }
        if (args[i] == "--forecast") {
            int n = 0;
            if (!value(++i, "--forecast", given) || !wholeNumber("--forecast", given, 1, 9, n))
                return 2;
            forecast = static_cast<int16_t>(n);
            forecastGiven = true;
        } else if (args[i] == "--season") {
            seasonGiven = true;
            if (!value(++i, "--season", given))
                return 2;
            if (given != "melt" && given != "year") {
                std::fprintf(stderr, "the season is melt or year\n");
                return 2;
            }
            season = given == "year" ? 1 : 0;
        } else if (args[i] == "--csv") {
            if (!value(++i, "--csv", csv))
                return 2;
        } else if (args[i] == "--reports") {
            if (!value(++i, "--reports", reports))
                return 2;
        } else if (args[i] == "--climate") {
            if (!value(++i, "--climate", scenario))
                return 2;
        } else if (args[i] == "--quiet") {
            quiet = true;
        } else {
            // A mistyped option would otherwise run without what was asked for.
            std::fprintf(stderr, "unknown option or missing value: %s\n", qPrintable(args[i]));
            return usage();
        }
    }
    // A climate-change run has its own seasons and is never updated.
    if (!scenario.isEmpty() && (forecastGiven || seasonGiven)) {
        std::fprintf(stderr, "%s cannot be used with --climate\n", forecastGiven ? "--forecast" : "--season");
        return 2;
    }

    // What the tool prints never goes into the basin it runs (">> b.mdb"): a standard output or
    // error sent into the basin file is refused before anything is written, told on standard
    // error only where that is not the basin too.
    const auto intoBasin = [&](int stream) {
        return sys::SameFileOrPlace(QStringLiteral("/proc/self/fd/%1").arg(stream), basinFile);
    };
    if (intoBasin(1) || intoBasin(2)) {
        if (!intoBasin(2))
            std::fprintf(stderr, "cannot run: the standard output is the basin file %s: the tool never writes into the "
                                 "basin it runs\n",
                         qPrintable(QDir::toNativeSeparators(basinFile)));
        return 2;
    }

    // An output that is the tool's own standard output (or error) goes out through it, after
    // what the tool prints there.
    const int csvStream = csv.isEmpty() ? -1 : StandardStreamNamed(csv);
    const int reportsStream = reports.isEmpty() ? -1 : StandardStreamNamed(reports);
    // The basin is never written over, nor one output by the other.
    for (const auto& [option, output, stream, other, what] :
         {std::tuple{"--csv", csv, csvStream, basinFile, QStringLiteral("the basin file")},
          std::tuple{"--reports", reports, reportsStream, basinFile, QStringLiteral("the basin file")},
          std::tuple{"--reports", reports, reportsStream, csv, QStringLiteral("the --csv file")}}) {
        // A pipe or a device named twice (/dev/null) has nothing to write over; both outputs on
        // the standard output come out one after the other, the CSV first.
        if (other == csv && (!sys::NotARegularFile(output).isEmpty() || (csvStream >= 0 && reportsStream >= 0)))
            continue;
        // A standard stream is the file open on it ("-" too), wherever its name leads.
        const QString compared = stream >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(stream) : output;
        if (const QString problem = sameFileProblem(compared, other, what); !problem.isEmpty()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", option, qPrintable(QDir::toNativeSeparators(output)),
                         qPrintable(problem));
            return 2;
        }
    }
    // A file the run cannot write would be found out only after the whole run, and a pipe
    // nobody reads would hold the tool for ever.
    OutputFile csvFile(csv, basinFile, csvStream), reportsFile(reports, basinFile, reportsStream);
    for (const auto& [option, file] : {std::pair{"--csv", &csvFile}, std::pair{"--reports", &reportsFile}}) {
        if (file->path().isEmpty())
            continue;
        if (const QString problem = file->Check(); !problem.isEmpty()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", option,
                         qPrintable(QDir::toNativeSeparators(file->path())), qPrintable(problem));
            return 2;
        }
    }

    // The tool's working files (the check's copy, the working copy, a synthetic basin being
    // made, the reports it prints) go into a folder of its own in the system's temporary folder
    // and nowhere else: where none can be made there, nothing is made and the system says why.
    // The temporary folder as it is named where it is not there (Qt's name for it is then empty).
    QString temporary = QDir::tempPath();
    if (temporary.isEmpty())
        temporary = qEnvironmentVariable("TMPDIR");
    if (temporary.isEmpty())
        temporary = QStringLiteral("/tmp");
    // A stop removes the folder with all it holds, and a basin the tool made; listed before the
    // folder is made, so that they are listed until the folder is gone.
    RemovedOnStop workingFolder, basinMadeHere;
    std::optional<QTemporaryDir> working;
    {
        const StopSignalsHeld held;
        working.emplace(temporary + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX"));
        if (working->isValid())
            workingFolder = RemovedOnStop(QFile::encodeName(working->path()), true);
    }
    QTemporaryDir& dir = *working;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot run: the tool's working folder cannot be made in the temporary folder %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(temporary)), qPrintable(dir.errorString()));
        return 1;
    }
    HarnessUi ui(!quiet);
    bool written = false;  // the outputs were tried: a failure after it is no failure of the run
    try {
        g::ResetGlobals();
        Init_Globals();
        if (synthZones > 0) {
            if (QFile::exists(basinFile)) {
                std::fprintf(stderr, "%s exists already\n", qPrintable(basinFile));
                return 2;
            }
            // The basin file is made as an output is written, where its folder takes it: a
            // folder that is not there, or takes no new file, is named before anything is made.
            OutputFile basinMade(basinFile, QString());
            if (const QString problem = basinMade.Check(); !problem.isEmpty()) {
                std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(QDir::toNativeSeparators(basinFile)),
                             qPrintable(problem));
                return 1;
            }
            // Made whole in the scratch folder first, then written: a make that fails leaves
            // no basin file behind.
            const QString made = dir.filePath(QStringLiteral("synthetic.mdb"));
            QString why;
            QFile basin(made);
            try {
                runtool::MakeSyntheticBasin(made, synthZones, DateSerial(2003, 10, 1), synthDays, sim);
                if (!runtool::ListSyntheticSimulation(made, sim))
                    why = QStringLiteral("its simulation could not be listed");
                else if (!basin.open(QIODevice::ReadOnly))
                    why = FileErrorText(made, basin.errorString());
            } catch (const VbError& e) {
                why = e.description();
            }
            if (!why.isEmpty()) {
                std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(QDir::toNativeSeparators(basinFile)),
                             qPrintable(why));
                return 1;
            }
            const auto listed = [&] { basinMadeHere = RemovedOnStop(QFile::encodeName(FollowLinks(basinFile).path)); };
            if (const QString failed = basinMade.Write(basin.readAll(), listed); !failed.isEmpty()) {
                std::fprintf(stderr, "cannot make %s\n", qPrintable(failed));
                return 1;
            }
        }
        g::AppPath = dir.path();
        g::WorkDB = dir.path() + "/new.mdb";
        // The basin file is named in every refusal, as File > Open names it.
        if (const QString problem = basinFileProblem(basinFile, dir.path()); !problem.isEmpty()) {
            std::fprintf(stderr, "cannot run: the basin file %s %s\n", qPrintable(basinFile), qPrintable(problem));
            return 1;
        }
        try {
            db::CopyDatabaseFile(basinFile, g::WorkDB);
        } catch (const db::CopyFailed& e) {
            std::fprintf(stderr, "cannot run: the basin file %s could not be copied: %s\n", qPrintable(basinFile),
                         qPrintable(FileErrorText(e.target() ? g::WorkDB : basinFile, e.reason())));
            return 1;
        } catch (const VbError& e) {
            // The file was read whole by the check: any other failure is the working copy's.
            const std::optional<FileError> failed = db::DiskFailure(e, g::WorkDB);
            std::fprintf(stderr, "cannot run: the basin file %s could not be copied: %s\n", qPrintable(basinFile),
                         qPrintable(failed ? failed->description() : e.description()));
            return 1;
        }
        // The report heading names the user's file, as File > Open leaves it, in its folder as
        // the system names it (a ".." after a link to a folder goes up from where the link led).
        const QFileInfo given(basinFile);
        g::BasinDB = QDir(QFileInfo(given.path()).canonicalFilePath()).filePath(given.fileName());
        MainState main;
        // The outputs of a complete run: the reports are written though the --csv file could
        // not be, each failure named. False when one was not written.
        const auto writeOutputs = [&] {
            written = true;
            const bool csvWritten = csv.isEmpty() || writeCsv(csvFile);
            const bool reportsWritten = reports.isEmpty() || writeReports(reportsFile, main, quiet);
            return csvWritten && reportsWritten;
        };
        const QString missing = runtool::LoadMainState(main, sim);
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "cannot run: %s\n", qPrintable(missing));
            return 1;
        }
        // What the Run menu warns of as it opens is printed, also with --quiet, and the run goes
        // on as the menu's does.
        if (const runchecks::BasinWarning w = runchecks::CheckBasin(main, g::NumZones); !w.text.isEmpty())
            std::fprintf(stderr, "[%s] %s\n", qPrintable(w.title), qPrintable(w.text));
        const auto opt = [](const std::optional<float>& v) {
            return v ? QString::number(*v, 'f', 4) : QString("not computed");
        };
        if (!scenario.isEmpty()) {
            ClimateRunModel stats;
            ClimateRun run(main, stats);
            run.Load();
            // The window offers only the simulation's scenarios; a name given here may be none.
            if (!run.Scenarios.contains(scenario)) {
                std::fprintf(stderr, "cannot run: simulation '%s' has no climate scenario '%s'%s\n", qPrintable(sim),
                             qPrintable(scenario),
                             run.Scenarios.isEmpty()
                                 ? ""
                                 : qPrintable(QStringLiteral(" (its scenarios: ") + run.Scenarios.join(QStringLiteral(", "))
                                              + QStringLiteral(")")));
                return 1;
            }
            run.ChooseScenario(scenario);
            bool ok = true;
            for (int step = 1; step <= 6 && ok; ++step) {
                ui.statisticsFailed = false;
                ui.last.clear();
                ok = run.RunStep(step - 1);
                // A step whose statistics failed says so only by its message: no complete step.
                const bool statisticsFailed = ok && ui.statisticsFailed;
                if (statisticsFailed) {
                    ok = false;
                    std::fprintf(stderr, "%s\n", qPrintable(ui.last));
                } else if (!ok && quiet && !ui.last.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(ui.last));  // the message that stopped the step
                }
                std::printf("Step %d:      %s", step,
                            ok ? "complete" : statisticsFailed ? "failed (the run statistics failed)" : "stopped");
                // Step 6 compares the changed climate with step 3's present-climate runoff,
                // which takes the place of the measured runoff.
                if (ok && step <= 3)
                    std::printf("  measured volume %.4f, computed volume %.4f, average measured %.4f, "
                                "average computed %.4f",
                                g::StatVolMeas, g::StatVolComp, g::StatAvgMeas, g::StatAvgComp);
                if (ok && step == 6)
                    std::printf("  present-climate volume %.4f, computed volume %.4f, present-climate average %.4f, "
                                "average computed %.4f",
                                g::StatVolMeas, g::StatVolComp, g::StatAvgMeas, g::StatAvgComp);
                // The run window shows the volume difference and R2 of the winter and the
                // present summer only.
                if (ok && step <= 3)
                    std::printf(", volume difference (%%) %s, R2 %s", qPrintable(opt(g::StatVolDiff)),
                                qPrintable(opt(g::StatR2)));
                std::printf("\n");
            }
            if (!ok) {
                sayNothingWritten(csv, reports);
                return 1;
            }
            // As the output dialog after step 6.
            return writeOutputs() ? 0 : 1;
        }
        ResultsModel results;
        double runMs = 0;
        ui.last.clear();
        bool ok = runtool::RunSimulation(main, forecast, results, &runMs, season);
        // The statistics pass reports its failure only by its message; the run then shows no
        // results and is no complete run.
        const bool statisticsFailed = ok && !results.Visible;
        if (statisticsFailed) {
            ok = false;
            std::fprintf(stderr, "%s\n", qPrintable(ui.last));
        } else if (!ok && quiet && !ui.last.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(ui.last));  // the message that stopped the run
        }
        std::printf("Basin:       %s\nSimulation:  %s (%s to %s, %s run, %s)\n", qPrintable(main.Text[0]),
                    qPrintable(sim), qPrintable(ShortDate(g::SimPeriodStart)),
                    qPrintable(ShortDate(g::SimPeriodEnd)),
                    forecast ? qPrintable(QString("forecast %1-day").arg(forecast)) : "ordinary",
                    season ? "year round" : "melt season");
        std::printf("Run status:  %s (set-up, passes and statistics %.1f ms)\n",
                    ok ? "complete" : statisticsFailed ? "failed (the run statistics failed)" : "stopped", runMs);
        if (ok) {
            std::printf("Measured runoff volume:   %.4f\n", g::StatVolMeas);
            std::printf("Average measured runoff:  %.4f\n", g::StatAvgMeas);
            std::printf("Computed runoff volume:   %.4f\n", g::StatVolComp);
            std::printf("Average computed runoff:  %.4f\n", g::StatAvgComp);
            std::printf("Volume difference (%%):    %s\n", qPrintable(opt(g::StatVolDiff)));
            std::printf("R2:                       %s\n", qPrintable(opt(g::StatR2)));
        }
        if (!ok) {
            sayNothingWritten(csv, reports);
            return 1;
        }
        return writeOutputs() ? 0 : 1;
    } catch (const VbError& e) {
        std::fprintf(stderr, "run-time error %d: %s\n", e.number(), qPrintable(e.description()));
        if (!written)
            sayNothingWritten(csv, reports);
        return 1;
    }
}
}  // namespace
