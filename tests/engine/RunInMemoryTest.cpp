// The run keeps SimResults in memory between the set-up and the passes: what it keeps must
// never stand for a table that has changed since, and a run that stops must leave the table
// as the set-up and the passes called one by one leave it.
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "support/SimResultsCsv.h"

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
        MainState& m = basin->main;
        m.Text[0] = "Memory";
        m.Text[2] = "1000";
        m.ZoneGrid.MaxRows = 2;
        for (int z = 1; z <= 2; ++z) {
            m.ZoneGrid.setValue(z, 1, QString::number(z));
            m.ZoneGrid.setValue(z, 2, "100");
            m.ZoneGrid.setValue(z, 3, "1000");
        }
        m.lblBasinArea = "200";
        m.SimGrid.MaxRows = m.SimGrid.Row = 1;
        m.SimGrid.setText(1, simcol::Name, "Sim");
        m.SimGrid.setValue(1, simcol::Units, "0");
        for (int c = simcol::TempType; c <= simcol::RecessionDist; ++c)
            m.SimGrid.setValue(1, c, "1");
        m.SimGrid.setValue(1, simcol::TempType, "0");
        m.SimGrid.setText(1, simcol::PrecipThreshold, "6");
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

// Set-up and run together hold the rows back until the passes end: when the set-up stops,
// the table and the messages are those of the set-up alone.
TEST_F(RunInMemory, TogetherAStoppedSetUpLeavesTheTableAsAlone)
{
    struct Case {
        const char* what;
        int answer;        // to the initial-runoff question
        const char* zones; // the basin's zone count as the main window shows it
    };
    const Case cases[] = {
        {"cancelled at the question", mb::Cancel, "2"},
        {"zone count differs", mb::OK, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString tables[2];
        std::vector<Prompt> prompts[2];
        for (int together = 0; together < 2; ++together) {
            SetUp();
            g::InitialRunoff = 30.0f;  // far from the measured 10: the question comes
            basin->main.Text[1] = c.zones;
            ui.clear();
            ui.acceptAll(false);
            ui.answer(c.answer);
            int16_t built = -1;
            bool status = true;
            ResultsModel results;
            if (together)
                Build_And_Run(basin->main, {&results, nullptr}, built, status);
            else
                Build_SimResults(basin->main, built);
            EXPECT_EQ(built, 1);
            EXPECT_FALSE(together && status);
            tables[together] = SimResultsCsv(g::WorkDB);
            prompts[together] = ui.prompts();
        }
        EXPECT_EQ(tables[0], tables[1]);
        ASSERT_EQ(prompts[0].size(), prompts[1].size());
        for (size_t i = 0; i < prompts[0].size(); ++i)
            EXPECT_EQ(prompts[0][i].prompt, prompts[1][i].prompt);
        EXPECT_EQ(tables[0].count('\n'), QString(c.zones) == "2" ? 1 : 9);  // header (+ 8 rows)
    }
}

}  // namespace
}  // namespace dv::test
