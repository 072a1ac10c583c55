// The headless run tool's exit status: a run whose statistics failed is a failed run, with
// the statistics' message, never "complete"; a mistyped option runs nothing; --help is no
// error; a basin file that cannot be run is named. The step lines of a climate-change run name
// what each step compares with. The message that stopped a run is kept with --quiet; an output
// file that cannot be written is named with the system's reason.
#include "support/SyntheticBasin.h"
#include "support/ImmutableFile.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr const char* StatisticsOverflow = "Run statistics failed, probably caused by missing/invalid data: Overflow";

// A one-zone, 30-day basin from 1 April 2001 with its simulation "Hot" listed, and the tool
// run on it.
class HarnessStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("hot.mdb");
        test::MakeSyntheticBasin(basin, 1, first, 30, "Hot");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Hot"));
    }

    // Temperatures no statistics can add up.
    void Overheat(const std::function<void(db::Database&)>& more = {})
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("UPDATE PhysicalData SET Tmax = 1e38, Tmin = 1e38, Tavg = 1e38");
        if (more)
            more(d);
        d.Close();
    }

    // The climate scenario "Same" of "Hot": it adds nothing, its winter ending on the tenth day.
    void AddScenarioSame(db::Database& d)
    {
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 29))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Hot', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
    }

    // Runs the tool with the basin, "Hot" and these options; returns its exit code.
    int Run(const QStringList& options) { return RunWith(QStringList{basin, "Hot"} + options); }
    // Runs the tool with exactly these arguments.
    int RunWith(const QStringList& arguments)
    {
        QProcess run;
        run.start(tool, arguments);
        EXPECT_TRUE(run.waitForFinished(60000));
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitCode();
    }

    const Date first = DateSerial(2001, 4, 1);
    QString tool, basin, out, err;
    QTemporaryDir dir;
};

