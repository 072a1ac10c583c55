// The scenario window's logic: opening repairs, New with its refusals, Delete, the winter end
// date and comments, Done; the index rows each leaves.
#include "climate/Scenarios.h"
#include "platform/basic/Format.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <functional>
#include <stdexcept>

namespace dv {
namespace {

using namespace climate;

Date D(int y, int m, int d) { return DateSerial(y, m, d); }

// Each expectation is the day before the midpoint of start and end. For 10/01/1980 to 09/30/1981
// the midpoint is 182 days in, 04/01/1981, so 03/31/1981. A 365-day span puts the midpoint on a
// half day, which goes to the even serial. Moving both dates one day later flips which neighbour
// is even, so 10/02 to 10/02 gives 04/02 rather than 04/01.
TEST(ScenarioRules, DefaultWinterEndIsTheDayBeforeTheMiddleHalvesToEven)
{
    struct Case {
        Date start, end, winterEnd;
    } cases[] = {
        {D(1980, 10, 1), D(1981, 9, 30), D(1981, 3, 31)},
        {D(1980, 10, 1), D(1981, 10, 1), D(1981, 3, 31)},  // half day: to the even serial
        {D(1980, 10, 2), D(1981, 10, 2), D(1981, 4, 2)},
        {D(1980, 10, 2), D(1980, 10, 4), D(1980, 10, 2)},
    };
    // The start date is printed on failure so a broken case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(DefaultWinterEnd(c.start, c.end).serial, c.winterEnd.serial) << ShortDate(c.start).toStdString();
}

// One zone gives only "A", with no "All" entry. Reserved words are matched after trimming and
// regardless of case. The basin's own table names, "sqlite_" names, dots and brackets are refused
// as invalid. An empty title means accepted, so apostrophes, plus signs and leading spaces pass.
TEST(ScenarioRules, ZoneListAndNameRefusals)
{
    EXPECT_EQ(ZoneListItems(1), QStringList{"A"});
    EXPECT_EQ(ZoneListItems(3), (QStringList{"All", "A", "B", "C"}));
    EXPECT_EQ(ZoneListItems(16).back(), "P");
    struct Case {
        QString name, title;
    } cases[] = {
        {"auxiliary", "Reserved word "}, {" AuxIliary ", "Reserved word "}, {"none", "Reserved word "},
        {" NONE", "Reserved word "},     {"SimResults", "Invalid scenario name"},
        {"basinaverages", "Invalid scenario name"}, {"sqlite_x", "Invalid scenario name"},
        {"a.b", "Invalid scenario name"}, {"a[1]", "Invalid scenario name"}, {"O'Brien +2C", ""},
        {"  Warm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckScenarioName(c.name).title, c.title) << c.name.toStdString();
}

// The fixture is a three-zone basin with one simulation. Its main-window grid row gives the period
// 10/01/1980 to 09/30/1981. The apostrophes in "Sim 'A'" check that the name reaches the index
// queries and captions unchanged.
class ScenarioFormTest : public ::testing::Test {
protected:
    // The form reads the simulation's name and period from row 1 of the main window's grid, so
    // that row is filled before any Open().
    void SetUp() override
    {
        basin = std::make_unique<test::TempBasin>(3);
        basin->makeSimulation("Sim 'A'");
        basin->main.lblSimVisible = "Sim 'A'";
        basin->main.SimGrid.MaxRows = 1;
        basin->main.SimGrid.Row = 1;
        basin->main.SimGrid.setText(1, simcol::Name, "Sim 'A'");
        basin->main.SimGrid.setText(1, simcol::StartDate, "10/01/1980");
        basin->main.SimGrid.setText(1, simcol::EndDate, "09/30/1981");
        db = basin->open();
    }
    void TearDown() override { db.Close(); }

    // Each row gets winter end 02/01/1981 and the comment "about <name>", so kept rows are
    // recognisable. With table false the row points at no table, which opening must repair.
    void IndexRow(const QString& sim, const QString& scenario, bool table = true)
    {
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES (?, ?, ?, ?, ?)",
                   {Variant(sim), Variant(scenario), Variant(D(1981, 2, 1)), Variant(D(2000, 1, 1)),
                    Variant(QString("about " + scenario))});
        // The table is made only when absent, so several index rows can share one table.
        if (table && !db.TableExists(scenario))
            db.CreateTable(scenario, schema::ScenarioTableFields());
    }
    // The simulation's index rows as "name|winter end|comments".
    QStringList Rows(const QString& sim = "Sim 'A'")
    {
        QStringList out;
        // Ordering by _rowid_ lists rows in insertion order, which the expected lists rely on.
        db::Recordset rs = db.OpenRecordset(
            "SELECT ScenarioFile, WinterEndDate, Comments FROM ClimateScenarioIndex WHERE SimulationFile = ? "
            "ORDER BY _rowid_",
            {Variant(sim)});
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Value(0).toString() + "|" + Format(rs.Value(1), "mm/dd/yyyy") + "|" + rs.Value(2).toString();
        return out;
    }
    // Each call builds a fresh form over the same main window and replaces the previous one. Every
    // table name the form binds its grid to is recorded in bound, and Load's result is kept in
    // loaded.
    ScenarioForm& Open()
    {
        form = std::make_unique<ScenarioForm>(basin->main);
        form->bindGrid = [this](const QString& t) { bound << t; };
        loaded = form->Load();
        return *form;
    }

    std::unique_ptr<test::TempBasin> basin;
    db::Database db;
    // Typed text and button answers are queued on ui before a call, and each prompt shown is
    // recorded with its text, title and buttons.
    ScriptedUi ui;
    std::unique_ptr<ScenarioForm> form;
    bool loaded = false;
    QStringList bound;
};

// A lone "None" row counts as no scenario, so opening asks for a name. Typing nothing cancels.
// Load then fails, the placeholder row is gone but its table is kept.
TEST_F(ScenarioFormTest, OpeningWithoutScenarioAsksForOneAndCancelLeavesNoRow)
{
    IndexRow("Sim 'A'", "None");
    ui.type("");
    Open();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(db.TableExists("None")) << "the placeholder table stays";
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Enter a name for the new climate change scenario:");
    EXPECT_EQ(ui.prompts()[0].title, "Create New Climate Change Scenario");
}

// The first opening is refused and Load fails. The refusal quotes the name with its leading
// spaces. Another simulation's index row must not count as this simulation's scenario.
TEST_F(ScenarioFormTest, NewStoresItsIndexRowAndShowsIt)
{
    IndexRow("Other", "Elsewhere");
    ui.type("  O'Brien [+2C");  // refused: a bracket
    ui.answer(mb::OK);
    Open();
    EXPECT_FALSE(loaded);
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt, "The name selected,   O'Brien [+2C, contains invalid character(s)");
    // Second opening: the name as typed, spaces included.
    ui.clear();
    ui.type("  O'Brien +2C");
    Open();
    ASSERT_TRUE(loaded);
    // The winter end 03/31/1981 is DefaultWinterEnd of the fixture period, as in its first case.
    EXPECT_EQ(Rows(), QStringList{"  O'Brien +2C|03/31/1981|Place your comments here!"});
    EXPECT_TRUE(db.TableExists("  O'Brien +2C"));
    EXPECT_EQ(form->List, QStringList{"  O'Brien +2C"});
    EXPECT_EQ(form->ListText, "  O'Brien +2C");
    EXPECT_EQ(form->WinterEndText, "03/31/1981");
    EXPECT_EQ(form->Comments, "Place your comments here!");
    EXPECT_EQ(form->Caption, "Climate Change Scenario Definition for Simulation: Sim 'A'");
    EXPECT_EQ(form->ExistingCaption, "Existing Scenarios for Sim 'A'");
    EXPECT_EQ(form->ZoneList, (QStringList{"All", "A", "B", "C"}));
    EXPECT_EQ(bound.back(), "  O'Brien +2C");
    EXPECT_EQ(Rows("Other").size(), 1) << "another simulation's rows are left alone";
}

// Each refusal leaves the single "Base" row as the only row. "taken" clashes with table "Taken"
// regardless of case, and "Base" with the table behind an index row.
TEST_F(ScenarioFormTest, NewRefusals)
{
    IndexRow("Sim 'A'", "Base");
    db.CreateTable("Taken", schema::ScenarioTableFields());
    Open();
    ASSERT_TRUE(loaded);
    struct Case {
        QString typed, prompt, title;
    } cases[] = {
        {"   ", "", ""},
        {" auxiliary", "Invalid scenario name", "Reserved word "},
        {"None", "Invalid scenario name", "Reserved word "},
        {"SIMRESULTS", "'SIMRESULTS' names one of the basin database's own tables.  Please choose another name "
                       "for the scenario.", "Invalid scenario name"},
        {"taken", "This name is already in use in this database.", "Error naming new climate scenario"},
        {"Base", "This name is already in use in this database.", "Error naming new climate scenario"},
    };
    for (const Case& c : cases) {
        ui.clear();
        ui.type(c.typed);
        // A blank entry is a cancel with no second prompt, so only refusals need an OK queued.
        if (!c.title.isEmpty())
            ui.answer(mb::OK);
        form->New();
        if (c.title.isEmpty()) {
            EXPECT_EQ(ui.prompts().size(), 1u);
        } else {
            ASSERT_EQ(ui.prompts().size(), 2u) << c.typed.toStdString();
            EXPECT_EQ(ui.prompts()[1].prompt, c.prompt);
            EXPECT_EQ(ui.prompts()[1].title, c.title);
            EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        }
        EXPECT_EQ(Rows().size(), 1) << c.typed.toStdString();
    }
    // The table-name refusal comes before any table is made.
    EXPECT_FALSE(db.TableExists("SIMRESULTS"));

    // A period of one day is too short.
    basin->main.SimGrid.setText(1, simcol::EndDate, "10/02/1980");
    // Reopening makes the form read the changed end date. A period from 10/01 to 10/02 is one day
    // long.
    Open();
    ui.clear();
    ui.type("Short");
    ui.answer(mb::OK);
    form->New();
    // prompts[0] is the name input box, so the refusal is the second prompt.
    EXPECT_EQ(ui.prompts()[1].prompt, "Simulation period too small to perform a meaningful climate change simulation");
    EXPECT_EQ(ui.prompts()[1].title, "Period too short for climate change");
    EXPECT_FALSE(db.TableExists("Short"));

    // From the placeholder (the last scenario deleted): the placeholder's row and table go
    // first, so a refusal after that leaves the simulation without a row.
    struct FromNone {
        QString typed, end, prompt, title;
    } fromNone[] = {
        {"taken", "09/30/1981", "This name is already in use in this database.", "Error naming new climate scenario"},
        {"Short", "10/02/1980", "Simulation period too small to perform a meaningful climate change simulation",
         "Period too short for climate change"},
    };
    // Each round deletes the one row "Last" to reach the placeholder. Its winter end is the period
    // start and its comment is "No climate change". The refused New must then leave no row, no
    // "None" table, an empty list and no open transaction.
    for (const FromNone& c : fromNone) {
        SCOPED_TRACE(c.typed.toStdString());
        // This clears the previous round's rows so each round starts from one row.
        db.Execute("DELETE FROM ClimateScenarioIndex WHERE SimulationFile = ?", {Variant(QString("Sim 'A'"))});
        IndexRow("Sim 'A'", "Last");
        basin->main.SimGrid.setText(1, simcol::EndDate, c.end);
        Open();
        ASSERT_TRUE(loaded);
        ui.clear();
        ui.answer(mb::Yes);
        form->Delete();
        ASSERT_EQ(Rows(), QStringList{"None|10/01/1980|No climate change"});
        ui.clear();
        ui.type(c.typed);
        ui.answer(mb::OK);
        form->New();
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].prompt, c.prompt);
        EXPECT_EQ(ui.prompts()[1].title, c.title);
        EXPECT_TRUE(Rows().isEmpty()) << Rows().join(",").toStdString();
        EXPECT_FALSE(db.TableExists("None"));
        EXPECT_TRUE(form->List.isEmpty());
        EXPECT_FALSE(db.TableExists("Short"));
        EXPECT_FALSE(db::InTransaction());
    }
}

