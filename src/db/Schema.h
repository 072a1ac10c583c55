// The layouts of the basin database's tables, in one place: the table creation code, the
// template builder and the checks all take their field lists from here.
//
// Field order is part of the file format wherever the program addresses fields by position
// (ZoneDescription, PhysicalData positions 3-5, the parameter tables, BasinAverages,
// SimResults, SimulationIndex, ClimateScenarioIndex and the scenario tables): never reorder.
#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace dv::schema {

using Fields = std::vector<db::FieldDef>;

// The program's own tables. None of these names may name a simulation or a scenario.
inline const QString BasinDescription = QStringLiteral("BasinDescription");
inline const QString ZoneDescription = QStringLiteral("ZoneDescription");
inline const QString PhysicalData = QStringLiteral("PhysicalData");
inline const QString SimulationIndex = QStringLiteral("SimulationIndex");
inline const QString ClimateScenarioIndex = QStringLiteral("ClimateScenarioIndex");
inline const QString SimResults = QStringLiteral("SimResults");
inline const QString BasinAverages = QStringLiteral("BasinAverages");
// Whose run SimResults holds. The dot keeps it apart from every simulation's table: a
// simulation name never holds one.
inline const QString ResultsRun = QStringLiteral("SimResults.Run");
inline const QString NoScenario = QStringLiteral("None");  // the scenario table of "no change"
// The template's index of the daily data by zone and date (indexes share the tables' names).
inline const QString PhysicalDataIndex = QStringLiteral("PhysicalDataZoneDate");
// The index of the results by zone and date, made with the table: the check of the last run's
// record as a basin opens reads its keys, not the rows. The dot keeps it apart from every
// simulation's table and from what an older file holds.
inline const QString SimResultsIndex = QStringLiteral("SimResults.ZoneDate");

// One row describing the basin; fields read and written by name.
const Fields& BasinDescriptionFields();
// One row per zone: ZoneId, ZoneArea, HypsometricElevation, then share and mean elevation
// of the NE, SE, NW and SW aspects (11 fields, order fixed).
const Fields& ZoneDescriptionFields();
// One row per zone and day: Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation.
const Fields& PhysicalDataFields();
// A simulation's parameter table, named after the simulation: Zone, Date, Tcrit, LagTime,
// LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff.
const Fields& ParameterTableFields();
// Twelve rows per zone of long-term monthly means: Zone, Month, TMaxN, TMinN, TAvgN, PrecipN.
const Fields& BasinAveragesFields();
// The work table of the last run: 57 fields.
const Fields& SimResultsFields();
// Makes the results table (SimResultsFields) with its index by zone and date (SimResultsIndex),
// where nothing in the file holds that name (the results are then read whole).
void CreateSimResults(db::Database& d);
// The rows a run of a simulation takes over a period, as "FROM ... WHERE ...": each zone's daily
// data of a day joined with the simulation's parameters (its table `table`, quoted) of the same
// zone and day, the period's first and last day bound as ?1 and ?2. Both tables keep their zones
// and days as numbers (a basin that keeps one as a text is refused at Open). The run's set-up
// copies these rows into SimResults; the check of the record of the last run as a basin opens
// asks which days they are.
QString RunRowsFrom(const QString& table);
// The same rows in the order the run takes them, by zone and then by date (the daily data's
// index read in its order, where the file has it).
QString RunRowsInOrder(const QString& table);
// One row per simulation, 17 fields in the order of the simulation grid's columns.
const Fields& SimulationIndexFields();
// One row per simulation and scenario: SimulationFile, ScenarioFile, WinterEndDate,
// CreationDate, Comments.
const Fields& ClimateScenarioIndexFields();
// A scenario table (and the placeholder None): VarParm, StartDate, EndDate, EditAction,
// EditFactor, Zones.
const Fields& ScenarioTableFields();

// A table every basin holds, with the fields the program reads of it: each field of the layout,
// by name, and where the program addresses fields by position, in its place. `what` names the
// table's contents for a user.
struct BasinTable {
    QString name;
    const Fields& (*fields)();
    const char* what;
};
// The basin's own tables that every reader expects: BasinDescription, ZoneDescription,
// PhysicalData, SimulationIndex and ClimateScenarioIndex (what the template holds). The
// averages table and the results table are made again when missing; each listed simulation's
// parameter table (ParameterTableFields) and each listed climate scenario's table
// (ScenarioTableFields) are checked with them.
const std::vector<BasinTable>& RequiredBasinTables();

// Index of a field of a layout by name (without regard to case); -1 when absent.
int FieldIndex(const Fields& fields, const QString& name);

// True for the names of the program's own tables and for SQLite's internal names, without
// regard to case: such a name can never be a simulation or a scenario.
bool IsReservedTableName(const QString& name);

// True when a name holds a character no table of the basin may have in its name: the
// engine's name delimiters . ! [ ] ` and control characters, which no one can type back.
bool HasRefusedNameCharacter(const QString& name);

// The text of the BasinName field of a basin without a name yet.
inline const QString NoBasinName = QStringLiteral("<basin name>");

// Writes the empty template basin database at path (replacing nothing: the file must not
// exist): one BasinDescription row "<basin name>" with Units -1, and empty ZoneDescription,
// PhysicalData, SimulationIndex and ClimateScenarioIndex.
void BuildTemplate(const QString& path);

}  // namespace dv::schema
