// The one way from the main window's state to a run: the run's inputs read from the basin
// panel, the zone grid and the current simulation's row, each text converted as the pass that
// reads it has always converted it, so every run gives the same values to the last bit.
#pragma once

#include "common/MainState.h"
#include "common/RunInputs.h"

namespace dv {

// The run's inputs from the main window's state and the module variables the main window
// keeps (NumZones, UnitSystem, SimPeriodStart and SimPeriodEnd, TimeLagDist, the winter
// totals), for the request.
RunInputs RunInputsOf(const MainState& main, const RunRequest& request);

// A request for the pass period first..last with the run kind, season and no-snow mode the
// main window's Run menu last set.
RunRequest RunRequestOf(int16_t climateStep, Date first, Date last, float initialRunoff,
                        int16_t forecastInterval);

// The last run as a run or step begins: its step, pass period, forecast interval, the
// simulation's period and the scenario of a climate-change step; and InitialRunoff.
void SetRunVariables(const RunRequest& request);

// What a run changed in the main window: the default threshold written into the current
// simulation (a change to save).
void ShowRunInMain(MainState& main, const RunOutputs& out);

// Shows the run's outputs in the main window when it goes out of scope: also when an error
// passes out of the run.
struct ShowRunInMainAtEnd {
    MainState& main;
    const RunOutputs& out;
    ~ShowRunInMainAtEnd() { ShowRunInMain(main, out); }
};

}  // namespace dv
