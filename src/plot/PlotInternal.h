// What the plot engine's files share: the failure rule of one statement, unit titles, the
// query of a plot type and the drawing helpers.
#pragma once

#include "db/RunResults.h"
#include "plot/Plot.h"

#include <optional>

namespace dv::plot::detail {

// The pass period the plots show: the last run's while it stands for the current simulation,
// else that simulation's whole period.
inline Date ShownStepStart(const MainState& main) { return ShownPassStart(main.lblSimName, g::SimPeriodStart); }
inline Date ShownStepEnd(const MainState& main) { return ShownPassEnd(main.lblSimName, g::SimPeriodEnd); }

// One statement of the engine: a failure is skipped and the engine goes on.
template <class F>
bool Try(F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline QString UnitLabel(int k)
{
    const int u = g::UnitSystem == 1 ? 1 : 0;
    return g::UnitLabels[static_cast<size_t>(k)][static_cast<size_t>(u)];
}
inline QString FirstFour(int k) { return UnitLabel(k).left(4) + QStringLiteral(")"); }

inline QString ZoneName(int z) { return QStringLiteral("Zone ") + QChar(64 + z); }

// What a plot type queries: the select list, the table, the aggregates and the fields.
struct Query {
    QString select;      // "" for none
    QString from;        // table, quoted
    QString aggregates;  // statistics select list
    int xField = 1, yField = 2, y2Field = -1;
};

inline float Field(db::Recordset& rs, const QString& name)
{
    const Variant v = rs.Value(name);
    return v.isNull() ? 0.0f : static_cast<float>(v.toDouble());
}

// The plotted area from a statistics row: each value that was read replaces its limit.
inline void ApplyLimits(std::optional<float> minX, std::optional<float> maxX, std::optional<float> minY,
                        std::optional<float> maxY)
{
    if (minX)
        g::PlotLimits[0] = *minX;
    if (maxX)
        g::PlotLimits[1] = *maxX;
    if (minY)
        g::PlotLimits[2] = *minY;
    if (maxY)
        g::PlotLimits[3] = *maxY;
}

inline void Axes(const MainState& main, PlotSurface& s, int mode)
{
    Draw_Plot_Axes(main, s, g::PlotLimits[0], g::PlotLimits[1], g::PlotLimits[2], g::PlotLimits[3], mode);
}

void SetAxisTitles(int type);

// While on, the first axes drawn with limits that were not typed make room above the curves
// for the legend and statistics frames (on a picture that keeps them clear). The plot engine
// turns it on for the drawing of a plot and off after it.
void SetFreshLimits(bool on);

// The climate-change plots (types 18 to 23): their queries and their drawing.
Query ClimateQuery(int type);
// The winter end of the areal water equivalent of a zone: the last day its winter totals
// summed, where the fan ends; WinterEnd when they were never computed. A summer pass that
// crosses the season switch moves WinterEnd, not the fan.
Date FanEnd(int zone);
void DrawClimate(const MainState& main, PlotSurface& s, const Query& q, int rowCount,
                 std::optional<float> minY, std::optional<float> maxY, std::optional<float> minX,
                 std::optional<float> maxX, std::optional<float> highC1a);

}  // namespace dv::plot::detail
