// The basin panel, the simulation list and their save, without widgets: a recording view
// stands for the window, a scripted person answers every message.
#include "common/Globals.h"
#include "db/BasinDb.h"
#include "main/BasinFiles.h"
#include "main/MainPanel.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <QLocale>
#include <array>
#include <gtest/gtest.h>
#include <map>

namespace dv {
namespace {

// Stands in for the window: each override records the call in a public field, so a test reads back
// what the panel asked for: focus moves, colours, beeps, status lines, enabled items, captions,
// help texts, and how often Populate and the simulation editor were opened.
struct RecordingView : MainView {
    std::vector<PanelControl> focus;
    std::vector<std::pair<PanelControl, int32_t>> colours;
    int beeps = 0;
    std::map<PanelItem, bool> enabled;
    // Starts with the two captions that a units change rewrites. Caption() uses at(), so reading a
    // caption that was never set throws std::out_of_range instead of returning an empty text.
    std::map<PanelCaption, QString> captions{{PanelCaption::RefElevation, "Reference Elevation (m): "},
                                             {PanelCaption::BasinArea, "Basin Area (km\u00B2):"}};
    std::vector<int> help;
    int populates = 0;
    int edits = 0;
    bool rowCaptionsForGrid = false;
    std::vector<QString> status;

    void SetFocus(PanelControl c) override { focus.push_back(c); }
    void SetBackColor(PanelControl c, int32_t colour) override { colours.emplace_back(c, colour); }
    void Beep() override { ++beeps; }
    void ShowStatus(const QString& t) override { status.push_back(t); }
    // An item counts as enabled until SetEnabled turns it off. The tests read the map through
    // operator[], which yields false for an item never set, unlike this method.
    bool Enabled(PanelItem i) const override { return !enabled.count(i) || enabled.at(i); }
    void SetEnabled(PanelItem i, bool on) override { enabled[i] = on; }
    QString Caption(PanelCaption c) const override { return captions.at(c); }
    void SetCaption(PanelCaption c, const QString& t) override { captions[c] = t; }
    void SetRowCaptions(bool grid) override { rowCaptionsForGrid = grid; }
    void ShowHelp(int text) override { help.push_back(text); }
    void OpenPopulate() override { ++populates; }
    void EditSimulation() override { ++edits; }
};

// Each test gets a fresh temporary basin, a recording view, a panel bound to both, and a scripted
// person whose queued answers and typed texts are used in order and whose prompts() keeps every
// message shown.
class PanelTest : public ::testing::Test {
protected:
    // Puts back the globals the panel reads, so no test depends on the one before: one zone, unit
    // system -1 (none chosen yet), no current simulation, and an empty zone-count box.
    void SetUp() override
    {
        // Called in both SetUp and TearDown, so a mouse pointer set by one test (the question-mark
        // pointer below) does not carry into the next.
        Screen::Reset();
        g::NumZones = 1;
        g::UnitSystem = -1;
        // "--" is what a cleared current simulation shows; the delete test expects both labels
        // back at this value.
        basin.main.lblSimName = basin.main.lblSimVisible = "--";
        basin.main.Text[1].clear();
    }
    void TearDown() override { Screen::Reset(); }

    // A simulation row: name, run number, dates, units, temperatures, the six flags.
    void addSim(const QString& name, const QString& start, const QString& end, const QString& run = "1")
    {
        // Appends a row after MaxRows. Row 0 is the header, so the first call fills row 1. The
        // list cells (units, temperature type, the distribution flags) are set by value, and the
        // other cells by text.
        GridModel& g = basin.main.SimGrid;
        const int r = ++g.MaxRows;
        g.setText(r, simcol::Name, name);
        g.setText(r, simcol::RunNumber, run);
        g.setText(r, simcol::StartDate, start);
        g.setText(r, simcol::EndDate, end);
        g.setValue(r, simcol::Units, "0");
        g.setValue(r, simcol::TempType, "0");
        for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
            g.setValue(r, c, "0");
        g.setText(r, simcol::InitialRunoff, "20");
        g.setText(r, simcol::PrecipThreshold, "6");
        g.setText(r, simcol::Comments, "notes of " + name);
    }

    // Gives an empty text when fewer messages were shown than asked for, so a missing message
    // fails the comparison instead of indexing past the end.
    QString promptText(size_t i) const { return i < ui.prompts().size() ? ui.prompts()[i].prompt : QString(); }

