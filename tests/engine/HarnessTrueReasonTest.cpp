// The headless run tool when the run does not complete, and when the system beneath the
// database fails: a run that stops (a missing day, a working copy that meets a file size limit)
// writes neither --csv nor --reports, leaves the files there as they were, makes none and says
// so; a copy of the basin that the system cannot make (the temporary folder full, a file size
// limit) is named with the copy and the system's own words, never as a format the sound basin
// does not have.
#include "support/AnotherUser.h"
#include "support/FileDigest.h"
#include "support/FullDisk.h"
#include "support/IoErrors.h"
#include "support/SyntheticBasin.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv {
namespace {

// A two-zone, 120-day basin from 1 April 2001 with its simulation "Sim" listed and a climate
// scenario "Same" that adds nothing; the tool's temporary folder is tmp in the test's folder.
class HarnessTrueReasonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("b.mdb");
        tmp = dir.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(tmp));
        MakeBasin();
    }
    void MakeBasin()
    {
        QFile::remove(basin);
        test::MakeSyntheticBasin(basin, 2, first, 120, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
        db::Database d = db::Database::Open(basin);
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 119))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Sim', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
        d.Close();
    }
    // Runs the tool with TMPDIR at tmp (or temporaryFolder) in the test's own folder (or
    // workingFolder); a file size limit of `limit` bytes, and read or write errors of the disk,
    // when given; inChild runs in the tool's process before it starts (another user).
    int Run(const QStringList& arguments, std::optional<rlim_t> limit = std::nullopt, const test::IoErrors* errors = nullptr)
    {
        QProcess run;
        QProcessEnvironment env = errors ? errors->Environment() : QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", temporaryFolder.isEmpty() ? tmp : temporaryFolder);
        run.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            run.setWorkingDirectory(workingFolder);
        if (limit || inChild)
            run.setChildProcessModifier([bytes = limit, inChild = inChild] {
                if (bytes) {
                    const rlimit lower{*bytes, *bytes};
                    ::setrlimit(RLIMIT_FSIZE, &lower);
                }
                if (inChild)
                    inChild();
            });
        run.start(tool, arguments);
        EXPECT_TRUE(run.waitForFinished(120000));
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    const Date first = DateSerial(2001, 4, 1);
    QString tool, basin, tmp, out, err;
    QString temporaryFolder, workingFolder;
    std::function<void()> inChild;
    QTemporaryDir dir;
};

// A run stopped by a missing day or by a working copy that meets a file size limit, ordinary
// and climate-change: both outputs over files that were there are left byte for byte, outputs
// not there are not made, and the tool says that nothing was written, with exit status 1.
TEST_F(HarnessTrueReasonTest, ARunThatStopsWritesNoOutput)
{
    const QString tooLarge = "/new.mdb: File too large";
    const QString missing = "Zone 2 has no variables and/or parameters on 5/11/2001.";
    // Room for the basin's copies, not for the rows a run adds to the working copy.
    const rlim_t limit = rlim_t(QFileInfo(basin).size()) + 8192;
    struct Case {
        const char* what;
        QStringList options;
        bool dayMissing;
        const char* status;
        QString said;
    };
    const Case cases[] = {
        {"a file size limit", {"--quiet"}, false, "Run status:  stopped", tooLarge},
        {"a file size limit, climate change", {"--climate", "Same", "--quiet"}, false, "Step 1:      stopped", tooLarge},
        {"a missing day", {"--quiet"}, true, "Run status:  stopped", missing},
        {"a missing day, climate change", {"--climate", "Same", "--quiet"}, true, "Step 1:      stopped", missing},
    };
    QByteArray lines = "Zone,Date,Runoff\r\n";
    for (int i = 0; i < 20000; ++i)
        lines += "1,37000," + QByteArray::number(i) + "\r\n";
    const QByteArray report = "the reports of an earlier run\r\n";
    int n = 0;
    for (const Case& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (there ? ", over files that were there" : ", no files there"));
            const QString csv = dir.filePath(QString("old%1.csv").arg(++n)), reports = dir.filePath(QString("old%1.txt").arg(n));
            if (there) {
                for (const auto& [path, bytes] : {std::pair{csv, lines}, std::pair{reports, report}}) {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(bytes);
                }
            }
            if (c.dayMissing) {
                db::Database d = db::Database::Open(basin);
                d.Execute("DELETE FROM PhysicalData WHERE Zone = 2 AND Date = ?", {Variant(Date(first.serial + 40))});
                d.Close();
            }
            const QByteArray digest = test::FileDigest(basin);
            EXPECT_EQ(Run(QStringList{basin, "Sim", "--csv", csv, "--reports", reports} + c.options,
                          c.dayMissing ? std::nullopt : std::optional<rlim_t>(limit)),
                      1)
                << out.toStdString() << err.toStdString();
            EXPECT_TRUE(out.contains(c.status)) << out.toStdString();
            EXPECT_FALSE(out.contains("complete")) << out.toStdString();
            EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
            EXPECT_TRUE(err.endsWith("--csv: nothing written to " + csv + ": the run did not complete\n--reports: nothing written to " +
                                     reports + ": the run did not complete\n"))
                << err.toStdString();
            EXPECT_EQ(Contents(csv), there ? lines : QByteArray("<no file>"));
            EXPECT_EQ(Contents(reports), there ? report : QByteArray("<no file>"));
            EXPECT_EQ(test::FileDigest(basin), digest);
            if (c.dayMissing) {
                ASSERT_NO_FATAL_FAILURE(MakeBasin());
            }
        }
    }
}

