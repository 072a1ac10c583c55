// The run set-up: February of the run year, the copy into SimResults, the initial-runoff
// questions, and the ways it stops.
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

namespace dv {
namespace {

using test::DayValues;
using test::ParamValues;
using test::TempBasin;

// Shorthand for DateSerial so that each case reads as a calendar date.
Date D(int y, int m, int d) { return DateSerial(y, m, d); }

// The cases show the rule: a start in January or February takes February from the start year, and
// a start from March on takes it from the end year. Century years follow the Gregorian rule, so
// 1900 gives 28 days and 2000 gives 29.
TEST(RunYearFebruary, FollowsTheRunYear)
{
    struct Case {
        Date start, end;
        int days;
    } cases[] = {
        {D(2003, 10, 15), D(2004, 9, 30), 29},  // run year 2004
        {D(1999, 1, 1), D(2000, 3, 31), 28},    // starts in January: run year 1999
        {D(1999, 2, 28), D(2000, 3, 31), 28},   // February start still counts the start year
        {D(1999, 3, 1), D(2000, 3, 31), 29},    // from March on the end year counts
        {D(1900, 1, 1), D(1900, 12, 31), 28},   // 1900 is no leap year
        {D(2000, 1, 1), D(2000, 12, 31), 29},   // 2000 is
    };
    // The start's serial number is streamed into the failure message so that a failing case can be
    // told apart.
    for (const Case& c : cases)
        EXPECT_EQ(RunYearFebruaryDays(c.start, c.end), c.days) << c.start.serial;
}

// Each test builds its own temporary basin. The scripted UI records every prompt the set-up shows
// and replies with the answers queued through answer or acceptAll.
class BuildSimResultsTest : public ::testing::Test {
protected:
    // Builds a basin with the given number of zones and one simulation, "Run 1985". Every zone
    // gets a row of day values v and parameters p for each day from April 1 to April `days`, and
    // the run period covers exactly those days.
    void prepare(int zones, int days, const DayValues& v = {}, const ParamValues& p = {})
    {
        basin = std::make_unique<TempBasin>(zones);
        basin->makeSimulation("Run 1985");
        basin->fill("Run 1985", D(1985, 4, 1), D(1985, 4, days), v, p);
        basin->setPeriod(D(1985, 4, 1), D(1985, 4, days));
        // An initial runoff of 10 matches the first-day runoff of 10 used in the copy test, so no
        // question is asked there. Tests that need another value set it after prepare.
        g::InitialRunoff = 10.0f;
    }

    int16_t build()
    {
        // Starting at -1 makes a call that never writes the status visible. The tests read 0 as
        // finished and 1 as stopped.
        int16_t status = -1;
        // The set-up reads its inputs from the main form. Its Text[1] holds the zone count, which
        // the zone-count test overwrites.
        Build_SimResults(basin->main, status);
        return status;
    }