    test::TempBasin basin{1};
    RecordingView view;
    // Declared after basin and view because it is built from basin.main and view. Members are
    // initialized in declaration order, so moving it above them would bind the panel to objects
    // not yet built.
    MainPanel panel{basin.main, view};
    ScriptedUi ui;
};

// ---- Basin boxes ----

TEST_F(PanelTest, BoxLimitsMessagesAndTitles)
{
    // One box, the text left in it, the unit system in force, and the expected message and title.
    // An empty message means the value is accepted.
    struct Case {
        int box;
        QString text;
        int units;
        QString message;  // empty: accepted
        QString title;
    };
    const QString zones = "Number of zones must be between 1 and 16";
    const QString elev = "Basin elevation out of range!";
    const QString lat = "Latitude must be between 90\u00B0 North and 90\u00B0 South (-90\u00B0)";
    const QString lon = "Longitude must be between 180\u00B0 East and 180\u00B0 West (-180\u00B0)";
    // The elevation limit follows the units. Metric (0) takes 8849 and refuses 8850. Units 1 take
    // 8850 and refuse 29036. With no units chosen (-1), 29035 is still taken. Latitude -90 and
    // longitude 180 sit on the limits and are accepted, while 90.5 and -180.5 are refused.
    const Case cases[] = {
        {1, "0", 0, zones, "Invalid zone specification"},
        {1, "17", 0, zones, "Invalid zone specification"},
        {2, "8849", 0, {}, {}},
        {2, "8850", 0, elev, "Unreasonable basin elevation"},
        {2, "8850", 1, {}, {}},
        {2, "29035", -1, {}, {}},
        {2, "29036", 1, elev, "Unreasonable basin elevation"},
        {3, "-90", 0, {}, {}},
        {3, "90.5", 0, lat, "Latitude out of range"},
        {5, "180", 0, {}, {}},
        {5, "-180.5", 0, lon, "Longitude out of range"},
        {2, "  ", 0, {}, {}},  // an empty box is accepted
    };
    // Each case starts with no messages, colours or focus moves, and with SavePending cleared, so
    // all three can be checked for this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.box) + " " + c.text).toStdString());
        ui.clear();
        view.colours.clear();
        view.focus.clear();
        g::UnitSystem = int16_t(c.units);
        g::SavePending = false;
        basin.main.Text[c.box] = c.text;
        // Only a refused value shows a message, so an OK answer is queued only then. An accepted
        // case must show none.
        if (!c.message.isEmpty())
            ui.answer(mb::OK);
        panel.Text_LostFocus(c.box);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.prompts().empty());
            EXPECT_EQ(basin.main.Text[c.box], c.text);
            // A blank box is accepted but marks nothing to save: the "  " case leaves SavePending
            // false.
            EXPECT_EQ(g::SavePending, !c.text.trimmed().isEmpty());
            continue;
        }
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].prompt, c.message);
        EXPECT_EQ(ui.prompts()[0].title, c.title);
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        // The status line repeats the message and names the refused text, and the box is emptied.
        EXPECT_EQ(view.status.back(), c.message + ": " + c.text + " is not taken");
        EXPECT_TRUE(basin.main.Text[c.box].isEmpty());
        // Flagged while the message is up, white again after; the box keeps the focus.
        ASSERT_EQ(view.colours.size(), 2u);
        EXPECT_EQ(view.colours[0].second, CheckBackColor);
        EXPECT_EQ(view.colours[1].second, WhiteBackColor);
        EXPECT_EQ(view.focus, std::vector<PanelControl>{TextBox(c.box)});
    }
}

// A key a box refuses is refused with the reason in the status bar (a beep alone goes
// unnoticed without sound).
TEST_F(PanelTest, KeysAcceptedByEachBox)
{
    // The text already in the box matters, because a sign or point is refused only if one is
    // already there. beeps counts Beep calls, and an empty status means no status line.
    struct Case {
        int box;
        QString before;
        QChar key;
        bool accepted;
        int beeps;
        QString status;  // empty: none
    };
    const QString zonesDigits = "\"a\" is not taken: the number of zones takes digits only (a whole number, not negative)";
    // For example, in the latitude box (3) a '-' is taken when the box is empty but refused after
    // "-4", and a second '.' after "4.5" is refused with a beep. Backspace is always taken, and
    // the name (0) and description (4) boxes take any key.
    const Case cases[] = {
        {1, "", '7', true, 0, {}},
        {1, "", '-', false, 1, "The number of zones cannot be negative: \"-\" is not taken"},
        {1, "", '.', false, 0, "The number of zones is a whole number: \".\" is not taken"},
        {1, "", 'a', false, 0, zonesDigits},
        {2, "1", '-', false, 1, "The reference elevation cannot be negative: \"-\" is not taken"},
        {2, "1", '.', false, 0, "The reference elevation is a whole number: \".\" is not taken"},
        {3, "", '-', true, 0, {}},
        {3, "-4", '-', false, 0, "The latitude takes one negative sign, as its first character"},
        {3, "4.5", '.', false, 1, "The latitude takes one decimal point"},
        {5, "4", '.', true, 0, {}},
        {5, "4", 'x', false, 0,
         "\"x\" is not taken: the longitude takes digits, one decimal point and a leading negative sign"},
        {3, "4", '\b', true, 0, {}},
        {0, "", 'x', true, 0, {}},
        {4, "", '-', true, 0, {}},
    };
    // Resets the beep count and the status lines, and sets the prior text, so each case is judged
    // only on its own key.
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.box) + " '" + c.before + "' " + c.key).toStdString());
        view.beeps = 0;
        view.status.clear();
        basin.main.Text[c.box] = c.before;
        // Text_KeyPress returns whether the key is kept in the box.
        EXPECT_EQ(panel.Text_KeyPress(c.box, c.key), c.accepted);
        EXPECT_EQ(view.beeps, c.beeps);
        EXPECT_EQ(view.status, c.status.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.status});
    }
}

// Enter moves to the next box still open. Traced: with the units list open, the name box sends
// focus to Combo1 and swallows the key. With the zones box open, it goes to Text1. With both
// closed, the name goes to Text2, then 1→2, 2→3, 3→5, 5→4, and 4 leaves for the zone grid.
TEST_F(PanelTest, EnterFollowsTheDefiningOrder)
{
    basin.main.UnitsEnabled = true;
    EXPECT_FALSE(panel.Text_KeyPress(0, '\r'));
    basin.main.UnitsEnabled = false;
    basin.main.ZonesBoxEnabled = true;
    panel.Text_KeyPress(0, '\r');
    basin.main.ZonesBoxEnabled = false;
    for (int box : {0, 1, 2, 3, 5, 4})
        panel.Text_KeyPress(box, '\r');
    using P = PanelControl;
    EXPECT_EQ(view.focus, (std::vector<P>{P::Combo1, P::Text1, P::Text2, P::Text2, P::Text3, P::Text5, P::Text4,
                                          P::ZoneGrid}));
}

