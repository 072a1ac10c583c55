/*
 * Prepares and starts the printing of the spreadsheet grids: the data view or long-term averages
 * grid through Print_Data_Grid, and the result and climate-change grids through Print_Grid. Both
 * write into the grid's own print settings. They share the job name, font and margins from
 * baseSettings and a header that begins with headerTop, then hand the grid to the current printer.
 * Header and footer texts are built from markup strings in which "/n" ends a line, with every
 * variable text passed through EscapeMarkup.
 */
#include "common/GridPrint.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Text.h"
#include "platform/grid/GridPrint.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"

#include <QDir>

namespace dv {
namespace {

// Used both as the print job's name and as the first word of every header.
const QString kJobName = QStringLiteral("Tarnwell");
const QString kAbortMessage = QStringLiteral("Printing - Click Cancel to quit");

// The settings both grid prints make: job name, font and, when margins are set, the print
// margins in twips.
void baseSettings(GridPrintSettings& s)
{
    // The margins are kept in inches and set here in twips at 1440 per inch: 0.5 becomes 720. The
    // stored order is left, top, right, bottom.
    const auto& m = g::PageMargins;
    s.jobName = kJobName;
    s.fontName = QStringLiteral("MS Sans Serif");
    s.fontSize = 8.25;
    // A left margin of 0 or less counts as no margins stored, and the grid's margin fields are
    // then left as they were.
    if (m[0] > 0.0f) {
        s.marginsSet = true;
        s.marginLeft = static_cast<double>(m[0]) * 1440.0;
        s.marginTop = static_cast<double>(m[1]) * 1440.0;
        s.marginBottom = static_cast<double>(m[3]) * 1440.0;
        s.marginRight = static_cast<double>(m[2]) * 1440.0;
    }
}

QString headerTop(const QString& title, Date today)
{
    return QStringLiteral("/fb0/c") + kJobName + QStringLiteral(" (") + QStringLiteral("Dravik")
        + QStringLiteral(")/r") + EscapeMarkup(ShortDate(today)) + QStringLiteral("/n/c")
        + QStringLiteral("Version ") + EscapeMarkup(Version_String(QString())) + QStringLiteral("/n/c") + EscapeMarkup(title)
        + QStringLiteral("/n/n");
}

// Throws the printer error when there is no printer collection or it has no current printer.
Printer& currentPrinter()
{
    if (!printers() || !printers()->HasCurrent())
        throw VbError(err::PrinterError);
    return printers()->Current();
}

}  // namespace

// A page is taken as 50 rows: 130 rows gives 2.6, which becomes 3 and brings the warning. 100 rows
// gives exactly 2, with no warning.
int EstimatedPages(int rows) { return static_cast<int>(RoundHalfEven(rows / 50.0)); }

// Each word is followed by one space. A line break comes after the word that takes the running
// count past 120, where the count uses the unescaped length plus one. No words give an empty text.
QString WrapComments(const QStringList& words)
{
    QString text;
    int count = 0;
    for (const QString& w : words) {
        text += EscapeMarkup(w) + ' ';
        count += Len(w) + 1;
        if (count > 120) {
            text += QStringLiteral("/n");
            count = 0;
        }
    }
    return text;
}

QString DataGridHeader(const QString& title, const QString& basinName, Date today)
{
    return headerTop(title, today) + QStringLiteral("/nBasin name:   ") + EscapeMarkup(basinName)
        + QStringLiteral("/n");
}

// The scenario line and the winter end date line both appear only when a scenario is named.
QString PrintGridHeader(const GridHeading& h, Date today)
{
    QString s = headerTop(h.title, today) + QStringLiteral("/nBasin name:   ")
        + EscapeMarkup(h.basinName) + QStringLiteral("/nSimulation:   ") + EscapeMarkup(h.simulation);
    if (!h.scenario.isEmpty())
        s += QStringLiteral("/nClimate Scenario:  ") + EscapeMarkup(h.scenario);
    s += QStringLiteral("/n/nStarting Date:   ") + EscapeMarkup(ShortDate(h.startDate))
        + QStringLiteral("/nEnding Date:   ") + EscapeMarkup(ShortDate(h.endDate));
    if (!h.scenario.isEmpty())
        s += QStringLiteral("/nWinter End Date:  ") + EscapeMarkup(ShortDate(h.winterEnd));
    s += QStringLiteral("/n/n/fu1Comments/fu0/n") + WrapComments(h.comments) + QStringLiteral("/n/n");
    return s;
}

QString ScenarioLegendFooter(const QString& basinFile)
{
    return QStringLiteral(
               "/fb0/lVariable or Parameter - the variable or parameter affected by "
               "corresponding edit action/n"
               "Starting Date - the starting date of the edit action/n"
               "Ending Date - the ending date of the edit action/n"
               "Edit action - the climate change modifying action to employ/n"
               "Edit Factor - the quantitative value employed by the edit action/n"
               "  Signed constant ADDed to each day in the time period (T+4, T-2)/n"
               "  % constant to multiply each daily P value by (P*1.2)/n"
               "  # of days to SHIFT forward or backward in time/n"
               "  Normalize temperature//precipitation using long-term monthly averages)/n"
               "Zone - the zone or zones affected by the edit/n/n/n/n/n")
        + QStringLiteral("/fb0/cBasin Filename:  ") + EscapeMarkup(basinFile);
}

// With a file name, the cells go to that text file and no printer is used. The BackHome guard sets
// the current folder back to the program folder on the way out, also when the export throws.
void Print_Data_Grid(const PrintWindow& window, PrintableGrid& grid, const QString& fileName,
                     int32_t flags, const MainState& main)
{
    GridPrintSettings& s = grid.PrintSettings();
    if (!fileName.isEmpty()) {
        // Print to file: the cells as text; a file that cannot be written is reported.
        struct BackHome {
            ~BackHome() { QDir::setCurrent(g::AppPath); }
        } backHome;
        grid.ExportToText(fileName);
        return;
    }
    int estimate = 0;
    GridBlock block;
    // Only this case prints a cell range. The estimate uses lastRow - firstRow, one less than the
    // block's row count.
    if (flags == pd::Selection && grid.SelectedBlock(block)) {
        // Only the selected block's cells print; the estimate counts its rows, as a page
        // holds about 50 rows whatever the columns.
        s.cellRange = true;
        s.firstRow = block.firstRow;
        s.lastRow = block.lastRow;
        s.firstCol = block.firstCol;
        s.lastCol = block.lastCol;
        estimate = EstimatedPages(block.lastRow - block.firstRow);
    } else {
        s.cellRange = false;
        estimate = EstimatedPages(grid.MaxRows());
    }
    if (estimate > 2) {
        const int a = MsgBox(QStringLiteral("Your print job may produce") + Str(estimate)
                                 + QStringLiteral(" or more pages.  Continue?"),
                             mb::YesNo, QStringLiteral("Warning!  Potential large print job."));
        if (a == mb::No)
            return;
    }
    // The frmData window's title names the data view's own simulation when the view has scope 1
    // and names one. Otherwise it names the main window's simulation. Any other window prints as
    // the long-term averages.
    const QString title = window.name == QLatin1String("frmData")
        ? QStringLiteral("Simulation: ") + (g::DataViewScope == 1 && !g::DataSimulation.isEmpty() ? g::DataSimulation
                                                                                                 : main.lblSimName)
        : QStringLiteral("Long Term Monthly Averages");
    // The printer is fetched before the shared settings and the header are written. Without a
    // printer they stay as they were, though cellRange is already set.
    Printer& p = currentPrinter();
    baseSettings(s);
    s.orientation = p.Orientation();
    s.header = DataGridHeader(title, main.Text[0], Today());
    s.footer = QStringLiteral("/fb0/cPage /p");
    s.abortMessage = kAbortMessage;
    grid.SmartPrint(p);
}

void Print_Grid(PrintableGrid& grid, const QString& title, const QString& scenario,
                Date winterEnd, const PrintWindow& window, const MainState& main)
{
    GridPrintSettings& s = grid.PrintSettings();
    baseSettings(s);

    // The simulation of the run the window shows; the main grid's current row only when the
    // window names none (the user may have moved that row since the run).
    const GridModel& sims = main.SimGrid;
    // With duplicate names the last matching row is used. No match, or no current row when the
    // window names no simulation, leaves row 0 and ends in the throw below.
    int row = sims.Row;
    if (!window.simulation.isEmpty()) {
        row = 0;
        for (int r = 1; r <= sims.MaxRows; ++r)
            if (sims.text(r, simcol::Name) == window.simulation)
                row = r;
    }
    GridHeading h;
    h.title = title;
    h.basinName = main.Text[0];
    h.scenario = scenario;
    h.winterEnd = winterEnd;
    if (row > 0) {
        h.simulation = sims.text(row, simcol::Name);
        h.startDate = CDate(Variant(sims.text(row, simcol::StartDate)));
        h.endDate = CDate(Variant(sims.text(row, simcol::EndDate)));
        h.comments = Split(sims.text(row, simcol::Comments), QStringLiteral(" "));
    } else {
        // No row of the simulation: its dates cannot be read, and the print stops with the
        // printing engine's message rather than print a wrong period.
        throw VbError(err::TypeMismatch);
    }
    // These two titles replace the simulation's comments: the scenario print uses the window's
    // comments, and the statistics print uses the scenario's.
    if (title == QLatin1String("Climate Change Scenario"))
        h.comments = Split(window.comments, QStringLiteral(" "));
    else if (title == QLatin1String("Climate Change Statistics"))
        h.comments = Split(g::ScenarioComments, QStringLiteral(" "));

    s.cellRange = false;
    s.header = PrintGridHeader(h, Today());
    // Cleared first so that a footer left by an earlier print of this grid does not carry over.
    // Only the scenario print gets the legend.
    s.footer.clear();
    if (title == QLatin1String("Climate Change Scenario"))
        s.footer = ScenarioLegendFooter(g::BasinDB);
    s.abortMessage = kAbortMessage;
    // Unlike Print_Data_Grid, the printer is only looked up here, after every setting has been
    // written.
    grid.SmartPrint(currentPrinter());
}

}  // namespace dv