    std::unique_ptr<TempBasin> basin;
    ScriptedUi ui;
};

// 2 zones times 3 days gives 6 rows. February's length is cleared to 0 first, so the 28 checked
// later must come from the set-up itself (run year 1985).
TEST_F(BuildSimResultsTest, CopiesEveryJoinedRowByZoneThenDate)
{
    DayValues v;
    v.runoff = 10.0f;
    v.tmax = 7.25f;
    // A null source value must stay null both in its own column and in its climate-change copy.
    v.tmin = Variant::Null();  // an empty source value stays empty
    v.sca = 0.8f;
    ParamValues p;
    p.x = 1.0625;
    prepare(2, 3, v, p);
    g::DaysInMonth[2] = 0;

    EXPECT_EQ(build(), 0);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(g::DaysInMonth[2], 28);

    db::Database d = basin->open();
    ASSERT_EQ(d.Fields("SimResults").size(), 57u);
    db::Recordset rs = d.OpenRecordset("SimResults", db::RecordsetType::Table);
    ASSERT_EQ(rs.RecordCount(), 6);
    // Rows come ordered by zone, then by date. Rows 0 to 2 are zone 1 on 4/1 to 4/3, and rows 3 to
    // 5 are zone 2; 1 + i % 3 gives the day.
    const int zones[] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i, rs.MoveNext()) {
        EXPECT_EQ(rs.Value("Zone").toLong(), zones[i]);
        EXPECT_EQ(rs.Value("Date").toDate(), D(1985, 4, 1 + i % 3));
    }
    // Only the first row is checked field by field. Values not set in v or p, such as LR 0.65 and
    // ANCC 0.45, come from the fixture's defaults, and each CC column repeats its source.
    rs.MoveFirst();
    EXPECT_EQ(rs.Value("ActualQ").toSingle(), 10.0f);
    EXPECT_EQ(rs.Value("TMax").toSingle(), 7.25f);
    EXPECT_EQ(rs.Value("TMaxCC").toSingle(), 7.25f);
    EXPECT_TRUE(rs.Value("Tmin").isNull());
    EXPECT_TRUE(rs.Value("TminCC").isNull());
    EXPECT_EQ(rs.Value("SCA").toSingle(), 0.8f);
    EXPECT_EQ(rs.Value("SCACC").toSingle(), 0.8f);
    EXPECT_EQ(rs.Value("LR").toSingle(), 0.65f);
    EXPECT_EQ(rs.Value("ANCC").toSingle(), 0.45f);
    EXPECT_EQ(rs.Value("CSCC").toSingle(), 0.9f);
    EXPECT_EQ(rs.Value("CRCC").toSingle(), 0.8f);
    EXPECT_EQ(rs.Value("LagTimeCC").toSingle(), 6.0f);
    // RCACC must keep the Integer variant type, not just an equal value.
    EXPECT_EQ(rs.Value("RCACC").type(), VarType::Integer);
    EXPECT_EQ(rs.Value("XcoeffCC").toDouble(), 1.0625);
    EXPECT_EQ(rs.Value("YCoeffCC").toDouble(), 0.02);
    // The output columns split into two groups: these start at 0, and the next list starts null.
    for (const char* zero : {"SCAclim", "SCAclimWA", "SCAclimWAMA", "MDCincl", "MDCexcl",
                             "MDCexclWA", "MDCexclWAnew", "MeltOffset", "DailyQPresent"})
        EXPECT_EQ(rs.Value(zero).toDouble(), 0.0) << zero;
    for (const char* empty : {"ZoneDD", "ZoneDDCC", "Cpr", "SumAT", "NewMelt", "M1S", "aT",
                              "SnowOnStore", "ZonalMelt", "TotalMelt", "DailyQ", "AZMincl",
                              "AZMexcl", "AZMexclWA", "AZMwork"})
        EXPECT_TRUE(rs.Value(empty).isNull()) << empty;
}

// With no-snow mode on, both snow-cover columns are 0 on every copied row, whatever the source
// cover was.
TEST_F(BuildSimResultsTest, NoSnowModeClearsBothSnowCovers)
{
    prepare(1, 2);
    g::NoSnowMode = true;
    EXPECT_EQ(build(), 0);
    db::Database d = basin->open();
    db::Recordset rs = d.OpenRecordset("SELECT SCA, SCACC FROM SimResults");
    for (; !rs.Eof(); rs.MoveNext()) {
        EXPECT_EQ(rs.Value(0).toSingle(), 0.0f);
        EXPECT_EQ(rs.Value(1).toSingle(), 0.0f);
    }
}

// The two initial-runoff questions: which one is asked, with which text.
TEST_F(BuildSimResultsTest, InitialRunoffQuestions)
{
    // The cases show the order of the checks. If a row exists on the day before the period and its
    // runoff is not null, only that value is compared: equal raises nothing, and different raises
    // "Inconsistent data". Otherwise a non-null first-day runoff raises the warning when |initial
    // - first| exceeds 0.2 times the first value. For example, 0.5 against 0 asks because 0.5 > 0,
    // while 0 against 0 does not. Numbers print with a leading space and no leading zero, as in "
    // .5".
    const QString warning = "Warning, possible data problem";
    const QString inconsistent = "Inconsistent data";
    struct Case {
        float initial;
        Variant firstDay;
        Variant priorDay;  // Empty: no row on the day before the period
        QString title;
        QString text;
    } cases[] = {
        // |10 - 8| = 2 > 0.2 * 8 = 1.6
        {10, 8.0f, {}, warning,
         "There is a significant difference between your InitialRunoffValue { 10} and day #1's "
         "Measured Runoff { 8}.  Continue?"},
        {9, 8.0f, {}, {}, {}},  // 1 < 1.6
        {0.5f, 0.0f, {}, warning,
         "There is a significant difference between your InitialRunoffValue { .5} and day #1's "
         "Measured Runoff { 0}.  Continue?"},
        {0, 0.0f, {}, {}, {}},
        {10, Variant::Null(), {}, {}, {}},  // no first-day runoff: nothing to compare
        {12.5f, 8.0f, 12.5f, {}, {}},       // the day before agrees: the first day is not looked at
        {10, 10.0f, 12.5f, inconsistent,
         "The InitialRunoffValue for this simulation { 10} is different than that found in the "
         "basin database { 12.5}.  Continue?"},
        {10, 30.0f, Variant::Null(), warning,  // an empty runoff the day before counts as none
         "There is a significant difference between your InitialRunoffValue { 10} and day #1's "
         "Measured Runoff { 30}.  Continue?"},
    };
    for (const Case& c : cases) {
        DayValues v;
        v.runoff = c.firstDay;
        prepare(1, 2, v);
        // The extra row is added on 3/31 for zone 1 only, outside the period.
        if (!c.priorDay.isEmpty()) {
            DayValues before;
            before.runoff = c.priorDay;
            basin->addDay(1, D(1985, 3, 31), before);
        }
        g::InitialRunoff = c.initial;
        ui.clear();
        // An OK answer is queued only for the cases that expect a question.
        if (!c.title.isEmpty())
            ui.answer(mb::OK);
        EXPECT_EQ(build(), 0);
        if (c.title.isEmpty()) {
            EXPECT_TRUE(ui.prompts().empty()) << c.initial;
            continue;
        }
        ASSERT_EQ(ui.prompts().size(), 1u) << c.initial;
        EXPECT_EQ(ui.prompts()[0].title, c.title);
        EXPECT_EQ(ui.prompts()[0].prompt, c.text);
        EXPECT_EQ(ui.prompts()[0].buttons, mb::OKCancel);
        // Answering OK lets the copy go on, so both days of the single zone are written.
        EXPECT_EQ(basin->count("SimResults"), 2);
    }
}

// |10 - 20| = 10 exceeds 0.2 x 20 = 4, so the warning is asked. Cancel then stops the set-up with
// status 1 and leaves SimResults with no rows.
TEST_F(BuildSimResultsTest, CancelAtTheQuestionLeavesAnEmptyTable)
{
    DayValues v;
    v.runoff = 20.0f;
    prepare(1, 3, v);
    ui.answer(mb::Cancel);
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(basin->count("SimResults"), 0);
}

// The second simulation has no day or parameter rows. The run stops with the invalid-definition
// message, and the three rows of the earlier build stay in SimResults.
TEST_F(BuildSimResultsTest, NoJoinedRowsKeepsThePreviousTable)
{
    prepare(1, 3);
    ASSERT_EQ(build(), 0);
    basin->makeSimulation("Empty one");
    EXPECT_EQ(build(), 1);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The current database is missing variables and/or parameters needed to run "
              "'Empty one'!");
    EXPECT_EQ(ui.prompts()[0].title, "Run aborting, possible invalid simulation definition");
    EXPECT_EQ(basin->count("SimResults"), 3);
}