TEST_F(PanelTest, ChangeCutsLongTextsAndMisplacedSigns)
{
    // 51 characters are cut to the 50 the name holds, with one beep; the description is cut at
    // 255.
    basin.main.Text[0] = QString(51, 'n');
    panel.Text_Change(0);
    EXPECT_EQ(basin.main.Text[0].size(), 50);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(view.status.back(), "The basin name holds at most 50 characters: the rest is cut off");
    basin.main.Text[4] = QString(256, 'd');
    panel.Text_Change(4);
    EXPECT_EQ(basin.main.Text[4].size(), 255);
    EXPECT_EQ(view.status.back(), "The description holds at most 255 characters: the rest is cut off");

    // A '-' anywhere but first is not just moved: every '-' is taken out, so "4-5-" becomes "45"
    // after the message.
    ui.answer(mb::OK);
    basin.main.Text[3] = "4-5-";
    panel.Text_Change(3);
    EXPECT_EQ(promptText(0), "If needed, negative sign must be the leftmost character of latitude");
    EXPECT_EQ(ui.prompts()[0].title, "Invalid character");
    EXPECT_EQ(basin.main.Text[3], "45");
    EXPECT_EQ(view.status.back(), "If needed, negative sign must be the leftmost character of latitude: every \"-\" "
                                  "is removed");
    // This OK is queued but not used: a leading '-' is fine, so the prompt count stays at one.
    ui.answer(mb::OK);
    basin.main.Text[5] = "-4";  // leading: fine
    panel.Text_Change(5);
    EXPECT_EQ(ui.prompts().size(), 1u);
    // Any accepted change marks the basin to save and changed since the run, and drops the
    // results.
    EXPECT_TRUE(g::SavePending && g::ChangedSinceRun && !g::ResultsValid);
}

TEST_F(PanelTest, EmptyNameIsReplacedAfterAMessage)
{
    // The panel does not leave the name empty: after the message it puts a placeholder in the box.
    ui.answer(mb::OK);
    basin.main.Text[0].clear();
    panel.Text_LostFocus(0);
    EXPECT_EQ(promptText(0), "A basin name is required!");
    EXPECT_EQ(basin.main.Text[0], "<basin name>");
    EXPECT_EQ(view.status.back(), "A basin name is required: the name is <basin name> until one is typed");
}

// The units list takes no typing; Enter without units is refused, saying why.
TEST_F(PanelTest, UnitsListRefusalsSayWhy)
{
    // A typed letter is refused with a status line only. Enter with no units shows the same text
    // both as a message and in the status bar.
    panel.Combo1_KeyPress('m');
    EXPECT_EQ(view.status.back(), "The units are chosen from the list, with the mouse or the arrow keys");
    ui.answer(mb::OK);
    panel.Combo1_KeyPress('\r');
    EXPECT_EQ(promptText(0), "Please select a 'Units of Measurement' before continuing");
    EXPECT_EQ(view.status.back(), "Please select a 'Units of Measurement' before continuing");
}

// ---- Units and zone count ----

TEST_F(PanelTest, UnitsConfirmedAreWrittenAndCaptionsFollow)
{
    // A click rewrites the two panel captions for the units chosen, before any confirmation.
    basin.main.UnitsText = "English";
    panel.Combo1_Click();
    EXPECT_EQ(view.captions[PanelCaption::RefElevation], "Reference Elevation (ft):");
    EXPECT_EQ(view.captions[PanelCaption::BasinArea], "Basin Area (mi\u00B2):");
    // With unit headers in the zone grid, a click rewrites them too. Km² becomes mi², and m
    // becomes ft.
    basin.main.ZoneGrid.setText(0, 2, "Zone Area (Km\u00B2)");
    basin.main.ZoneGrid.setText(0, 3, "Hypsometric Mean Elevation (m)");
    basin.main.ZoneGrid.setText(0, 5, "Avg Elevation, NE Aspect (m)");
    panel.Combo1_Click();
    EXPECT_EQ(basin.main.ZoneGrid.text(0, 2), "Zone Area (mi\u00B2)");
    EXPECT_EQ(basin.main.ZoneGrid.text(0, 3), "Hypsometric Mean Elevation (ft)");
    EXPECT_EQ(basin.main.ZoneGrid.text(0, 5), "Avg Elevation, NE Aspect (ft)");
    basin.main.UnitsText = "Metric";
    panel.Combo1_Click();
    // Back to metric, the area header is written with a small k. The expected elevation header
    // ends in a space. The click alone already sets UnitSystem.
    EXPECT_EQ(basin.main.ZoneGrid.text(0, 2), "Zone Area (km\u00B2)");  // small k from now on
    EXPECT_EQ(basin.main.ZoneGrid.text(0, 3), "Hypsometric Mean Elevation (m) ");
    EXPECT_EQ(g::UnitSystem, 0);

    // No: the units stay open.
    ui.answer(mb::No);
    // Leaving the list asks for confirmation. No empties the choice and keeps the list open, so
    // the units can be chosen again.
    panel.Combo1_LostFocus();
    EXPECT_EQ(promptText(0), "All further data used in this basin must be expressed using these units.  Continue?");
    EXPECT_EQ(ui.prompts()[0].title, "Are you sure you want to use these units?");
    EXPECT_TRUE(basin.main.UnitsText.isEmpty());
    EXPECT_TRUE(basin.main.UnitsEnabled);

    basin.main.UnitsText = "English";
    ui.answer(mb::Yes);
    // Yes closes the list, shows the units in the label, moves on to the zones box, and writes the
    // units to BasinDescription.
    panel.Combo1_LostFocus();
    EXPECT_EQ(g::UnitSystem, 1);
    EXPECT_FALSE(basin.main.UnitsEnabled);
    EXPECT_EQ(basin.main.lblUnits, "English");
    EXPECT_EQ(view.focus.back(), PanelControl::Text1);
    // Read back through a new connection, so the value checked is the one stored in the file, not
    // one held by the panel.
    db::Database d = basin.open();
    EXPECT_EQ(d.OpenRecordset("SELECT Units FROM BasinDescription").Value(0).toInteger(), 1);
}

