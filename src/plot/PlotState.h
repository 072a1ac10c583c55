// The plot state: what a plot consists of, shared by the plot window, the plot engine, the
// drawing, the exports and the line dialog. One set for the whole program run: closing the
// plot window keeps it, so the last plot's type, limits and arrays are there when the window
// opens again. PlotType, PlotX, PlotY and LineAttributes live with the shared services
// (Globals.h), which give them their start-up values.
//
// Plot arrays (series, point): point 0 of series s holds its point count; series 0 to S - 1
// are drawn and slot S is spare; points not filled stay at x = 0, y = 0, which is where the
// drawing ends a series (its x falls back).
#pragma once

#include "common/Globals.h"
#include "platform/db/Database.h"

#include <QString>
#include <array>
#include <vector>

namespace dv::g {

inline int16_t PlotTypeWork = 0;  // the type drawn: PlotType, with 18 drawn as 1
inline int16_t PlotZone = 0;      // 1..NumZones one zone, NumZones + 1 all, -1 basin runoff
inline QString PlotZoneName;      // the zone part of the title
// 0 XMin, 1 XMax, 2 YMin, 3 YMax of the plotted area (date serials or numbers); 4-10 unused.
inline std::array<float, 11> PlotLimits{};
inline bool UserLimitsSet = false;  // Max X / Max Y typed limits in force
// 0 title, 1 data source, 5 + s legend name of series s. Size as the plot type needs it.
inline std::vector<QString> PlotLabels;
inline QString AxisTitleX;
inline QString AxisTitleY;
inline int FirstPlotPoint = 0;    // first and last point inside the zoom window
inline int LastPlotPoint = 0;
inline int16_t GridMode = 0;      // 0 vertical grid lines, 1 horizontal, 2 both, 3 none
inline bool ShowDataPoints = false;
inline int32_t SelectedLine = 0;  // series the line dialog edits; -1 after its Cancel
// Seed points of filled areas, pixels of the picture: (i, 0) x, (i, 1) y, y = -1 empty.
inline std::array<std::array<int32_t, 4>, 21> FillSeeds{};

// The plot's own connection on the working database and its two row sets; each draw closes
// and reopens them, the plot window's closing closes them.
inline db::Database PlotDb;
inline db::Recordset PlotRs;
inline db::Recordset StatsRs;

// Per-zone sums of the last run from its first day to the winter end (depths, cm or in).
struct ZoneTotalsRec {
    Date StartDate;
    Date EndDate;
    float Max_P = 0;     // precipitation
    float Max_Rain = 0;  // rain, Cpr
    float Max_M1S = 0;   // melt of new snow on the snow-free part, M(1-S)
    float Max_MS = 0;    // zonal melt, M S
};
inline std::array<ZoneTotalsRec, 17> ZoneTotals{};

// Closes the plot connection and its row sets (harmless when never opened).
void ClosePlotConnection();
// Everything above back to its program-start value (tests).
void ResetPlotState();

}  // namespace dv::g
