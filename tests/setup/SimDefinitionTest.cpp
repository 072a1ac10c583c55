/*
 * Tests the simulation definition window's logic. SimDefinition_Load fills a SimDefinition from
 * globals and the main window's simulation grid, and SimDefinition_UnitsClick switches the unit
 * system. SimDefinition_Accept validates the boxes and writes the grid row, the parameter table
 * and the daily rows, while SimDefinition_Discard handles a cancelled new simulation.
 * g::SimEditMode chooses the path: a new simulation set up by NewSimulationFields, the current
 * grid row (1) or an imported simulation (2). Tests script the message boxes with ScriptedUi and
 * check the grid, the globals and the row counts of the temporary basin.
 */
#include "setup/SimDefinition.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "support/NewSimulation.h"

#include <gtest/gtest.h>

using namespace dv;
using dv::test::TempBasin;

namespace {

using dv::test::NewSimulationFields;

// A basin with one accepted simulation row in the grid, current, and its parameter table.
void OneSimulationRow(TempBasin& b, const QString& name)
{
    GridModel& grid = b.main.SimGrid;
    grid.MaxRows = 1;
    grid.Row = 1;
    // There are seventeen cells in grid column order: name, run number, the period, list indexes
    // and numbers, then the comment. Cell 15 is the value later expected in parameter box 13.
    const QStringList cells = {name, "7", "01/01/1990", "01/10/1990", "0", "1", "1", "0", "1", "0", "0", "1",
                               "12.50", "1.50", "1.0300", "0.910", "my comment"};
    for (int c = 1; c <= 17; ++c)
        grid.setValue(1, c, cells[c - 1]);  // list columns take the item's index
    // Edit mode 1 makes Load and Accept work on the grid's row.
    g::SimEditMode = 1;
}

// A metric basin whose new simulation has just been named (its empty table made).
void NewMetricSimulation(TempBasin& b, const QString& name)
{
    // Metric units (0) avoid the units question that Accept asks in a basin whose UnitSystem is
    // -1.
    g::UnitSystem = 0;
    NewSimulationFields(name);
    b.makeSimulation(name);
}

SimDefinition Loaded(const MainState& main)
{
    // Each call loads into a default SimDefinition, so results come only from Load.
    SimDefinition s;
    SimDefinition_Load(s, main);
    return s;
}

}  // namespace

TEST(SimDefinitionLoad, NewSimulationInAMetricBasin)
{
    TempBasin b;
    g::UnitSystem = 0;
    NewSimulationFields("Run 1");
    ScriptedUi ui;
    const SimDefinition s = Loaded(b.main);
    EXPECT_FALSE(s.unitOptionsVisible);
    EXPECT_TRUE(s.lblUnitsVisible);
    EXPECT_EQ(s.lblUnits, "Metric");
    // The default rainfall threshold shows as 6.00 in metric units.
    EXPECT_EQ(s.mtxt[5], "6.00");
    EXPECT_EQ(s.runoffCaption, "Initial Runoff (m\u00b3/s)");
    EXPECT_EQ(s.thresholdCaption, "Rainfall Threshold (cm)");
    EXPECT_EQ(s.mtxt[2], "10/01/1980");
    EXPECT_EQ(s.mtxt[3], "09/30/1981");
    EXPECT_EQ(s.tempType, 0);
    EXPECT_EQ(s.byZone, (std::array<bool, 6>{false, false, true, false, false, true}));
    EXPECT_EQ(s.txt, "Comments concerning the simulation go here");
    EXPECT_TRUE(s.ParameterBoxesShown());
    // The name box, index 0, is not shown when defining a new simulation.
    EXPECT_FALSE(s.mtxtVisible[0]);
    // Shown through the display formats once the boxes lose the focus.
    const QStringList shown = {"0.650", "2.000", "0.650", "18", "0.700", "0.600", "0", "1.020", "0.880"};
    // The nine parameter boxes hold raw texts, and Format with SimBoxFormats gives what the user
    // sees. For example, LagTime shows as 18 with no decimals.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ(Format(Variant(Val(s.mtxt[6 + k])), SimBoxFormats[6 + k]), shown[static_cast<qsizetype>(k)]) << k;
    EXPECT_TRUE(ui.prompts().empty());
}

