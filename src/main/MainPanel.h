// The main window's basin panel, zone grid and simulation list without widgets: the checks
// of the basin boxes, the units and zone-count confirmations, the simulation grid's row
// selection, edits, checks and deletes, and the save of both grids. The window forwards its
// events here and shows the MainState; what the logic asks of the window itself (focus, a
// flashing back colour, a beep, a menu item's enabled state, a caption) goes through the
// MainView port, which tests replace with a recording one.
#pragma once

#include "common/MainState.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace dv {

// Controls the logic moves the focus to or flashes.
enum class PanelControl { Text0, Text1, Text2, Text3, Text4, Text5, Combo1, ZoneGrid, SimGrid };
inline PanelControl TextBox(int index) { return static_cast<PanelControl>(index); }

// Menu items and buttons whose enabled state the logic sets.
enum class PanelItem {
    RunMenu,          // mnuRun
    RunSim,           // mnuRunSim
    RunFor,           // mnuRunFor
    RunClim,          // mnuRunClim
    DataMenu,         // mnuData
    DataClimate,      // mnuDataOpt(2)
    DataVariables,    // mnuDataOpt(4)
    DataParameters,   // mnuDataOpt(5)
    DataResults,      // mnuDataOpt(7)
    DataVarCurrent,   // mnuDataOptVar(1)
    Tools,            // mnuTools
    ToolsAverages,    // mnuToolsItm(0)
    Graphics,         // mnuWinGraphics
    Reports,          // mnuReports
    FileSave,         // mnuFileItem(4)
    DeleteButton,     // Command1(1)
    EditButton,       // Command1(2)
    EditAddRow,       // mnuEditItmInsert(0)
    EditDeleteRow,    // mnuEditItmDelete(0)
};

// Captions the units rewrite.
enum class PanelCaption { RefElevation, BasinArea };  // Label1(5), Label1(7)

// Back colours of a control under a check (colour Longs).
constexpr int32_t CheckBackColor = 0x8080FF;
constexpr int32_t WhiteBackColor = 0xFFFFFF;

class MainView {
public:
    virtual ~MainView() = default;
    virtual void SetFocus(PanelControl) {}
    virtual void SetBackColor(PanelControl, int32_t) {}
    virtual void Beep() {}
    // Why an entry was refused, in the window's status bar (a beep is not always heard); an
    // empty text clears it.
    virtual void ShowStatus(const QString& text) { (void)text; }
    virtual bool Enabled(PanelItem) const { return true; }
    virtual void SetEnabled(PanelItem, bool) {}
    virtual QString Caption(PanelCaption) const { return {}; }
    virtual void SetCaption(PanelCaption, const QString&) {}
    virtual void SetRowCaptions(bool gridHasFocus) { (void)gridHasFocus; }  // Edit > Insert/Delete
    // A QuickHelp text of the window (by number) into its pane.
    virtual void ShowHelp(int text) { (void)text; }
    // The populate window, modal (after a zone count is confirmed).
    virtual void OpenPopulate() {}
    // Data > Simulation Definition: the simulation window on the current simulation.
    virtual void EditSimulation() {}
    // The model changed: show it again.
    virtual void Refresh() {}
};

// What a numeric box of the basin panel takes (index 1, 2, 3 or 5), for the status bar.
QString BoxRefusalText(int index);

// The simulation grid's column 13 header for a unit system.
QString InitialRunoffHeader(int unitSystem);

class MainPanel {
public:
    MainPanel(MainState& state, MainView& view) : s_(state), v_(view) {}

    // ---- Basin panel ----
    // A key typed in box index (its character; Enter is '\r', Backspace '\b'). False: the
    // key is discarded.
    bool Text_KeyPress(int index, QChar key);
    // After the text of box index changed (state.Text[index] holds it).
    void Text_Change(int index);
    void Text_LostFocus(int index);
    // A unit chosen in the list (state.UnitsText holds its text, empty for none).
    void Combo1_Click();
    // The unit system of the list's chosen item (-1 none).
    int UnitsIndex() const;
    // Enter in the list; every key is discarded.
    void Combo1_KeyPress(QChar key);
    void Combo1_LostFocus();
    // The zone grid: a cell left (after its edit), the grid left, Delete pressed.
    void Zone_LeaveCell(int col, int row);
    void Zone_LostFocus(int activeCol, int activeRow);
    void Zone_Delete(int row1, int col1, int row2, int col2);
    // The basin area label follows the zone grid's sum cell.
    void ShowBasinArea();
    // The Run menu is usable exactly while the basin has an area.
    void UpdateRunMenu();

    // ---- Simulation list ----
    void Sim_Click(int col, int row);
    // Up (38) and Down (40) select the row above or below.
    void Sim_KeyDown(int keyCode, int currentRow);
    void Sim_Change(int col, int row);
    // True: Cancel, the cursor stays in the cell.
    bool Sim_LeaveCell(int col, int row);
    void Sim_GotFocus();
    void Sim_LostFocus();
    // The Add (0), Delete (1) and Edit (2) buttons; Delete acts on activeRow, the list's cursor,
    // and so does Edit while no simulation is current.
    void Command1_Click(int index, int activeRow = 0);
    // Edit > Delete > Delete Simulation on the active row.
    void DeleteSimulation(int activeRow);
    // Edit > Insert > Add Simulation, and the Add button.
    void NewSimulation();
    void Repaint_Sim_Grid();
    // Makes the name the current simulation (lblSimName and lblSimVisible).
    void SetCurrentSimulation(const QString& name);

    bool InBlockAction = false;
    bool InCellCheck = false;

private:
    bool quickHelpOn() const;
    void markChanged();
    void confirmZones(int zones);
    void flash(const CellBlock& cells, int32_t colour);

    MainState& s_;
    MainView& v_;
    bool inLostFocus_ = false;
    struct Marks {
        bool savePending;
        bool changedSinceRun;
    };
    std::optional<Marks> marksBeforeZones_;
};

// Rewrites BasinDescription (the panel's boxes), SimulationIndex and ZoneDescription of the
// database at path from the model. Every cell is checked first; the writes form one
// transaction, undone on any failure. 0 done; 1 nothing was written (no simulations, a bad
// cell or a database error, each reported), and the caller's save stops.
int16_t Save_Grids(const QString& path, const MainState& main);

// The unit-dependent captions rewritten from their current texts (English: mi and (ft)).
QString RefElevationCaption(const QString& current, bool english);
QString BasinAreaCaption(const QString& current, bool english);
QString ZoneAreaHeader(const QString& current, bool english);
QString ZoneElevationHeader(const QString& current, int keep, bool english);

}  // namespace dv