// The working copy meets the file size limit during the run: the run's message names the
// working copy in the tool's temporary folder and says "File too large", not "Disk or network
// error". (Where the limit is met, as the results table is made or as a pass stores its rows,
// decides which message says it.)
TEST_F(HarnessTrueReasonTest, AWorkingCopyThatMeetsAFileSizeLimitIsNamed)
{
    EXPECT_EQ(Run({basin, "Sim", "--quiet"}, rlim_t(QFileInfo(basin).size()) + 8192), 1) << err.toStdString();
    static const QRegularExpression said("^.*[ :](/.+)/new\\.mdb: File too large\\b.*\n$");
    const QRegularExpressionMatch m = said.match(err);
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    EXPECT_TRUE(m.captured(1).startsWith(tmp + "/dravik-run-")) << m.captured(1).toStdString();
    EXPECT_FALSE(err.contains("Disk or network error")) << err.toStdString();
}

// The basin's copy cannot be made: in a full temporary folder ("No space left on device") or
// under a file size limit smaller than the basin ("File too large"). The tool names the basin,
// the copy and the system's reason, never an unrecognized format, and changes nothing.
TEST_F(HarnessTrueReasonTest, ACopyTheSystemCannotMakeIsNamedWithItsReason)
{
    const QByteArray digest = test::FileDigest(basin);
    const auto expectNamed = [&](const QString& reason) {
        static const QRegularExpression said("^cannot run: the basin file (.+) could not be copied: (.+)/open-check\\.tmp: (.+)\n$");
        const QRegularExpressionMatch m = said.match(err);
        ASSERT_TRUE(m.hasMatch()) << err.toStdString();
        EXPECT_EQ(m.captured(1), basin);
        EXPECT_TRUE(m.captured(2).startsWith(tmp + "/dravik-run-")) << m.captured(2).toStdString();
        EXPECT_EQ(m.captured(3), reason);
        EXPECT_FALSE(err.contains("unrecognized")) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(test::FileDigest(basin), digest);
    };
    {
        SCOPED_TRACE("a file size limit");
        EXPECT_EQ(Run({basin, "Sim", "--quiet"}, rlim_t(QFileInfo(basin).size()) / 2), 1);
        expectNamed("File too large");
    }
    {
        SCOPED_TRACE("a full temporary folder");
        test::FullDisk disk(tmp);
        if (!disk.made())
            GTEST_SKIP() << "no disk of its own can be mounted here";
        disk.Fill();
        EXPECT_EQ(Run({basin, "Sim", "--quiet"}), 1);
        expectNamed("No space left on device");
    }
}