// The basin has data for 3 zones, but the form claims 4. That mismatch is fatal and shown with the
// Critical button style.
TEST_F(BuildSimResultsTest, ZoneCountMustMatchTheBasin)
{
    prepare(3, 2);
    basin->main.Text[1] = "4";
    EXPECT_EQ(build(), 1);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "# of zones with variable and parameter values don't match basin definition");
    EXPECT_EQ(ui.prompts()[0].title, "Fatal error");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
}

// The runoff passes take a day's rows together: every day needs each zone exactly once.
TEST_F(BuildSimResultsTest, RefusesADayWithoutExactlyEveryZone)
{
    // An extraZone of -1 adds no extra row. In the doubled case only a second day row is added.
    // Only the foreign zone 0 also gets a parameter row.
    struct Case {
        const char* what;
        int skipZone, skipDay;   // leave out this zone-day (0: none)
        int extraZone, extraDay; // add a second row for this zone-day (0 zone allowed)
        const char* message;
    } cases[] = {
        {"missing", 2, 2, -1, 0, "Zone 2 has no variables and/or parameters on 4/2/1985."},
        {"doubled", 0, 0, 1, 3, "Zone 1 has more than one row of data on 4/3/1985."},
        {"foreign zone 0", 0, 0, 0, 1, "Zone 0 is not a zone of this basin but has data on 4/1/1985."},
    };
    for (const Case& c : cases) {
        basin = std::make_unique<TempBasin>(3);
        basin->makeSimulation("Gaps");
        basin->setPeriod(D(1985, 4, 1), D(1985, 4, 3));
        for (int z : {1, 2, 3})
            for (int day : {1, 2, 3})
                if (!(z == c.skipZone && day == c.skipDay)) {
                    basin->addDay(z, D(1985, 4, day));
                    basin->addParams("Gaps", z, D(1985, 4, day));
                }
        if (c.extraZone >= 0) {
            basin->addDay(c.extraZone, D(1985, 4, c.extraDay));
            if (c.extraZone == 0)
                basin->addParams("Gaps", 0, D(1985, 4, c.extraDay));
        }
        g::InitialRunoff = 10;
        ui.clear();
        EXPECT_EQ(build(), 1) << c.what;
        ASSERT_EQ(ui.prompts().size(), 1u) << c.what;
        EXPECT_EQ(ui.prompts()[0].title, "Run aborting, incomplete daily data");
        // Only the start of the message is checked, so the text after the quoted sentence may
        // vary.
        EXPECT_TRUE(ui.prompts()[0].prompt.startsWith(c.message)) << ui.prompts()[0].prompt.toStdString();
    }
}