TEST_F(PanelTest, ZoneCountNeedsUnitsThenConfirmationWritesTheZoneAndAverageRows)
{
    // Run first so the averages table is in the state that a freshly opened basin has.
    Check_Basin_Averages(basin.main);  // as the open of every basin does
    basin.main.Text[1] = "3";
    ui.answer(mb::OK);
    // The zone count needs units first. Without them the box is emptied and focus goes to the
    // units list.
    panel.Text_LostFocus(1);
    EXPECT_EQ(promptText(0), "Select the numeric units that will be used in this basin before continuing");
    EXPECT_EQ(ui.prompts()[0].title, "Numeric units are undefined");
    EXPECT_EQ(view.status.back(), "The number of zones waits for the units: select the numeric units first");
    EXPECT_TRUE(basin.main.Text[1].isEmpty());
    EXPECT_EQ(view.focus.back(), PanelControl::Combo1);

    // Both the list text and the label show a unit, so the units count as chosen.
    basin.main.UnitsText = basin.main.lblUnits = "Metric";
    basin.main.Text[1] = "3";
    ui.clear();
    ui.answer(mb::No);
    // No to the one-time zone question empties the box and writes no zone rows.
    panel.Text_LostFocus(1);
    EXPECT_EQ(promptText(0), "Once the number of zones is defined for a basin it cannot be changed.  Are you sure "
                             "about your zone definition?");
    EXPECT_EQ(ui.prompts()[0].title, "Zone definition");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel);
    EXPECT_TRUE(basin.main.Text[1].isEmpty());
    EXPECT_EQ(basin.count("ZoneDescription"), 0);

    basin.main.Text[1] = "3";
    ui.answer(mb::Yes);
    // Yes fixes the zone count. It closes the box, writes three ZoneDescription rows and 36
    // BasinAverages rows for three zones, opens Populate once, and shows and numbers zone rows 1
    // to 3.
    panel.Text_LostFocus(1);
    EXPECT_EQ(g::NumZones, 3);
    EXPECT_EQ(basin.main.lblZones, "3");
    EXPECT_FALSE(basin.main.ZonesBoxEnabled);
    EXPECT_EQ(basin.count("ZoneDescription"), 3);
    EXPECT_EQ(basin.count("BasinAverages"), 36);
    EXPECT_EQ(view.populates, 1);
    for (int z = 1; z <= 3; ++z) {
        EXPECT_FALSE(basin.main.ZoneGrid.rowHidden(z));
        EXPECT_EQ(basin.main.ZoneGrid.text(z, 1), QString::number(z));
    }
    EXPECT_TRUE(view.enabled[PanelItem::DataVariables] && view.enabled[PanelItem::Tools]);
}

// ---- Zone grid and the Run menu ----

TEST_F(PanelTest, BasinAreaFollowsColumnTwoAndTheRunMenuFollowsTheArea)
{
    // Zone_LeaveCell and Sim_Click take the column first and the row second. Only zone rows 1 and
    // 2 are shown.
    GridModel& z = basin.main.ZoneGrid;
    z.MaxRows = MainState::TotalAreaRow;
    for (int r = 1; r <= 2; ++r)
        z.setRowHidden(r, false);
    addSim("A", "10/01/1980", "09/30/1981");
    // Before any area is entered, the Run menu stays off.
    panel.Sim_Click(1, 1);  // no area yet
    EXPECT_FALSE(view.enabled[PanelItem::RunMenu]);

    z.setText(1, 2, "10.5");
    z.setText(2, 3, "900");
    // Leaving column 3 does not sum the areas. Leaving column 2 sums that column over the shown
    // rows: 10.5 alone gives "10.50", two decimals.
    panel.Zone_LeaveCell(3, 2);  // another column: no area yet
    EXPECT_EQ(basin.main.lblBasinArea, "--");
    panel.Zone_LeaveCell(2, 1);
    EXPECT_EQ(basin.main.lblBasinArea, "10.50");
    EXPECT_TRUE(view.enabled[PanelItem::RunMenu]);  // enabled again once there is an area
    // Leaving an empty area cell writes 0 in the column's two-decimal format.
    panel.Zone_LeaveCell(2, 2);  // the empty area cell becomes 0, in the column's format
    EXPECT_EQ(z.text(2, 2), "0.00");
}

