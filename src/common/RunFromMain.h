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

// The run module variables other windows read: ClimateStep, StepStartDate, StepEndDate,
// InitialRunoff and ForecastInterval, set from the request when a run or step begins.
void SetRunVariables(const RunRequest& request);

// What a run changed in the main window: the default threshold written into the current
// simulation (a change to save).
void ShowRunInMain(MainState& main, const RunOutputs& out);

}  // namespace dv
