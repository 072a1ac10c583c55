// The run keeps SimResults in memory between the set-up and the passes: what it keeps must
// never stand for a table that has changed since, and a run that stops must leave the table
// as the set-up and the passes called one by one leave it.
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "support/SimResultsCsv.h"
#include "MainWindowState.h"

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

}  // namespace
}  // namespace dv::test
