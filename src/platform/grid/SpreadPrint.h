// The grid's own print and text export. The print lays the cells out in a table below the
// header and above the footer on every page, column headers and row headers included: as
// many rows as fit a page, and the columns that do not fit the width on further pages.
// A cell-range print shows only the block's cells, with the column headers of its columns
// and the row headers of its rows (the grid's own numbers or labels, not renumbered from 1).
#pragma once

#include "platform/grid/GridPrint.h"
#include "platform/ui/GridModel.h"

#include <functional>

namespace dv {

class Spread;

// Prints the cells with the settings on the printer as a document of its own. keepGoing is
// asked before each page after the first (with that page's number); false ends the print.
// The printer's font and scale are put back afterwards. Returns the pages printed.
int PrintGridCells(const GridModel& cells, const GridPrintSettings& settings, Printer& printer,
                   const std::function<bool(int)>& keepGoing = {});

// Writes the cells into a text file: a line of column headers when the grid has any, then
// rows 1 to MaxRows, cells separated by tabs, lines ended by CR LF, UTF-8. Error 76, 75, 70
// or 57 when the file cannot be written; a file of that name is replaced only by a whole one.
void ExportGridText(const GridModel& cells, const QString& path);

// The spreadsheet grid as the printing engine prints it. Its settings are the grid's own.
class SpreadPrintable : public PrintableGrid {
public:
    explicit SpreadPrintable(Spread& grid) : grid_(grid) {}
    GridPrintSettings& PrintSettings() override;
    int MaxRows() const override;
    bool SelectedRows(int& firstRow, int& lastRow) override;
    // Loads the first selection into Col, Row, Col2, Row2 (block mode on) and reads it.
    bool SelectedBlock(GridBlock& block) override;
    // Shows the abort message with a Cancel button while it prints.
    void SmartPrint(Printer& printer) override;
    void ExportToText(const QString& path) override;

private:
    Spread& grid_;
};

}  // namespace dv
