// The run set-up: builds SimResults, the work table of a run, from the daily data joined with
// the selected simulation's parameter table, over the whole simulation period.
//
// Reads: WorkDB and of the run's inputs the simulation's name and period, the initial runoff,
// no-snow mode, the climate step and the basin's zones. Writes: DaysInMonth(2), the table
// SimResults.
#pragma once

#include "common/RunInputs.h"
#include "platform/db/Database.h"

#include <cstdint>
#include <functional>

namespace dv {

// February of the run year: the year of the period's end, or of its start when the period
// starts in January or February of an earlier year. Returns 28 or 29.
int16_t RunYearFebruaryDays(Date periodStart, Date periodEnd);

// Builds SimResults for the current simulation. status: 0 go on and run the model, 1 stop.
// Every question and message goes through the Ui service. The rows stay in memory for a
// Run_Model that follows, which then does not read the table again.
void Build_SimResults(const RunInputs& in, int16_t& status);

// The Run menu's run: Build_SimResults and, when it says go on, Run_Model, with the rows in
// memory from the copy to the end of the passes and SimResults written once, in one
// transaction. The table, the questions, the messages and the results are those of the two
// calls made in turn. setup: the set-up's status (0 ran, 1 stopped); status: the run's
// (False also when the set-up stopped). beforePasses, when given, is asked between the
// set-up and the passes (a question of the caller's): false ends the run there, with the
// table as the set-up alone leaves it.
void Build_And_Run(const RunInputs& in, RunOutputs& out, int16_t& setup, bool& status,
                   const std::function<bool()>& beforePasses = {});

// Applies the climate scenario of the run to the changed-climate columns of SimResults at
// climate-change step 1 (the step that applies it): 0 applied, 1 the run must stop. Until the climate-change code
// installs its own, the scenario "None" is in use, which changes nothing.
using ScenarioHook = std::function<int16_t(db::Database&)>;
int16_t Apply_CC_Scenario(db::Database& db);
void SetScenarioHook(ScenarioHook hook);  // an empty hook restores "None"

}  // namespace dv
