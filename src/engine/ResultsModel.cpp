#include "engine/ResultsModel.h"

#include "platform/basic/DateTime.h"

#include <algorithm>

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
    for (int row = 1; row <= 8; ++row)
        grid.setValue(row, 2, QString());
    grid.setValue(1, 2, NumberText(*st.volMeas));
    grid.setValue(2, 2, NumberText(st.avgActual));
    grid.setValue(4, 2, NumberText(*st.volComp));
    grid.setValue(5, 2, NumberText(st.avgComputed));
    grid.Col = 2;
    grid.Row = 7;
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
    // The seasonal summary: measured and present-climate volumes of the winter (step 1) and
    // the summer (step 3), the changed climate's of the winter (step 2) and summer (step 6).
    GridModel& volumes = climate.vaSpread1;
    switch (step) {
    case 1:
        volumes.setValue(1, 1, NumberText(*st.volMeas));
        volumes.setValue(2, 1, NumberText(*st.volComp));
        break;
    case 2:
        volumes.setValue(3, 1, NumberText(*st.volComp));
        break;
    case 3:
        volumes.setValue(1, 2, NumberText(*st.volMeas));
        volumes.setValue(2, 2, NumberText(*st.volComp));
        break;
    case 6:
        volumes.setValue(3, 2, NumberText(*st.volComp));
        break;
    default:
        break;
    }
    // Columns 2 to 5: steps 1, 2, 3 and 6.
    const int statCol = std::min(step + 1, 5);
    GridModel& grid = climate.SpdStat;
    grid.setText(0, statCol, QStringLiteral("Step ") + QString::number(step));
    grid.setColHidden(statCol, false);
    for (int row : {1, 2, 5})
        climate.SpdStatDecimals[{row, statCol}] = 3;
    for (int row = 1; row <= 8; ++row)
        grid.setValue(row, statCol, QString());
    grid.setValue(1, statCol, NumberText(*st.volMeas));
    grid.setValue(2, statCol, NumberText(st.avgActual));
    grid.setValue(4, statCol, NumberText(*st.volComp));
    grid.setValue(5, statCol, NumberText(st.avgComputed));
    grid.Col = statCol;
    grid.Row = 7;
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
