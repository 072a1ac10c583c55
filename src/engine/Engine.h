// The simulation engine: the model passes over the SimResults work table for the pass
// period of the run (RunInputs::run.stepStart..stepEnd), and the run statistics.
//
// A run: Build_SimResults fills SimResults, then Run_Model runs the zone pass, the snow pass,
// one runoff pass (by custom lag distribution when the distribution has days, else by lag
// time) and the statistics. Each pass takes the run status, True when it is called: it stays
// True at the pass's normal end and becomes False when the pass ends the run (after it has
// shown why, or when the user cancels). Every message goes through the Ui service.
//
// The passes read the run's inputs and nothing of the windows; what they produce goes into
// the run's outputs, which the windows show. The climate step chooses the columns
// (StepColumns.h). Each pass also sets, when it ends, the module variables the other windows
// read of it: the zone pass LapseElevUnit; the snow pass SnowStore, WinterEnd and
// WinterPrecip; the runoff passes WinterInput and RunEndQ(step); the statistics the Stat*
// variables.
#pragma once

#include "common/RunInputs.h"

namespace dv {

// Runs the passes in order while status stays True. An error that a pass does not handle
// (a basin area that is not a number) passes to the caller.
void Run_Model(const RunInputs& in, RunOutputs& out, bool& status);

void Compute_Zone_Variables(const RunInputs& in, RunOutputs& out, bool& status);
void Precip(const RunInputs& in, RunOutputs& out, bool& status);
// A blank precipitation threshold takes its default: out.thresholdFilled says which.
void Compute_Runoff_Lag_Distribution(const RunInputs& in, RunOutputs& out, bool& status);
void Compute_Runoff_Lag_Time(const RunInputs& in, RunOutputs& out, bool& status);
void Compute_Run_Statistics(const RunInputs& in, RunOutputs& out);

namespace engine {
// The module variables of each pass, from its outputs (see above).
void PublishZonePass(const RunOutputs& out);
void PublishSnowPass(const RunOutputs& out);
void PublishRunoffPass(const RunInputs& in, const RunOutputs& out);
void PublishStatistics(const RunOutputs& out);
}  // namespace engine

}  // namespace dv