// ---- Simulation list ----

TEST_F(PanelTest, RowClickSelectsTheSimulation)
{
    // The run number 40000 is above the 16-bit range, and the units and temperature type are set
    // to 1 to check that the click copies them to the globals.
    addSim("Spring & melt", "04/01/1985", "09/30/1985", "40000");
    basin.main.SimGrid.setValue(1, simcol::Units, "1");
    basin.main.SimGrid.setValue(1, simcol::TempType, "1");
    g::SimEditMode = 0;
    panel.Sim_Click(2, 1);
    EXPECT_EQ(view.help, std::vector<int>{23});
    EXPECT_EQ(basin.main.lblSimName, "Spring & melt");
    // The visible label doubles the '&', since a single '&' in a Qt label marks a shortcut key
    // instead of showing.
    EXPECT_EQ(basin.main.lblSimVisible, "Spring && melt");
    EXPECT_EQ(g::SimEditMode, 1);
    EXPECT_EQ(g::SimPeriodStart, Date(FromQDate(QDate(1985, 4, 1))));
    EXPECT_EQ(g::SimPeriodEnd, Date(FromQDate(QDate(1985, 9, 30))));
    EXPECT_EQ(g::StepEndDate, Date());  // a click is no run: the last run's pass period stays
    EXPECT_EQ(g::UnitSystem, 1);
    // 32767 is the largest 16-bit signed value, so a larger run number in the row is held at it.
    EXPECT_EQ(g::CurrentRunNumber, 32767);  // held at the largest run number
    EXPECT_EQ(g::CurrentTempType, "Max/Min");
    for (PanelItem i : {PanelItem::RunSim, PanelItem::RunFor, PanelItem::RunClim, PanelItem::DataParameters,
                        PanelItem::Reports, PanelItem::Graphics})
        EXPECT_TRUE(view.enabled[i]);

    // The header row and rows past the end select nothing.
    panel.Sim_Click(1, 0);
    panel.Sim_Click(1, 2);
    EXPECT_EQ(basin.main.lblSimName, "Spring & melt");
}

TEST_F(PanelTest, ArrowKeysStopAtTheFirstAndLastRows)
{
    addSim("A", "10/01/1980", "09/30/1981");
    addSim("B", "10/01/1981", "09/30/1982");
    // The first argument is the key code and the second the current row. Up from row 1 stays on A,
    // down goes to B, and down from the last row stays on B.
    panel.Sim_KeyDown(38, 1);
    EXPECT_EQ(basin.main.lblSimName, "A");
    panel.Sim_KeyDown(40, 1);
    EXPECT_EQ(basin.main.lblSimName, "B");
    panel.Sim_KeyDown(40, 2);
    EXPECT_EQ(basin.main.lblSimName, "B");
    EXPECT_EQ(view.help.back(), 22);
}

TEST_F(PanelTest, DateEditsOfAnotherRowLeaveTheRunPeriod)
{
    addSim("A", "10/01/1980", "09/30/1981");
    addSim("B", "10/01/1981", "09/30/1982");
    // Row 1 is made current so that edits of row 2 can be told apart from edits of the current
    // row.
    panel.Sim_Click(1, 1);
    const Date start = g::SimPeriodStart;
    GridModel& g = basin.main.SimGrid;
    g.setText(2, simcol::StartDate, "01/01/1980");
    // A new start in a row that is not current leaves the run period as it was.
    panel.Sim_Change(simcol::StartDate, 2);
    EXPECT_EQ(g::SimPeriodStart, start);
    g.setText(1, simcol::EndDate, "12/31/1980");
    // An edit of the current row's end date moves the run period end and marks the basin changed.
    panel.Sim_Change(simcol::EndDate, 1);
    EXPECT_EQ(g::SimPeriodEnd, Date(FromQDate(QDate(1980, 12, 31))));
    EXPECT_TRUE(g::SavePending && g::ChangedSinceRun);

    g.setValue(1, simcol::Units, "1");
    // A units change in a row rewrites the initial runoff header to the English unit.
    panel.Sim_Change(simcol::Units, 1);
    EXPECT_EQ(g.text(0, simcol::InitialRunoff), "Initial Runoff (CFS)");
}

