#include "common/Globals.h"

namespace dv::g {

void ResetGlobals()
{
    AppPath.clear();
    WorkDB.clear();
    BasinDB.clear();
    NumZones = 1;
    UnitSystem = -1;
    ClimateStep = 0;
    SimPeriodStart = SimPeriodEnd = StepStartDate = StepEndDate = Date();
    InitialRunoff = 0;
    ForecastInterval = 0;
    NoSnowMode = false;
    LapseElevUnit = 100;
    RunSeason = RunKind = 0;
    RunTitle.clear();
    DaysInMonth = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    TimeLagDist = {};
    WinterPrecip = {};
    WinterInput = {};
    RunEndQ = {};
    SavePending = ChangedSinceRun = ResultsValid = false;
    LastRunSimulation.clear();
    SimEditMode = 0;
    ImportFields = {};
    InitialParamValues = {};
    ScenarioName.clear();
    ScenarioComments.clear();
    SnowStore = 0;
    WinterEnd = Date();
    StatVolMeas = StatAvgMeas = StatVolComp = StatAvgComp = 0;
    StatVolDiff.reset();
    StatR2.reset();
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
