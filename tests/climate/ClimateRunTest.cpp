// The six-step climate-change run on a small synthetic basin: the order of the steps, each
// step's period and initial runoff, the scenario applied at step 1, the winter sums, the
// completion; the refusals of step 1.
#include "climate/ClimateRun.h"
#include "platform/basic/Text.h"
#include "platform/ui/ScriptedUi.h"

#include "runtool/RunSetup.h"
#include "support/SimResultsCsv.h"
#include "support/SyntheticBasin.h"

#include <QFile>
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
        test::ListSyntheticSimulation(g::WorkDB, "Sim");
        db = db::Database::Open(g::WorkDB);
        db.CreateTable("Warm +2", schema::ScenarioTableFields());
        db.Execute("INSERT INTO [Warm +2] VALUES (1, ?, ?, 0, 2, 0)",
                   {Variant(first), Variant(Date(first.serial + 59))});
        Index("Sim", "Warm +2", winterEnd);
        Index("Other", "None", Date(first.serial - 100));
        ASSERT_TRUE(runtool::LoadMainState(main, "Sim").isEmpty());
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
    // The summer's accumulated melt is written with step 5: what it is made of must come out
    // of step 6's run as it went in.
    const QString melt = "SELECT Zone, Date, MDCincl, MDCexcl, SCA, MDCexclWA, SCAclim, AZMincl, AZMexcl, AZMwork, "
                         "AZMexclWA FROM SimResults WHERE Date > ? ORDER BY Zone, Date";
    const auto snapshot = [&] {
        QStringList rows;
        db::Recordset rs = db.OpenRecordset(melt, {Variant(winterEnd)});
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int f = 0; f < 11; ++f)
                row << QString::number(rs.Value(f).toDouble(), 'g', 17);
            rows << row.join(' ');
        }
        return rows;
    };
    const QStringList afterStep5 = snapshot();
    ASSERT_TRUE(run.RunStep(5));
    EXPECT_EQ(snapshot(), afterStep5);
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
    // Each step's statistics over its own period and columns (zone 1's rows; volumes in
    // 10^6 m3 = daily runoff summed x 86400 / 10^6): the winter's measured and changed-climate
    // computed runoff, the summer's measured, present (DailyQPresent) and changed (DailyQ).
    const Date summer(winterEnd.serial + 1);
    const auto volume = [&](const QString& col, Date from, Date to) { return Sum(col, 1, from, to) * 0.0864; };
    const auto cell = [&](int row, int col) { return stats.SpdStat.text(row, col).toDouble(); };
    EXPECT_NEAR(cell(1, 2), volume("ActualQ", first, winterEnd), 1e-3);
    EXPECT_NEAR(cell(4, 3), volume("DailyQ", first, winterEnd), 1e-3);
    EXPECT_NEAR(cell(1, 4), volume("ActualQ", summer, g::SimPeriodEnd), 1e-3);
    EXPECT_NEAR(cell(4, 4), volume("DailyQPresent", summer, g::SimPeriodEnd), 1e-3);
    EXPECT_NEAR(cell(1, 5), volume("DailyQPresent", summer, g::SimPeriodEnd), 1e-3) << "step 6 measures against step 3";
    EXPECT_NEAR(cell(4, 5), volume("DailyQ", summer, g::SimPeriodEnd), 1e-3);
    EXPECT_EQ(stats.vaSpread1.text(3, 2), stats.SpdStat.text(4, 5));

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