// A date typed into a row's Starting or Ending Date is refused when the pair would not be a
// period of 2 to 366 days, in every row; leaving the cell checks no date pair (it never holds a
// refused one) and shows no message.
TEST_F(PanelTest, DatePairsAreCheckedInEveryRow)
{
    // Each pair is tried in both rows and from both columns. The span counts both end days: the
    // first and last day of a leap year give 366 and are taken, and one day more gives 367 and is
    // refused. Equal or reversed dates are refused, and two consecutive days are taken.
    struct Case {
        QString start, end;
        bool refused;
    };
    const Case cases[] = {
        {"01/01/1984", "12/31/1984", false},  // 366 days in a leap year
        {"01/01/1984", "01/01/1985", true},   // 367
        {"05/01/1985", "05/01/1985", true},   // not later
        {"05/02/1985", "05/01/1985", true},
        {"12/31/1984", "01/01/1985", false},  // two days
    };
    const QString why = "Date range error: a simulation ends after it starts and runs at most 366 days; the cell "
                        "keeps ";
    g::StepStartDate = Date(FromQDate(QDate(1980, 10, 1)));
    for (int row : {1, 2}) {
        for (const Case& c : cases) {
            for (const int col : {simcol::StartDate, simcol::EndDate}) {
                SCOPED_TRACE((c.start + " " + c.end + " row " + QString::number(row) + " column " +
                              QString::number(col))
                                 .toStdString());
                GridModel& g = basin.main.SimGrid;
                // Rebuilding both rows each pass makes every case start from the same grid.
                g.MaxRows = 0;
                addSim("A", "10/01/1980", "09/30/1981");
                addSim("B", "10/01/1980", "09/30/1981");
                // The other date of the pair is there; this one is typed.
                const bool start = col == simcol::StartDate;
                // The other date of the pair is put straight into the grid, so only the typed date
                // goes through acceptEdit.
                g.setText(row, start ? simcol::EndDate : simcol::StartDate, start ? c.end : c.start);
                const QString before = g.text(row, col);
                QString stored, refusal;
                // acceptEdit returns false on refusal. On acceptance it gives the text to store,
                // and on refusal a reason ending with the text the cell keeps.
                EXPECT_EQ(!g.acceptEdit(row, col, start ? c.start : c.end, &stored, &refusal), c.refused);
                EXPECT_EQ(refusal, c.refused ? why + before : QString());
                ui.clear();
                // Only an accepted date is stored, as the grid does. Leaving the cell must then
                // return false and show no message, whatever the pair was.
                if (!c.refused)
                    g.setText(row, col, stored);
                EXPECT_FALSE(panel.Sim_LeaveCell(col, row));
                EXPECT_TRUE(ui.prompts().empty());
            }
        }
    }
}

TEST_F(PanelTest, MaxMinTemperaturesCannotBeByZone)
{
    addSim("A", "10/01/1980", "09/30/1981");
    GridModel& g = basin.main.SimGrid;
    // Temperature type 1 is the Max/Min type in the row click test. The zone-by-zone distribution
    // is set with it.
    g.setValue(1, simcol::TempType, "1");
    g.setValue(1, simcol::TempDist, "1");
    ui.answer(mb::OK);
    // Leaving the cell refuses the pair with one OK-only message and sets the distribution back to
    // Basinwide.
    EXPECT_FALSE(panel.Sim_LeaveCell(simcol::TempDist, 1));
    EXPECT_EQ(promptText(0), "Max/min temperatures cannot currently be entered for each zone");
    EXPECT_EQ(ui.prompts()[0].title, "Max/min temperature problem");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(g.text(1, simcol::TempDist), "Basinwide");
    EXPECT_EQ(view.status.back(), "Max/min temperatures cannot currently be entered for each zone: the temperature "
                                  "distribution is back to Basinwide");
}

TEST_F(PanelTest, DeleteAsksThenDropsTheTableAndClearsTheCurrentSimulation)
{
    // Nothing to delete: no question.
    panel.Sim_GotFocus();
    // With an empty list, getting focus turns the delete item off, and a delete asks nothing.
    EXPECT_FALSE(view.enabled[PanelItem::EditDeleteRow]);
    panel.DeleteSimulation(1);
    EXPECT_TRUE(ui.prompts().empty());

    addSim("A", "10/01/1980", "09/30/1981");
    addSim("B", "10/01/1981", "09/30/1982");
    basin.makeSimulation("A");
    basin.makeSimulation("B");
    panel.Sim_Click(1, 1);
    // No keeps both rows.
    ui.answer(mb::No);
    panel.DeleteSimulation(2);
    EXPECT_EQ(promptText(0), "Are you sure you want to delete 'B'?");
    EXPECT_EQ(ui.prompts()[0].title, "Delete a simulation");
    EXPECT_EQ(basin.main.SimGrid.MaxRows, 2);

    ui.answer(mb::Yes);
    // Yes drops row 2 and its table while keeping A's. The current simulation is cleared even
    // though A was current, so the Run item goes off. The delete button stays on while a row is
    // left.
    panel.DeleteSimulation(2);  // not the current one: the current one is cleared all the same
    EXPECT_EQ(basin.main.SimGrid.MaxRows, 1);
    EXPECT_EQ(basin.main.SimGrid.text(1, simcol::Name), "A");
    EXPECT_EQ(basin.main.lblSimName, "--");
    EXPECT_EQ(basin.main.lblSimVisible, "--");
    EXPECT_FALSE(basin.open().TableExists("B"));
    EXPECT_TRUE(basin.open().TableExists("A"));
    EXPECT_FALSE(view.enabled[PanelItem::RunSim]);
    EXPECT_TRUE(view.enabled[PanelItem::DeleteButton]);
}

TEST_F(PanelTest, AddNeedsTheBasinDefinedAndQuickHelpOnlyShowsTheText)
{
    ui.answer(mb::OK);
    // With no basin name, zone count and units, Add only explains what is missing.
    panel.Command1_Click(0);
    EXPECT_EQ(promptText(0), "Provide a name for the basin, the # of zones, and the units of measurement before "
                             "creating a simulation");
    // In question-mark pointer mode a click shows its help text and nothing else: no message and
    // no simulation editor. The first entry of help comes from the click before, which showed help
    // along with its message.
    Screen::SetMousePointer(mp::ArrowQuestion);
    ui.clear();
    panel.Command1_Click(0);
    panel.Command1_Click(2);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(view.edits, 0);
    EXPECT_EQ(view.help, (std::vector<int>{39, 39, 41}));
}