// A write of the window that ends in any failure is undone whole and ends its transaction; an
// engine error is told, any other goes on to the caller.
TEST_F(ScenarioFormTest, AWriteThatFailsInAnyWayIsUndoneWhole)
{
    IndexRow("Sim 'A'", "W");
    struct Case {
        const char* how;
        std::function<void()> fail;
        bool told;
    } cases[] = {
        {"an engine error", [] { throw VbError(3022, "refused"); }, true},
        {"another failure", [] { throw std::logic_error("out of something"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool told = false;
        bool stored = true;
        try {
            stored = WriteWhole(
                [&] {
                    db.Execute("UPDATE ClimateScenarioIndex SET Comments = 'changed'");
                    c.fail();
                },
                [&](const VbError&) { told = true; });
        } catch (const std::logic_error&) {
            stored = false;
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(db::InTransaction());
        EXPECT_EQ(Rows(), QStringList{"W|02/01/1981|about W"});
        // This rolls back anything a failed case left open so the next case starts outside a
        // transaction; the expectation above has already reported it.
        while (db::InTransaction())
            db::Rollback();
    }
}

// "byzone" passes the name checks because only an index, not a table, has that name. Creating the
// table then fails because SQLite tables and indexes share one namespace. The engine's message
// follows the fixed prefix.
TEST_F(ScenarioFormTest, NewThatCannotMakeItsTableReportsItAndAddsNoRow)
{
    IndexRow("Sim 'A'", "Base");
    db.Execute("CREATE INDEX ByZone ON PhysicalData (Zone)");  // not a table: no "already in use"
    Open();
    ASSERT_TRUE(loaded);
    ui.clear();
    ui.type("byzone");
    ui.answer(mb::OK);
    form->New();
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_TRUE(ui.prompts()[1].prompt.startsWith("The scenario table 'byzone' could not be created: "))
        << ui.prompts()[1].prompt.toStdString();
    EXPECT_EQ(ui.prompts()[1].title, "Error naming new climate scenario");
    EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_EQ(form->List, QStringList{"Base"});
}

// Table "ABC" exists, yet the row "abc" is still removed, so opening matches an index row to its
// table exactly, case included. Each removed row gets one message and sets ChangedSinceRun.
TEST_F(ScenarioFormTest, OpeningRemovesRowsWithoutTableExactly)
{
    IndexRow("Sim 'A'", "Kept");
    IndexRow("Sim 'A'", "abc", false);
    db.CreateTable("ABC", schema::ScenarioTableFields());
    g::ChangedSinceRun = false;
    ui.answer(mb::OK);
    Open();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "A reference to a climate change scenario, 'abc', could not be resolved.  The reference will be "
              "deleted from the basin database.");
    EXPECT_EQ(ui.prompts()[0].title, "Missing climate change scenario for Simulation 'Sim 'A''");
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_EQ(Rows(), QStringList{"Kept|02/01/1981|about Kept"});
    EXPECT_EQ(form->List, QStringList{"Kept"});
    EXPECT_EQ(form->WinterEndText, "02/01/1981");
}

// The bracket in "First]x" checks that deleting and binding handle such names.
TEST_F(ScenarioFormTest, DeleteOneOfSeveralThenTheLast)
{
    IndexRow("Sim 'A'", "First]x");
    IndexRow("Sim 'A'", "Second");
    Open();
    ASSERT_TRUE(loaded);
    // Choose(1) selects the second listed scenario, "Second".
    form->Choose(1);
    // Answering No leaves both rows and tables.
    ui.answer(mb::No);
    form->Delete();
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(ui.prompts()[0].prompt, "Delete 'Second' scenario table?");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel);
    EXPECT_EQ(ui.prompts()[0].title, "");

    ui.answer(mb::Yes);
    form->Delete();
    EXPECT_FALSE(db.TableExists("Second"));
    EXPECT_EQ(form->List, QStringList{"First]x"});
    EXPECT_EQ(form->ListText, "First]x");
    EXPECT_EQ(Rows(), QStringList{"First]x|02/01/1981|about First]x"});

    // Deleting the last scenario puts in the placeholder "None" with its table and row, disables
    // scenario editing and binds the grid to "None".
    g::ChangedSinceRun = false;
    ui.answer(mb::Yes);
    form->Delete();
    EXPECT_FALSE(db.TableExists("First]x"));
    EXPECT_TRUE(db.TableExists("None"));
    EXPECT_EQ(Rows(), QStringList{"None|10/01/1980|No climate change"});
    EXPECT_EQ(form->List, QStringList{"None"});
    EXPECT_FALSE(form->ScenarioEnabled);
    EXPECT_EQ(bound.back(), "None");

    // Done only asks for a save. ChangedSinceRun stays false because the test never called
    // MarkChanged.
    form->Done();
    EXPECT_TRUE(g::SavePending);
    EXPECT_FALSE(g::ChangedSinceRun) << "creating and deleting are no edits";

    // New after that drops the placeholder and its row.
    ui.type("Fresh");
    // The placeholder's row and table go before the new scenario is stored.
    form->New();
    EXPECT_EQ(Rows(), QStringList{"Fresh|03/31/1981|Place your comments here!"});
    EXPECT_FALSE(db.TableExists("None"));
    EXPECT_TRUE(form->ScenarioEnabled);
}

// Both ends of the period are accepted, and one day outside either end is refused. Text that is
// not a date, including an empty date mask, gets a different refusal. The last accepted date,
// 01/15/1981, is what stays stored.
TEST_F(ScenarioFormTest, WinterEndDateAndComments)
{
    IndexRow("Sim 'A'", "W");
    Open();
    ASSERT_TRUE(loaded);
    struct Case {
        QString text;
        QString refusal;
    } cases[] = {{"10/01/1980", ""}, {"09/30/1981", ""}, {"09/30/1980", "Invalid winter end date!"},
                 {"10/01/1981", "Invalid winter end date!"}, {"13/45/1981", "Invalid date value!"},
                 {"  /  /    ", "Invalid date value!"}, {"01/15/1981", ""}};
    for (const Case& c : cases) {
        ui.clear();
        if (!c.refusal.isEmpty())
            ui.answer(mb::OK);
        // Only an accepted date is Entry::Stored; a refused one shows exactly one critical box.
        EXPECT_EQ(form->WinterEndLeft(c.text) == Entry::Stored, c.refusal.isEmpty()) << c.text.toStdString();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].prompt, c.refusal);
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        }
    }
    form->CommentsLeft("+2 C, 'dry' summers");
    EXPECT_EQ(Rows(), QStringList{"W|01/15/1981|+2 C, 'dry' summers"});
    g::ChangedSinceRun = false;
    // ChangedSinceRun is set by Done only after MarkChanged.
    form->MarkChanged();
    form->Done();
    EXPECT_TRUE(g::ChangedSinceRun);
}

}  // namespace
}  // namespace dv
