// The Run menu without the window: the basin checks, the forecast interval, and runs of a
// small two-zone basin with the flags they leave (initial runoff refused, set-up cancelled,
// latitude question, passes failing, success).
#include "main/RunMenu.h"

#include "common/Globals.h"
#include "common/RunChecks.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using runchecks::CheckZones;
using runmenu::ForecastIntervalOf;

// Builds a zone grid from (area, elevation) text pairs: pair i goes into row i+1, with the area in
// column 2 and the elevation in column 3. MaxRows is set to the pair count, so
// {{"100","1000"},{"50","1200"}} gives rows 1 and 2 and MaxRows 2.
GridModel Zones(const std::vector<std::pair<QString, QString>>& areaElev)
{
    GridModel g;
    g.MaxRows = static_cast<int>(areaElev.size());
    for (int z = 1; z <= g.MaxRows; ++z) {
        g.setText(z, 2, areaElev[size_t(z - 1)].first);
        g.setText(z, 3, areaElev[size_t(z - 1)].second);
    }
    return g;
}

// Each case names the cell CheckZones must point at, with row 0 and column 0 meaning every zone
// passed; the message is checked only when a column 2 or column 3 fault is expected.
TEST(RunMenuChecks, ZonesRefusedAtTheFirstFailingCell)
{
    struct Case {
        std::vector<std::pair<QString, QString>> zones;
        // The expected fault cell, in the grid's own row and column numbers.
        int row, col;
    } cases[] = {
        {{{"100", "1000"}, {"50", "1200"}}, 0, 0},
        {{{"100", "0"}}, 0, 0},                          // zone 1 may lie at 0
        {{{"100", "-1"}}, 1, 3},                         // but not below
        {{{"0", "1000"}}, 1, 2},
        {{{"100", "1000"}, {"", "1200"}}, 2, 2},         // blank reads 0
        {{{"100", "1000"}, {"abc", "1200"}}, 2, 2},
        {{{"-5", "1000"}}, 1, 2},
        {{{"12abc", "1000"}}, 0, 0},                     // the numeric prefix counts
        {{{"100", "0"}, {"100", "100"}, {"100", "100"}}, 3, 3},
        {{{"100", "900"}, {"100", "800"}}, 2, 3},
        {{{"0", "900"}, {"100", "800"}}, 1, 2},          // area checked before elevation
    };
    // The zone count is streamed with each failure so a failing case can be picked out from the
    // list.
    for (const Case& c : cases) {
        // The count passed is the case's own size, so every row Zones built is walked.
        const runchecks::ZoneFault f = CheckZones(Zones(c.zones), static_cast<int>(c.zones.size()));
        EXPECT_EQ(f.row, c.row) << c.zones.size();
        EXPECT_EQ(f.col, c.col) << c.zones.size();
        // Column 2 faults are area faults and column 3 faults are elevation-order faults; cases
        // expecting 0 have no message to compare.
        if (c.col == 2) {
            EXPECT_EQ(f.message, "Zone area must be greater than zero!");
        } else if (c.col == 3) {
            EXPECT_EQ(f.message, "Hypsometric elevations must be in increasing order by zone");
        }
    }
    // Only zones 1 to NumZones are walked.
    EXPECT_EQ(CheckZones(Zones({{"100", "1000"}, {"0", "0"}}), 1).row, 0);
}

// After the surrounding blanks and tabs are trimmed, only a single digit from 1 to 9 is taken;
// zero, a second character, a sign, a point or nothing at all give 0, so "\t3\t" gives 3 but "05"
// gives 0.
TEST(RunMenuChecks, ForecastIntervalIsOneDigitFromOneToNine)
{
    const std::pair<const char*, int> cases[] = {
        {"5", 5}, {" 5 ", 5}, {"1", 1}, {"9", 9}, {"0", 0}, {"10", 0}, {"05", 0},
        {"5.", 0}, {"", 0}, {"a", 0}, {"-1", 0}, {"\t3\t", 3},
    };
    for (const auto& [answer, interval] : cases)
        EXPECT_EQ(ForecastIntervalOf(answer), interval) << answer;
}