TEST_F(PanelTest, OverwrittenSimulationKeepsOneRow)
{
    basin.main.Text[0] = "Basin";
    basin.main.lblUnits = basin.main.UnitsText = "Metric";
    basin.main.ZonesBoxEnabled = false;
    addSim("A", "10/01/1980", "09/30/1981");
    addSim("B", "10/01/1981", "09/30/1982");
    basin.makeSimulation("A");
    // The simulation window appends the accepted row, as its Accept does.
    const SimOptionsOpener previous = SetSimOptionsOpener([](MainState& m) {
        const int r = ++m.SimGrid.MaxRows;
        m.SimGrid.setText(r, simcol::Name, g::ImportFields[0]);
        m.SimGrid.setText(r, simcol::StartDate, g::ImportFields[2]);
        m.SimGrid.setText(r, simcol::EndDate, g::ImportFields[4]);
    });
    // The new simulation is named A, which already has a table, and the question that follows is
    // answered Yes.
    ui.type("A").answer(mb::Yes);
    panel.Command1_Click(0);
    SetSimOptionsOpener(previous);
    // The list still has two rows, A first with its own dates and B second, so the appended row
    // does not leave a second A.
    ASSERT_EQ(basin.main.SimGrid.MaxRows, 2);
    EXPECT_EQ(basin.main.SimGrid.text(1, simcol::Name), "A");
    EXPECT_EQ(basin.main.SimGrid.text(1, simcol::StartDate), "10/01/1980");
    EXPECT_EQ(basin.main.SimGrid.text(1, simcol::EndDate), "09/30/1981");
    EXPECT_EQ(basin.main.SimGrid.text(2, simcol::Name), "B");
    // After the add, the default comment sits in the import fields and edit mode is back to 0.
    EXPECT_EQ(g::ImportFields[13], "Comments concerning the simulation go here");
    EXPECT_EQ(g::SimEditMode, 0);
}

TEST_F(PanelTest, NewSimulationDefaultsAreWrittenWithAPointWhateverTheLocale)
{
    basin.main.Text[0] = "Basin";
    basin.main.lblUnits = basin.main.UnitsText = "Metric";
    basin.main.ZonesBoxEnabled = false;
    const QLocale before;
    // The German locale writes decimals with a comma, so the defaults seen by the opener prove
    // that they are written with a point whatever the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::array<QString, 9> shown;
    const SimOptionsOpener previous = SetSimOptionsOpener([&shown](MainState&) {
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = g::InitialParamValues[i];
    });
    ui.type("Spring");
    panel.Command1_Click(0);
    SetSimOptionsOpener(previous);
    // Put back before the comparison, so a failing check does not leave the German default to
    // later tests.
    QLocale::setDefault(before);
    EXPECT_EQ(shown, (std::array<QString, 9>{"0.65", "2", "0.65", "18", "0.7", "0.6", "0", "1.02", "0.88"}));
}

TEST_F(PanelTest, TheProgramsOwnTablesAreNeverDropped)
{
    // A damaged list naming a table of the basin: the row goes, the table stays.
    addSim("PhysicalData", "10/01/1980", "09/30/1981");
    // A row named after one of the program's own tables: Yes removes the row but the table
    // remains.
    ui.answer(mb::Yes);
    panel.DeleteSimulation(1);
    EXPECT_EQ(basin.main.SimGrid.MaxRows, 0);
    EXPECT_TRUE(basin.open().TableExists("PhysicalData"));
    // And the naming refuses it.
    ui.type("physicaldata").type("");
    QString name;
    Name_Simulation(name);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(basin.open().TableExists("PhysicalData"));
}

// ---- Save_Grids ----

