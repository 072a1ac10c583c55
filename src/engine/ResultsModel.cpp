#include "engine/ResultsModel.h"

#include "platform/basic/DateTime.h"

#include <algorithm>
#include <iterator>

namespace dv {

ResultsModel::ResultsModel()
{
    SpdStat.MaxRows = 8;
    SpdStat.MaxCols = 2;
}

ClimateRunModel::ClimateRunModel()
{
    vaSpread1.MaxRows = 3;
    vaSpread1.MaxCols = 3;
    SpdStat.MaxRows = 8;
    SpdStat.MaxCols = 5;
    // No step has filled its column yet.
    for (int c = 2; c <= 5; ++c)
        SpdStat.setColHidden(c, true);
    SpdStatColWidth = {0, 2880, 1200, 1200, 1200, 1200};
}

}  // namespace dv

namespace dv {

namespace {

QString NumberText(float v) { return Variant(v).toString(); }
QString NumberText(const Variant& v) { return v.isNull() ? QString() : v.toString(); }
QString NumberText(const std::optional<float>& v) { return v ? NumberText(*v) : QString(); }

// The volumes and averages are known (the pass took all four).
bool HasAggregates(const RunStatistics& st) { return st.volComp.has_value(); }

// A statistics column: rows 1 measured volume, 2 average measured runoff, 4 computed volume,
// 5 average computed runoff; the others empty until the pass completes.
void ShowAggregates(GridModel& grid, int col, const RunStatistics& st)
{
    for (int row = 1; row <= 8; ++row)
        grid.setValue(row, col, QString());
    grid.setValue(1, col, NumberText(*st.volMeas));
    grid.setValue(2, col, NumberText(st.avgActual));
    grid.setValue(4, col, NumberText(*st.volComp));
    grid.setValue(5, col, NumberText(st.avgComputed));
    grid.Col = col;
    grid.Row = 7;
}

}  // namespace

void ShowRunStatistics(ResultsModel& results, const RunInputs& in, const RunStatistics& st)
{
    if (!st.ran || !HasAggregates(st))
        return;
    results.Loaded = true;
    results.Visible = false;
    results.Lbl[7] = in.basin.name;
    results.Lbl[8] = in.sim.visibleName;
    results.Lbl[9] = ShortDate(Today());
    results.Comments = in.sim.comments;
    GridModel& grid = results.SpdStat;
    ShowAggregates(grid, 2, st);
    if (!st.complete)
        return;
    grid.setValue(7, 2, NumberText(st.volDiff));
    grid.setValue(8, 2, NumberText(st.r2));
    results.Visible = true;
    if (results.onShow)
        results.onShow();
}

void ShowStepStatistics(ClimateRunModel& climate, int16_t step, const RunStatistics& st)
{
    if (!st.ran || !HasAggregates(st))
        return;
    // The seasonal summary (column 1 winter, 2 summer): the measured and present-climate
    // volumes of steps 1 and 3 in rows 1 and 2, the changed climate's of steps 2 and 6 in row 3.
    struct VolumeCells {
        int col, measuredRow, computedRow;  // 0: none
    };
    static constexpr VolumeCells kVolumes[] = {{0, 0, 0}, {1, 1, 2}, {1, 0, 3}, {2, 1, 2},
                                               {0, 0, 0}, {0, 0, 0}, {2, 0, 3}};
    if (step >= 0 && size_t(step) < std::size(kVolumes) && kVolumes[step].col > 0) {
        const VolumeCells& v = kVolumes[step];
        if (v.measuredRow > 0)
            climate.vaSpread1.setValue(v.measuredRow, v.col, NumberText(*st.volMeas));
        climate.vaSpread1.setValue(v.computedRow, v.col, NumberText(*st.volComp));
    }
    // Columns 2 to 5: steps 1, 2, 3 and 6.
    const int statCol = std::min(step + 1, 5);
    GridModel& grid = climate.SpdStat;
    grid.setText(0, statCol, QStringLiteral("Step ") + QString::number(step));
    grid.setColHidden(statCol, false);
    for (int row : {1, 2, 5})
        climate.SpdStatDecimals[{row, statCol}] = 3;
    ShowAggregates(grid, statCol, st);
    // The window widens to show every step's column.
    int width = climate.SpdStatColWidth[1];
    for (int c = 2; c <= 5; ++c)
        if (!grid.colHidden(c))
            width += climate.SpdStatColWidth[c];
    climate.SpdStatWidth = width;
    climate.Width = climate.SpdStatLeft + width + climate.ClimFormMargin;
    // Step 6 compares the changed with the present climate: no difference or R² is shown.
    if (st.complete && step >= 1 && step <= 5) {
        grid.setValue(7, statCol, NumberText(st.volDiff));
        grid.setValue(8, statCol, NumberText(st.r2));
    }
}

}  // namespace dv
