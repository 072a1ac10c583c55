/*
 * Turns user actions on the scenario grid into changes of a GridModel, and converts between grid
 * rows and ScenarioRow values. A list cell's value is the position of its chosen item, so the
 * codes of ScenarioCodes.h are what the table stores. Each row's action list holds five items when
 * its variable may be normalized and four otherwise. ScenarioCellChanged, FillScenarioGrid and
 * DropNormalizeFromTemperatureRows keep it that way. A row gets the current zone list when the
 * active cell moves onto it, and RowsOfScenarioGrid hands every grid row, blank ones included, to
 * SaveScenarioRows, which skips the blank ones.
 */
#include "climate/ScenarioGrid.h"

#include "climate/ScenarioCodes.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"

namespace dv::climate {

namespace {

// Column numbers as in the header; a ScenarioRow holds column c at index c - 1, the field order of
// the scenario table.
constexpr int VarCol = 1, StartCol = 2, EndCol = 3, ActionCol = 4, FactorCol = 5, ZonesCol = 6;

// A copy of the four base actions plus Normalize, so position 4 is action::Normalize and
// BaseActionItems stays unchanged.
QStringList WithNormalize() { return QStringList(BaseActionItems) << NormalizeItem; }

// A list cell's code as a number; empty is 0.
int Code(const GridModel& g, int row, int col) { return g.value(row, col).toInt(); }

}  // namespace

void BuildScenarioLayout(GridModel& g)
{
    g.MaxRows = ScenarioGridRows;
    g.MaxCols = ScenarioGridCols;
    g.ColHeadersShow = true;
    g.RowHeadersShow = true;
    // Headings and widths in twips are indexed by column - 1, so both need six entries.
    const QStringList headings{"Variable/Parameter", "Start Date", "End Date", "Edit Action", "Edit Factor", "Zones"};
    const int widths[] = {2300, 1300, 1300, 2300, 1200, 900};
    for (int c = 1; c <= ScenarioGridCols; ++c) {
        g.setText(0, c, headings[c - 1]);
        g.setColWidthTwips(c, widths[c - 1]);
    }
    g.setItems(CellBlock::Column(VarCol), VariableItems);
    g.setCellType(CellBlock::Columns(StartCol, EndCol), CellType::Date);
    g.setItems(CellBlock::Column(ActionCol), WithNormalize());
    g.setCellType(CellBlock::Column(FactorCol), CellType::Number);
    g.setDecimals(CellBlock::Column(FactorCol), 3);
    // The zone column starts with the single item "A" until SetZoneList gives rows the basin's
    // zone list.
    g.setItems(CellBlock::Column(ZonesCol), QStringList{QStringLiteral("A")});
}

void SetZoneList(GridModel& g, const QStringList& zones, int row)
{
    // A negative row, the default, sets the list of the whole column; otherwise only that cell's.
    if (row < 0)
        g.setItems(CellBlock::Column(ZonesCol), zones);
    else
        g.setItems(CellBlock::Cell(row, ZonesCol), zones);
}

bool ScenarioCellChanged(GridModel& g, int col, int row)
{
    if (col == VarCol) {
        // The variable cell's value is its code, compared as text: "1" (average temperature) and
        // "2" (precipitation) get the list with Normalize.
        const QString code = g.value(row, VarCol);
        const QString action = g.text(row, ActionCol);
        if (code == QStringLiteral("1") || code == QStringLiteral("2")) {
            g.setItems(CellBlock::Cell(row, ActionCol), WithNormalize());
        } else {
            g.setItems(CellBlock::Cell(row, ActionCol), BaseActionItems);
            // A row switched to another variable loses a chosen Normalize, which leaves its action
            // empty.
            if (action == NormalizeItem)
                g.setText(row, ActionCol, QString());
        }
        return false;
    }
    if (col == ActionCol) {
        const int action = Code(g, row, ActionCol);
        const int variable = Code(g, row, VarCol);
        // Shift forward is not kept: the cell goes back to code 0, Add/subtract, and the caller
        // beeps.
        if (action == action::ShiftForward) {
            g.setValue(row, ActionCol, QString::number(action::Add));
            return true;
        }
        // Normalize stays in the cell, and the result is true for every variable code but 1.
        if (action == action::Normalize)
            return variable != var::AvgTemp;
    }
    return false;
}

void ScenarioLeaveCell(GridModel& g, const QStringList& zones, int col, int row, int newRow)
{
    // Moving onto another data row gives it the zone list; staying in the row or moving to the
    // header row does not.
    if (newRow != row && newRow >= 1)
        SetZoneList(g, zones, newRow);
    // Leaving the action cell of a Normalize row puts 0 in its factor.
    if (col == ActionCol && row >= 1 && g.text(row, ActionCol) == NormalizeItem)
        g.setText(row, FactorCol, QStringLiteral("0"));
}

void ScenarioDoubleClick(GridModel& g, int col, int row, const QString& periodStart, const QString& periodEnd)
{
    if (row < 1 || (col != StartCol && col != EndCol))
        return;
    const QString& day = col == StartCol ? periodStart : periodEnd;
    const auto d = ParseDate(day);
    if (!d)
        return;
    // The start column may not go before the period start, the end column not after the period
    // end; an empty cell also takes that day's text.
    if (col == StartCol)
        g.setDateMin(CellBlock::Cell(row, col), ToQDate(*d));
    else
        g.setDateMax(CellBlock::Cell(row, col), ToQDate(*d));
    if (g.text(row, col).isEmpty())
        g.setText(row, col, day);
}

void DropNormalizeFromTemperatureRows(GridModel& g, int records)
{
    for (int r = 1; r <= records && r <= g.MaxRows; ++r) {
        const int variable = Code(g, r, VarCol);
        // An empty variable cell reads as 0, so it loses Normalize like M/M Temperature.
        if (variable < 1 || variable > 2) {
            QStringList items = g.listItems(r, ActionCol);
            items.removeAll(NormalizeItem);
            g.setItems(CellBlock::Cell(r, ActionCol), items);
        }
    }
}

// True only when the block's first and last rows are the same data row: (3, 3) gives true, (2, 4)
// and (0, 0) false.
bool DeleteLineOffered(int firstRow, int lastRow) { return firstRow == lastRow && firstRow > 0; }

void DeleteScenarioLine(GridModel& g, int row, const QStringList& zones)
{
    if (row < 1 || row > g.MaxRows)
        return;
    // The rows below move up one, and the row inserted at ScenarioGridRows keeps the grid at 500
    // rows; that new last row gets the zone list.
    g.deleteRow(row);
    g.insertRow(ScenarioGridRows);
    SetZoneList(g, zones, ScenarioGridRows);
}

void FillScenarioGrid(GridModel& g, const std::vector<ScenarioRow>& rows)
{
    // Only texts are cleared; the action lists stay as earlier rows left them, so each row's list
    // is reset below.
    g.clearText();
    // Each row starts again from the layout's action list.
    for (int r = 1; r <= ScenarioGridRows; ++r)
        g.setItems(CellBlock::Cell(r, ActionCol), WithNormalize());
    // At most ScenarioGridRows table rows are shown.
    for (size_t i = 0; i < rows.size() && i < size_t(ScenarioGridRows); ++i) {
        const int r = static_cast<int>(i) + 1;
        const ScenarioRow& v = rows[i];
        for (int c : {VarCol, ActionCol, ZonesCol})
            if (!v[size_t(c - 1)].isNull())
                g.setValue(r, c, QString::number(v[size_t(c - 1)].toLong()));
        // Dates are written as mm/dd/yyyy text; a Null field leaves the cell empty.
        for (int c : {StartCol, EndCol})
            if (!v[size_t(c - 1)].isNull())
                g.setText(r, c, Format(v[size_t(c - 1)], QStringLiteral("mm/dd/yyyy")));
        if (!v[FactorCol - 1].isNull())
            g.setText(r, FactorCol, CStr(v[FactorCol - 1].toSingle()));
    }
}

std::vector<ScenarioRow> RowsOfScenarioGrid(const GridModel& g)
{
    std::vector<ScenarioRow> rows;
    for (int r = 1; r <= g.MaxRows; ++r) {
        ScenarioRow row;
        for (int c : {VarCol, ActionCol, ZonesCol}) {
            const QString v = g.value(r, c);
            // An empty list cell becomes Null rather than code 0.
            row[size_t(c - 1)] = v.isEmpty() ? Variant::Null() : Variant(int32_t(v.toInt()));
        }
        for (int c : {StartCol, EndCol}) {
            const auto d = ParseDate(g.text(r, c));
            row[size_t(c - 1)] = d ? Variant(*d) : Variant::Null();
        }
        double f = 0;
        // The factor is parsed from the cell's raw text; text that is not a number, and a date
        // that does not parse above, become Null.
        row[FactorCol - 1] = ParseNumber(g.rawText(r, FactorCol), f) ? Variant(ToSingle(f)) : Variant::Null();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace dv::climate