TEST(SimDefinitionLoad, BasinWithoutUnitsOffersBothAndEnglishChangesThresholdAndCaptions)
{
    TempBasin b;
    NewSimulationFields("Run 1");
    ScriptedUi ui;
    SimDefinition s = Loaded(b.main);
    EXPECT_TRUE(s.unitOptionsVisible);
    EXPECT_FALSE(s.lblUnitsVisible);
    EXPECT_EQ(s.units, 0);
    EXPECT_EQ(s.mtxt[5], "6.00");
    // Choosing English (1) converts the threshold from 6.00 cm to 2.36 in and relabels both
    // captions.
    SimDefinition_UnitsClick(s, 1);
    EXPECT_EQ(s.mtxt[5], "2.36");
    EXPECT_EQ(s.runoffCaption, "Initial Runoff (f\u00b3/s)");
    EXPECT_EQ(s.thresholdCaption, "Rainfall Threshold (in)");
}

TEST(SimDefinitionLoad, ImportedSimulationShowsItsValuesAsLabelsAndKeepsItsThreshold)
{
    TempBasin b;
    g::UnitSystem = 1;
    NewSimulationFields("Imported");
    // Field 27 of the import holds the threshold, which Load shows instead of the default.
    g::ImportFields[27] = "3.25";
    g::InitialParamValues[0] = "0.41";
    g::SimEditMode = 2;
    ScriptedUi ui;
    const SimDefinition s = Loaded(b.main);
    // An imported simulation's parameters appear as read-only labels, the first at Label4 index 9.
    EXPECT_FALSE(s.ParameterBoxesShown());
    EXPECT_EQ(s.Label4[9], "0.41");
    EXPECT_EQ(s.mtxt[5], "3.25");
    EXPECT_EQ(s.lblUnits, "English");
}

TEST(SimDefinitionLoad, CurrentSimulationWithRowsShowsTheFirstRowAsLabels)
{
    TempBasin b(2);
    OneSimulationRow(b, "Run A&B");
    b.makeSimulation("Run A&B");
    dv::test::ParamValues p;
    p.an = 0.5f;
    // Rows are stored out of date order and one lies before the period, so Load must pick zone 1's
    // first day within the period, not the first row stored.
    b.addParams("Run A&B", 2, DateSerial(1990, 1, 1));
    b.addParams("Run A&B", 1, DateSerial(1990, 1, 2), p);
    b.addParams("Run A&B", 1, DateSerial(1989, 12, 31));  // before the period
    b.main.SimGrid.Row = 0;  // no cursor in the grid: the row of the current simulation
    ScriptedUi ui;
    const SimDefinition s = Loaded(b.main);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(s.ParameterBoxesShown());
    EXPECT_EQ(s.Label4[9], "0.5");   // zone 1's first day of the period
    EXPECT_EQ(s.Label4[12], "6");
    EXPECT_EQ(s.paramsCaption, "Initial Parameter Table Values: (Zone 1, Day 1)");
    // The label doubles the ampersand so Qt shows it literally instead of as a shortcut marker.
    EXPECT_EQ(s.lblSimName, "Run A&&B");
    EXPECT_EQ(s.mtxt[1], "7");
    EXPECT_EQ(s.tempType, 1);
    EXPECT_EQ(s.byZone, (std::array<bool, 6>{true, false, true, false, false, true}));
    EXPECT_EQ(s.mtxt[4], "12.50");
    EXPECT_EQ(s.mtxt[13], "1.0300");
    EXPECT_EQ(s.txt, "my comment");
}

TEST(SimDefinitionLoad, CurrentSimulationWithAnEmptyOrMissingTableOpensTheBoxes)
{
    // Both an empty table and a missing one lead to the missing-table message and open boxes, and
    // a missing table first raises a load error.
    for (const bool missing : {false, true}) {
        TempBasin b(1);
        OneSimulationRow(b, "Run A");
        if (!missing)
            b.makeSimulation("Run A");
        ScriptedUi ui;
        if (missing)
            ui.answer(mb::OK);  // the load error of the missing table
        ui.answer(mb::OK);
        const SimDefinition s = Loaded(b.main);
        ASSERT_EQ(ui.prompts().size(), missing ? 2u : 1u);
        if (missing) {
            EXPECT_EQ(ui.prompts()[0].title, "SimOptions load");
        }
        EXPECT_EQ(ui.prompts().back().prompt, MissingParamTableText);
        EXPECT_EQ(ui.prompts().back().title, MissingParamTableTitle);
        EXPECT_TRUE(s.ParameterBoxesShown());
        EXPECT_EQ(s.mtxt[6], "");
        // With no table rows to read, box 13 takes the grid row's hidden X column.
        EXPECT_EQ(s.mtxt[13], "1.0300");  // from the grid's hidden column
    }
}

