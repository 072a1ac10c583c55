/*
 * Puts the shared state back to its program-start values, then has each later block reset its own
 * variables through its reset function, so tests start every case alike.
 */
#include "common/Globals.h"

namespace dv::g {

void ResetGlobals()
{
    AppPath.clear();
    WorkDB.clear();
    BasinDB.clear();
    NumZones = 1;
    UnitSystem = -1;
    SimPeriodStart = SimPeriodEnd = Date();
    // The run's names such as ClimateStep, StepStartDate and StatR2 are references into Last, so
    // this one assignment clears all of them together.
    Last = LastRun{};
    InitialRunoff = 0;
    NoSnowMode = false;
    LapseElevUnit = 100;
    // February goes back to 29 here because runs set it for the year at hand.
    DaysInMonth = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    TimeLagDist = {};
    WinterPrecip = {};
    WinterInput = {};
    SavePending = ChangedSinceRun = false;
    SimEditMode = 0;
    ImportFields = {};
    InitialParamValues = {};
    ScenarioName.clear();
    ScenarioComments.clear();
    SnowStore = 0;
    WorkDay = WorkMonth = WorkEndDay = WorkEndMonth = 0;
    WorkYear = 0;
    WorkDate = WorkEndDate = Date();
    DataSql.clear();
    SqlOrderBy.clear();
    DataTable.clear();
    DataEntryMode = DataColumns = DataCellColor = 0;
    DataReadOnly = false;
    DataCaption.clear();
    DataSimulation.clear();
    DataViewScope = 0;
    ResetSharedServices();
    ResetMainWindow();
    ResetHelpWindows();
    ResetSimulationSetup();
    ResetClimate();
}

}  // namespace dv::g
