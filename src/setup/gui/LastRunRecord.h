// What the statistics, the reports and the plots say of the last run besides its table
// SimResults: the last run itself, the initial runoff and the zone totals. A rollback that
// takes the table back past a run puts these back with it.
#pragma once

#include "common/Globals.h"
#include "plot/PlotState.h"

namespace dv {

struct LastRunRecord {
    LastRun run;
    float initialRunoff = 0;
    std::array<g::ZoneTotalsRec, 17> zoneTotals{};

    static LastRunRecord Take() { return {g::Last, g::InitialRunoff, g::ZoneTotals}; }
    void Put() const
    {
        g::Last = run;
        g::InitialRunoff = initialRunoff;
        g::ZoneTotals = zoneTotals;
    }
};

}  // namespace dv