// Each summer goes on from its own climate's winter: step 3 from the runoff at the end of
// step 1 (present climate), step 6 from that of step 2 (changed climate). The summer's first
// day gets no input here (frozen and dry) and k = 0.5 (x 0.5, y 0), so its runoff is half the
// runoff it goes on from.
TEST_F(ClimateRunTest, EachSummerGoesOnFromItsOwnClimatesWinter)
{
    // Warm enough to melt snow in the cold October of the basin: the winters end apart.
    db.CreateTable("Warm +15", schema::ScenarioTableFields());
    db.Execute("INSERT INTO [Warm +15] VALUES (1, ?, ?, 0, 15, 0)", {Variant(first), Variant(g::SimPeriodEnd)});
    Index("Sim", "Warm +15", winterEnd);
    ui.acceptAll();
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Warm +15");
    ASSERT_TRUE(run.RunStep(0));
    ASSERT_TRUE(run.RunStep(1));
    ASSERT_NE(g::RunEndQ[1], g::RunEndQ[2]) << "the warmer winter must end on another runoff";
    const Date summer(winterEnd.serial + 1);
    db.Execute("UPDATE SimResults SET TMax = -30, TMaxCC = -30, Tmin = -30, TminCC = -30, TAvg = -30, "
               "TAvgCC = -30, LR = 0, LRCC = 0, Precip = 0, PrecipCC = 0, Xcoeff = 0.5, XcoeffCC = 0.5, "
               "YCoeff = 0, YCoeffCC = 0 WHERE Date = ?",
               {Variant(summer)});

    ASSERT_TRUE(run.RunStep(2));
    EXPECT_DOUBLE_EQ(Sum("DailyQPresent", 1, summer, summer), 0.5 * double(g::RunEndQ[1]));
    ASSERT_TRUE(run.RunStep(3));
    ui.type("");
    ui.type("");
    ASSERT_TRUE(run.RunStep(4));
    ASSERT_TRUE(run.RunStep(5));
    EXPECT_DOUBLE_EQ(Sum("DailyQ", 1, summer, summer), 0.5 * double(g::RunEndQ[2]));
}

TEST_F(ClimateRunTest, AFailedStepCanBeRunAgainAndAFailedStepSixCompletesNothing)
{
    ui.acceptAll();
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Warm +2");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.RunStep(i));
    // A summer day without its changed temperature: step 4's first pass fails, so its snow
    // pass does not run on half-made degree days; the step says so and stays offered.
    const Date day = Date(winterEnd.serial + 5);
    db.Execute("UPDATE SimResults SET TAvgCC = NULL WHERE Zone = 1 AND Date = ?", {Variant(day)});
    const double sumAT = Sum("SumAT", 1, Date(winterEnd.serial + 1), g::SimPeriodEnd);
    ui.clear();
    ui.acceptAll();
    EXPECT_FALSE(run.RunStep(3));
    EXPECT_EQ(ui.prompts().back().prompt, "Climate change, step 4 was 'cancelled' by the user");
    EXPECT_EQ(ui.prompts().back().title, "CC run suspended");
    EXPECT_EQ(Sum("SumAT", 1, Date(winterEnd.serial + 1), g::SimPeriodEnd), sumAT) << "no snow pass";
    EXPECT_EQ(run.StepEnabled, Only(3));
    EXPECT_FALSE(run.StepTicked[3]);
    EXPECT_TRUE(g::LastRunSimulation.isEmpty()) << "the results are not current";

    db.Execute("UPDATE SimResults SET TAvgCC = TAvg + 2 WHERE Zone = 1 AND Date = ?", {Variant(day)});
    ASSERT_TRUE(run.RunStep(3));
    ui.type("");
    ui.type("");
    ASSERT_TRUE(run.RunStep(4));

    // Step 6 without the adjusted snow cover of a day: no completion.
    db.Execute("UPDATE SimResults SET SCAclimWAMA = NULL WHERE Zone = 2 AND Date = ?", {Variant(day)});
    ui.clear();
    ui.acceptAll();
    EXPECT_FALSE(run.RunStep(5));
    EXPECT_EQ(ui.prompts().back().prompt, "Climate change, step 6 was 'cancelled' by the user");
    EXPECT_FALSE(run.DoneEnabled);
    EXPECT_TRUE(run.AbortEnabled);
    EXPECT_NE(run.RunCaption, "Run completed");
    EXPECT_EQ(g::SummerStart.serial, Date().serial);
    EXPECT_EQ(run.StepEnabled, Only(5));
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
}

