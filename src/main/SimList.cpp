// The simulation list: row selection, keys, edits and their checks, add and delete.
#include "main/MainPanel.h"
#include "main/OpenDb.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace dv {

namespace {

// A date cell's text (mm/dd/yyyy), or nothing when it holds no date.
std::optional<Date> cellDate(const GridModel& grid, int row, int col)
{
    const QString t = grid.text(row, col).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return ParseDate(t);
}

// The run number at the start of a cell: a run number beyond a 16-bit one is held at the
// nearest that fits.
int16_t runNumber(const QString& text)
{
    const double v = Val(text);
    if (v > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (v < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(RoundHalfEven(v));
}

// The row of the simulation the name stands for (names of tables match in any case).
int rowOf(const GridModel& grid, const QString& name, int from = 1)
{
    for (int r = from; r <= grid.MaxRows; ++r)
        if (grid.text(r, simcol::Name).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return 0;
}

}  // namespace

// Cells of the simulation grid under a check, or back to white.
void MainPanel::flash(const CellBlock& cells, int32_t colour)
{
    s_.SimGrid.setBackColor(cells, colour);
    v_.Refresh();
}

QString InitialRunoffHeader(int unitSystem)
{
    return unitSystem == 0 ? QStringLiteral("Initial Runoff (CMS)") : QStringLiteral("Initial Runoff (CFS)");
}

void MainPanel::SetCurrentSimulation(const QString& name)
{
    if (s_.lblSimName != name)
        g::SimEditMode = 1;  // lblSimName's Change
    s_.lblSimName = name;
    s_.lblSimVisible = Escape_Ampersands(name);
    // The grid's cursor row follows, for the code that reads the row through it.
    if (const int row = CurrentSimRow(s_); row > 0)
        s_.SimGrid.Row = row;
}

void MainPanel::Sim_Click(int col, int row)
{
    v_.ShowHelp(21 + col);
    GridModel& grid = s_.SimGrid;
    // Only a row that is there is a simulation (the header row and a row past the last
    // are not).
    if (row < 1 || row > grid.MaxRows)
        return;
    for (PanelItem i : {PanelItem::DataClimate, PanelItem::DataVariables, PanelItem::DataParameters,
                        PanelItem::RunSim, PanelItem::RunFor})
        v_.SetEnabled(i, true);
    // Data > Results is offered once a run has made results to show.
    v_.SetEnabled(PanelItem::DataResults, HasRunResults(g::WorkDB));
    v_.SetEnabled(PanelItem::RunClim, !g::NoSnowMode);
    UpdateRunMenu();
    v_.SetEnabled(PanelItem::Reports, true);
    v_.SetEnabled(PanelItem::Graphics, true);

    if (const auto start = cellDate(grid, row, simcol::StartDate))
        g::SimPeriodStart = *start;
    if (const auto end = cellDate(grid, row, simcol::EndDate))
        g::SimPeriodEnd = *end;
    // Only a unit of the list is the simulation's: a value outside it leaves the basin's.
    if (!grid.value(row, simcol::Units).isEmpty())
        g::UnitSystem = Val(grid.value(row, simcol::Units)) == 0 ? 0 : 1;
    SetCurrentSimulation(grid.text(row, simcol::Name));
    g::CurrentRunNumber = runNumber(grid.text(row, simcol::RunNumber));
    g::CurrentTempType = grid.text(row, simcol::TempType);
    grid.Row = row;
    v_.Refresh();
}

int Select_Simulation(const QString& name, MainState& main, MainView& view)
{
    const int row = rowOf(main.SimGrid, name);
    if (row > 0)
        MainPanel(main, view).Sim_Click(1, row);
    return row;
}

void MainPanel::Sim_KeyDown(int keyCode, int currentRow)
{
    const int rows = s_.SimGrid.MaxRows;
    if (rows < 1)
        return;
    int target = 0;
    if (keyCode == 38)
        target = std::max(currentRow - 1, 1);
    else if (keyCode == 40)
        target = std::min(currentRow + 1, rows);  // the last row stays the last
    else
        return;
    Sim_Click(1, target);
}

void MainPanel::Sim_Change(int col, int row)
{
    markChanged();
    if (!g::NewDatabase) {
        v_.SetEnabled(PanelItem::FileSave, true);
        v_.SetEnabled(PanelItem::Reports, true);
    }
    if (InBlockAction)
        return;
    GridModel& grid = s_.SimGrid;
    // Another row's dates are that simulation's; only the current one's give the run period.
    const bool current = row >= 1 && CurrentSimRow(s_) == row;
    try {
        if (col == simcol::StartDate || col == simcol::EndDate) {
            // The cell refuses to be emptied: it holds a date, or a text no date that the
            // save's check reports.
            const bool start = col == simcol::StartDate;
            const auto d = cellDate(grid, row, col);
            if (current && d)
                (start ? g::SimPeriodStart : g::SimPeriodEnd) = *d;
        } else if (col == simcol::Units) {
            const int units = grid.value(row, col) == QLatin1String("0") ? 0 : 1;
            grid.setText(0, simcol::InitialRunoff, InitialRunoffHeader(units));
            g::UnitSystem = static_cast<int16_t>(units);
        }
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical, QStringLiteral("Unusual error condition raised accessing the &File menu"));
    }
    v_.Refresh();
}

bool MainPanel::Sim_LeaveCell(int col, int row)
{
    if (quickHelpOn() || InCellCheck)
        return false;
    GridModel& grid = s_.SimGrid;
    if (row < 1 || row > grid.MaxRows)
        return false;
    // A date pair is checked as it is typed (the grid's row check, SimDatePairRefusal): the
    // cells never hold a refused pair, and leaving them checks nothing more.
    if (col == simcol::TempDist && grid.value(row, simcol::TempDist) == QLatin1String("1") &&
        grid.value(row, simcol::TempType) == QLatin1String("1")) {
        flash(CellBlock::Cell(row, simcol::TempDist), CheckBackColor);
        InCellCheck = true;
        MsgBox(QStringLiteral("Max/min temperatures cannot currently be entered for each zone"), mb::OKOnly,
               QStringLiteral("Max/min temperature problem"));
        v_.ShowStatus(QStringLiteral("Max/min temperatures cannot currently be entered for each zone: "
                                     "the temperature distribution is back to Basinwide"));
        InCellCheck = false;
        grid.setValue(row, simcol::TempDist, QStringLiteral("0"));
        flash(CellBlock::Cell(row, simcol::TempDist), WhiteBackColor);
    }
    return false;
}

void MainPanel::Sim_GotFocus()
{
    v_.SetRowCaptions(true);
    v_.SetEnabled(PanelItem::EditAddRow, true);
    // Nothing to delete in an empty list.
    v_.SetEnabled(PanelItem::EditDeleteRow, s_.SimGrid.MaxRows > 0);
}

void MainPanel::Sim_LostFocus()
{
    v_.SetRowCaptions(false);
    v_.SetEnabled(PanelItem::EditAddRow, false);
    v_.SetEnabled(PanelItem::EditDeleteRow, false);
}

void MainPanel::Command1_Click(int index, int activeRow)
{
    v_.ShowHelp(39 + index);
    if (quickHelpOn())
        return;
    g::SimEditMode = static_cast<int16_t>(index);
    switch (index) {
    case 0: {
        const QString& name = s_.Text[0];
        if (name.isEmpty() || name == QLatin1String("<basin name>") || s_.lblUnits.isEmpty() ||
            s_.ZonesBoxEnabled) {
            MsgBox(QStringLiteral("Provide a name for the basin, the # of zones, and the units of measurement "
                                  "before creating a simulation"),
                   mb::Critical);
            return;
        }
        NewSimulation();
        return;
    }
    case 1: DeleteSimulation(activeRow); return;
    case 2:
        // With no simulation current (after a delete) the row the user sees marked is the one
        // to edit.
        if (CurrentSimRow(s_) < 1 && activeRow >= 1 && activeRow <= s_.SimGrid.MaxRows)
            s_.SimGrid.Row = activeRow;
        v_.EditSimulation();
        return;
    default: return;
    }
}

void MainPanel::DeleteSimulation(int activeRow)
{
    GridModel& grid = s_.SimGrid;
    if (grid.MaxRows < 1 || activeRow < 1 || activeRow > grid.MaxRows) {
        v_.Beep();
        return;
    }
    const QString name = grid.text(activeRow, simcol::Name);
    const CellBlock wholeRow{activeRow, 1, activeRow, grid.MaxCols};
    flash(wholeRow, CheckBackColor);
    const int answer = MsgBox(QStringLiteral("Are you sure you want to delete '") + name + QStringLiteral("'?"),
                              mb::YesNo + mb::DefaultButton1, QStringLiteral("Delete a simulation"));
    flash(wholeRow, WhiteBackColor);
    if (answer != mb::Yes)
        return;
    grid.Row = activeRow;
    // Its results go with it: a simulation added under its name later never shows them. Results
    // whose basin does not say whose run made them may be its own: they go too.
    const HeldResults held = RunResultsOf(g::WorkDB);
    const bool itsResults = held.Of(name) || (held.completed && held.simulation.isEmpty());
    Show_Or_Delete_Simulation(2, name, s_);
    if (itsResults)
        ForgetRunResults(g::WorkDB);
    Repaint_Sim_Grid();
    SetCurrentSimulation(QStringLiteral("--"));
    // What needs a current simulation waits for one to be chosen.
    for (PanelItem i : {PanelItem::RunSim, PanelItem::RunFor, PanelItem::RunClim, PanelItem::DataVarCurrent,
                        PanelItem::DataClimate, PanelItem::Graphics, PanelItem::Reports})
        v_.SetEnabled(i, false);
    v_.Refresh();
}

void MainPanel::NewSimulation()
{
    g::SimEditMode = 0;
    QString name;
    Name_Simulation(name);
    if (name.isEmpty())
        return;

    g::ImportFields.fill(QString());
    auto& f = g::ImportFields;
    f[0] = name;
    f[1] = QStringLiteral("1");
    f[2] = QStringLiteral("10/01/1980");
    f[3] = QString::number(g::UnitSystem);
    f[4] = QStringLiteral("09/30/1981");
    f[6] = QStringLiteral("0");
    f[7] = QStringLiteral("0");
    f[8] = QStringLiteral("1");
    f[9] = QStringLiteral("0");
    f[10] = QStringLiteral("0");
    f[11] = QStringLiteral("0");
    f[12] = QStringLiteral("0");
    f[13] = QStringLiteral("Comments concerning the simulation go here");
    f[20] = QStringLiteral("20");
    f[27] = QStringLiteral("6");
    // Written with "." whatever the machine's locale: the definition window reads the boxes'
    // leading numbers, as every number of the program is read.
    const double params[9] = {0.65, 2, 0.65, 18, 0.7, 0.6, 0, 1.02, 0.88};
    for (int i = 0; i < 9; ++i)
        g::InitialParamValues[i] = QString::number(params[i], 'g', 15);

    Show_Or_Delete_Simulation(0, name, s_);

    // A simulation accepted over one of the same name takes that row's place.
    GridModel& grid = s_.SimGrid;
    const int first = rowOf(grid, name);
    int last = first;
    for (int r = first; r > 0; r = rowOf(grid, name, r + 1))
        last = r;
    if (first > 0 && last != first) {
        for (int c = 1; c <= grid.MaxCols; ++c)
            grid.setText(first, c, grid.text(last, c));
        grid.deleteRow(last);
        grid.Row = first;
        markChanged();
    }
    Repaint_Sim_Grid();
}

void MainPanel::Repaint_Sim_Grid()
{
    const bool has = s_.SimGrid.MaxRows >= 1;
    v_.SetEnabled(PanelItem::DeleteButton, has);
    v_.SetEnabled(PanelItem::EditButton, has);
    v_.SetEnabled(PanelItem::DataMenu, true);
    v_.SetEnabled(PanelItem::DataParameters, has);
    // A simulation added, deleted or defined again: results are offered by the one rule.
    v_.SetEnabled(PanelItem::DataResults, HasRunResults(g::WorkDB));
    v_.Refresh();
}

}  // namespace dv
