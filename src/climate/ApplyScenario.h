// Turning a climate scenario into the changed-climate inputs of SimResults, and clearing the
// derived columns for a rerun on the changed climate already there.
//
// A scenario table holds one edit per row (ScenarioCodes.h); the rows are applied in stored
// order. Add and multiply always start from the present-climate column, so a later edit of
// the same days replaces an earlier one; a shift works on the changed column as it stands.
// Every question and message goes through the Ui service.
#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <cstdint>

namespace dv {

// Applies the scenario table `scenario` to TMaxCC, TminCC, TAvgCC and PrecipCC of SimResults
// through db. 0: every row applied; 1: the run must stop (a message has said why; rows
// applied before the stop stay applied).
int16_t Apply_CC_Scenario(db::Database& db, const QString& scenario);

// Makes the run set-up apply g::ScenarioChoice at climate-change step 1.
void InstallScenarioApplication();

// Sets the columns a run derives (snow cover of the changed climate, degree days, the snow
// pass's sums, the depletion curves, the present runoff, the accumulated melt) to 0 in every
// row of SimResults, in one statement, leaving the inputs of both climates as they are.
// False after a failure, which a critical message has reported; then nothing was cleared.
bool Clear_CC_Results();

}  // namespace dv