// The period must lie within the days of the daily data: one that starts before the first or
// ends after the last stops the run, naming the period and the days the data cover. A day
// missing in every zone inside the period has no row, and the run goes on, also when it is the
// period's first or last day.
TEST_F(BuildSimResultsTest, APeriodBeyondTheDailyDataStops)
{
    // This suffix is shared by every stopping case. It names the first and last data days, 4/1 and
    // 4/5, even though 4/3 has no row.
    const QString cover = ": the variables and parameters cover 4/1/1985 to 4/5/1985 only.  Change the "
                          "simulation's starting or ending date, or add the missing days, then run again.";
    struct Case {
        Date start, end;
        QString message;  // empty: the set-up goes on
        // Eight rows by default, from 2 zones times the 4 days that have data. A period of 4/3 to
        // 4/5 or 4/1 to 4/3 keeps only two data days, giving 4 rows.
        int rows = 8;
    } cases[] = {
        {D(1985, 3, 2), D(1985, 4, 5),
         "The simulation period of 'Run 1985', 3/2/1985 to 4/5/1985, starts before the first day of daily data" +
             cover},
        {D(1985, 4, 1), D(1985, 5, 5),
         "The simulation period of 'Run 1985', 4/1/1985 to 5/5/1985, ends after the last day of daily data" + cover},
        {D(1985, 3, 31), D(1985, 4, 6),
         "The simulation period of 'Run 1985', 3/31/1985 to 4/6/1985, starts before the first and ends after the "
         "last day of daily data" +
             cover},
        {D(1985, 4, 1), D(1985, 4, 5), ""},
        // The missing day first or last in the period, with data before or after it.
        {D(1985, 4, 3), D(1985, 4, 5), "", 4},
        {D(1985, 4, 1), D(1985, 4, 3), "", 4},
        {D(1985, 4, 3), D(1985, 4, 6),
         "The simulation period of 'Run 1985', 4/3/1985 to 4/6/1985, ends after the last day of daily data" + cover},
        {D(1985, 3, 31), D(1985, 4, 3),
         "The simulation period of 'Run 1985', 3/31/1985 to 4/3/1985, starts before the first day of daily data" +
             cover},
    };
    // The basin is built once. Each case only moves the period, and acceptAll answers any
    // question, so only the period check can stop the set-up.
    basin = std::make_unique<TempBasin>(2);
    basin->makeSimulation("Run 1985");
    for (int z : {1, 2})
        for (int day : {1, 2, 4, 5}) {  // 4/3 is missing in every zone
            basin->addDay(z, D(1985, 4, day));
            basin->addParams("Run 1985", z, D(1985, 4, day));
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        basin->setPeriod(c.start, c.end);
        g::InitialRunoff = 10;
        ui.clear();
        ui.acceptAll();
        // The set-up finishes with 0 when no message is expected and stops with 1 otherwise.
        EXPECT_EQ(build(), c.message.isEmpty() ? 0 : 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.prompts().empty());
            EXPECT_EQ(basin->count("SimResults"), c.rows);
            continue;
        }
        EXPECT_EQ(ui.prompts().size(), 1u);
        // This guard keeps the element checks below from reading an empty prompt list after the
        // count check has already failed.
        if (ui.prompts().empty())
            continue;
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), c.message.toStdString());
        EXPECT_EQ(ui.prompts()[0].title, "Run aborting, incomplete daily data");
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    }
}

