// The run keeps SimResults in memory between the set-up and the passes: what it keeps must
// never stand for a table that has changed since, and a run that stops must leave the table
// as the set-up and the passes called one by one leave it.
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "support/SimResultsCsv.h"
#include "MainWindowState.h"

#include <sqlite3.h>

namespace dv::test {
namespace {

Date D(int y, int m, int d) { return DateSerial(y, m, d); }

class RunInMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        basin = std::make_unique<TempBasin>(2);
        basin->makeSimulation("Sim");
        basin->fill("Sim", D(1985, 4, 1), D(1985, 4, 4));
        basin->setPeriod(D(1985, 4, 1), D(1985, 4, 4));
        ShowSimulation(basin->main, 2, "Sim");
        g::InitialRunoff = 10.0f;
        ui.acceptAll();
    }

    double ZoneDD(int zone, Date day)
    {
        db::Database d = basin->open();
        db::Recordset rs = d.OpenRecordset("SELECT ZoneDD FROM SimResults WHERE Zone = ? AND Date = ?",
                                           {Variant(int16_t(zone)), Variant(day)});
        return rs.Value(0).toDouble();
    }

    // Two zones over 70 days (140 rows, many pages of the file), with recession coefficients
    // that need no warning.
    void LargerBasin()
    {
        basin = std::make_unique<TempBasin>(2);
        basin->makeSimulation("Sim");
        ParamValues params;
        params.x = 0.95;
        db::BeginTrans();
        basin->fill("Sim", D(1985, 4, 1), D(1985, 6, 9), {}, params);
        db::CommitTrans();
        basin->setPeriod(D(1985, 4, 1), D(1985, 6, 9));
        ShowSimulation(basin->main, 2, "Sim");
    }

    // Set-up and run together, with `sql` (?1 a day of the period) written by another path
    // while the caller's question stands between them; returns the run's status.
    bool RunWithAWriteBeforeThePasses(const QString& sql)
    {
        int16_t built = -1;
        bool status = false;
        ResultsModel results;
        Build_And_Run(basin->main, {&results, nullptr}, built, status, [&] {
            basin->open().Execute(sql, {Variant(D(1985, 4, 3))});
            return true;
        });
        EXPECT_EQ(built, 0);
        return status;
    }

    // The one message of rows that could not be stored.
    void ExpectNotStoredSaid()
    {
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Run aborting");
        EXPECT_TRUE(ui.prompts()[0].prompt.startsWith(
            "The results of this pass could not be stored in the working database: "))
            << ui.prompts()[0].prompt.toStdString();
    }

    std::unique_ptr<TempBasin> basin;
    ScriptedUi ui;
};

// Degree days are the average temperature of the day (2 deg C in every row of the fixture):
// a temperature changed in SimResults after the set-up must reach the run, whether it was
// written and committed, or is still inside an open transaction of the program's.
TEST_F(RunInMemory, ATableChangedAfterTheSetUpIsReadAgain)
{
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "open transaction" : "committed");
        SetUp();
        int16_t built = -1;
        Build_SimResults(basin->main, built);
        ASSERT_EQ(built, 0);
        if (inTransaction)
            db::BeginTrans();
        {
            db::Database d = basin->open();
            d.Execute("UPDATE SimResults SET TAvg = 7 WHERE Zone = 2 AND Date = ?", {Variant(D(1985, 4, 3))});
        }
        bool status = true;
        ResultsModel results;
        Run_Model(basin->main, {&results, nullptr}, status);
        EXPECT_TRUE(status);
        EXPECT_EQ(ZoneDD(2, D(1985, 4, 3)), 7.0);
        EXPECT_EQ(ZoneDD(2, D(1985, 4, 2)), 2.0);
        if (inTransaction)
            db::CommitTrans();
        EXPECT_EQ(ZoneDD(2, D(1985, 4, 3)), 7.0);
    }
}

// A climate-change step reads what the step before left and what other code wrote between
// the steps.
TEST_F(RunInMemory, AStepSeesWhatWasWrittenBetweenSteps)
{
    g::ClimateStep = 1;
    int16_t built = -1;
    Build_SimResults(basin->main, built);
    ASSERT_EQ(built, 0);
    ClimateRunModel climate;
    bool status = true;
    Run_Model(basin->main, {nullptr, &climate}, status);
    ASSERT_TRUE(status);
    {
        db::Database d = basin->open();
        d.Execute("UPDATE SimResults SET TAvgCC = TAvg + 3");
    }
    g::ClimateStep = 2;
    Run_Model(basin->main, {nullptr, &climate}, status);
    ASSERT_TRUE(status);
    db::Database d = basin->open();
    db::Recordset rs = d.OpenRecordset("SELECT count(*) FROM SimResults WHERE ZoneDDCC = 5 AND ZoneDD = 2");
    EXPECT_EQ(rs.Value(0).toLong(), 8);
}

