// The printing engine: every Print command of the data windows goes through PrintOut, which
// shows the print dialog, prepares the printer (Init_Printer), checks the margins and then,
// by the calling window's name, prints a text report, the report viewer's selection or a
// grid (common/GridPrint.h). Print to file writes plain text (UTF-8, CR LF) instead; the file
// of that name is replaced only by a whole one (a print that fails leaves it as it was).
//
// The printer is the program's current one (platform/printer/Printer.h); the calling window
// is described by a PrintWindow, so that the engine needs no widgets.
#pragma once

#include "common/MainState.h"

#include <QString>
#include <cstdint>

namespace dv {

class PrintableGrid;

// What the engine reads of the calling window.
struct PrintWindow {
    QString name;          // "frmPrint", "frmFileDisp", "Results", "frmCtrlClim", "frmCC",
                           // "frmData", "frmLongTermAvg", ...: selects what is printed
    QString caption;       // Results: the title of its grid print
    QString scenario;      // frmCtrlClim: the scenario box; frmCC: the scenario list
    QString winterEnd;     // frmCC: the winter-end box (a text that converts to a date)
    QString comments;      // frmCC: the scenario's comments
    // Results and frmCtrlClim: the simulation of the run shown; its row of the main window's
    // simulation grid heads the print. Empty: the grid's current row.
    QString simulation;
    QString selectedText;  // frmFileDisp: the viewer's selected text
};

// Prints for the calling window. selection: > 0 when the caller has a selection that may be printed (the dialog opens with
// Selection chosen), 0 disables that choice; noFile 1 disables print to file; mode 0 starts
// each report of the file on a new page, 1 separates them by a rule (with NoPageBreaks set).
// grid: the grid of the five grid windows, else null. main: the main window's state (basin
// name, simulation grid) that grid headers name.
void PrintOut(const PrintWindow& window, int32_t selection, int16_t noFile, int16_t mode,
              PrintableGrid* grid, const MainState& main);

// Writes the report file (ReportFilePath) to the text file fileName as a print of it to a file
// writes it, without a printer: its lines as they are, but that its page ends (form-feed and
// code-1 marker lines) are empty lines; mode as PrintOut's. A file that cannot be read or written
// throws FileError, with the system's reason.
void Print_Report_To_File(const QString& fileName, int16_t mode);

// Prepares the current printer: 7.25-point bold Courier, the orientation and the origin at
// the top-left margin (PageMargins, inches; missing margins become 1 inch). Returns the
// usable page height in twips from the top margin down to the bottom margin, or -1 when a
// setting failed and the user chose not to go on.
int32_t Init_Printer();

// mode 0 or 2: prints the page footer at the top of the bottom margin and starts a new page;
// mode 2 also repeats the report's heading with "(continued)" (not while NoPageBreaks). mode
// 1: a rule of 82 "=" between two pairs of empty lines, no page break. Other modes: nothing.
void Print_Page_Header(int16_t mode);

// The message of a failure during a print, titled "Printout subroutine error trap".
QString PrintOutErrorText(int number, const QString& description);

}  // namespace dv
