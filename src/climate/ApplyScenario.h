// Turning a climate scenario into the changed-climate inputs of SimResults, and clearing the
// derived columns for a rerun on the changed climate already there.
//
// A scenario table holds one edit per row (ScenarioCodes.h); the rows are applied in stored
// order. Add and multiply always start from the present-climate column, so a later edit of
// the same days replaces an earlier one; a shift works on the changed column as it stands.
// Every question and message goes through the Ui service.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"
#include "platform/db/Database.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace dv {

// Applies the scenario table `scenario` to TMaxCC, TminCC, TAvgCC and PrecipCC of SimResults
// through db. 0: every row applied; 1: the run must stop (a message has said why; rows
// applied before the stop stay applied). Rows numbered in `skipped` (1 = the table's first
// row) are passed over: rows the user was told cannot act and chose to run without.
int16_t Apply_CC_Scenario(db::Database& db, const QString& scenario, const std::vector<int>& skipped = {});

// Makes the run set-up apply g::ScenarioChoice at climate-change step 1, without the rows
// numbered in `skipped`.
void InstallScenarioApplication(std::vector<int> skipped = {});

// A scenario row that cannot change the simulation: its number (1 = the table's first row)
// and a sentence naming it, saying why and what to choose instead.
struct IdleScenarioRow {
    int row = 0;
    QString text;
};

// The rows of `scenario` that would change nothing the run of the current simulation reads:
// an average temperature edit on a simulation of maximum and minimum temperatures (or the
// reverse); one zone other than A of an input the simulation takes basin-wide from zone A;
// a zone outside the basin; dates outside the period start..end (a shift also needs the day
// it takes values from inside it); an action or variable the program does not know. A row
// with an empty field is left to Apply_CC_Scenario, which reports it.
std::vector<IdleScenarioRow> ScenarioRowsThatCannotAct(db::Database& db, const QString& scenario,
                                                       const MainState& main, Date start, Date end);

// Names the rows and asks whether to run without them. True: go on (also when there are no
// such rows); false: the user chose to stop.
bool ConfirmRunWithoutRows(const QString& scenario, const std::vector<IdleScenarioRow>& rows);

// Sets the columns a run derives (snow cover of the changed climate, degree days, the snow
// pass's sums, the depletion curves, the present runoff, the accumulated melt) to 0 in every
// row of SimResults, in one statement, leaving the inputs of both climates as they are.
// False after a failure, which a critical message has reported; then nothing was cleared.
bool Clear_CC_Results();

}  // namespace dv