TEST_F(ClimateRunTest, AStepOneStoppedInItsSetUpLeavesNoResultsOffered)
{
    // An ordinary run first: its results are the last run's.
    ui.acceptAll();
    ResultsModel results;
    ASSERT_TRUE(runtool::RunSimulation(main, 0, results));
    ASSERT_TRUE(g::ResultsValid);
    ASSERT_EQ(g::LastRunSimulation, "Sim");
    // Step 1's set-up rebuilds the results table and stops at the runoff question.
    main.SimGrid.setValue(CurrentSimRow(main), simcol::InitialRunoff, "1000");
    ui.clear();
    ui.answer(mb::Cancel);
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Warm +2");
    EXPECT_FALSE(run.RunStep(0));
    ASSERT_FALSE(ui.prompts().empty());
    EXPECT_EQ(ui.prompts().back().title, "Warning, possible data problem");
    EXPECT_FALSE(g::ResultsValid) << "the ordinary run's results were dropped with the table";
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
    EXPECT_EQ(run.StepEnabled, Only(0));
}

// Step 1 refuses what every run refuses: an initial runoff that is missing or not a number and
// a definition choice the run cannot take, before anything changes (the last run's results stay
// offered, the winter sums as they were); a simulation period that reaches beyond the daily
// data stops it in its set-up. Refused, step 1 is ready again with its scenario list.
TEST_F(ClimateRunTest, StepOneRefusesWhatEveryRunRefuses)
{
    ui.acceptAll();
    ResultsModel results;
    ASSERT_TRUE(runtool::RunSimulation(main, 0, results));
    const MainState loaded = main;
    const int row = CurrentSimRow(main);
    const Date start = g::SimPeriodStart, end = g::SimPeriodEnd;
    struct Case {
        const char* what;
        std::function<void()> change;
        QString title;
        bool resultsKept;  // refused before the set-up rebuilt the results table
    } cases[] = {
        {"no initial runoff", [&] { main.SimGrid.setText(row, simcol::InitialRunoff, ""); }, "Invalid initial runoff",
         true},
        {"initial runoff a word", [&] { main.SimGrid.setText(row, simcol::InitialRunoff, "abc"); },
         "Invalid initial runoff", true},
        {"a bad definition choice", [&] { main.SimGrid.setText(row, simcol::TcritDist, "Hourly"); },
         "Simulation definition incomplete", true},
        {"a distribution outside its list", [&] { main.SimGrid.setText(row, simcol::TempDist, "7"); },
         "Simulation definition incomplete", true},
        {"a period starting before the data", [&] { g::SimPeriodStart = Date(first.serial - 30); },
         "Run aborting, incomplete daily data", false},
        {"a period ending after the data", [&] { g::SimPeriodEnd = Date(end.serial + 30); },
         "Run aborting, incomplete daily data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main = loaded;
        g::SimPeriodStart = start;
        g::SimPeriodEnd = end;
        g::ResultsValid = true;
        g::LastRunSimulation = "Sim";
        g::WinterPrecip[1][1] = 7;
        c.change();
        ui.clear();
        ui.acceptAll();
        ClimateRun run(main, stats);
        run.Load();
        run.ChooseScenario("Warm +2");
        EXPECT_FALSE(run.RunStep(0));
        EXPECT_EQ(ui.prompts().size(), 1u);
        if (!ui.prompts().empty()) {
            EXPECT_EQ(ui.prompts()[0].title.toStdString(), c.title.toStdString());
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        }
        EXPECT_EQ(run.StepEnabled, Only(0));
        EXPECT_FALSE(run.StepTicked[0]);
        EXPECT_TRUE(run.ListEnabled);
        EXPECT_EQ(g::ResultsValid, c.resultsKept);
        if (c.resultsKept) {
            EXPECT_EQ(g::LastRunSimulation, "Sim");
            EXPECT_EQ(g::WinterPrecip[1][1], 7);
        }
    }
}

TEST_F(ClimateRunTest, AForecastRunBeforeLeavesTheStepsUnupdated)
{
    // The interval of an earlier forecast run must not pull the changed climate back to the
    // measured runoff: every step computes its runoff on its own.
    const auto step1 = [&](int16_t interval) {
        g::ForecastInterval = interval;
        ClimateRun run(main, stats);
        run.Load();
        run.ChooseScenario("Warm +2");
        EXPECT_TRUE(run.RunStep(0));
        return Sum("DailyQ", 1, first, winterEnd);
    };
    ui.acceptAll();
    const double alone = step1(0);
    db.Execute("UPDATE SimResults SET DailyQ = 0");
    EXPECT_DOUBLE_EQ(step1(3), alone);
    EXPECT_EQ(g::ForecastInterval, 0);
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

TEST_F(ClimateRunTest, ReuseTakesTheIndexRowOfThisSimulation)
{
    // A first run leaves the changed climate; "None" of this simulation is then reused, not the
    // "None" row of the other simulation (whose winter end date lies before this period).
    ui.acceptAll();
    {
        ClimateRun first(main, stats);
        first.Load();
        first.ChooseScenario("Warm +2");
        ASSERT_TRUE(first.RunStep(0));
    }
    Index("Sim", "None", winterEnd);
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("None");
    run.Reuse = true;
    ui.clear();
    ui.answer(mb::Yes);
    ASSERT_TRUE(run.RunStep(0));
    EXPECT_TRUE(ui.prompts()[0].prompt.contains("The winter end date, 10/30/2003, is taken from None."));
    EXPECT_EQ(g::ScenarioName, "Auxiliary");
    EXPECT_EQ(g::StepEndDate.serial, winterEnd.serial);
    EXPECT_NEAR(Sum("TAvgCC - TAvg", 1, first, g::SimPeriodEnd), 2 * 60, 1e-3) << "the changed climate kept";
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

namespace dv {
namespace {

// A basin of 12 zones through the six steps: three cold winter days of snow, three warm summer
// days; the scenario makes the winter precipitation of zones 10 to 12 half as large again.
// By hand, every zone: P = 3 x 2 mm = 6, i = i' = 0 (no degree days, no rain, full snow
// cover); zones 1 to 9: P' = 6, dW = 0, g = 1; zones 10 to 12: P' = 9, dW = 3, g = 9/6 = 1.5.
TEST(ClimateRun12Zones, WinterTotalsAdjustmentAndReportCoverEveryZone)
{
    QTemporaryDir dir;
    g::ResetGlobals();
    g::AppPath = dir.path();
    g::WorkDB = dir.path() + "/new.mdb";
    const Date first = DateSerial(2003, 10, 1), winterEnd = DateSerial(2003, 10, 3);
    test::MakeSyntheticBasin(g::WorkDB, 12, first, 6, "Sim");
    test::ListSyntheticSimulation(g::WorkDB, "Sim");
    {
        db::Database db = db::Database::Open(g::WorkDB);
        db.Execute("UPDATE PhysicalData SET Tavg = -10, Tmax = -5, Tmin = -15, Precip = 2, SCA = 1 WHERE Date <= ?",
                   {Variant(winterEnd)});
        for (int d = 4; d <= 6; ++d)
            db.Execute("UPDATE PhysicalData SET Tavg = 30, Tmax = 35, Tmin = 25, Precip = 0, SCA = ? WHERE Date = ?",
                       {Variant(float(1.3 - d * 0.1)), Variant(DateSerial(2003, 10, d))});
        db.CreateTable("Wet high", schema::ScenarioTableFields());
        for (int z = 10; z <= 12; ++z)
            db.Execute("INSERT INTO [Wet high] VALUES (2, ?, ?, 1, 1.5, ?)",
                       {Variant(first), Variant(DateSerial(2003, 10, 6)), Variant(int32_t(z))});
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Sim', 'Wet high', ?, ?, '')",
                   {Variant(winterEnd), Variant(first)});
    }
    MainState main;
    ASSERT_TRUE(runtool::LoadMainState(main, "Sim").isEmpty());
    main.SimGrid.setValue(1, simcol::PrecipDist, "1");  // by zone: each zone keeps its own
    g::SimPeriodStart = first;
    g::SimPeriodEnd = DateSerial(2003, 10, 6);
    ScriptedUi ui;
    ui.acceptAll();
    for (int z = 1; z <= 12; ++z)
        ui.type("");
    ClimateRunModel stats;
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Wet high");
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(run.RunStep(i)) << "step " << i + 1;

    for (int z = 1; z <= 12; ++z) {
        SCOPED_TRACE(z);
        EXPECT_FLOAT_EQ(g::WinterPrecip[size_t(z)][1], 6);
        EXPECT_FLOAT_EQ(g::WinterPrecip[size_t(z)][2], z >= 10 ? 9 : 6);
        for (int climate : {1, 2})
            EXPECT_FLOAT_EQ(g::WinterInput[size_t(z)][size_t(climate)][1], 0);
    }
    EXPECT_EQ(ui.prompts()[ui.prompts().size() - 1].title, "Winter Change for Zone:  12");
    EXPECT_EQ(ui.prompts()[ui.prompts().size() - 1].defaultText, " 3");

    // Zones 10 to 12 are stretched by 1.5 on their summer days but the last, zone 1 by 1.
    db::Database db = db::Database::Open(g::WorkDB);
    for (int z : {1, 10, 11, 12}) {
        db::Recordset rs = db.OpenRecordset(
            "SELECT MDCexcl, MDCexclWA FROM SimResults WHERE Zone = ? AND Date > ? ORDER BY Date",
            {Variant(int32_t(z)), Variant(winterEnd)});
        for (int day = 4; day <= 5; ++day, rs.MoveNext()) {
            EXPECT_GT(rs.Value(0).toSingle(), 0) << "zone " << z << " melts on day " << day;
            EXPECT_FLOAT_EQ(rs.Value(1).toSingle(), (z >= 10 ? 1.5f : 1.0f) * rs.Value(0).toSingle())
                << "zone " << z << " day " << day;
        }
    }

    QFile f(dir.path() + "/NVK_DfGN.out");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(f.readAll());  // the report is written in UTF-8
    for (int z = 10; z <= 12; ++z) {
        const QString n = QString::number(z);
        EXPECT_TRUE(report.contains(QString(35, '=') + " Zone " + n + "  " + QString(35, '=') + "\r\n"
                                    "Total P, Winter       [P]  =  6 \r\n"
                                    "Total P, Winter(clim) [P'] =  9 \r\n"
                                    "Winter - Total Zonal Input [i], Zone  " + n + "  =  0 \r\n"))
            << z;
        EXPECT_TRUE(report.contains("     g  = ( 9 - 0 )/( 6 - 0 )\r\n"
                                    "Winter Change (\u0394HW), Zone " + n + "  = 3.\r\n\r\n"
                                    "Zone " + n + " \r\n"
                                    "   Winter change (surplus)  3  was accounted for by\r\n"
                                    "   stretching MDCs by a factor of 1.5 \r\n"))
            << z;
    }
    EXPECT_EQ(report.count("\f"), 3) << "pages of zones 1-4, 5-8, 9-12";
    EXPECT_TRUE(report.contains("Winter Change (\u0394HW), Zone 9  = .\r\n")) << "no change in zone 9";
}

// Runs one after another in one program run give what each gives started fresh: the climate
// run's table, statistics and winter sums; the ordinary run's table and statistics.
TEST_F(ClimateRunTest, ClimateAndOrdinaryRunsInTurnEachGiveTheirFreshResult)
{
    ui.acceptAll();
    const auto stat = [] {
        return QStringList{QString::number(g::StatVolMeas), QString::number(g::StatVolComp),
                           QString::number(g::StatAvgComp), QString::number(g::StatR2.value_or(-1)),
                           QString::number(g::StatVolDiff.value_or(-1))}
            .join(' ');
    };
    const auto climate = [&] {
        ClimateRunModel model;
        ClimateRun run(main, model);
        run.Load();
        run.ChooseScenario("Warm +2");
        ui.type("").type("");  // the winter change of each zone as offered
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(run.RunStep(i)) << "step " << i + 1;
        QStringList sums;
        for (int z = 1; z <= 2; ++z)
            sums << QString::number(g::WinterPrecip[size_t(z)][1]) << QString::number(g::WinterPrecip[size_t(z)][2]);
        for (size_t step = 1; step <= 6; ++step)  // 0 belongs to ordinary runs
            sums << QString::number(g::RunEndQ[step]);
        return (test::SimResultsCsv(g::WorkDB) + stat() + '\n' + sums.join(' ') + ' ' +
                QString::number(g::WinterEnd.serial)).split('\n');
    };
    const auto ordinary = [&](int16_t interval) {
        ResultsModel results;
        EXPECT_TRUE(runtool::RunSimulation(main, interval, results));
        return (test::SimResultsCsv(g::WorkDB) + stat()).split('\n');
    };
    // The first line that differs, for a readable failure.
    const auto same = [](const QStringList& a, const QStringList& b) -> ::testing::AssertionResult {
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                return ::testing::AssertionFailure() << "line " << i << ": " << a.value(i).toStdString() << "\n  fresh: "
                                                     << b.value(i).toStdString() << "\n  header: " << a.value(0).toStdString();
        return ::testing::AssertionSuccess();
    };
    // A fresh program run on the same basin.
    const auto restart = [&] {
        db.Close();
        QFile::remove(g::WorkDB);
        SetUp();
        ui.acceptAll();
    };

    const QStringList climateFresh = climate();
    const QStringList afterClimate = ordinary(0);
    EXPECT_TRUE(same(climate(), climateFresh)) << "a second climate run after an ordinary run";
    ordinary(3);
    EXPECT_TRUE(same(climate(), climateFresh)) << "a climate run after a forecast";
    restart();
    EXPECT_TRUE(same(afterClimate, ordinary(0))) << "an ordinary run after a climate run";
}

// Step 1 names every scenario row that cannot change the simulation before it changes
// anything, with what to choose instead; No stops there, Yes runs without those rows.
TEST_F(ClimateRunTest, RowsThatCannotActAreNamedBeforeStepOneChangesAnything)
{
    const Date last(first.serial + 59);
    const QString period = "the simulation period 10/01/2003 to 11/29/2003";
    struct Case {
        const char* what;
        const char* tempType;   // "1": maximum and minimum temperatures
        bool precipBasinwide;
        int variable;
        Date start, end;
        int action;
        Variant factor;
        int zones;
        QString text;           // the row as the message names it
    } cases[] = {
        {"average temperatures on a max/min simulation", "1", false, 1, first, last, 0, Variant(2.0f), 0,
         "Row 2 (Average Temperature, Add/subtract to each, 10/01/2003 - 11/29/2003, All zones): the simulation "
         "uses maximum and minimum temperatures and never reads average temperatures; choose \"M/M "
         "Temperature\"."},
        {"max/min temperatures on an average simulation", "0", false, 0, first, last, 0, Variant(2.0f), 0,
         "Row 2 (M/M Temperature, Add/subtract to each, 10/01/2003 - 11/29/2003, All zones): the simulation uses "
         "average temperatures and never reads maximum and minimum temperatures; choose \"Average "
         "Temperature\"."},
        {"a zone outside the basin", "0", false, 2, first, last, 1, Variant(2.0f), 5,
         "Row 2 (Precipitation, Multiply each, 10/01/2003 - 11/29/2003, zone E): the basin has zones A to B; "
         "choose one of them or All."},
        {"one zone of a basin-wide input", "0", true, 2, first, last, 1, Variant(2.0f), 2,
         "Row 2 (Precipitation, Multiply each, 10/01/2003 - 11/29/2003, zone B): the simulation takes this "
         "input basin-wide from zone A and never reads it in zone B; choose All (or zone A, which changes every "
         "zone)."},
        {"dates after the period", "0", false, 2, Date(first.serial + 100), Date(first.serial + 120), 1,
         Variant(2.0f), 0,
         "Row 2 (Precipitation, Multiply each, 01/09/2004 - 01/29/2004, All zones): its dates lie outside " +
             period + "; choose dates within it."},
        {"a shift taking values from beyond the period", "0", false, 2, Date(first.serial + 50), last, 3,
         Variant(20.0f), 0,
         "Row 2 (Precipitation, Shift forward, 11/20/2003 - 11/29/2003, All zones): a shift needs a whole "
         "number of days, 0 or more, and the day it takes values from within " + period +
             "; choose a smaller number of days or an earlier start date."},
        {"normalising max/min temperatures", "1", false, 0, first, last, 4, Variant(), 0,
         "Row 2 (M/M Temperature, Normalize, 10/01/2003 - 11/29/2003, All zones): Normalize changes average "
         "temperatures and precipitation only; choose \"Average Temperature\" or another action."},
        {"an action the program does not know", "0", false, 2, first, last, 7, Variant(1.0f), 0,
         "Row 2 (Precipitation, action 7, 10/01/2003 - 11/29/2003, All zones): its edit action is not one the "
         "program knows; choose one from the list."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Odd %1").arg(++n);
        db.CreateTable(name, schema::ScenarioTableFields());
        db.Execute("INSERT INTO " + db::QuoteName(name) + " VALUES (2, ?, ?, 1, 0.5, 0)",
                   {Variant(first), Variant(last)});
        db.Execute("INSERT INTO " + db::QuoteName(name) + " VALUES (?, ?, ?, ?, ?, ?)",
                   {Variant(int16_t(c.variable)), Variant(c.start), Variant(c.end), Variant(int16_t(c.action)),
                    c.factor, Variant(int16_t(c.zones))});
        Index("Sim", name, winterEnd);
        main.SimGrid.setValue(1, simcol::TempType, c.tempType);
        main.SimGrid.setText(1, simcol::PrecipDist, c.precipBasinwide ? "Basinwide" : "By Zone");
        ClimateRun run(main, stats);
        run.Load();
        run.ChooseScenario(name);
        ui.clear();
        ui.answer(mb::No);
        EXPECT_FALSE(run.RunStep(0));
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Scenario rows that cannot act");
        EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo | mb::Exclamation);
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "The climate change scenario, '" + name + "', holds rows that cannot change this simulation:\r\n"
                  "\r\n" + c.text + "\r\n\r\nYes runs the scenario without these rows; No stops here, so that you "
                  "can correct the scenario (Data > Climate Change Scenario Definition).");
        EXPECT_FALSE(db.TableExists("SimResults")) << "nothing changed";
        EXPECT_FALSE(run.StepTicked[0]);
        EXPECT_EQ(run.StepEnabled, Only(0));
        EXPECT_TRUE(run.ListEnabled);
    }

    // Yes: the run goes on without the row (a zone outside the basin no longer stops it).
    main.SimGrid.setValue(1, simcol::TempType, "0");
    main.SimGrid.setText(1, simcol::PrecipDist, "By Zone");
    ClimateRun run(main, stats);
    run.Load();
    run.ChooseScenario("Odd 3");
    ui.clear();
    ui.acceptAll();
    ASSERT_TRUE(run.RunStep(0));
    EXPECT_EQ(ui.prompts()[0].title, "Scenario rows that cannot act");
    EXPECT_NEAR(Sum("PrecipCC - 0.5 * Precip", 2, first, last), 0, 1e-4) << "row 1 applied, row 2 passed over";
}

}  // namespace
}  // namespace dv