// An open table-type recordset on SimResults makes the rebuild fail with the conflict message.
// Once the recordset is closed, the same build succeeds.
TEST_F(BuildSimResultsTest, TableInUseStopsWithTheConflictMessage)
{
    prepare(1, 2);
    ASSERT_EQ(build(), 0);
    db::Database d = basin->open();
    db::Recordset held = d.OpenRecordset("SimResults", db::RecordsetType::Table);
    EXPECT_EQ(build(), 1);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "Conflict while accessing the 'SimResults' table.  Make sure you close the "
              "'Simulation Results' window before proceeding");
    // Titled with the engine's description of the lock failure.
    EXPECT_TRUE(ui.prompts()[0].title.startsWith("The database engine could not lock table 'SimResults'"))
        << ui.prompts()[0].title.toStdString();
    held.Close();
    EXPECT_EQ(build(), 0);
}

// The hook returns 1. It is called only at climate step 1, where its result becomes the status; at
// step 2 it is not called and the status stays 0.
TEST_F(BuildSimResultsTest, ScenarioStatusCountsAtClimateStepOneOnly)
{
    prepare(1, 2);
    int calls = 0;
    SetScenarioHook([&](db::Database&) {
        ++calls;
        return int16_t(1);
    });
    // ClimateStep is a global, so it stays at whatever the last assignment left it for later
    // builds.
    g::ClimateStep = 2;
    EXPECT_EQ(build(), 0);
    g::ClimateStep = 1;
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(calls, 1);
    // With the hook cleared, the build at step 1 finishes with 0.
    SetScenarioHook({});
    EXPECT_EQ(build(), 0);  // "None" changes nothing
}

// The names include a single quote, double quotes, a bracket and SQL text. Each build must succeed
// and copy both days, and PhysicalData must still hold its two rows afterwards.
TEST_F(BuildSimResultsTest, SimulationNamesAreQuotedNotPasted)
{
    for (QString name : {"Bow River 1985", "O'Hara \"wet\" year", "x]; DROP TABLE PhysicalData"}) {
        basin = std::make_unique<TempBasin>(1);
        basin->makeSimulation(name);
        basin->fill(name, D(1985, 4, 1), D(1985, 4, 2));
        basin->setPeriod(D(1985, 4, 1), D(1985, 4, 2));
        g::InitialRunoff = 10;
        EXPECT_EQ(build(), 0) << name.toStdString();
        EXPECT_EQ(basin->count("SimResults"), 2);
        EXPECT_EQ(basin->count("PhysicalData"), 2);
    }
}

// The work database is overwritten with plain text. The set-up shows "Can't open database." first,
// ends with a "Fatal error" prompt, and returns 1.
TEST_F(BuildSimResultsTest, AFileThatIsNotADatabaseStopsTheRun)
{
    prepare(1, 2);
    {
        // The inner block closes the file before the build opens it.
        QFile f(g::WorkDB);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is not a basin database\r\n");
    }
    EXPECT_EQ(build(), 1);
    ASSERT_GE(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Can't open database.");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Exclamation);
    EXPECT_EQ(ui.prompts().back().title, "Fatal error");
}

}  // namespace
}  // namespace dv
