/*
 * Turns the main window's state into a run and writes the run's few results back into it.
 * RunRequestOf takes the pass period, step, initial runoff and forecast interval from its caller
 * and adds the run kind, season and no-snow mode from module variables. RunInputsOf copies the
 * basin panel, the zone grid, the current simulation row and module variables into one RunInputs
 * around that request. A conversion that can fail is kept in a Checked, so it fails only where the
 * engine reads it. SetRunVariables copies a request back into the module variables. ShowRunInMain
 * writes a threshold the run filled in back into the simulation list.
 */
#include "common/RunFromMain.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"

namespace dv {

namespace {

// A list cell's value "0" means its first item, "Basinwide". Not a number: error 13.
bool IsBasinwideValue(const QString& value) { return Variant(value).toDouble() == 0; }

}  // namespace

RunInputs RunInputsOf(const MainState& main, const RunRequest& request)
{
    RunInputs in;
    in.run = request;
    in.winter.precip = g::WinterPrecip;
    in.winter.input = g::WinterInput;

    BasinInputs& b = in.basin;
    b.name = main.Text[0];
    b.zones = g::NumZones;
    b.zonesText = Val(main.Text[1]);
    // A negative NumZones gives empty area and elevation lists, while b.zones keeps the raw value:
    // with -1, zones is 0 and no zone cell is read.
    const int zones = g::NumZones > 0 ? g::NumZones : 0;
    b.areas.resize(size_t(zones));
    b.elevations.resize(size_t(zones));
    for (int z = 1; z <= zones; ++z) {
        // Grid rows count from 1 and the lists from 0, so zone 3's area lands in areas[2].
        b.areas[size_t(z - 1)] = static_cast<float>(Val(main.ZoneGrid.value(z, 2)));
        b.elevations[size_t(z - 1)] = Val(main.ZoneGrid.value(z, 3));
    }
    // CheckedOf keeps a failed conversion's VbError instead of raising it here; Checked::get
    // raises it later, when the engine first needs the value.
    b.refElevation = CheckedOf([&] { return Variant(main.Text[2]).toSingle(); });
    b.latitude = Val(main.Text[3]);
    // A blank latitude reads as 0, which is also a real latitude, so blankness is kept as a
    // separate flag.
    b.latitudeBlank = main.Text[3].trimmed().isEmpty();
    b.area = CheckedOf([&] { return Variant(main.lblBasinArea).toDouble(); });
    b.unitSystem = g::UnitSystem;

    SimulationInputs& s = in.sim;
    const GridModel& grid = main.SimGrid;
    const int row = CurrentSimRow(main);
    s.name = main.lblSimName;
    s.visibleName = main.lblSimVisible;
    s.comments = grid.text(row, simcol::Comments);
    s.periodStart = g::SimPeriodStart;
    s.periodEnd = g::SimPeriodEnd;
    // True only when the cell's value is the number 1; a value that is not a number keeps its
    // conversion error.
    s.maxMin = CheckedOf([&] { return Variant(grid.value(row, simcol::TempType)).toDouble() == 1; });
    const QString basinwide = QStringLiteral("Basinwide");
    // Columns 7, 8, 9 and 12 are compared by their shown text, but columns 10 and 11 are compared
    // by their value, 0.
    s.tempBasinwide = grid.text(row, simcol::TempDist) == basinwide;
    s.precipBasinwide = grid.text(row, simcol::PrecipDist) == basinwide;
    s.lapseBasinwide = grid.text(row, simcol::LapseDist) == basinwide;
    s.recessionBasinwide = grid.text(row, simcol::RecessionDist) == basinwide;
    const QString coeff = grid.value(row, simcol::CoeffDist), tcrit = grid.value(row, simcol::TcritDist);
    s.coeffBasinwide = CheckedOf([&] { return IsBasinwideValue(coeff); });
    s.tcritBasinwide = CheckedOf([&] { return IsBasinwideValue(tcrit); });
    // Both readings of column 5 are kept because the zone pass and the runoff passes each test a
    // different one.
    s.englishByValue = grid.value(row, simcol::Units) == QLatin1String("1");
    s.englishByText = grid.text(row, simcol::Units) == QLatin1String("English");
    // A blank threshold takes the default of the basin's units: 6 cm or 2.36 in.
    s.thresholdBlank = grid.text(row, simcol::PrecipThreshold).isEmpty();
    // Example: with a blank cell and UnitSystem 1, thresholdText is "2.36" and threshold is 2.36f;
    // any UnitSystem other than 0, including -1, takes "2.36".
    s.thresholdText = s.thresholdBlank ? (g::UnitSystem == 0 ? QStringLiteral("6") : QStringLiteral("2.36"))
                                       : grid.value(row, simcol::PrecipThreshold);
    s.threshold = CheckedOf([&] { return Variant(s.thresholdText).toSingle(); });
    s.timeLagDist = g::TimeLagDist;
    return in;
}

// Only the five arguments vary by caller; kind, season and no-snow mode come from module
// variables.
RunRequest RunRequestOf(int16_t climateStep, Date first, Date last, float initialRunoff,
                        int16_t forecastInterval)
{
    RunRequest r;
    r.climateStep = climateStep;
    r.stepStart = first;
    r.stepEnd = last;
    r.initialRunoff = initialRunoff;
    r.forecastInterval = forecastInterval;
    r.kind = g::RunKind;
    r.season = g::RunSeason;
    r.noSnowMode = g::NoSnowMode;
    return r;
}

void SetRunVariables(const RunRequest& request)
{
    g::ClimateStep = request.climateStep;
    g::StepStartDate = request.stepStart;
    g::StepEndDate = request.stepEnd;
    g::InitialRunoff = request.initialRunoff;
    g::ForecastInterval = request.forecastInterval;
    g::Last.noSnow = request.noSnowMode;
    g::Last.periodStart = g::SimPeriodStart;
    g::Last.periodEnd = g::SimPeriodEnd;
    // Only a climate-change step (step above 0) records a scenario name; an ordinary or forecast
    // run stores an empty one.
    g::Last.scenario = request.climateStep > 0 ? g::ScenarioName : QString();
}

void ShowRunInMain(MainState& main, const RunOutputs& out)
{
    // Nothing is written unless a runoff pass took the default threshold.
    if (!out.thresholdFilled)
        return;
    GridModel& grid = main.SimGrid;
    const int row = CurrentSimRow(main);
    // A row below 1 means no current simulation, and a cell the user has filled since then is left
    // as it stands.
    if (row < 1 || !grid.text(row, simcol::PrecipThreshold).isEmpty())
        return;
    grid.setText(row, simcol::PrecipThreshold, *out.thresholdFilled);
    // Both flags are raised, so the written threshold counts as a change to be saved.
    g::ChangedSinceRun = true;
    g::SavePending = true;
}

}  // namespace dv
