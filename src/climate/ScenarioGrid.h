// The scenario grid without the widget: its layout (what climate_1.SS2 holds), the rules that
// keep each row's edit actions consistent with its variable, the date limits and fill-in on a
// double click, Delete Line, and the binding of the grid's rows to the scenario table.
//
// Columns: 1 Variable/Parameter (list, code = position), 2 Start Date, 3 End Date (dates),
// 4 Edit Action (list; "Normalize" only for average temperature and precipitation), 5 Edit
// Factor (number), 6 Zones (the zone list). Row n is the n-th row of the table.
#pragma once

#include "climate/Scenarios.h"
#include "platform/ui/GridModel.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dv::climate {

constexpr int ScenarioGridRows = 500;
constexpr int ScenarioGridCols = 6;
inline const QString ScenarioLayoutFile = QStringLiteral("climate_1.SS2");

// Writes the layout into an empty grid: size, headings, cell types, lists, widths.
void BuildScenarioLayout(GridModel& grid);

// Column 6 of every row (or one row) offers the zone list.
void SetZoneList(GridModel& grid, const QStringList& zones, int row = -1);

// A cell changed by the user. Returns true when the change deserves a beep: "Shift forward"
// (set back to "Add/subtract to each") and "Normalize" for anything but average temperature.
bool ScenarioCellChanged(GridModel& grid, int col, int row);

// The active cell moves from (col, row) to (newCol, newRow).
void ScenarioLeaveCell(GridModel& grid, const QStringList& zones, int col, int row, int newRow);

// A double click on a date cell: its limit, and the period's day when it is empty.
void ScenarioDoubleClick(GridModel& grid, int col, int row, const QString& periodStart, const QString& periodEnd);

// After a scenario is shown: its rows whose variable is not average temperature or
// precipitation do not offer "Normalize".
void DropNormalizeFromTemperatureRows(GridModel& grid, int records);

// Delete Line is offered for a block within one row (row 1 or below).
bool DeleteLineOffered(int firstRow, int lastRow);
// Deletes a row and keeps the grid at its number of rows.
void DeleteScenarioLine(GridModel& grid, int row, const QStringList& zones);

// The grid filled from the table's rows (the grid's texts cleared first), and the rows the
// grid holds, in grid order, for the table (empty cells as Null).
void FillScenarioGrid(GridModel& grid, const std::vector<ScenarioRow>& rows);
std::vector<ScenarioRow> RowsOfScenarioGrid(const GridModel& grid);

}  // namespace dv::climate