// The rows kept from the last run stand only for the file they came from: a working file
// copied over (a basin opened again), or a climate scenario written by the set-up at step 1,
// is what the next pass reads.
TEST_F(RunInMemory, KeptRowsGiveWayToAChangedFile)
{
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c == 0 ? "working file copied over" : "scenario written at step 1");
        SetUp();
        const QString other = basin->dir.path() + "/other.mdb";
        if (c == 1) {
            g::ClimateStep = 1;
            SetScenarioHook([](db::Database& d) {
                d.Execute("UPDATE SimResults SET TAvg = 7 WHERE Zone = 2 AND Date = ?", {Variant(D(1985, 4, 3))});
                return int16_t(0);
            });
        }
        int16_t built = -1;
        Build_SimResults(basin->main, built);
        SetScenarioHook({});
        ASSERT_EQ(built, 0);
        if (c == 0) {
            db::CopyDatabaseFile(g::WorkDB, other);
            {
                db::Database d = db::Database::Open(other);
                d.Execute("UPDATE SimResults SET TAvg = 7 WHERE Zone = 2 AND Date = ?", {Variant(D(1985, 4, 3))});
            }
            db::CopyDatabaseFile(other, g::WorkDB);
        }
        bool status = true;
        ClimateRunModel climate;
        ResultsModel results;
        Run_Model(basin->main, {&results, &climate}, status);
        EXPECT_TRUE(status);
        EXPECT_EQ(ZoneDD(2, D(1985, 4, 3)), 7.0);
        EXPECT_EQ(ZoneDD(2, D(1985, 4, 2)), 2.0);
        g::ClimateStep = 0;
    }
}

// Set-up and run together hold the rows back until the passes end: when the set-up stops, or
// the caller stops between the set-up and the passes, the table and the messages are those of
// the set-up alone.
TEST_F(RunInMemory, TogetherAStoppedSetUpLeavesTheTableAsAlone)
{
    struct Case {
        const char* what;
        int answer;        // to the initial-runoff question
        const char* zones; // the basin's zone count as the main window shows it
        bool tooLarge = false;  // a maximum temperature that no Single holds
    };
    const Case cases[] = {
        {"cancelled at the question", mb::Cancel, "2"},
        {"zone count differs", mb::OK, "3"},
        {"the caller stops before the passes", mb::OK, "2"},
        {"a value too large for its field", mb::OK, "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString tables[2];
        std::vector<Prompt> prompts[2];
        for (int together = 0; together < 2; ++together) {
            SetUp();
            g::InitialRunoff = 30.0f;  // far from the measured 10: the question comes
            basin->main.Text[1] = c.zones;
            if (c.tooLarge) {
                db::Database d = basin->open();
                d.Execute("UPDATE PhysicalData SET Tmax = 1e39 WHERE Zone = 2 AND Date = ?", {Variant(D(1985, 4, 2))});
            }
            ui.clear();
            ui.acceptAll(false);
            if (!c.tooLarge)
                ui.answer(c.answer);
            else
                ui.acceptAll();
            int16_t built = -1;
            bool status = true;
            ResultsModel results;
            const bool callerStops = c.answer == mb::OK && QString(c.zones) == "2" && !c.tooLarge;
            if (together)
                Build_And_Run(basin->main, {&results, nullptr}, built, status, [&] { return !callerStops; });
            else
                Build_SimResults(basin->main, built);
            EXPECT_EQ(built, callerStops ? 0 : 1);
            EXPECT_FALSE(together && status);
            tables[together] = SimResultsCsv(g::WorkDB);
            prompts[together] = ui.prompts();
        }
        EXPECT_EQ(tables[0], tables[1]);
        ASSERT_EQ(prompts[0].size(), prompts[1].size());
        for (size_t i = 0; i < prompts[0].size(); ++i) {
            EXPECT_EQ(prompts[0][i].prompt, prompts[1][i].prompt);
            EXPECT_EQ(prompts[0][i].title, prompts[1][i].title);
        }
        EXPECT_EQ(tables[0].count('\n'), c.answer == mb::Cancel || c.tooLarge ? 1 : 9);  // header (+ 8 rows)
        if (c.tooLarge) {
            ASSERT_EQ(prompts[1].size(), 1u);
            EXPECT_EQ(prompts[1][0].prompt, "Unexpected error!  Simulation aborted.");
            EXPECT_EQ(prompts[1][0].title, " 6 Overflow");
        }
    }
}

// Rows written into SimResults by another path while the caller's question stands between the
// set-up and the passes are in the table the passes work on, as when the two are called in turn.
TEST_F(RunInMemory, TogetherAWriteBeforeThePassesIsSeen)
{
    EXPECT_TRUE(RunWithAWriteBeforeThePasses(
        "INSERT INTO SimResults (_rowid_, Zone, Date, ActualQ, TMax, Tmin, TAvg, Precip, SCA, LR, Tcrit, AN, CS, "
        "CR, LagTime, RCA, NetRad, Xcoeff, YCoeff) "
        "SELECT 1000, 2, ?1, 10, 12, 2, 7, 0, 0.5, 0.65, 0.75, 0.45, 0.9, 0.8, 6, 0, 0, 1.05, 0.02"));
    db::Database d = basin->open();
    db::Recordset rs = d.OpenRecordset("SELECT ZoneDD FROM SimResults WHERE _rowid_ = 1000");
    ASSERT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.Value(0).isNull());
    EXPECT_EQ(rs.Value(0).toDouble(), 7.0);
    EXPECT_EQ(basin->count("SimResults"), 9);
}