class SaveGridsTest : public PanelTest {
protected:
    // The stored simulation names and zone ids, in order.
    QStringList column(const QString& sql) const
    {
        // Collects the first column of each row as text, in the order the recordset returns them.
        QStringList out;
        db::Database d = basin.open();
        for (db::Recordset rs = d.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            out << rs.Value(0).toString();
        return out;
    }
};

TEST_F(SaveGridsTest, WritesBothTablesAndTheBasinRow)
{
    // The six boxes are name, zones, elevation, latitude, description and longitude. The empty
    // longitude is stored as NULL, and the zone area "abc" is stored as 0.
    g::NumZones = 2;
    basin.main.Text = {"Rhine", "2", "1200", "46.5", "alpine", ""};
    basin.main.ZoneGrid.setText(1, 1, "1");
    basin.main.ZoneGrid.setText(1, 2, "12.25");
    basin.main.ZoneGrid.setText(2, 1, "2");
    basin.main.ZoneGrid.setText(2, 2, "abc");
    addSim("A", "10/01/1980", "09/30/1981");
    addSim("B", "10/01/1981", "09/30/1982");
    basin.main.SimGrid.setText(2, simcol::X, "1.02");
    basin.main.SimGrid.setValue(2, simcol::PrecipDist, "1");
    // Save_Grids returns 0 on success and 1 when it stops.
    EXPECT_EQ(Save_Grids(g::WorkDB, basin.main), 0);
    EXPECT_EQ(column("SELECT SimName FROM SimulationIndex"), (QStringList{"A", "B"}));
    EXPECT_EQ(column("SELECT SimP_Distribution FROM SimulationIndex"), (QStringList{"0", "1"}));
    EXPECT_EQ(column("SELECT SimComments FROM SimulationIndex"), (QStringList{"notes of A", "notes of B"}));
    // No Y or alternate X was typed in either row, so both stay NULL, even though row 2 has an X.
    EXPECT_EQ(column("SELECT count(*) FROM SimulationIndex WHERE SimY IS NULL AND SimAlt1X IS NULL"),
              QStringList{"2"});
    EXPECT_EQ(column("SELECT ZoneId FROM ZoneDescription"), (QStringList{"1", "2"}));
    EXPECT_EQ(column("SELECT ZoneArea FROM ZoneDescription"), (QStringList{"12.25", "0"}));
    db::Database d = basin.open();
    // A cross join: its first row has the basin fields together with the first simulation's start
    // date.
    db::Recordset rs = d.OpenRecordset("SELECT BasinName, Zones, RefElev, Longitude, SimStartDate "
                                       "FROM BasinDescription, SimulationIndex");
    EXPECT_EQ(rs.Value(0).toString(), "Rhine");
    EXPECT_EQ(rs.Value(1).toInteger(), 2);
    EXPECT_DOUBLE_EQ(rs.Value(2).toDouble(), 1200);
    EXPECT_TRUE(rs.Value(3).isNull());
    EXPECT_EQ(rs.Value(4).toDate(), Date(FromQDate(QDate(1980, 10, 1))));
}

TEST_F(SaveGridsTest, ABadCellOrNoSimulationWritesNothingAndStopsTheSave)
{
    ui.answer(mb::OK);
    // With no simulation in the list, the save stops with a message.
    EXPECT_EQ(Save_Grids(g::WorkDB, basin.main), 1);
    EXPECT_EQ(promptText(0), "You must define at least 1 simulation before saving!");
    EXPECT_EQ(ui.prompts()[0].title, "Error during save");

    addSim("A", "10/01/1980", "09/30/1981");
    basin.main.ZoneGrid.setText(1, 1, "1");
    ASSERT_EQ(Save_Grids(g::WorkDB, basin.main), 0);
    // An impossible date in the new row, plus changes to a zone area and the basin name. None of
    // them may reach the file.
    addSim("B", "13/45/1981", "09/30/1982");
    basin.main.ZoneGrid.setText(1, 2, "99");
    basin.main.Text[0] = "changed";
    ui.clear();
    ui.answer(mb::OK);
    // The message names the bad date. The stored list, zone area and basin name are those of the
    // earlier save.
    EXPECT_EQ(Save_Grids(g::WorkDB, basin.main), 1);
    EXPECT_EQ(ui.prompts()[0].title, "Missing/invalid simulation data");
    EXPECT_TRUE(promptText(0).contains("13/45/1981"));
    EXPECT_EQ(column("SELECT SimName FROM SimulationIndex"), QStringList{"A"});
    EXPECT_EQ(column("SELECT ZoneArea FROM ZoneDescription"), QStringList{"0"});
    EXPECT_NE(column("SELECT BasinName FROM BasinDescription"), QStringList{"changed"});
}

TEST_F(SaveGridsTest, ADatabaseErrorRollsEverythingBack)
{
    addSim("A", "10/01/1980", "09/30/1981");
    basin.main.ZoneGrid.setText(1, 1, "1");
    ASSERT_EQ(Save_Grids(g::WorkDB, basin.main), 0);
    // A table the writes cannot fill: the zone rows fail after the simulation rows went in.
    {
        db::Database d = basin.open();
        d.DeleteTable("ZoneDescription");
        // A zone table with only an id column makes the zone writes fail after the simulation rows
        // are in.
        d.CreateTable("ZoneDescription", {db::FieldDef{"ZoneId", db::FieldType::Text, 10}});
    }
    addSim("B", "10/01/1981", "09/30/1982");
    ui.answer(mb::OK);
    // The save stops with a message, and the new simulation row is taken back out along with the
    // rest. No transaction is left open.
    EXPECT_EQ(Save_Grids(g::WorkDB, basin.main), 1);
    EXPECT_EQ(ui.prompts()[0].title, "Missing/invalid simulation data");
    EXPECT_EQ(column("SELECT SimName FROM SimulationIndex"), QStringList{"A"});
    EXPECT_FALSE(db::InTransaction());
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST(BasinFiles, FolderPartAndReservedNames)
{
    // GetPath keeps the folder with its trailing separator, for both separator kinds, and gives an
    // empty text for a bare file name.
    EXPECT_EQ(GetPath("/home/ann/basins/rhine.mdb"), "/home/ann/basins/");
    EXPECT_EQ(GetPath("C:\\basins\\rhine.mdb"), "C:\\basins\\");
    EXPECT_EQ(GetPath("rhine.mdb"), "");
    // Only the file's own name counts.
    for (const char* reserved : {"/tmp/null.mdb", "/tmp/NEW.MDB", "C:\\basins\\New.Mdb", "new.mdb"})
        EXPECT_TRUE(IsReservedBasinPath(reserved)) << reserved;
    // A reserved name is recognized only as the whole file name, in any case. A folder with that
    // name, a longer name or an extra extension is not reserved.
    for (const char* own : {"/tmp/newer.mdb", "/tmp/RENEW.MDB", "/tmp/Null.mdb.d/a.mdb", "/tmp/Rhone.new.mdb"})
        EXPECT_FALSE(IsReservedBasinPath(own)) << own;
    // A reserved path asks to create a new file. Any other path asks to save changes to the full
    // path.
    EXPECT_EQ(SaveQuestionText("/p/null.mdb", "/p"), "Create database containing these data?");
    EXPECT_EQ(SaveQuestionText("/q/a.mdb", "/p"), "Save changes to /q/a.mdb");
}

}  // namespace
}  // namespace dv
