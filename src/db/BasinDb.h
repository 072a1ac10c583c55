// Services of the basin database: the averages table and the extent of the daily data,
// naming and deleting simulations, and the import of a legacy DOS data file into a basin and
// a simulation.
//
// Every procedure opens the working database (g::WorkDB) itself and closes it before it
// returns. What the program shows in the main window is read from and written
// into its MainState; questions and messages go through the Ui service.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"
#include "platform/db/Database.h"

#include <QString>
#include <functional>

namespace dv {

// ---- Averages table and data range ----

// True when the database holds a table of that name (any letter case). Never throws.
bool Table_Exists(db::Database& database, const QString& tableName);

// Makes sure BasinAverages exists in its present layout (Zone, Month, TMaxN, TMinN, TAvgN,
// PrecipN) with at least twelve rows per zone. The zone count is BasinDescription.Zones, or the
// main window's zone box when that is empty. A table of an older layout is repaired and its
// rows replaced by twelve zero rows per zone; so is a table with too few rows. Reports nothing:
// a failing step is skipped. True when the rows replaced held means (a value other than 0):
// the basin's averages are then not what they were. Zeros and empty values are the rows'
// placeholders, and an older layout's rows were never readable as means: neither is a change.
bool Check_Basin_Averages(const MainState& main);

// The earliest and latest Date, the highest Zone and the number of dated rows of PhysicalData.
// With no rows the four outputs keep their values. Database failures throw VbError.
void Get_Data_Range(Date& firstDay, Date& lastDay, int16_t& maxZone, int32_t& dayCount);

// Adds the twelve month rows (means empty) of zones 1 to g::NumZones to BasinAverages of the
// database at dbPath. A regional month name longer than "Jan" is reported once ("Regional and
// Language Option Error") and the English abbreviation stored; another failure after the table
// is open shows "Error # n raised in 'Populate_BasinAverages'" and ends the call. A failure to
// open the database throws VbError.
void Populate_BasinAverages(const QString& dbPath);
// The same rows written through d, whose BasinAverages table is there; a failure throws
// VbError, and the caller's transaction decides what stays.
void Add_BasinAverages(db::Database& d);

// ---- Simulations ----

// The simulation definition window, shown modally; the call returns when it has closed. The
// window takes its mode from g::SimEditMode and its values from the variables the caller set.
// The simulation window installs the opener; until then opening does nothing.
using SimOptionsOpener = std::function<void(MainState& main)>;
// Returns the opener it replaces, so that a test can put it back.
SimOptionsOpener SetSimOptionsOpener(SimOptionsOpener opener);

// Selects row `row` of the simulation grid as a click on it does: the current simulation, its
// period, units, run number and temperature type, and the menus that need a simulation. The
// main window installs the selector; until then selecting does nothing.
void SetSimRowSelector(std::function<void(int row)> selector);
void Select_Simulation_Row(int row);

// Asks for a new simulation's name and creates its empty parameter table. On entry simName is
// the proposed name (empty for a new simulation, the file's name for an import); on return it
// is the accepted name, trimmed, or empty when the user cancelled, declined to overwrite a
// simulation of that name, or the table could not be created (a critical message says why).
// Names holding . ! [ ] ` or a control character, and names of the basin's own tables, of
// scenario tables and of SQLite's internal tables, are refused and asked for again.
// `creationFailed`, where given, is asked first about a table that could not be created: where
// it takes the failure (true), it is the caller's to tell, and no message is shown.
QString Name_Simulation(QString& simName, const std::function<bool(const VbError&)>& creationFailed = {});

// mode < 2: opens the simulation window. mode >= 2: deletes the simulation simName: the
// current row (SimGrid.Row) of the simulation grid, then its parameter table; sets
// g::ChangedSinceRun and g::SavePending. Failures are skipped.
void Show_Or_Delete_Simulation(int mode, const QString& simName, MainState& main);

// ---- Legacy import ----

// Imports the legacy data file `name` (a bare file name) from `folder` (the current folder
// when empty) into the working database: basin units, name, zone count and reference
// elevation where the basin has none yet, the zone table, the daily data and a named
// simulation with its parameters; then opens the simulation window (g::SimEditMode 2).
// A file that cannot be read or does not fit the basin (anything but a regular file among
// them: it is refused before it is opened) is refused with a message before anything changes,
// and the result is false. The import's writes are kept or undone as one: where the working
// copy cannot take them (a full disk, a file size limit, a write error) nothing of the file is
// kept, `main` and the shared state it set are put back, a message names the working copy with
// the system's words, and the result is false. True once the basin may have changed. On return
// `name` holds the simulation's name once the naming was reached (empty when it was cancelled)
// and is unchanged after an earlier end or a failure.
bool Import_DOS_File(QString& name, MainState& main, const QString& folder = QString());

// Rebuilds a missing working database from the template and the imported header
// (g::ImportFields): the basin row and one row per zone, zones named A, B, C ...
void Create_Basin_From_Import();

}  // namespace dv