// The disk fails beneath the database: a write or a read of the basin's copies (the check's
// copy, its journal, the working copy and its journal) or of the basin file itself fails with the system's
// "Input/output error", or the check copy's journal meets a file size limit at its first
// bytes. Each is said with the file that failed and the system's words, never as an
// unrecognized format or a damaged file, and the basin stays as it was.
TEST_F(HarnessTrueReasonTest, AReadOrWriteErrorIsNamedWithTheFileThatFailed)
{
    if (!test::IoErrorsLoaded() && !QFileInfo::exists(DRAVIK_IO_ERRORS_LIBRARY))
        GTEST_SKIP() << "no library for read and write errors";
    const qint64 middle = QFileInfo(basin).size() / 2;
    const QString copy = QRegularExpression::escape(tmp) + "/dravik-run-[^/]+/";
    const QString cannotCopy = "cannot run: the basin file " + QRegularExpression::escape(basin) + " could not be copied: ";
    struct Case {
        const char* what;
        test::IoErrors errors;
        std::optional<rlim_t> limit;
        QString said;  // all the tool says, as a pattern
    };
    const Case cases[] = {
        {"a write error of the check copy's journal",
         {"", ".tmp-journal", 0},
         std::nullopt,
         cannotCopy + copy + "open-check\\.tmp: Input/output error\n"},
        {"the check copy's journal at a file size limit",
         {},
         511,
         cannotCopy + copy + "open-check\\.tmp: File too large\n"},
        {"a read error of the check copy",
         {"open-check.tmp", "", middle},
         std::nullopt,
         cannotCopy + copy + "open-check\\.tmp: Input/output error\n"},
        {"a read error of the basin file",
         {basin, "", middle},
         std::nullopt,
         cannotCopy + QRegularExpression::escape(basin) + ": Input/output error\n"},
        {"a write error of the working copy",
         {"", "new.mdb", 0},
         std::nullopt,
         cannotCopy + copy + "new\\.mdb: Input/output error\n"},
        {"a read error of the working copy",
         {"/new.mdb", "", 4096},
         std::nullopt,
         "cannot run: the working copy of the basin could not be read: " + copy + "new\\.mdb: Input/output error\n"},
        // SQLite ends the run's transaction itself; no commit of it says anything else first.
        {"a write error of the working copy's journal during the run",
         {"", "new.mdb-journal", 0},
         std::nullopt,
         " 3043 " + copy + "new\\.mdb: Input/output error: Unexpected error!  Simulation aborted\\.\n"},
    };
    const QByteArray digest = test::FileDigest(basin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run({basin, "Sim", "--quiet"}, c.limit, c.errors.readsOf.isEmpty() && c.errors.writesOf.isEmpty() ? nullptr : &c.errors), 1);
        EXPECT_TRUE(QRegularExpression("^" + c.said + "$").match(err).hasMatch()) << err.toStdString();
        for (const char* never : {"unrecognized", "damaged", "Disk or network error", "Fatal"})
            EXPECT_FALSE(err.contains(never)) << err.toStdString();
        EXPECT_EQ(test::FileDigest(basin), digest);
    }
}

// A complete run whose outputs the disk fails: the report file the program prints from
// cannot be written ("Input/output error", never "Unknown error"); the --csv file cannot be
// written, and the --reports file is still written. A run that ends in an error of the
// working copy says that nothing was written.
TEST_F(HarnessTrueReasonTest, OutputsTheDiskFailsAreNamedAndTheOthersWritten)
{
    if (!test::IoErrorsLoaded() && !QFileInfo::exists(DRAVIK_IO_ERRORS_LIBRARY))
        GTEST_SKIP() << "no library for read and write errors";
    const QString copy = QRegularExpression::escape(tmp) + "/dravik-run-[^/]+/";
    const QString bad = dir.filePath("bad"), csv = dir.filePath("bad/out.csv"), reports = dir.filePath("r.txt");
    ASSERT_TRUE(QDir().mkpath(bad));
    {
        SCOPED_TRACE("the report file beside the working copy");
        const test::IoErrors errors{"", "NVKrpts.out", 0};
        EXPECT_EQ(Run({basin, "Sim", "--quiet", "--reports", reports}, std::nullopt, &errors), 1);
        EXPECT_TRUE(QRegularExpression("^--reports: cannot write " + copy + "NVKrpts\\.out: Input/output error\n$")
                        .match(err)
                        .hasMatch())
            << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(reports));
    }
    {
        SCOPED_TRACE("--csv in a folder whose writes fail, --reports elsewhere");
        const test::IoErrors errors{"", bad + "/", 0};
        EXPECT_EQ(Run({basin, "Sim", "--quiet", "--csv", csv, "--reports", reports}, std::nullopt, &errors), 1);
        EXPECT_TRUE(err.startsWith("--csv: cannot write " + csv)) << err.toStdString();
        EXPECT_TRUE(err.contains("Input/output error")) << err.toStdString();
        EXPECT_TRUE(out.contains("Reports:     7 written to " + reports)) << out.toStdString();
        EXPECT_TRUE(Contents(reports).size() > 1000);
        EXPECT_FALSE(QFileInfo::exists(csv));
    }
}

