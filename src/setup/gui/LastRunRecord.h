// What the statistics, the reports and the plots say of the last run besides its table
// SimResults: its description, statistics and zone totals. A rollback that takes the table back
// past a run puts these back with it.
#pragma once

#include "common/Globals.h"
#include "plot/PlotState.h"

namespace dv {

struct LastRunRecord {
    int16_t kind = 0, season = 0, interval = 0, climateStep = 0;
    QString title;
    Date stepStart, stepEnd, winterEnd;
    float initialRunoff = 0;
    float volMeas = 0, avgMeas = 0, volComp = 0, avgComp = 0;
    std::optional<float> volDiff, r2;
    std::array<float, 7> runEndQ{};
    std::array<g::ZoneTotalsRec, 17> zoneTotals{};

    static LastRunRecord Take()
    {
        using namespace g;
        return {RunKind,      RunSeason,     ForecastInterval, ClimateStep, RunTitle,    StepStartDate,
                StepEndDate,  WinterEnd,     InitialRunoff,    StatVolMeas, StatAvgMeas, StatVolComp,
                StatAvgComp,  StatVolDiff,   StatR2,           RunEndQ,     ZoneTotals};
    }
    void Put() const
    {
        using namespace g;
        RunKind = kind;
        RunSeason = season;
        ForecastInterval = interval;
        ClimateStep = climateStep;
        RunTitle = title;
        StepStartDate = stepStart;
        StepEndDate = stepEnd;
        WinterEnd = winterEnd;
        InitialRunoff = initialRunoff;
        StatVolMeas = volMeas;
        StatAvgMeas = avgMeas;
        StatVolComp = volComp;
        StatAvgComp = avgComp;
        StatVolDiff = volDiff;
        StatR2 = r2;
        RunEndQ = runEndQ;
        ZoneTotals = zoneTotals;
    }
};

}  // namespace dv
