// The database part of binding the main window to a basin: what Open_DB reads from the
// working copy into the window's model. The basin panel and the zone grid are not bound to
// their tables: they are loaded here and written back by the save code.
#pragma once

#include "common/MainState.h"
#include "main/MainPanel.h"

#include <QString>
#include <cstdint>

namespace dv {

struct BasinLoad {
    int16_t result = 0;   // 0; -1 when the file is no basin database or cannot be read (the caller starts anew)
    int units = -1;       // BasinDescription.Units: -1 none chosen yet, 0 metric, 1 English
    int simulations = 0;  // rows of SimulationIndex now in the simulation grid
    // Making the averages table whole replaced means the basin held (Check_Basin_Averages):
    // the basin opened is changed, and its last run out of date (MarkAveragesReplaced).
    bool averagesReplaced = false;
    // A read of the working copy that the disk failed ("<working copy>: Input/output error"):
    // the load ended there, result -1, the file not said to be anything it is not.
    QString readFailure;
};

// After a load that replaced the basin's means: its last run is out of date and the basin
// has a change not saved yet. Called once the last run and the flags are those of the basin.
void MarkAveragesReplaced(const BasinLoad& load);

// Loads the basin at path into main:
//  - makes sure the averages table is complete (Check_Basin_Averages, silent);
//  - the basin boxes Text(0..5) from BasinDescription (BasinName, Zones, RefElev, Latitude,
//    BasinDescription, Longitude), the units from its Units field;
//  - the zone grid from ZoneDescription (row z = record z, column n + 1 = field n; areas and
//    elevations with two decimals) and the total area into its row 51;
//  - the simulation grid cleared, then, when SimulationIndex has rows: zone rows 1 to
//    NumZones shown, the daily data's range queried (a failing query is reported), and one
//    grid row per record (column c = field c - 1, dates as mm/dd/yyyy, Null as empty).
// A failure shows "The file you have selected, <BasinDB>, has an unrecognized format" titled
// "Error encountered while reading this basin database" and the loading goes on with the
// next step; a file that is not a basin database (or lacks its tables) ends it with -1.
BasinLoad Load_Basin(const QString& path, MainState& main);

// The model as the window is designed, before a basin is loaded: the grids' headers, no
// simulation rows, zone rows hidden until the zone count shows them, the hidden columns of
// the simulation grid, no current simulation ("--").
MainState DesignedMainState();

// The units the basin has fixed (load.units 0 or 1): the list takes them, the label in its
// place names them and the unit captions follow (Combo1_Click); the list is offered only
// while none is fixed.
void Apply_Basin_Units(const BasinLoad& load, MainState& main, MainPanel& panel);

// The display refresh after a basin load, on the model: the zone rows of the zone count
// shown, the basin area label from the zone grid's sum cell, the zone count fixed
// (NumZones), the first simulation current with its period (SimPeriodStart/End, StepStart/End).
void Show_Loaded_Basin(MainState& main, MainPanel& panel);

// The one loader of the main window's model: what File > Open leaves in the window for the
// working copy at path (g::WorkDB; g::BasinDB names the user's file): the shared state a
// reload resets, the designed model, Open_DB's loading and units, and the display refresh.
// The window runs the same steps around its own controls; the headless tool, the benchmarks
// and tests call this. Messages go through the Ui; view receives what a window would show.
BasinLoad Open_Basin(const QString& path, MainState& main, MainView& view);

// A click on the simulation grid's row of the simulation named `name` (the name as stored,
// in any case): it becomes the current simulation with its period, units, run number and
// temperature type. Returns the row, or 0 when no row holds that simulation.
int Select_Simulation(const QString& name, MainState& main, MainView& view);

QString UnrecognizedFormatText(const QString& basinDB);
inline const QString UnrecognizedFormatTitle =
    QStringLiteral("Error encountered while reading this basin database");

}  // namespace dv
