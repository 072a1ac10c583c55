// The plot engine: queries the working database for the plot that PlotType and PlotZone
// name, fills the plot arrays and draws axes, series, legend, statistics and filled areas
// on a PlotSurface. Every step works on the plot state (PlotState.h).
//
// Failures: the engine shows no message of its own; a step that fails is skipped and what
// it would have set keeps its old value. The axes report ranges they cannot use and the
// series drawing its own failures, through the Ui service.
#pragma once

#include "common/MainState.h"
#include "plot/PlotState.h"
#include "plot/PlotSurface.h"

#include <optional>
#include <utility>
#include <vector>

namespace dv::plot {

// The plot list: item texts 1 to 23 as designed (item 17 is the separator line).
QString PlotListText(int type);
constexpr int PlotTypeCount = 23;
constexpr int SeparatorType = 17;
// Plot types with a numeric x axis (the others plot against dates).
bool NumericX(int type);

// Draws PlotType / PlotZone; main gives the basin name, the simulation and its grid row.
void Draw_Plot(const MainState& main, PlotSurface& surface);

// Clears the picture (modes 0, 1), sets its user scale from the limits and draws title,
// axes, ticks, grid and axis titles. Mode 1 leaves out the grid and the y ticks and labels;
// mode 2 draws over the picture. With UserLimitsSet, XMax and YMax come from the Max X and
// Max Y boxes.
void Draw_Plot_Axes(const MainState& main, PlotSurface& surface, float& xMin, float& xMax,
                    float& yMin, float& yMax, int mode);

// Draws series 0 to S - 1 of the arrays inside PlotLimits and builds the legend.
// Mode 0 ordinary; 1 and 3 overlay passes (solid, dotted); 23 the summer curve of the
// areal water-equivalent plot.
void Draw_Plot_Lines(PlotSurface& surface, const g::SingleMatrix& x, const g::SingleMatrix& y,
                     int mode);

// One series per zone of the rows (ordered by zone and date) from seriesIndex on; on
// return seriesIndex is the last series filled. Returns the zone of each series filled.
// Stops before a series or point the arrays have no room for.
std::vector<int> Load_Zone_Series(db::Recordset& recs, int xField, int yField, int& seriesIndex);

// The statistics frame: values, colours and captions of the last run, sized to hold them;
// shown.
void Show_Runoff_Stats(PlotSurface& surface);
// The values, colours and captions alone (also for sizing the frame before it is shown).
void FillRunoffStats(StatsFrame& f);
// Paint the legend and the statistics frames into the picture where they lie, as the window
// shows them (PaintLegend, PaintStats).
void Draw_Legend_Box(PlotSurface& surface);
void Draw_Stats_Box(PlotSurface& surface);
// The picture as the window shows it: a copy with the visible frames painted over it where
// they lie. Saving, printing and copying take this image; the picture itself is untouched.
QImage PictureWithFrames(PlotSurface& surface);

// Sums per zone from StepStartDate to WinterEnd into ZoneTotals (called after every run).
void Compute_Zone_Totals();
// Series 0: accumulated zonal melt; series 1: less the melt of new snow on the covered
// part (AZMexclWA in climate step 6), never below 0. Points 1.. of the rows; counts untouched.
void Accumulate_Zonal_Melt(db::Recordset& rows, g::SingleMatrix& x, g::SingleMatrix& y);

// The typed Max X / Max Y boxes, read the same way by Redraw and by the axes: a number is
// the leading number of the text ("250 cm" is 250), a date one of the short date forms
// ("12/31/2004") or a day number alone ("38352"), to the nearest whole day. Empty text gives nothing; text
// with no number or date is an error (13).
std::optional<double> TypedNumber(const QString& text);
std::optional<double> TypedDate(const QString& text);

// The step of a numeric axis for a span (0.01 ... 50000) and the number of intervals drawn
// from a start to an end, capped so that no typed limit can make the axis endless.
// The limits are Singles (0.9 is kept as 0.899999976): SingleSlack is how far their span
// may lie off its decimal value, and a tick that close above the end still counts as on it.
double SingleSlack(double from, double to);
double AxisStep(double span, double slack = 0);
int TickCount(double from, double to, double step);
// The next wider step: the next of AxisStep's steps, beyond them 1, 2 and 5 times the powers
// of ten (for axes whose labels need more room than a twelfth of the span gives).
double WiderStep(double step);
// The multiples k of the step with from <= k * step <= to (first and last k; last < first
// when there are none), at most MaxTicks + 1 of them.
std::pair<long long, long long> StepMultiples(double from, double to, double step);
// The y range of a constant series at `level`: padded around it, so that it is drawn as a
// level line on an axis with labels.
std::pair<double, double> LevelRange(double level);
constexpr int MaxTicks = 1000;

}  // namespace dv::plot

namespace dv::plot {
// The plot text file: a header, then one block per series of the points inside the x range
// on display (PlotLimits 0 and 1). A failing step is reported and the export goes on.
void Save_Plot_Text(const MainState& main, const g::SingleMatrix& x, const g::SingleMatrix& y,
                    const QString& path);
// The daily runoff file of zone 1 over the last run's period, m3/s with two decimals:
// "2001 04 01 12.35". Uses (and leaves closed) the plot's rows.
void Export_Daily_Runoff(const QString& path);
}  // namespace dv::plot
