// The engine's entry points as the tests call them: on the main window's state as it stands
// and the run's module variables as the test has set them (climate step, pass period, initial
// runoff, forecast interval, no-snow mode). Each builds the run's inputs through the program's
// one adapter (RunInputsOf), runs, and shows the outputs where the program shows them: the
// default threshold in the simulation grid, the statistics in the given windows' models.
#pragma once

#include "common/Globals.h"
#include "common/RunFromMain.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "engine/ResultsModel.h"

#include <functional>

namespace dv {

// Where a test looks at a run's statistics: the Results window after an ordinary run
// (climate step 0), the climate-change run window after a step. Either may be null.
struct RunViews {
    ResultsModel* results = nullptr;
    ClimateRunModel* climate = nullptr;
};

// The request the run's module variables make.
inline RunRequest RequestFromRunVariables()
{
    return RunRequestOf(g::ClimateStep, g::StepStartDate, g::StepEndDate, g::InitialRunoff, g::ForecastInterval);
}

inline RunInputs InputsFromState(const MainState& main) { return RunInputsOf(main, RequestFromRunVariables()); }

namespace test_run {
inline void Show(const RunViews& views, const RunInputs& in, const RunOutputs& out)
{
    if (in.run.climateStep == 0 && views.results)
        ShowRunStatistics(*views.results, in, out.stats);
    if (in.run.climateStep != 0 && views.climate)
        ShowStepStatistics(*views.climate, in.run.climateStep, out.stats);
}
// Runs f on the state's inputs; the outputs reach the main window also when an error passes.
template <class F>
void Run(MainState& main, const RunViews& views, F f)
{
    const RunInputs in = InputsFromState(main);
    RunOutputs out;
    {
        const ShowRunInMainAtEnd showInMain{main, out};
        f(in, out);
    }
    Show(views, in, out);
}
}  // namespace test_run

inline void Build_SimResults(const MainState& main, int16_t& status)
{
    Build_SimResults(InputsFromState(main), status);
}
inline void Build_And_Run(MainState& main, const RunViews& views, int16_t& setup, bool& status,
                          const std::function<bool()>& beforePasses = {})
{
    test_run::Run(main, views, [&](const RunInputs& in, RunOutputs& out) {
        Build_And_Run(in, out, setup, status, beforePasses);
    });
}
inline void Run_Model(MainState& main, const RunViews& views, bool& status)
{
    test_run::Run(main, views, [&](const RunInputs& in, RunOutputs& out) { Run_Model(in, out, status); });
}
inline void Compute_Zone_Variables(MainState& main, bool& status)
{
    test_run::Run(main, {}, [&](const RunInputs& in, RunOutputs& out) { Compute_Zone_Variables(in, out, status); });
}
inline void Precip(MainState& main, bool& status)
{
    test_run::Run(main, {}, [&](const RunInputs& in, RunOutputs& out) { Precip(in, out, status); });
}
inline void Compute_Runoff_Lag_Distribution(MainState& main, bool& status)
{
    test_run::Run(main, {}, [&](const RunInputs& in, RunOutputs& out) {
        Compute_Runoff_Lag_Distribution(in, out, status);
    });
}
inline void Compute_Runoff_Lag_Time(MainState& main, bool& status)
{
    test_run::Run(main, {}, [&](const RunInputs& in, RunOutputs& out) { Compute_Runoff_Lag_Time(in, out, status); });
}
inline void Compute_Run_Statistics(MainState& main, const RunViews& views)
{
    test_run::Run(main, views, [&](const RunInputs& in, RunOutputs& out) { Compute_Run_Statistics(in, out); });
}

}  // namespace dv