TEST(SimDefinitionAccept, PeriodChecks)
{
    struct Case {
        const char* start;
        const char* end;
        const char* message;  // nullptr: accepted
    };
    // The period counts both ends and may span 365 or 366 days. Longer periods, single days,
    // reversed periods and unreadable dates are refused.
    const Case cases[] = {
        {"10/01/1980", "09/30/1981", nullptr},                 // 365 days
        {"01/01/1980", "12/31/1980", nullptr},                 // 366 days
        {"01/01/1980", "01/01/1981", "Date range error!"},     // 367 days
        {"01/01/1980", "01/01/1980", "Date range error!"},     // one day
        {"01/05/1980", "01/01/1980", "Date range error!"},     // end before start
        {"13/45/1980", "01/01/1981", "Invalid data in one or more screen values.  Cannot save the simulation."},
    };
    for (const Case& c : cases) {
        TempBasin b(1);
        NewMetricSimulation(b, "Run 1");
        ScriptedUi ui;
        SimDefinition s = Loaded(b.main);
        s.mtxt[2] = c.start;
        s.mtxt[3] = c.end;
        // An accepted period answers the later questions automatically, so only a refused one
        // leaves exactly one prompt.
        ui.acceptAll();
        const AcceptResult r = SimDefinition_Accept(s, b.main);
        if (c.message) {
            EXPECT_EQ(r, AcceptResult::StayOpen) << c.start << " " << c.end;
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].prompt, c.message);
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
            // A refused period adds no grid row.
            EXPECT_EQ(b.main.SimGrid.MaxRows, 0);
        } else {
            EXPECT_EQ(r, AcceptResult::Accepted) << c.start << " " << c.end;
            EXPECT_EQ(b.main.SimGrid.MaxRows, 1);
        }
    }
}

TEST(SimDefinitionAccept, ParameterBoxesMustHoldNumbers)
{
    TempBasin b(1);
    g::UnitSystem = 0;
    NewSimulationFields("Run 1");
    b.makeSimulation("Run 1");
    ScriptedUi ui;
    SimDefinition s = Loaded(b.main);
    // An empty LagTime box stops Accept before anything is written.
    s.mtxt[9] = "";
    ui.answer(mb::OK);
    EXPECT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::StayOpen);
    EXPECT_EQ(ui.prompts()[0].prompt, InvalidDataText);
    EXPECT_EQ(ui.prompts()[0].title, InvalidDataTitle);
    EXPECT_EQ(b.count("Run 1"), 0);
}

// A box is read by its leading number: a text that only looks like a number as a whole
// ("0,65" reads as 0, "1,000" as 1) would store another value than the one shown.
TEST(SimDefinitionAccept, ParameterBoxesMustReadAsTheNumberShown)
{
    struct Case {
        size_t box;
        const char* text;
        bool accepted;
    };
    // The text must read in full as one number. A comma or a trailing unit is refused, while
    // surrounding spaces, -0 and exponent notation pass.
    const Case cases[] = {
        {6, "0,65", false}, {13, "1,000", false}, {9, "18 h", false},
        {6, " 0.5 ", true}, {12, "-0", true},     {10, "7E-1", true},
    };
    for (const Case& c : cases) {
        TempBasin b(1);
        NewMetricSimulation(b, "Run 1");
        ScriptedUi ui;
        ui.acceptAll();
        SimDefinition s = Loaded(b.main);
        s.mtxt[c.box] = c.text;
        const AcceptResult r = SimDefinition_Accept(s, b.main);
        EXPECT_EQ(r == AcceptResult::Accepted, c.accepted) << c.text;
        if (!c.accepted) {
            ASSERT_EQ(ui.prompts().size(), 1u) << c.text;
            EXPECT_EQ(ui.prompts()[0].prompt, InvalidDataText);
            EXPECT_EQ(b.count("Run 1"), 0) << c.text;
        }
    }
}

