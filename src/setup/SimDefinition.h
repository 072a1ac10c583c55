// The simulation definition window's logic without its widgets: what its boxes, options and
// labels hold in each of its three modes (g::SimEditMode 0 new, 1 the current simulation,
// 2 imported), and its Accept and Cancel. The window (setup/gui/SimOptions) shows one of
// these and hands the user's typing back into it.
//
// Accept writes the simulation's row of the main window's simulation grid (MainState), makes
// sure the parameter table exists and holds its rows, adds the missing daily rows of a new
// simulation, and makes the accepted row the current simulation.
#pragma once

#include "common/MainState.h"

#include <QString>
#include <array>
#include <cstdint>

namespace dv {

struct SimDefinition {
    int16_t mode = 0;  // g::SimEditMode at loading

    // mtxt(0) to mtxt(14): name (never shown), run number, start and end date, initial runoff,
    // threshold, then the nine initial parameter values. Texts as typed.
    std::array<QString, 15> mtxt;
    std::array<bool, 15> mtxtVisible{};
    QString lblSimName;  // the name as shown, every "&" doubled

    int units = 0;              // optUnits: 0 Metric, 1 English
    bool unitOptionsVisible = true;
    QString lblUnits;
    bool lblUnitsVisible = false;
    int tempType = 1;           // optTempType: 0 daily average, 1 max/min
    std::array<bool, 6> byZone{false, false, false, false, false, true};
    QString txt = QStringLiteral("Place comments about data here");

    // Label4(0..8) captions of the nine boxes; Label4(9..17) the values under them.
    std::array<QString, 18> Label4;
    // Captions of Frame1(5), Frame1(6) and Frame1(10).
    QString runoffCaption = QStringLiteral("Initial Runoff (f\u00b3/s)");
    QString thresholdCaption = QStringLiteral("Rainfall Threshold (in)");
    QString paramsCaption = QStringLiteral("Initial Parameter Table Values:");

    SimDefinition();
    // True when the nine initial values are open for entry (a new simulation, or one whose
    // parameter table was missing or empty): Accept then fills the table from them.
    bool ParameterBoxesShown() const { return mtxtVisible[6]; }
};

// Display formats of mtxt(0..14) when a box does not have the focus.
extern const std::array<QString, 15> SimBoxFormats;

// Form_Load's filling of the fields for mode g::SimEditMode: from g::ImportFields and
// g::InitialParamValues (modes 0 and 2) or from the current row of main's simulation grid and
// the first row of the simulation's parameter table (mode 1); then the units. A failing step
// shows "(" error ") " description titled "SimOptions load" and the next step runs. A missing
// or empty parameter table shows "Missing parameter table" and opens the nine boxes; any
// other failure to read it leaves them closed.
void SimDefinition_Load(SimDefinition& s, const MainState& main);

// optUnits_Click: the unit captions, and in mode 0 the default threshold of the units.
void SimDefinition_UnitsClick(SimDefinition& s, int index);

enum class AcceptResult { StayOpen, Accepted };

// Accept: period check ("Date range error!"), unreadable values ("Invalid data in one or more
// screen values.  Cannot save the simulation."), the units question of a basin without
// units, the parameter table created when it is missing (a failure is reported and the window
// stays open), the grid row appended (modes 0, 2) or rewritten (mode 1), the rows of the
// simulation populated, the flags set, and the accepted row made the current simulation.
// A failure to write the rows keeps none of them, puts the grid and the unit system back,
// is reported and keeps the window open.
// On Accepted the caller closes the window; g::SimEditMode is left for the window's unload.
AcceptResult SimDefinition_Accept(SimDefinition& s, MainState& main);

// Cancel or the close box: a new simulation's parameter table, created empty when it was
// named, is dropped while it is still empty, so no table without a grid row is left behind.
void SimDefinition_Discard(const SimDefinition& s);

// The part of selecting a simulation row that Accept can do without the main window: the
// period (SimPeriodStart/End), the units, lblSimName and lblSimVisible.
// The window then runs the main window's own row selection (run number, temperature type,
// menus) for the same row.
void SelectSimulationRowState(MainState& main, int row);

// Messages of Accept.
inline const QString DateRangeErrorText = QStringLiteral("Date range error!");
inline const QString InvalidDataText =
    QStringLiteral("Invalid data in one or more screen values.  Cannot save the simulation.");
inline const QString InvalidDataTitle = QStringLiteral("Missing/invalid data");
inline const QString UnitsQuestionText = QStringLiteral(
    "Once units are established within a basin, any additional simulations for the basin must use the same "
    "units.  Continue?");
inline const QString UnitsQuestionTitle = QStringLiteral("Are your units correct?");
inline const QString MissingParamTableText = QStringLiteral(
    "Missing/empty parameter table for this simulation.  The table will be rebuilt when you click 'Accept'.");
inline const QString MissingParamTableTitle = QStringLiteral("Missing parameter table");

}  // namespace dv
