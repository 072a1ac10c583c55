// The headless run tool's --csv and --reports naming its own standard output (/dev/stdout, the
// system's links to descriptor 1, "-", or the file the output is redirected into): the content
// goes out through that output after what the tool prints, never over it, so a file opened for
// the tool as a shell's "> f" opens it, one opened as ">> f" does, and a pipe read by this test
// all get the same bytes: the statistics, then the whole CSV from its heading. A standard output
// that cannot take it or the statistics (closed, a full device or disk behind it) is named with
// the system's reason, exit status 1. Standard error is taken so as well.
#include "support/FullDisk.h"
#include "support/SyntheticBasin.h"

#include "platform/basic/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dv {
namespace {

class HarnessStandardOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("b.mdb");
        // A CSV larger than a pipe holds and than the standard library's buffer.
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 200, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
    }

    enum class Out { Pipe, Truncate, Append };

    // Runs the tool with its standard output a pipe this test reads, or the file `file` opened
    // for it (emptied first, or appended to); `out` is what came out there.
    int Run(const QStringList& arguments, Out how = Out::Pipe, const QString& file = {},
            std::function<void()> inChild = {})
    {
        QProcess run;
        if (how != Out::Pipe)
            run.setStandardOutputFile(file, how == Out::Append ? QIODevice::Append : QIODevice::Truncate);
        if (inChild)
            run.setChildProcessModifier(inChild);
        run.start(tool, arguments);
        EXPECT_TRUE(run.waitForFinished(120000));
        // A device (/dev/full) has no content to read back.
        out = how == Out::Pipe              ? QString::fromUtf8(run.readAllStandardOutput())
              : QFileInfo(file).isFile() ? QString::fromUtf8(Contents(file))
                                         : QString();
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    // The run's time, which differs from run to run, left out.
    static std::string Timeless(const QString& text)
    {
        static const QRegularExpression time(QStringLiteral("statistics [0-9.]+ ms"));
        return QString(text).replace(time, QStringLiteral("statistics ... ms")).toStdString();
    }

    QString tool, basin, out, err;
    QTemporaryDir dir;
};

TEST_F(HarnessStandardOutputTest, TheCsvComesAfterTheStatisticsWhereverTheOutputGoes)
{
    // What the tool prints, and the CSV as it writes it to a file of its own.
    const QString ownFile = dir.filePath("own.csv");
    ASSERT_EQ(Run({basin, "Sim", "--csv", ownFile, "--quiet"}), 0) << err.toStdString();
    const QString statistics = out;
    const QString csv = QString::fromUtf8(Contents(ownFile));
    ASSERT_TRUE(statistics.startsWith("Basin:")) << statistics.toStdString();
    ASSERT_TRUE(csv.startsWith("Zone,Date,")) << csv.left(40).toStdString();
    ASSERT_GT(csv.size(), 70000);
    const std::string whole = Timeless(statistics + csv);

    const QString file = dir.filePath("f.out");
    const QByteArray before = "a line there before\n";
    for (const QString& name : {QStringLiteral("/dev/stdout"), QStringLiteral("/proc/self/fd/1"),
                                QStringLiteral("/dev/fd/1"), QStringLiteral("-"), file}) {
        for (const Out how : {Out::Pipe, Out::Truncate, Out::Append}) {
            if (name == file && how == Out::Pipe)
                continue;  // the file is then no standard output, but a file of its own
            SCOPED_TRACE((name + (how == Out::Pipe ? " | pipe" : how == Out::Truncate ? " > f" : " >> f")).toStdString());
            {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(before);
            }
            EXPECT_EQ(Run({basin, "Sim", "--csv", name, "--quiet"}, how, file), 0) << err.toStdString();
            EXPECT_EQ(err.toStdString(), "");
            EXPECT_EQ(Timeless(out), (how == Out::Append ? before.toStdString() : std::string()) + whole);
        }
    }
}

