// The last run as one value: what it ran and how, begun when a run starts and completed when
// it ends. The reports, the plots, the statistics window, Data > Results and the report
// dialog read it. Only a run, a change of the data (which marks it out of date), Open and
// New change it: opening a menu, a window cancelled, Save and a reload of the main window
// leave it whole. The working copy keeps a record of it beside the results (RunResults.h):
// Open and New read the description back from there; the statistics are this session's.
#pragma once

#include "platform/basic/Variant.h"

#include <QString>
#include <array>
#include <optional>

namespace dv {

struct LastRun {
    // The simulation whose results SimResults holds (its name as stored); empty when no run
    // of this basin completed, and while a run's set-up has dropped the results before.
    QString simulation;
    // Kind 0 melt-season forecast, 1 year-round forecast, 2 melt-season simulation, 3
    // year-round simulation (below 2: a forecast); season 0 melt season, 1 year round; the
    // Run menu item's caption.
    int16_t kind = 0;
    int16_t season = 0;
    QString title;
    int16_t forecastInterval = 0;  // forecast updating every 1 to 9 days; 0 no updating
    bool noSnow = false;           // run year round without snow cover (Options > No Snow)
    int16_t climateStep = 0;       // 0 ordinary or forecast run, 1 to 6 climate-change step
    QString scenario;              // the climate-change run's scenario
    Date periodStart, periodEnd;   // the simulation's period
    Date stepStart, stepEnd;       // the pass period
    Date winterEnd;                // last day of the winter part of the run
    Date summerStart;              // first day of the summer of a climate-change run (step 6)
    // The results SimResults holds are this run's, run to completion, and they stand: nothing
    // since put them out of date (a change of the data, a run begun). The record keeps it as Valid.
    bool valid = false;
    // The run statistics, the climate run's sums and the zone totals are this session's run's
    // (a basin opened knows its last run from its record, without them).
    bool statistics = false;
    // Run statistics: volumes in million m3 or ft3, averages in m3/s or ft3/s; the
    // difference (percent) and R2 empty when the run could not compute them.
    float volMeas = 0, avgMeas = 0, volComp = 0, avgComp = 0;
    std::optional<float> volDiff, r2;
    std::array<float, 7> runEndQ{};  // runoff at the end of each climate-change step

    // The run's results belong to the simulation named `current`.
    bool Of(const QString& current) const { return !simulation.isEmpty() && simulation == current; }
};

namespace g {
inline constinit LastRun Last;
}  // namespace g

}  // namespace dv