// The fixture has two zones of thirty June days each, a "June" simulation, and a main panel that
// passes the checks, with the globals left as after an earlier run, so each test can see which
// flags the run changes.
class RunMenuRun : public ::testing::Test {
protected:
    // failPasses is read here, so a subclass must set it before calling this SetUp.
    void SetUp() override
    {
        basin.makeSimulation("June");
        for (int z = 1; z <= 2; ++z)
            for (int d = 1; d <= 30; ++d) {
                test::DayValues v;
                // Day 1's runoff is 40, equal to the initial runoff set in the grid below, so the
                // set-up has no reason to warn; day 10 differs only to vary the series.
                v.runoff = d == 10 ? 50.0f : 40.0f;
                v.tavg = 6.0f;
                v.sca = z == 1 ? 0.5f : 0.8f;
                test::ParamValues p;
                // A null lapse rate on zone 1's day 15 is what makes the passes fail in
                // RunMenuFailingRun.
                if (failPasses && z == 1 && d == 15)
                    p.lapseRate = Variant();
                basin.addDay(z, DateSerial(2001, 6, d), v);
                basin.addParams("June", z, DateSerial(2001, 6, d), p);
            }
        g::SimPeriodStart = DateSerial(2001, 6, 1);
        g::SimPeriodEnd = DateSerial(2001, 6, 30);
        g::UnitSystem = 0;
        MainState& m = basin.main;
        m.Text[0] = "Basin";
        m.Text[2] = "1000";
        // A latitude that is filled in keeps the latitude question from being asked; the tests
        // blank it to bring the question up.
        m.Text[3] = "46.5";
        m.ZoneGrid.MaxRows = 2;
        // The areas 100 + 300 add up to the 400 in lblBasinArea, and the elevations rise from 1000
        // to 1500, so CheckZones finds no fault.
        m.ZoneGrid.setValue(1, 2, "100");
        m.ZoneGrid.setValue(1, 3, "1000");
        m.ZoneGrid.setValue(2, 2, "300");
        m.ZoneGrid.setValue(2, 3, "1500");
        m.lblBasinArea = "400";
        m.SimGrid.MaxRows = 1;
        m.SimGrid.Row = 1;
        m.SimGrid.setText(1, simcol::Name, "June");
        // Every column from Units through RecessionDist is given "0" first, and the initial runoff
        // and comments are set as text after.
        for (int c = simcol::Units; c <= simcol::RecessionDist; ++c)
            m.SimGrid.setValue(1, c, "0");
        m.SimGrid.setText(1, simcol::InitialRunoff, "40");
        m.SimGrid.setText(1, simcol::Comments, "first try");
        // An earlier run's flags.
        g::ResultsValid = true;
        // A stale name and true flags let each test tell whether the run cleared, replaced or kept
        // them.
        g::LastRunSimulation = "Old";
        g::ChangedSinceRun = true;
    }
    runmenu::RunOutcome run()
    {
        // The callback only counts its calls, so zoneTotals shows how many times the run computed
        // zone totals.
        return runmenu::Run_Simulation(basin.main, results, [this] { ++zoneTotals; }, choice);
    }

    runmenu::RunChoice choice;  // the Run menu item chosen

    // This is false by default, so the base fixture builds a run whose passes succeed.
    bool failPasses = false;
    test::TempBasin basin{2};
    // Each test scripts this with answer or acceptAll and reads back the prompts it recorded.
    ScriptedUi ui;
    ResultsModel results;
    int zoneTotals = 0;
};

TEST_F(RunMenuRun, SuccessfulRunSetsTheFlagsAndShowsTheStatistics)
{
    int shown = 0;
    // This counts each showing of the results window and checks that the busy pointer was already
    // reset at that moment.
    results.onShow = [&] {
        ++shown;
        EXPECT_EQ(Screen::MousePointer(), mp::Default);
    };
    // The chosen interval must come through unchanged to g::ForecastInterval.
    choice.forecastInterval = 3;
    const runmenu::RunOutcome out = run();
    EXPECT_TRUE(out.built);
    EXPECT_TRUE(out.reachedPasses);
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_FALSE(g::ChangedSinceRun);
    EXPECT_EQ(g::LastRunSimulation, "June");
    EXPECT_EQ(zoneTotals, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    // The run period, step and initial runoff the menu set.
    EXPECT_EQ(g::StepStartDate, DateSerial(2001, 6, 1));
    EXPECT_EQ(g::StepEndDate, DateSerial(2001, 6, 30));
    EXPECT_EQ(g::ClimateStep, 0);
    EXPECT_EQ(g::InitialRunoff, 40.0f);
    EXPECT_EQ(g::ForecastInterval, 3);  // the forecast item's
    // The window's model holds what the statistics pass computed.
    EXPECT_EQ(results.Lbl[7], "Basin");
    EXPECT_EQ(results.Lbl[8], "June");
    EXPECT_EQ(results.Comments, "first try");
    // Rows 1, 4 and 7 of column 2 hold, as text, the measured volume, the computed volume and
    // their difference that the statistics pass left in the globals.
    EXPECT_FLOAT_EQ(results.SpdStat.text(1, 2).toFloat(), g::StatVolMeas);
    EXPECT_FLOAT_EQ(results.SpdStat.text(4, 2).toFloat(), g::StatVolComp);
    ASSERT_TRUE(g::StatVolDiff.has_value());
    EXPECT_FLOAT_EQ(results.SpdStat.text(7, 2).toFloat(), *g::StatVolDiff);
}

// Without a usable initial runoff the run does not start, no flag changes, and the message
// names the simulation.
TEST_F(RunMenuRun, MissingOrNonNumericInitialRunoffRefusesTheRun)
{
    // A number beyond single precision cannot become the run's initial runoff either.
    for (const char* text : {"", "   ", "abc", "4x", "1e39", "-1e39", "1e999"}) {
        // The UI is cleared on each pass so that prompts()[0] is the message for this text; OK
        // answers that message.
        ui.clear();
        ui.answer(mb::OK);
        basin.main.SimGrid.setText(1, simcol::InitialRunoff, text);
        const runmenu::RunOutcome out = run();
        EXPECT_FALSE(out.built) << text;
        ASSERT_EQ(ui.prompts().size(), 1u) << text;
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "Initial runoff of simulation 'June' is missing or not a number.  Enter it in "
                  "the simulation list before running.");
        EXPECT_EQ(ui.prompts()[0].title, "Invalid initial runoff");
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        EXPECT_TRUE(g::ResultsValid);
        EXPECT_EQ(g::LastRunSimulation, "Old");
        EXPECT_EQ(Screen::MousePointer(), mp::Default);
    }
    // No SimResults table exists after any of the refusals, which shows each one came before the
    // set-up, and the zone totals were never computed.
    EXPECT_FALSE(basin.open().TableExists("SimResults"));
    EXPECT_EQ(zoneTotals, 0);
}