// A write that fails on a row of its own (a row in the way) undoes the rows written before it.
TEST_F(RunInMemory, AWriteThatFailsOnOneRowWritesNoneOfIts)
{
    EXPECT_FALSE(RunWithAWriteBeforeThePasses("INSERT INTO SimResults (_rowid_, Zone, Date) VALUES (5, 9, ?1)"));
    ExpectNotStoredSaid();
    EXPECT_EQ(basin->count("SimResults"), 1);  // the row in the way alone
}

// The working file may not grow beyond its present size (a full disk, as SQLite meets it) for as
// long as the object lives; `extra` pages are still free.
class DiskFull {
public:
    explicit DiskFull(int extra = 0) : db_(db::Database::Open(g::WorkDB))
    {
        sqlite3_exec(db_.handle(), "PRAGMA page_count", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_.handle(), "PRAGMA page_count", -1, &st, nullptr);
        sqlite3_step(st);
        const int64_t pages = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        Limit(pages + extra);
    }
    ~DiskFull() { Limit(1073741823); }

private:
    void Limit(int64_t pages)
    {
        const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(qlonglong(pages));
        sqlite3_exec(db_.handle(), sql.constData(), nullptr, nullptr, nullptr);
    }
    db::Database db_;
};

// A run whose rows cannot be written at the end (the disk full) says so, stops, and leaves no
// half-written table: SimResults then holds no row, as after a set-up the user cancelled.
TEST_F(RunInMemory, AWriteThatFailsLeavesNoHalfWrittenTable)
{
    for (int together = 0; together < 2; ++together) {
        SCOPED_TRACE(together ? "set-up and run together" : "set-up alone");
        LargerBasin();
        g::InitialRunoff = 10.0f;
        ui.clear();
        ui.acceptAll();
        std::optional<DiskFull> full;
        int16_t built = -1;
        bool status = true;
        ResultsModel results;
        if (together) {
            Build_And_Run(basin->main, {&results, nullptr}, built, status, [&] {
                full.emplace(2);
                return true;
            });
            EXPECT_EQ(built, 0);
            EXPECT_FALSE(status);
        } else {
            full.emplace(4);
            Build_SimResults(basin->main, built);
            EXPECT_EQ(built, 1);
        }
        full.reset();
        ASSERT_EQ(ui.prompts().size(), 1u);
        if (together) {
            ExpectNotStoredSaid();
        } else {
            EXPECT_EQ(ui.prompts()[0].prompt, "Unexpected error!  Simulation aborted.");
            EXPECT_EQ(ui.prompts()[0].title, " 61 Disk full");
        }
        // Nothing of the copy stays: the table is empty, or not made at all (this basin had none).
        db::Database d = basin->open();
        if (d.TableExists("SimResults")) {
            EXPECT_EQ(basin->count("SimResults"), 0);
        }
    }
}

// A pass called on its own (as a climate-change step calls the zone and snow passes) whose rows
// cannot be written ends the run: it must not report success over results that are not stored.
TEST_F(RunInMemory, APassAloneWhoseRowsCannotBeStoredEndsTheRun)
{
    using Pass = void (*)(MainState&, bool&);
    struct Case {
        const char* what;
        int before;  // passes run (and stored) before the one that fails
        Pass pass;
    };
    const Case cases[] = {
        {"zone pass", 0, [](MainState& m, bool& s) { Compute_Zone_Variables(m, s); }},
        {"snow pass", 1, [](MainState& m, bool& s) { Precip(m, s); }},
        {"runoff pass by lag time", 2, [](MainState& m, bool& s) { Compute_Runoff_Lag_Time(m, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LargerBasin();
        basin->main.Text[3] = "45";
        g::InitialRunoff = 10.0f;
        ui.clear();
        ui.acceptAll();
        int16_t built = -1;
        Build_SimResults(basin->main, built);
        ASSERT_EQ(built, 0);
        bool status = true;
        if (c.before > 0)
            Compute_Zone_Variables(basin->main, status);
        if (c.before > 1)
            Precip(basin->main, status);
        ASSERT_TRUE(status);
        ASSERT_TRUE(ui.prompts().empty());
        {
            DiskFull full;
            c.pass(basin->main, status);
        }
        EXPECT_FALSE(status);
        ExpectNotStoredSaid();
    }
}

}  // namespace
}  // namespace dv::test