TEST(SimDefinitionAccept, UnitsQuestionOfTheFirstSimulation)
{
    // Cancel on the units question keeps the window open and UnitSystem at -1. OK records English
    // (1) in the basin and in the new grid row's Units column.
    for (const int reply : {mb::Cancel, mb::OK}) {
        TempBasin b(1);
        NewSimulationFields("Run 1");
        b.makeSimulation("Run 1");
        ScriptedUi ui;
        SimDefinition s = Loaded(b.main);
        SimDefinition_UnitsClick(s, 1);
        ui.answer(reply);
        if (reply == mb::OK)
            ui.acceptAll();
        const AcceptResult r = SimDefinition_Accept(s, b.main);
        EXPECT_EQ(ui.prompts()[0].prompt, UnitsQuestionText);
        EXPECT_EQ(ui.prompts()[0].title, UnitsQuestionTitle);
        EXPECT_EQ(ui.prompts()[0].buttons, mb::OKCancel);
        if (reply == mb::Cancel) {
            EXPECT_EQ(r, AcceptResult::StayOpen);
            EXPECT_EQ(b.main.SimGrid.MaxRows, 0);
            EXPECT_EQ(g::UnitSystem, -1);
        } else {
            EXPECT_EQ(r, AcceptResult::Accepted);
            EXPECT_EQ(g::UnitSystem, 1);
            EXPECT_EQ(b.main.SimGrid.value(1, simcol::Units), "1");
        }
    }
}

// A new simulation: a row appended and made current with its period (the run that follows
// must not use the previous simulation's period), its parameter rows with the nine values,
// then the missing daily rows.
TEST(SimDefinitionAccept, NewSimulationAppendsItsRowFillsItsTablesAndBecomesCurrent)
{
    TempBasin b(2);
    g::UnitSystem = 0;
    OneSimulationRow(b, "Old");
    // A previous simulation period and pass start are set so the test can show that Accept
    // replaces the first but not the second.
    g::SimPeriodStart = g::StepStartDate = DateSerial(1990, 1, 1);
    NewSimulationFields("New & improved");
    b.makeSimulation("New & improved");
    // An existing daily row on the first day must survive the fill with its runoff of 5.
    b.addDay(1, DateSerial(1980, 10, 1), {5.0f});
    ScriptedUi ui;
    SimDefinition s = Loaded(b.main);
    s.mtxt[6] = "0.4";
    ui.answer(mb::Yes);  // the daily rows; the parameter table's message has only OK
    ASSERT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::Accepted);
    EXPECT_EQ(ui.unanswered(), 0);

    // First comes the parameter-table message, then the daily question naming the new 365-day
    // period with unpadded dates.
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_TRUE(ui.prompts()[1].prompt.startsWith("Daily physical data records for the period '10/1/1980 to 9/30/1981'"));
    const GridModel& grid = b.main.SimGrid;
    EXPECT_EQ(grid.MaxRows, 2);
    // The appended row becomes current, with the cursor on its name column.
    EXPECT_EQ(grid.Row, 2);
    EXPECT_EQ(grid.Col, simcol::Name);
    const QStringList expected = {"New & improved", "1", "10/01/1980", "09/30/1981", "0", "0", "0", "0", "1", "0",
                                  "0", "1", "20", "6.00", "", "", "Comments concerning the simulation go here"};
    for (int c = 1; c <= 17; ++c)
        EXPECT_EQ(grid.value(2, c), expected[c - 1]) << c;
    // The grid's value holds the list index, while its text shows the item's label.
    EXPECT_EQ(grid.text(2, simcol::LapseDist), "By Zone");
    EXPECT_EQ(grid.text(1, simcol::Name), "Old");
    EXPECT_EQ(b.main.lblSimName, "New & improved");
    EXPECT_EQ(b.main.lblSimVisible, "New && improved");
    EXPECT_EQ(g::SimPeriodStart, DateSerial(1980, 10, 1));
    EXPECT_EQ(g::SimPeriodEnd, DateSerial(1981, 9, 30));
    // A new simulation is no run: the last run's pass period stays.
    EXPECT_EQ(g::StepStartDate, DateSerial(1990, 1, 1));
    EXPECT_EQ(g::StepEndDate, Date());
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_TRUE(g::SavePending);

    // Two zones × 365 days gives 730 parameter rows, each with the typed An of 0.4 and LagTime 18,
    // plus 730 daily rows including the kept one.
    EXPECT_EQ(b.count("New & improved"), 2 * 365);
    db::Database d = b.open();
    db::Recordset rs = d.OpenRecordset("SELECT count(*) FROM [New & improved] WHERE An = ? AND LagTime = 18",
                                       {Variant(0.4f)});
    EXPECT_EQ(rs.Value(0).toLong(), 2 * 365);
    EXPECT_EQ(b.count("PhysicalData"), 2 * 365);
    db::Recordset kept = d.OpenRecordset("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = ?",
                                         {Variant(DateSerial(1980, 10, 1))});
    EXPECT_EQ(kept.Value(0).toDouble(), 5.0);
}