// Once the set-up has rebuilt SimResults, the earlier results no longer stand.
TEST_F(RunMenuRun, StopsAfterTheSetUpClearTheEarlierResults)
{
    // No to the latitude question.
    basin.main.Text[3] = "  ";
    // Latitude text made only of blanks counts as missing.
    ui.answer(mb::No);
    runmenu::RunOutcome out = run();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "A positive or blank latitude indicates a basin located in the northern hemisphere, "
              "a negative latitude indicates a basin located in the southern hemisphere.  "
              "Continue processing?");
    EXPECT_EQ(ui.prompts()[0].title, "Missing latitude");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo);
    // built is true but reachedPasses is false: the set-up ran, so ResultsValid and
    // LastRunSimulation are cleared while ChangedSinceRun stays true.
    EXPECT_TRUE(out.built);
    EXPECT_FALSE(out.reachedPasses);
    EXPECT_FALSE(g::ResultsValid);
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_EQ(zoneTotals, 0);

    // Cancel to the set-up's own warning (an initial runoff far from day 1's).
    g::ResultsValid = true;
    g::LastRunSimulation = "Old";
    ui.clear();
    basin.main.Text[3] = "46.5";
    // An initial runoff of 100 against day 1's 40 brings up the set-up's warning.
    basin.main.SimGrid.setText(1, simcol::InitialRunoff, "100");
    ui.answer(mb::Cancel);
    out = run();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Warning, possible data problem");
    EXPECT_TRUE(out.built);
    EXPECT_FALSE(out.reachedPasses);
    EXPECT_FALSE(g::ResultsValid);
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_EQ(zoneTotals, 0);

    // Yes to the latitude question runs.
    ui.clear();
    basin.main.Text[3].clear();
    // Putting the initial runoff back to 40 keeps the warning from appearing, so the only prompt
    // is the latitude question.
    basin.main.SimGrid.setText(1, simcol::InitialRunoff, "40");
    ui.answer(mb::Yes);
    out = run();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(g::LastRunSimulation, "June");
}

class RunMenuFailingRun : public RunMenuRun {
protected:
    void SetUp() override
    {
        // This is set before the base SetUp so the parameters it adds get the null lapse rate.
        failPasses = true;
        RunMenuRun::SetUp();
    }
};

TEST_F(RunMenuFailingRun, FailedPassesLeaveNoValidResultsButZoneTotals)
{
    // Every prompt is accepted so the run goes on past each message until the passes fail.
    ui.acceptAll();
    const runmenu::RunOutcome out = run();
    EXPECT_TRUE(out.reachedPasses);
    EXPECT_FALSE(out.ok);
    ASSERT_FALSE(ui.prompts().empty());
    EXPECT_EQ(ui.prompts()[0].title, "Missing data in simulation parameter Table.");
    EXPECT_FALSE(g::ResultsValid);
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
    EXPECT_TRUE(g::ChangedSinceRun);
    // The zone totals were still computed once even though the passes failed.
    EXPECT_EQ(zoneTotals, 1);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
}

}  // namespace
}  // namespace dv