// Both outputs on the standard output: the statistics, the CSV, then the reports and the line
// that counts them, in that order. Standard error as an output is written after what the tool
// said there.
TEST_F(HarnessStandardOutputTest, BothOutputsAndStandardErrorComeInTheirOrder)
{
    const QString ownCsv = dir.filePath("own.csv"), ownReports = dir.filePath("own.txt");
    ASSERT_EQ(Run({basin, "Sim", "--csv", ownCsv, "--reports", ownReports, "--quiet"}), 0) << err.toStdString();
    const QString csv = QString::fromUtf8(Contents(ownCsv)), reports = QString::fromUtf8(Contents(ownReports));
    const QString statistics = out.left(out.indexOf("Reports:"));
    ASSERT_TRUE(reports.contains("Input Summary Report"));
    const QString counted = out.mid(out.indexOf("Reports:")).replace(ownReports, "/dev/stdout");
    const std::string whole = Timeless(statistics + csv + reports + counted);
    const QString file = dir.filePath("f.out");
    for (const Out how : {Out::Pipe, Out::Truncate, Out::Append}) {
        SCOPED_TRACE(how == Out::Pipe ? "| pipe" : how == Out::Truncate ? "> f" : ">> f");
        QFile::remove(file);
        EXPECT_EQ(Run({basin, "Sim", "--csv", "/dev/stdout", "--reports", "/dev/stdout", "--quiet"}, how, file), 0)
            << err.toStdString();
        EXPECT_EQ(err.toStdString(), "");
        EXPECT_EQ(Timeless(out), whole);
    }
    EXPECT_EQ(Run({basin, "Sim", "--csv", "/dev/stderr", "--quiet"}), 0) << err.toStdString();
    EXPECT_EQ(err.toStdString(), csv.toStdString());
    EXPECT_EQ(Timeless(out), Timeless(statistics));
}

// A standard output that takes nothing: closed, a device that is always full, or a file on a full
// disk. What was to go there, the statistics (the tool's main output) or the CSV or the reports
// with them, is named with the system's reason, once, exit status 1; an output of its own is
// written all the same. No file is made in the standard output's name.
TEST_F(HarnessStandardOutputTest, AStandardOutputThatCannotBeWrittenIsNamed)
{
    const QString own = dir.filePath("own.csv");
    test::FullDisk disk(dir.filePath("full"));
    const QString onFullDisk = dir.filePath("full/statistics.txt");
    enum class To { DevFull, Closed, FullDisk };
    const struct {
        QStringList options;
        To to;
        std::string told;
    } cases[] = {
        {{"--csv", "/dev/stdout"}, To::DevFull, "--csv: cannot write /dev/stdout: No space left on device\n"},
        {{"--reports", "-"}, To::Closed, "--reports: cannot write -: Bad file descriptor\n"},
        {{"--csv", "/dev/stdout"}, To::Closed, "--csv: cannot write /dev/stdout: Bad file descriptor\n"},
        {{}, To::DevFull, "cannot write the statistics to the standard output: No space left on device\n"},
        {{}, To::Closed, "cannot write the statistics to the standard output: Bad file descriptor\n"},
        {{}, To::FullDisk, "cannot write the statistics to the standard output: No space left on device\n"},
        {{"--csv", own}, To::DevFull, "cannot write the statistics to the standard output: No space left on device\n"},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const auto& c : cases) {
        const char* redirect = c.to == To::Closed ? " >&-" : c.to == To::DevFull ? " >/dev/full" : " >full";
        SCOPED_TRACE((c.options.join(' ') + redirect).toStdString());
        if (c.to == To::FullDisk) {
            if (!disk.made()) {
                std::printf("skipped here: a full disk needs the superuser\n");
                continue;
            }
            disk.Fill();
        }
        QFile::remove(own);
        const QStringList arguments = QStringList{basin, "Sim"} + c.options + QStringList{"--quiet"};
        EXPECT_EQ(c.to == To::Closed ? Run(arguments, Out::Pipe, {}, [] { ::close(1); })
                                     : Run(arguments, Out::Truncate, c.to == To::DevFull ? "/dev/full" : onFullDisk),
                  1);
        EXPECT_EQ(err.toStdString(), c.told);
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        if (c.options.contains(own)) {
            EXPECT_TRUE(Contents(own).startsWith("Zone,Date,"));
        }
    }
    QFile::remove(own);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

// What the tool prints never goes into the basin it runs: a standard output redirected into the
// basin file (with or without an output named after it) or a standard error sent there is
// refused before anything runs, and the basin is left byte for byte.
TEST_F(HarnessStandardOutputTest, AStandardOutputIntoTheBasinIsRefused)
{
    const QString copy = dir.filePath("copy.mdb");
    ASSERT_TRUE(QFile::copy(basin, copy));
    const std::string told = "cannot run: the standard output is the basin file " + basin.toStdString() +
                             ": the tool never writes into the basin it runs\n";
    for (const QStringList& arguments : {QStringList{basin, "Sim", "--csv", "/dev/stdout"}, QStringList{basin, "Sim"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(Run(arguments, Out::Append, basin), 2);
        EXPECT_EQ(err.toStdString(), told);
        EXPECT_EQ(Contents(basin), Contents(copy));
    }
    // Standard error into the basin: nothing can be told there, and nothing is written.
    QProcess run;
    run.setStandardErrorFile(basin, QIODevice::Append);
    run.start(tool, {basin, "Sim"});
    ASSERT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).toStdString(), "");
    EXPECT_EQ(Contents(basin), Contents(copy));
}

}  // namespace
}  // namespace dv