TEST(SimDefinitionAccept, CurrentSimulationWithRowsIsRewrittenWithoutAddingRows)
{
    TempBasin b(1);
    g::UnitSystem = 0;
    OneSimulationRow(b, "Run A");
    b.makeSimulation("Run A");
    b.addParams("Run A", 1, DateSerial(1990, 1, 1));
    ScriptedUi ui;
    SimDefinition s = Loaded(b.main);
    // Lengthening a simulation whose table already has rows only rewrites its grid row. No rows
    // are added and no question is asked.
    s.mtxt[3] = "06/30/1990";  // a longer period
    s.mtxt[1] = "8";
    ASSERT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::Accepted);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(b.main.SimGrid.MaxRows, 1);
    EXPECT_EQ(b.main.SimGrid.text(1, simcol::RunNumber), "8");
    EXPECT_EQ(b.main.SimGrid.text(1, simcol::EndDate), "06/30/1990");
    EXPECT_EQ(b.main.SimGrid.text(1, simcol::X), "1.0300");  // not written, kept
    EXPECT_EQ(b.count("Run A"), 1);
    EXPECT_EQ(b.count("PhysicalData"), 0);
    EXPECT_EQ(g::SimPeriodEnd, DateSerial(1990, 6, 30));
}

// The promised rebuild of a missing table happens: Accept creates it and fills it from the boxes.
TEST(SimDefinitionAccept, MissingParameterTableIsCreatedAndFilledFromTheBoxes)
{
    TempBasin b(1);
    g::UnitSystem = 0;
    OneSimulationRow(b, "Run A");
    ScriptedUi ui;
    // These two OKs answer Load's load error and its missing-table message, and the third, queued
    // later, answers Accept's parameter message.
    ui.answer(mb::OK).answer(mb::OK);
    SimDefinition s = Loaded(b.main);
    const std::array<QString, 9> typed = {"0.5", "1", "0.6", "12", "0.8", "0.7", "1", "1.01", "0.9"};
    for (size_t k = 0; k < 9; ++k)
        s.mtxt[6 + k] = typed[k];
    ui.answer(mb::OK);
    ASSERT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::Accepted);
    // One zone over 01/01 to 01/10/1990 gives ten rows, filled from the typed boxes.
    EXPECT_EQ(b.count("Run A"), 10);
    EXPECT_EQ(b.count("PhysicalData"), 0);  // no daily rows for an existing simulation
    db::Database d = b.open();
    db::Recordset rs = d.OpenRecordset("SELECT DISTINCT LagTime, RCA FROM [Run A]");
    EXPECT_EQ(rs.Value(0).toLong(), 12);
    EXPECT_EQ(rs.Value(1).toLong(), 1);
}

TEST(SimDefinitionAccept, ImportedSimulationAddsARowAndNoTableRows)
{
    TempBasin b(1);
    g::UnitSystem = 0;
    NewSimulationFields("Imported");
    g::SimEditMode = 2;
    b.makeSimulation("Imported");
    ScriptedUi ui;
    SimDefinition s = Loaded(b.main);
    // Accept only appends the grid row of an imported simulation and leaves its table as imported.
    ASSERT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::Accepted);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(b.main.SimGrid.MaxRows, 1);
    EXPECT_EQ(b.count("Imported"), 0);
    EXPECT_EQ(b.count("PhysicalData"), 0);
}

