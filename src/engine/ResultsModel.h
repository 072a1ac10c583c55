// What the run-statistics window (Results) and the climate-change run window (frmCtrlClim)
// show of a run's statistics, as plain state, filled from the statistics a run gives back;
// the windows display them.
#pragma once

#include "common/RunInputs.h"
#include "platform/ui/GridModel.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <utility>

namespace dv {

// The Results window. SpdStat column 2 holds the values: row 1 measured volume, 2 average
// measured runoff, 4 computed volume, 5 average computed runoff, 7 volume difference (%),
// 8 coefficient of determination. A value that the run could not compute is an empty cell.
// Cells hold the number as text (the window formats it).
struct ResultsModel {
    ResultsModel();

    std::array<QString, 10> Lbl;  // 7 basin name, 8 simulation name, 9 date of the run
    QString Comments;             // RichTextBox1: the simulation's comments
    GridModel SpdStat;
    bool Loaded = false;   // filled by a run (possibly only in part, after a failure)
    bool Visible = false;  // shown after a complete statistics pass
    // Called when the statistics pass shows the window (the Results window hooks in here).
    std::function<void()> onShow;
};

// The climate-change run window's two grids and its width, in twips.
// vaSpread1: columns 1 winter, 2 summer; rows 1 measured, 2 computed (present climate),
// 3 computed (changed climate). SpdStat: the rows of the Results grid; column 1 the row
// labels, columns 2 to 5 steps 1, 2, 3 and 6; row 0 the column headers.
struct ClimateRunModel {
    ClimateRunModel();

    GridModel vaSpread1;
    GridModel SpdStat;
    std::map<std::pair<int, int>, int> SpdStatDecimals;  // (row, col) -> decimal places
    std::array<int, 6> SpdStatColWidth{};  // twips, columns 0 to 5
    int SpdStatLeft = 0;                   // the grid's left edge in the window, twips
    int SpdStatWidth = 0;
    int Width = 0;                         // the window's width, twips
    int ClimFormMargin = 0;                // inner width - grid left - grid width, at load
};

// The Results window after an ordinary run: the basin and simulation names, today's date, the
// simulation's comments and the statistics. What the statistics pass reached is shown: the
// volumes and averages once it had them, the rest and the window itself (onShow) once it was
// complete. Nothing changes when the pass found no rows.
void ShowRunStatistics(ResultsModel& results, const RunInputs& in, const RunStatistics& st);

// The climate-change run window after a step: the step's column of the statistics grid
// (shown, with its header, the window widened to show it), and its volumes in the seasonal
// summary.
void ShowStepStatistics(ClimateRunModel& climate, int16_t step, const RunStatistics& st);

}  // namespace dv