TEST_F(HarnessStatusTest, ARunWhoseStatisticsOverflowFails)
{
    Overheat();
    EXPECT_EQ(Run({"--quiet"}), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Run status:  failed")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains(StatisticsOverflow)) << err.toStdString();
}

TEST_F(HarnessStatusTest, AClimateStepWhoseStatisticsOverflowFails)
{
    Overheat([&](db::Database& d) { AddScenarioSame(d); });
    EXPECT_EQ(Run({"--climate", "Same", "--quiet"}), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Step 1:      failed (the run statistics failed)")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains(StatisticsOverflow)) << err.toStdString();
}

TEST_F(HarnessStatusTest, StepSixNamesThePresentClimateItComparesWith)
{
    {
        db::Database d = db::Database::Open(basin);
        AddScenarioSame(d);
        d.Close();
    }
    ASSERT_EQ(Run({"--climate", "Same", "--quiet"}), 0) << out.toStdString() << err.toStdString();
    const QStringList lines = out.split('\n');
    const auto stepLine = [&](int step) {
        for (const QString& l : lines)
            if (l.startsWith(QString("Step %1:").arg(step)))
                return l;
        return QString();
    };
    // Steps 1 to 3 compare with the measured runoff, step 6 with step 3's present climate.
    for (int step : {1, 2, 3}) {
        EXPECT_TRUE(stepLine(step).contains("  measured volume ")) << stepLine(step).toStdString();
        EXPECT_TRUE(stepLine(step).contains(", average measured ")) << stepLine(step).toStdString();
    }
    const QString six = stepLine(6);
    EXPECT_TRUE(six.contains("complete  present-climate volume ")) << six.toStdString();
    EXPECT_TRUE(six.contains(", present-climate average ")) << six.toStdString();
    EXPECT_TRUE(six.contains("computed volume ")) << six.toStdString();
    EXPECT_FALSE(six.contains("measured")) << six.toStdString();
}

TEST_F(HarnessStatusTest, AMistypedOptionIsRefusedBeforeAnyRun)
{
    // "--report" for "--reports": no run that writes no reports and says "complete".
    EXPECT_EQ(Run({"--report", dir.filePath("r.out")}), 2);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_TRUE(err.contains("unknown option or missing value: --report")) << err.toStdString();
    EXPECT_TRUE(err.contains("[--reports file]")) << err.toStdString();
}

TEST_F(HarnessStatusTest, HelpPrintsTheUsageAndIsNoError)
{
    // After an option and its value, or one that takes none, -h and --help ask for the help.
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{basin, "Hot", "--help"}, QStringList{basin, "Hot", "--csv", "r.csv", "-h"},
          QStringList{basin, "Hot", "--quiet", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(RunWith(arguments), 0) << err.toStdString();
        EXPECT_TRUE(out.startsWith("usage: ")) << out.toStdString();
        for (const char* option : {"--season melt|year", "--forecast N", "--climate SCENARIO", "--csv file",
                                   "--reports file", "--quiet", "--make-synthetic ZONES DAYS", "--help, -h"})
            EXPECT_TRUE(out.contains(QString::fromLatin1(option))) << option;
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    // No arguments at all is still a wrong call.
    EXPECT_EQ(RunWith({}), 2);
    EXPECT_TRUE(err.startsWith("usage: ")) << err.toStdString();
}

// The --reports file after the sixth climate step holds reports 1 to 8 as text only: the page
// ends of the program's report file (the code-1 marks, the winter report's form feeds) are
// empty lines, as in a print of the reports to a file.
TEST_F(HarnessStatusTest, TheReportsFileHoldsTextOnly)
{
    {
        db::Database d = db::Database::Open(basin);
        AddScenarioSame(d);
        d.Close();
    }
    const QString reports = dir.filePath("climate.txt");
    ASSERT_EQ(Run({"--climate", "Same", "--reports", reports, "--quiet"}), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Reports:     8 written to " + reports + "\n")) << out.toStdString();
    QFile f(reports);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.count("\r\n"), 100);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool lineEnd = (c == '\r' && bytes.mid(i, 2) == "\r\n") || (c == '\n' && i > 0 && bytes[i - 1] == '\r');
        ASSERT_TRUE(c >= 0x20 || lineEnd) << "code " << int(c) << " at byte " << i;
    }
}

TEST_F(HarnessStatusTest, ABasinFileThatCannotBeRunIsNamed)
{
    const QString missing = dir.filePath("gone.mdb");
    const QString notes = dir.filePath("notes.mdb");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are notes, not a basin\n");
    }
    const QString folder = dir.filePath("folder.mdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString file, says;
    };
    for (const Case& c : {Case{missing, "does not exist"}, Case{notes, "has an unrecognized format: "},
                          Case{folder, "cannot be opened: it is a folder, not a file"}}) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(RunWith({c.file, "Hot", "--quiet"}), 1);
        EXPECT_TRUE(err.startsWith("cannot run: the basin file " + c.file + " " + c.says)) << err.toStdString();
        EXPECT_FALSE(err.contains("run-time error")) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A basin whose simulation period has no daily data stops the run, and the stop's message is
// printed with and without --quiet, once, for the run and for a climate-change step; the
// simulation is named as the user named it, without the brackets of its table.
TEST_F(HarnessStatusTest, TheMessageThatStoppedTheRunIsKeptWithQuiet)
{
    {
        db::Database d = db::Database::Open(basin);
        AddScenarioSame(d);
        d.Execute("DELETE FROM PhysicalData");
        d.Close();
    }
    const QString stop = "The current database is missing variables and/or parameters needed to run 'Hot'!";
    struct Case {
        QStringList options;
        const char* status;
    };
    const Case cases[] = {
        {{"--quiet"}, "Run status:  stopped"},
        {{}, "Run status:  stopped"},
        {{"--climate", "Same", "--quiet"}, "Step 1:      stopped"},
        {{"--climate", "Same"}, "Step 1:      stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_EQ(Run(c.options), 1) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.contains(c.status)) << out.toStdString();
        EXPECT_EQ(err.count(stop), 1) << err.toStdString();
        EXPECT_FALSE(err.contains("[Hot]")) << err.toStdString();
    }
}

// A --csv or --reports file that may only be added to (which root may not write either) cannot
// be written as the tool writes it: it is refused before the run, named with the system's
// reason, and left as it was. (A file that passes the check and fails later is a pipe whose
// reader leaves, HarnessPipesTest; a disk that fills is the file writer's own test: the run
// writes its working copy to the same disk.)
TEST_F(HarnessStatusTest, AnOutputFileThatCannotBeWrittenIsNamed)
{
    for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--reports")}) {
        SCOPED_TRACE(option.toStdString());
        const QString path = dir.filePath(option.mid(2) + ".out");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        {
            const test::ImmutableFile appendOnly(path, test::ImmutableFile::Kind::AppendOnly);
            if (!appendOnly.made())
                GTEST_SKIP() << "the file system keeps no such mark";
            EXPECT_EQ(Run({option, path, "--quiet"}), 2) << out.toStdString() << err.toStdString();
            EXPECT_EQ(err.toStdString(),
                      (option + ": cannot write " + path + ": Operation not permitted\n").toStdString());
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "kept");
    }
}

// A climate step that fails says why, with and without --quiet, and the tool, where no user
// answers anything, never says that a user cancelled it: a blank reference elevation is warned of
// before the run, and the zone pass then stops step 1 with its own message.
TEST_F(HarnessStatusTest, AFailedClimateStepSaysWhyAndNoOneCancelled)
{
    {
        db::Database d = db::Database::Open(basin);
        AddScenarioSame(d);
        d.Execute("UPDATE BasinDescription SET RefElev = NULL");
        d.Close();
    }
    const QString warning =
        "[Missing a required value] Please provide a basin reference elevation before continuing\n";
    struct Case {
        QStringList options;
        QString said;
    } cases[] = {
        {{"--climate", "Same", "--quiet"},
         warning + "Error during temperature lapse processing phase: Type mismatch\n"},
        {{"--climate", "Same"}, warning + "[Error during temperature lapse processing phase] Type mismatch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_EQ(Run(c.options), 1);
        EXPECT_EQ(err.toStdString(), c.said.toStdString());
        EXPECT_EQ(out.toStdString(), "Step 1:      stopped\n");
    }
}

}  // namespace
}  // namespace dv