TEST(SimDefinitionDiscard, CancelledNewSimulationLeavesNoEmptyTable)
{
    struct Case {
        int16_t mode;
        bool withRow;
        bool tableKept;
    };
    // Only a new simulation whose table is still empty has the table dropped. A table with rows,
    // or edit mode 1, keeps it.
    for (const Case c : {Case{0, false, false}, Case{0, true, true}, Case{1, false, true}}) {
        TempBasin b(1);
        g::UnitSystem = 0;
        NewSimulationFields("Run 1");
        b.makeSimulation("Run 1");
        if (c.withRow)
            b.addParams("Run 1", 1, DateSerial(1990, 1, 1));
        SimDefinition s;
        s.mode = c.mode;
        s.mtxt[0] = "Run 1";
        SimDefinition_Discard(s);
        db::Database d = b.open();
        EXPECT_EQ(d.TableExists("Run 1"), c.tableKept) << c.mode << c.withRow;
    }
}

// A write that fails halfway (here a trigger standing in for a full disk) must not leave a
// grid row for a simulation whose rows are half written: nothing is kept, the failure is
// reported and the window stays open; once the cause is gone, Accept adds the simulation once.
TEST(SimDefinitionAccept, FailedWriteLeavesTheBasinAsItWasAndTheWindowOpen)
{
    struct Case {
        const char* failingTable;
    };
    // The abort fires on zone 2 rows of either the parameter table or PhysicalData, after zone 1's
    // rows were sent, so none of those rows may remain.
    for (const Case c : {Case{"Run 2"}, Case{"PhysicalData"}}) {
        TempBasin b(2);
        OneSimulationRow(b, "Old");
        b.main.lblSimName = "Old";
        g::UnitSystem = -1;
        NewSimulationFields("Run 2");
        b.makeSimulation("Run 2");
        b.main.lblSimName = "Old";
        b.addDay(1, DateSerial(1980, 10, 1), {5.0f});
        {
            db::Database d = b.open();
            d.Execute(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON ") + db::QuoteName(c.failingTable) +
                      QStringLiteral(" WHEN NEW.Zone = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        // The flags are cleared first so the test can show that a failed Accept leaves them unset.
        g::SavePending = false;
        g::ChangedSinceRun = false;
        ScriptedUi ui;
        ui.acceptAll();  // the units question, the parameter message, the daily question
        SimDefinition s = Loaded(b.main);
        EXPECT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::StayOpen) << c.failingTable;
        ASSERT_FALSE(ui.prompts().empty());
        const Prompt& last = ui.prompts().back();
        EXPECT_TRUE(last.prompt.startsWith("The rows of the simulation 'Run 2' could not be written to the working "
                                           "database (error "))
            << last.prompt.toStdString();
        EXPECT_TRUE(last.prompt.contains("disk full")) << last.prompt.toStdString();
        EXPECT_TRUE(last.prompt.endsWith(").  The simulation was not saved.")) << last.prompt.toStdString();
        EXPECT_EQ(last.title, "Simulation rows not written");
        EXPECT_EQ(last.buttons, mb::Critical);

        // The grid's row count, its current row, the name label and UnitSystem all stay as they
        // were, so even the units answer is not kept.
        EXPECT_EQ(b.main.SimGrid.MaxRows, 1) << c.failingTable;
        EXPECT_EQ(b.main.SimGrid.Row, 1);
        EXPECT_EQ(b.main.SimGrid.text(2, simcol::Name), "");
        EXPECT_EQ(b.main.lblSimName, "Old");
        EXPECT_EQ(g::UnitSystem, -1);
        EXPECT_FALSE(g::SavePending);
        EXPECT_FALSE(g::ChangedSinceRun);
        EXPECT_EQ(b.count("Run 2"), 0) << c.failingTable;
        // Only the daily row written before the attempt remains.
        EXPECT_EQ(b.count("PhysicalData"), 1) << c.failingTable;

        {
            db::Database d = b.open();
            d.Execute(QStringLiteral("DROP TRIGGER full"));
        }
        // With the trigger dropped, the same SimDefinition is accepted once and both tables get
        // their full 2 × 365 rows.
        ui.clear();
        ui.acceptAll();
        ASSERT_EQ(SimDefinition_Accept(s, b.main), AcceptResult::Accepted);
        EXPECT_EQ(b.main.SimGrid.MaxRows, 2);
        EXPECT_EQ(b.count("Run 2"), 2 * 365);
        EXPECT_EQ(b.count("PhysicalData"), 2 * 365);
    }
}