// The tool's working folder cannot be made in the temporary folder it is given (TMPDIR): one
// that is read-only, another user's, a plain file, or not there. The tool refuses with exit
// status 1, naming that folder with the system's reason, before anything is made (with
// --make-synthetic too): nothing is written in the folder it was started in or at the root,
// and no file of the user's there is removed, though it bears the name of a working file of
// the tool's.
TEST_F(HarnessTrueReasonTest, ATemporaryFolderTheToolCannotUseIsNamed)
{
    // Where the test may take another user's place the tool runs as one, without the
    // superuser's rights: a folder's mode refuses it, and it could never write at the root.
    const bool superuser = ::geteuid() == 0;
    constexpr uid_t user = 1234, other = 4321;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString copy = dir.filePath("dravik-run");  // reached by the user wherever the build is
    ASSERT_TRUE(QFile::copy(tool, copy));
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
    tool = copy;
    const auto give = [&](const QString& path, uid_t owner, mode_t mode) {
        return superuser ? test::AnotherUser::GiveTo(path, owner, owner, mode)
                         : ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    const QString here = dir.filePath("here");
    ASSERT_TRUE(QDir().mkpath(here));
    ASSERT_TRUE(give(here, user, 0755));
    const QStringList own{"new.mdb", "open-check.tmp", "synthetic.mdb"};
    const QByteArray mine = "the user's own\n";
    for (const QString& name : own) {
        QFile f(here + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mine);
        f.close();
        ASSERT_TRUE(give(f.fileName(), user, 0644));
    }
    const QString readOnly = dir.filePath("read-only"), others = dir.filePath("others"), plain = dir.filePath("plain"),
                  missing = dir.filePath("missing");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(give(readOnly, user, 0555));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* what;
        QString folder;
        const char* reason;
    };
    std::vector<Case> cases{{"a read-only folder", readOnly, "Permission denied"},
                            {"a plain file", plain, "Not a directory"},
                            {"a folder that is not there", missing, "No such file or directory"}};
    if (superuser) {
        ASSERT_TRUE(QDir().mkpath(others));
        ASSERT_TRUE(test::AnotherUser::GiveTo(others, other, other, 0755));
        cases.push_back({"another user's folder", others, "Permission denied"});
        inChild = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(99);
        };
    } else {
        std::printf("skipped here: another user's folder needs the superuser\n");
    }
    const QByteArray digest = test::FileDigest(basin);
    workingFolder = here;
    for (const Case& c : cases) {
        for (const QStringList& arguments :
             {QStringList{basin, "Sim", "--quiet"},
              QStringList{"made.mdb", "Sim", "--make-synthetic", "1", "10", "--quiet"}}) {
            SCOPED_TRACE(std::string(c.what) + ": " + arguments.join(' ').toStdString());
            temporaryFolder = c.folder;
            EXPECT_EQ(Run(arguments), 1);
            EXPECT_EQ(err.toStdString(),
                      ("cannot run: the tool's working folder cannot be made in the temporary folder " + c.folder +
                       ": " + c.reason + "\n")
                          .toStdString());
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            EXPECT_EQ(QDir(here)
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
                          .join(' ')
                          .toStdString(),
                      own.join(' ').toStdString());
            for (const QString& name : own)
                EXPECT_EQ(Contents(here + "/" + name).toStdString(), mine.toStdString()) << name.toStdString();
            for (const QString& name : own)
                EXPECT_FALSE(QFileInfo::exists("/" + name)) << name.toStdString();
            EXPECT_EQ(QDir("/").entryList({"dravik-run-*"}, QDir::AllEntries | QDir::Hidden).join(' ').toStdString(),
                      "");
            EXPECT_EQ(test::FileDigest(basin), digest);
        }
    }
}

// Run as another user, under a folder of someone else's that the user may not search: the
// files and folders beyond it exist, but the system will not let the user reach them. An output
// there, a basin to be made there and a basin file there are named with the system's words
// ("Permission denied"), never as missing; nothing is made.
TEST_F(HarnessTrueReasonTest, AFolderTheUserMayNotSearchIsNotSaidToBeMissing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs the superuser";
    constexpr uid_t user = 1234, other = 4321;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString copy = dir.filePath("dravik-run");
    ASSERT_TRUE(QFile::copy(tool, copy));
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
    tool = copy;
    ASSERT_TRUE(test::AnotherUser::GiveTo(tmp, user, user, 0755));
    const QString closed = dir.filePath("others"), beyond = closed + "/sub";
    ASSERT_TRUE(QDir().mkpath(beyond));
    ASSERT_TRUE(QFile::copy(basin, closed + "/b.mdb"));
    ASSERT_TRUE(test::AnotherUser::GiveTo(beyond, other, other, 0777));
    ASSERT_TRUE(test::AnotherUser::GiveTo(closed, other, other, 0700));
    inChild = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(99);
    };
    const struct {
        QStringList arguments;
        int status;
        QString told;
    } cases[] = {
        {{basin, "Sim", "--csv", beyond + "/r.csv"}, 2, "--csv: cannot write " + beyond + "/r.csv: Permission denied\n"},
        {{basin, "Sim", "--reports", beyond + "/deeper/r.out"}, 2,
         "--reports: cannot write " + beyond + "/deeper/r.out: Permission denied\n"},
        {{beyond + "/made.mdb", "Sim", "--make-synthetic", "1", "10"}, 1,
         "cannot make " + beyond + "/made.mdb: Permission denied\n"},
        {{closed + "/b.mdb", "Sim"}, 1,
         "cannot run: the basin file " + closed + "/b.mdb cannot be reached: Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments + QStringList{"--quiet"}), c.status);
        EXPECT_EQ(err.toStdString(), c.told.toStdString());
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    for (const QString& folder : {beyond, tmp})
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString(),
                  "")
            << folder.toStdString();
}

}  // namespace
}  // namespace dv
