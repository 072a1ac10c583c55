// The module variables a run sets for the other windows (plots, reports, the climate-change
// run), each written here only, from the outputs of the pass that produces it.
#include "common/Globals.h"
#include "engine/Engine.h"
#include "engine/StepColumns.h"

namespace dv::engine {

void PublishZonePass(const RunOutputs& out)
{
    if (out.lapseElevUnit)
        g::LapseElevUnit = *out.lapseElevUnit;
}

void PublishSnowPass(const RunOutputs& out)
{
    if (out.snowStore)
        g::SnowStore = *out.snowStore;
    if (out.winterEnd)
        g::WinterEnd = *out.winterEnd;
    if (out.winterPrecipAdded)
        g::WinterPrecip = out.winter.precip;
}

void PublishRunoffPass(const RunInputs& in, const RunOutputs& out)
{
    if (out.winterInputAdded)
        g::WinterInput = out.winter.input;
    const int16_t step = in.run.climateStep;
    if (out.endRunoff && step >= 0 && step < int16_t(g::RunEndQ.size()))
        g::RunEndQ[size_t(step)] = *out.endRunoff;
}

void PublishStatistics(const RunOutputs& out)
{
    const RunStatistics& st = out.stats;
    if (!st.ran)
        return;
    if (st.avgMeas)
        g::StatAvgMeas = *st.avgMeas;
    if (st.volMeas)
        g::StatVolMeas = *st.volMeas;
    if (st.avgComp)
        g::StatAvgComp = *st.avgComp;
    if (st.volComp)
        g::StatVolComp = *st.volComp;
    g::StatVolDiff = st.volDiff;
    g::StatR2 = st.r2;
}

}  // namespace dv::engine
