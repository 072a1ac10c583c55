// The headless run tool's wrong calls: each is refused with exit status 2 and a message before
// anything is written (no basin made, no CSV or report file); a climate-change run with
// --reports writes the reports the output dialog offers after its sixth step.
#include "support/ImmutableFile.h"
#include "support/SyntheticBasin.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dv {
namespace {

class HarnessRefusalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("b.mdb");
        test::MakeSyntheticBasin(basin, 1, first, 30, "Sim");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
        // A scenario that adds nothing, its winter ending on the tenth day.
        db::Database d = db::Database::Open(basin);
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 29))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Sim', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
        d.Close();
    }
    int Run(const QStringList& arguments)
    {
        QProcess run;
        run.start(tool, arguments);
        EXPECT_TRUE(run.waitForFinished(120000));
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitCode();
    }
    // The files of the folder, the basin excepted.
    QStringList Written() const
    {
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        files.removeAll("b.mdb");
        return files;
    }

    const Date first = DateSerial(2001, 4, 1);
    QString tool, basin, out, err;
    QTemporaryDir dir;
};

TEST_F(HarnessRefusalsTest, WrongCallsAreRefusedBeforeAnythingIsWritten)
{
    const QString made = dir.filePath("new.mdb"), csv = dir.filePath("r.csv"), reports = dir.filePath("r.out");
    struct Case {
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {{basin, "Sim", "--forecast", "abc", "--csv", csv}, "--forecast: abc is not a whole number"},
        {{basin, "Sim", "--forecast", "3x", "--reports", reports}, "--forecast: 3x is not a whole number"},
        {{basin, "Sim", "--forecast", "10", "--csv", csv}, "--forecast: 10 is outside 1 to 9"},
        {{basin, "Sim", "--forecast", "0", "--reports", reports}, "--forecast: 0 is outside 1 to 9\n"},
        {{basin, "Sim", "--forecast", "99999999999", "--csv", csv}, "--forecast: 99999999999 is outside 1 to 9\n"},
        {{made, "Sim", "--make-synthetic", "2", "-99999999999999999999"},
         "--make-synthetic DAYS: -99999999999999999999 is outside 1 to 36,600"},
        {{basin, "Sim", "--reports", dir.filePath("missing/r.out")},
         "--reports: cannot write " + dir.filePath("missing/r.out") + ": the folder " + dir.filePath("missing")
             + " does not exist\n"},
        {{basin, "Sim", "--csv", dir.filePath("missing/r.csv"), "--reports", reports},
         "--csv: cannot write " + dir.filePath("missing/r.csv") + ": the folder " + dir.filePath("missing")
             + " does not exist\n"},
        {{basin, "Sim", "--reports", dir.path()}, "--reports: cannot write " + dir.path() + ": it is a folder\n"},
        {{made, "Sim", "--make-synthetic", "17", "10"}, "--make-synthetic ZONES: 17 is outside 1 to 16"},
        {{made, "Sim", "--make-synthetic", "0", "10"}, "--make-synthetic ZONES: 0 is outside 1 to 16"},
        {{made, "Sim", "--make-synthetic", "two", "10"}, "--make-synthetic ZONES: two is not a whole number"},
        {{made, "Sim", "--make-synthetic", "3", "-5"}, "--make-synthetic DAYS: -5 is outside 1 to 36,600"},
        {{made, "Sim", "--make-synthetic", "2", "100000000"}, "--make-synthetic DAYS: 100000000 is outside 1 to 36,600"},
        {{made, "Sim", "--make-synthetic", "2", "36601"}, "--make-synthetic DAYS: 36601 is outside 1 to 36,600"},
        {{made, "Sim", "--make-synthetic", "2", "1e3"}, "--make-synthetic DAYS: 1e3 is not a whole number"},
        {{basin, "Sim", "--climate", "Same", "--forecast", "3", "--reports", reports},
         "--forecast cannot be used with --climate"},
        {{basin, "Sim", "--season", "year", "--climate", "Same", "--csv", csv}, "--season cannot be used with --climate"},
        {{made, "Sim", "--make-synthetic", "2", "10", "--climate", "Same", "--season", "melt"},
         "--season cannot be used with --climate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments), 2) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(err.startsWith(c.message)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(Written().join(' ').toStdString(), "");
    }
    // A folder that refuses a new file, as one nobody may change does even for the administrator.
    {
        const QString folder = dir.filePath("kept");
        ASSERT_TRUE(QDir().mkpath(folder));
        const test::ImmutableFile immutable(folder);
        if (immutable.made()) {
            EXPECT_EQ(Run({basin, "Sim", "--reports", folder + "/r.out"}), 2);
            EXPECT_EQ(err, "--reports: cannot write " + folder + "/r.out: the folder " + folder +
                               " cannot be written: Operation not permitted\n");
            EXPECT_TRUE(out.isEmpty());
        }
    }
    // --help and the refusal give the forecast interval the same range.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(out.contains("  --forecast N         a forecast run with an N-day forecast interval (1 to 9)\n"));
}

// A scenario the simulation never had is named as such, before anything runs.
// A --csv or --reports file that the system refuses to let the tool write is refused before
// anything runs, in the system's own words: a file nobody may change ("Operation not
// permitted", where the test may make one) and, for a user who is not the superuser, a
// read-only file ("Permission denied"). The file is left as it was.
TEST_F(HarnessRefusalsTest, AnOutputFileTheSystemRefusesIsNamedInItsWords)
{
    int refused = 0;
    for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--reports")}) {
        const QString path = dir.filePath(option.mid(2) + ".out");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        {
            const test::ImmutableFile immutable(path);
            if (immutable.made()) {
                SCOPED_TRACE((option + ", immutable").toStdString());
                EXPECT_EQ(Run({basin, "Sim", option, path}), 2);
                EXPECT_EQ(err, option + ": cannot write " + path + ": Operation not permitted\n");
                EXPECT_TRUE(out.isEmpty()) << out.toStdString();
                ++refused;
            }
        }
        if (::geteuid() != 0) {
            SCOPED_TRACE((option + ", read-only").toStdString());
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
            EXPECT_EQ(Run({basin, "Sim", option, path}), 2);
            EXPECT_EQ(err, option + ": cannot write " + path + ": Permission denied\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ++refused;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "kept");
    }
    if (refused == 0)
        GTEST_SKIP() << "the superuser on a file system that keeps no immutable flag: no file refuses the tool";
}

// What stops a --csv or --reports file is named: a file that exists is written in its place, so
// the file, not its folder, says whether it can be; a folder only stops a file that must be made.
// In a folder nobody may change, a file that may be written is written, and one nobody may
// change either is named with the system's reason for it.
TEST_F(HarnessRefusalsTest, TheFileThatCannotBeWrittenIsNamedNotItsFolder)
{
    for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--reports")}) {
        const QString folder = dir.filePath("kept-" + option.mid(2));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString open = folder + "/open.out", locked = folder + "/locked.out";
        for (const QString& path : {open, locked}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        const test::ImmutableFile lockedFile(locked);
        const test::ImmutableFile lockedFolder(folder);
        if (!lockedFile.made() || !lockedFolder.made())
            GTEST_SKIP() << "the file system keeps no immutable mark, or the tests may not set it";
        {
            SCOPED_TRACE((option + ", a file that may be written").toStdString());
            EXPECT_EQ(Run({basin, "Sim", option, open, "--quiet"}), 0) << err.toStdString();
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            QFile f(open);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray written = f.readAll();
            EXPECT_TRUE(option == "--csv" ? written.startsWith("Zone,") : written.contains("Input Summary Report"))
                << written.left(200).toStdString();
        }
        {
            SCOPED_TRACE((option + ", a file nobody may change").toStdString());
            EXPECT_EQ(Run({basin, "Sim", option, locked, "--quiet"}), 2);
            EXPECT_EQ(err.toStdString(),
                      (option + ": cannot write " + locked + ": Operation not permitted\n").toStdString());
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            QFile f(locked);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "kept");
        }
    }
}

// An option whose value is empty or missing is a wrong call, named, whatever the option: an
// empty scenario is no ordinary run, an empty file no output left out. A value that is one of
// the tool's own options is a value left out before it, --help and -h too (no help is shown
// then). Nothing runs and nothing is written.
TEST_F(HarnessRefusalsTest, AnOptionWithoutItsValueIsRefused)
{
    const QString made = dir.filePath("new.mdb"), csv = dir.filePath("r.csv"), reports = dir.filePath("r.out");
    struct Case {
        QStringList arguments;  // after the basin file and the simulation
        QString message;
        bool makes = false;     // the basin file is the one --make-synthetic would make
    };
    const Case cases[] = {
        {{"--csv", ""}, "--csv: its value is empty"},
        {{"--reports", "", "--csv", csv}, "--reports: its value is empty"},
        {{"--climate", "", "--reports", reports}, "--climate: its value is empty"},
        {{"--season", "", "--csv", csv}, "--season: its value is empty"},
        {{"--forecast", "", "--csv", csv}, "--forecast: its value is empty"},
        {{"--make-synthetic", "", "10", "--csv", csv}, "--make-synthetic ZONES: its value is empty", true},
        {{"--make-synthetic", "2", "", "--csv", csv}, "--make-synthetic DAYS: its value is empty", true},
        {{"--reports", reports, "--csv"}, "--csv: its value is missing"},
        {{"--csv", csv, "--reports"}, "--reports: its value is missing"},
        {{"--csv", csv, "--climate"}, "--climate: its value is missing"},
        {{"--csv", csv, "--season"}, "--season: its value is missing"},
        {{"--csv", csv, "--forecast"}, "--forecast: its value is missing"},
        {{"--csv", csv, "--make-synthetic"}, "--make-synthetic ZONES: its value is missing", true},
        {{"--csv", csv, "--make-synthetic", "2"}, "--make-synthetic DAYS: its value is missing", true},
        {{"--csv", "--quiet"}, "--csv: its value is missing"},
        {{"--climate", "--csv", csv}, "--climate: its value is missing"},
        {{"--reports", "--csv", csv}, "--reports: its value is missing"},
        {{"--make-synthetic", "2", "--csv", csv}, "--make-synthetic DAYS: its value is missing", true},
        // The help is never an option's value: the value is missing, and no help is shown.
        {{"--csv", "--help"}, "--csv: its value is missing"},
        {{"--reports", "-h"}, "--reports: its value is missing"},
        {{"--climate", "-h", "--csv", csv}, "--climate: its value is missing"},
        {{"--season", "--help"}, "--season: its value is missing"},
        {{"--forecast", "-h"}, "--forecast: its value is missing"},
        {{"--make-synthetic", "--help", "10"}, "--make-synthetic ZONES: its value is missing", true},
        {{"--make-synthetic", "2", "-h"}, "--make-synthetic DAYS: its value is missing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(QStringList{c.makes ? made : basin, "Sim"} + c.arguments), 2) << out.toStdString();
        EXPECT_EQ(err.toStdString(), (c.message + "\n").toStdString());
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(Written().join(' ').toStdString(), "");
    }
}

TEST_F(HarnessRefusalsTest, AScenarioThatNeverExistedIsNamed)
{
    EXPECT_EQ(Run({basin, "Sim", "--climate", "NoScen", "--reports", dir.filePath("r.out")}), 1);
    EXPECT_EQ(err.toStdString(), "cannot run: simulation 'Sim' has no climate scenario 'NoScen' (its scenarios: Same)\n");
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_EQ(Written().join(' ').toStdString(), "");
}

// The tool counts only the reports it wrote, names the one it could not write with the
// reason, and ends with status 1. Zone 2's maximum temperatures are missing on two days:
// the run takes zone 1's mean for every zone, Temperature Values by zone needs them.
TEST_F(HarnessRefusalsTest, AReportThatCannotBeWrittenIsNamedAndFailsTheTool)
{
    const QString two = dir.filePath("two.mdb");
    test::MakeSyntheticBasin(two, 2, first, 30, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(two, "Sim"));
    {
        db::Database d = db::Database::Open(two);
        d.Execute("UPDATE SimulationIndex SET SimTempType = '1', SimTemp_Distribution = '1'");
        d.Execute("UPDATE PhysicalData SET Tmax = NULL WHERE Zone = 2 AND Date BETWEEN ? AND ?",
                  {Variant(DateSerial(2001, 4, 2)), Variant(DateSerial(2001, 4, 3))});
    }
    const QString reports = dir.filePath("r.out");
    EXPECT_EQ(Run({two, "Sim", "--reports", reports, "--quiet"}), 1);
    EXPECT_TRUE(out.contains("Run status:  complete")) << out.toStdString();
    EXPECT_TRUE(out.contains("Reports:     6 written to " + reports + "; not written: Temperature Values\n"))
        << out.toStdString();
    EXPECT_EQ(err.toStdString(),
              "Temperature Values not written: [Missing data!] Temperature Values cannot be produced: values are "
              "missing in the basin's daily data: maximum temperature, zone B: 4/2/2001 to 4/3/2001\n");
    QFile f(reports);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(text.contains("Temperature Values"));
    EXPECT_TRUE(text.contains("Input Summary Report"));
}

TEST_F(HarnessRefusalsTest, AMakeThatFailsLeavesNoFile)
{
    // A folder that does not exist, also one followed by "..": nothing can be made there, the
    // folder the system finds missing is named as for an output, and nothing is left.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
    for (const auto& [made, missing] :
         {std::pair{dir.filePath("missing/new.mdb"), dir.filePath("missing")},
          std::pair{dir.filePath("real/missing/../n.mdb"), dir.filePath("real/missing")}}) {
        SCOPED_TRACE(made.toStdString());
        EXPECT_EQ(Run({made, "Sim", "--make-synthetic", "2", "10", "--quiet"}), 1) << err.toStdString();
        EXPECT_EQ(err.toStdString(),
                  ("cannot make " + made + ": the folder " + missing + " does not exist\n").toStdString());
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("real/n.mdb")));
        EXPECT_EQ(Written().join(' ').toStdString(), "");
    }
    // A whole make writes the basin, which then runs.
    const QString good = dir.filePath("good.mdb");
    EXPECT_EQ(Run({good, "Sim", "--make-synthetic", "16", "40", "--quiet"}), 0) << err.toStdString();
    db::Database d = db::Database::Open(good);
    db::Recordset rs = d.OpenRecordset("SELECT COUNT(*) FROM ZoneDescription", db::RecordsetType::Snapshot);
    EXPECT_EQ(rs.Value(0).toLong(), 16);
}

TEST_F(HarnessRefusalsTest, AClimateRunWritesTheReportsOfItsSixthStep)
{
    const QString reports = dir.filePath("climate.out");
    ASSERT_EQ(Run({basin, "Sim", "--climate", "Same", "--reports", reports, "--quiet"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Step 6:      complete")) << out.toStdString();
    EXPECT_TRUE(out.contains("Reports:     8 written to " + reports)) << out.toStdString();
    QFile f(reports);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The dialog's reports 1 to 8 after step 6: the runoff report compares the climates, the
    // winter report is copied, every header names the step and the scenario.
    EXPECT_TRUE(text.contains("Simulated Runoff - Present vs. Changed Climate"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Winter Change (\u0394HW), Zone 1 ")));
    EXPECT_TRUE(text.contains("Run/Step: 1/6") || text.contains("/6\r\n")) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains("Scenario  : Same\r\n"));
    EXPECT_TRUE(text.contains("Run Type: SIMULATION (CHANGED CLIMATE)\r\n"));
    EXPECT_FALSE(text.contains("every 0"));
}

}  // namespace
}  // namespace dv
