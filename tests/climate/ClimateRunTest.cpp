// The six-step climate-change run on a small synthetic basin: the order of the steps, each
// step's period and initial runoff, the scenario applied at step 1, the winter sums, the
// completion; the refusals of step 1.
#include "climate/ClimateRun.h"
#include "platform/ui/ScriptedUi.h"

#include "../bench/BenchRunSetup.h"
#include "support/SyntheticBasin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

class ClimateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g::ResetGlobals();
        g::AppPath = dir.path();
        g::WorkDB = dir.path() + "/new.mdb";
        test::MakeSyntheticBasin(g::WorkDB, 2, first, 60, "Sim");
        db = db::Database::Open(g::WorkDB);
        db.CreateTable("Warm +2", schema::ScenarioTableFields());
        db.Execute("INSERT INTO [Warm +2] VALUES (1, ?, ?, 0, 2, 0)",
                   {Variant(first), Variant(Date(first.serial + 59))});
        Index("Sim", "Warm +2", winterEnd);
        Index("Other", "None", Date(first.serial - 100));
        ASSERT_TRUE(bench::LoadMainState(main, "Sim").isEmpty());
        g::SimPeriodStart = first;
        g::SimPeriodEnd = Date(first.serial + 59);
    }
    void TearDown() override { db.Close(); }
    void Index(const QString& sim, const QString& scenario, Date end)
    {
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES (?, ?, ?, ?, 'c')",
                   {Variant(sim), Variant(scenario), Variant(end), Variant(first)});
    }
    double Sum(const QString& expr, int zone, Date from, Date to)
    {
        db::Recordset rs = db.OpenRecordset("SELECT sum(" + expr + ") FROM SimResults WHERE Zone = ? AND Date >= ? "
                                            "AND Date <= ?",
                                            {Variant(int32_t(zone)), Variant(from), Variant(to)});
        return rs.Value(0).toDouble();
    }
    std::array<bool, 6> Only(int step)
    {
        std::array<bool, 6> a{};
        if (step >= 0)
            a[size_t(step)] = true;
        return a;
    }

    const Date first = DateSerial(2003, 10, 1);
    const Date winterEnd = DateSerial(2003, 10, 30);
    QTemporaryDir dir;
    db::Database db;
    ScriptedUi ui;
    MainState main;
    ClimateRunModel stats;
};

