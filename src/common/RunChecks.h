// The checks made before a run of the current simulation, on the loaded basin (the main
// window's model, the same whether a window shows it or the headless tool loaded it). Every
// run makes them: an ordinary or forecast run of the Run menu, step 1 of the climate-change
// run window, and the headless tool's runs of either kind.
//
// - The basin checks warn and the run may go on: a blank reference elevation, a zone area not
//   above zero, hypsometric elevations not rising by zone. The Run menu shows them as it opens
//   (the climate-change run window is opened from it); the tool prints them before it runs.
// - The simulation checks refuse the run before anything changes: an initial runoff that is
//   missing or not a number, a definition choice that holds none of its items.
// A simulation period that reaches beyond the daily data stops the run in its set-up
// (Build_SimResults), which every run shares.
#pragma once

#include "common/MainState.h"

#include <QString>
#include <optional>

namespace dv::runchecks {

// ---- Texts ----
inline const QString RefElevText = QStringLiteral("Please provide a basin reference elevation before continuing");
inline const QString RefElevTitle = QStringLiteral("Missing a required value");
inline const QString ZoneAreaText = QStringLiteral("Zone area must be greater than zero!");
inline const QString ElevationOrderText =
    QStringLiteral("Hypsometric elevations must be in increasing order by zone");
inline const QString ZoneTitle = QStringLiteral("Invalid zone description");
inline const QString InitialRunoffTitle = QStringLiteral("Invalid initial runoff");
QString InitialRunoffText(const QString& simulation);
inline const QString DefinitionTitle = QStringLiteral("Simulation definition incomplete");

// ---- Basin checks (they warn) ----

// The first zone cell that fails the checks (row = zone, column 2 area or 3 hypsometric
// elevation), or row 0 when every zone 1..numZones passes. Cells are read by their numeric
// prefix, so a blank or text cell reads 0; elevations must rise strictly from zone to zone,
// and zone 1's may be 0 but not below.
struct ZoneFault {
    int row = 0;
    int col = 0;
    QString message;
};
ZoneFault CheckZones(const GridModel& zones, int numZones);

// What the basin checks found, text empty when the basin passes. A blank reference elevation
// (box 2) is found first and the zones are then not examined; else the first zone cell that
// fails, as CheckZones finds it.
struct BasinWarning {
    QString text, title;
    int row = 0, col = 0;  // the zone cell; row 0 the reference elevation box
};
BasinWarning CheckBasin(const MainState& main, int numZones);

// ---- Simulation checks (they refuse) ----

// "" when each choice of the current row (units, temperature values and the six
// distributions: the list columns of the simulation list) holds one of its items; else, for
// the first that does not, what it holds (or that it is empty), naming the simulation, the
// column, its field of SimulationIndex and how to mend it.
QString DefinitionProblem(const MainState& main);

// The current simulation row's initial runoff (column 13), or none when it is blank, not a
// number, or beyond single precision.
std::optional<float> InitialRunoffOf(const MainState& main);

// The simulation checks of every run, in order: the initial runoff, then the definition. The
// first that fails is shown (critical) and the run is refused: none. Else the initial runoff
// the run starts from.
std::optional<float> RunnableInitialRunoff(const MainState& main);

}  // namespace dv::runchecks