TEST_F(ClimateRunTest, SixStepsInOrderEachWithItsPeriod)
{
    ui.acceptAll();
    ClimateRun run(main, stats);
    run.Load();
    EXPECT_EQ(run.Scenarios, QStringList{"Warm +2"});
    EXPECT_EQ(run.StepEnabled, Only(-1));
    run.ChooseScenario("Warm +2");
    EXPECT_EQ(run.StepEnabled, Only(0));
    EXPECT_FALSE(run.RunStep(2)) << "a step not offered does nothing";
    run.SummaryClick(1, 1);
    EXPECT_TRUE(run.StatHighlights.empty()) << "nothing to show before step 6";

    ASSERT_TRUE(run.RunStep(0));
    EXPECT_EQ(run.StepEnabled, Only(1));
    EXPECT_FALSE(run.ListEnabled);
    EXPECT_EQ(g::StepStartDate.serial, first.serial);
    EXPECT_EQ(g::StepEndDate.serial, winterEnd.serial);
    EXPECT_EQ(g::ScenarioName, "Warm +2");
    EXPECT_NEAR(Sum("TAvgCC - TAvg", 1, first, g::SimPeriodEnd), 2 * 60, 1e-3) << "the scenario applied";
    EXPECT_EQ(stats.SpdStat.text(0, 2), "Step 1");

    // A step 2 run after stray sums starts its changed-climate winter from 0.
    g::WinterPrecip[1][2] = 999;
    // The main window's grid may reset the step period between steps: the run sets its own.
    g::StepStartDate = g::StepEndDate = DateSerial(1999, 1, 1);
    ASSERT_TRUE(run.RunStep(1));
    EXPECT_NEAR(g::WinterPrecip[1][2], Sum("PrecipCC", 1, first, winterEnd), 1e-4);
    EXPECT_NEAR(g::WinterPrecip[1][1], Sum("Precip", 1, first, winterEnd), 1e-4);
    EXPECT_EQ(g::WinterEnd.serial, winterEnd.serial);

    ASSERT_TRUE(run.RunStep(2));
    EXPECT_EQ(g::StepStartDate.serial, winterEnd.serial + 1);
    EXPECT_EQ(g::StepEndDate.serial, g::SimPeriodEnd.serial);
    EXPECT_EQ(g::InitialRunoff, g::RunEndQ[1]);
    ASSERT_TRUE(run.RunStep(3));
    EXPECT_FALSE(run.GraphicsEnabled);
    ui.type("");
    ui.type("");
    ASSERT_TRUE(run.RunStep(4));
    EXPECT_TRUE(QFile::exists(dir.path() + "/NVK_DfGN.out"));
    EXPECT_EQ(run.StatRowsShown, 8 + 3 + 1 + 1);
    ASSERT_TRUE(run.RunStep(5));
    EXPECT_EQ(g::InitialRunoff, g::RunEndQ[2]);
    EXPECT_EQ(run.StepEnabled, Only(-1));
    EXPECT_EQ(run.StepTicked, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_TRUE(run.DoneEnabled);
    EXPECT_FALSE(run.AbortEnabled);
    EXPECT_EQ(run.RunCaption, "Run completed");
    EXPECT_EQ(g::SummerStart.serial, winterEnd.serial + 1);
    {
        // Step 6's accumulated melt along the present curve, zone 2, day by day.
        db::Recordset rs = db.OpenRecordset("SELECT MDCincl, SCA, AZMincl FROM SimResults WHERE Zone = 2 AND "
                                            "Date > ? ORDER BY Date",
                                            {Variant(winterEnd)});
        float prev = 0, sum = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            sum = sum + rs.Value(1).toSingle() * (rs.Value(0).toSingle() - prev);
            prev = rs.Value(0).toSingle();
            EXPECT_FLOAT_EQ(rs.Value(2).toSingle(), sum);
        }
    }
    EXPECT_TRUE(g::ResultsValid);
    // The summary's cells name their sources after step 6.
    using Cells = std::vector<std::pair<int, int>>;
    run.SummaryClick(1, 3);
    EXPECT_EQ(run.StatHighlights, (Cells{{4, 3}}));
    run.SummaryClick(3, 3);
    EXPECT_EQ(run.StatHighlights, (Cells{{4, 3}, {4, 5}}));
    run.SummaryClick(2, 1);
    EXPECT_EQ(run.StatHighlights, (Cells{{1, 4}}));
    run.SummaryClick(3, 2);
    EXPECT_EQ(run.StatHighlights, (Cells{{4, 2}, {4, 4}}));
    run.Done();
    run.Closing();
    EXPECT_EQ(g::ClimateStep, 6);
    EXPECT_TRUE(g::ResultsValid);
}

TEST_F(ClimateRunTest, StepOneRefusesAWinterThatLeavesNoSummer)
{
    db.Execute("UPDATE ClimateScenarioIndex SET WinterEndDate = ? WHERE SimulationFile = 'Sim'",
               {Variant(g::SimPeriodEnd)});
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Warm +2");
    ui.answer(mb::OK);
    EXPECT_FALSE(run.RunStep(0));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Invalid dates");
    EXPECT_EQ(run.StepEnabled, Only(0));
    EXPECT_FALSE(run.StepTicked[0]);
    EXPECT_FALSE(run.ListEnabled);
}

TEST_F(ClimateRunTest, ReuseNeedsResultsOfTheWholePeriod)
{
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Warm +2");
    run.Reuse = true;
    ui.answer(mb::Yes);
    ui.answer(mb::OK);
    EXPECT_FALSE(run.RunStep(0));  // no SimResults yet
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "You are about to use the results of your most recent climate change scenario.\r\nThe winter end "
              "date, 10/30/2003, is taken from Warm +2.  Continue?");
    EXPECT_EQ(ui.prompts()[1].title, "Climate change validation");
    EXPECT_TRUE(run.ListEnabled);
    EXPECT_TRUE(run.ReuseEnabled);
    EXPECT_NE(g::ScenarioName, "Auxiliary");
}

}  // namespace
}  // namespace dv
