#include "main/RunMenu.h"

#include "common/Globals.h"
#include "common/RunFromMain.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/basic/Convert.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <cmath>
#include <limits>

namespace dv::runmenu {

QString InitialRunoffText(const QString& simulation)
{
    return QStringLiteral("Initial runoff of simulation '") + simulation +
           QStringLiteral("' is missing or not a number.  Enter it in the simulation list before running.");
}

QString DefinitionProblem(const MainState& main)
{
    const GridModel& sims = main.SimGrid;
    const int row = CurrentSimRow(main);
    // The choices the run reads as numbers.
    for (int c : {simcol::TempType, simcol::CoeffDist, simcol::TcritDist}) {
        const QString value = sims.value(row, c).trimmed();
        if (value == QLatin1String("0") || value == QLatin1String("1"))
            continue;
        // Field n of SimulationIndex holds column n + 1 of the list.
        const QString field = schema::SimulationIndexFields()[static_cast<size_t>(c - 1)].name;
        const QString items = sims.listItems(c).join(QStringLiteral("\" or \""));
        return QStringLiteral("Simulation '") + main.lblSimName + QStringLiteral("' cannot run: its ") +
               QString::fromUtf8(SimColumnHeadings[c - 1]).simplified() + QStringLiteral(" (field ") + field +
               QStringLiteral(" of table SimulationIndex) ") +
               (value.isEmpty() ? QStringLiteral("is empty") : QStringLiteral("holds '") + value + '\'') +
               QStringLiteral(".  Choose \"") + items +
               QStringLiteral("\" in that column of the simulation list, then run again.");
    }
    return {};
}

ZoneFault CheckZones(const GridModel& zones, int numZones)
{
    float previous = -0.00001f;
    for (int z = 1; z <= numZones; ++z) {
        if (!(Val(zones.text(z, 2)) > 0))
            return {z, 2, ZoneAreaText};
        const float elevation = static_cast<float>(Val(zones.text(z, 3)));
        if (!(elevation > previous))
            return {z, 3, ElevationOrderText};
        previous = elevation;
    }
    return {};
}

int16_t ForecastIntervalOf(const QString& answer)
{
    const QString t = answer.trimmed();
    if (t.size() != 1 || t[0] < QLatin1Char('1') || t[0] > QLatin1Char('9'))
        return 0;
    return static_cast<int16_t>(t[0].unicode() - '0');
}

std::optional<float> InitialRunoffOf(const MainState& main)
{
    const int row = CurrentSimRow(main);
    if (row < 1)
        return std::nullopt;
    const QString text = main.SimGrid.text(row, simcol::InitialRunoff).trimmed();
    double value = 0;
    try {
        if (text.isEmpty() || !ParseNumber(text, value))
            return std::nullopt;
    } catch (const VbError&) {
        return std::nullopt;  // beyond a Double
    }
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;  // beyond a Single: the set-up could not take it
    return static_cast<float>(value);
}

void Choose_Run(int16_t season, int16_t forecastInterval)
{
    const bool forecast = forecastInterval > 0;
    g::RunSeason = season;
    g::RunKind = static_cast<int16_t>(forecast ? season : season + 2);
    g::RunTitle = (forecast ? ForecastItems : SimulationItems)[season == 1 ? 1 : 0].mid(1);
    g::ForecastInterval = forecastInterval;
}

RunOutcome Run_Simulation(MainState& main, ResultsModel& results,
                          const std::function<void()>& zoneTotals, const RunChoice& choice)
{
    using namespace dv::g;
    RunOutcome outcome;
    main.SimGrid.Col = simcol::InitialRunoff;
    const std::optional<float> initial = InitialRunoffOf(main);
    if (!initial) {
        MsgBox(InitialRunoffText(main.lblSimName), mb::Critical, InitialRunoffTitle);
        return outcome;
    }
    if (const QString problem = DefinitionProblem(main); !problem.isEmpty()) {
        MsgBox(problem, mb::Critical, DefinitionTitle);
        return outcome;
    }
    // The run starts: from here on it is the last run, over the simulation's period as the
    // menu item asked for it.
    Choose_Run(choice.season, choice.forecastInterval);
    const RunRequest request = RunRequestOf(0, SimPeriodStart, SimPeriodEnd, *initial, choice.forecastInterval);
    SetRunVariables(request);
    const RunInputs in = RunInputsOf(main, request);

    Screen::SetMousePointer(mp::Hourglass);
    // The set-up drops SimResults before it can stop: the last run's results are gone.
    auto resultsGone = [&outcome] {
        outcome.built = true;
        ResultsValid = false;
        LastRunSimulation.clear();
    };
    // Between the set-up and the passes: a blank latitude is asked about.
    auto beforePasses = [&] {
        resultsGone();
        if (in.basin.latitudeBlank && MsgBox(LatitudeText, mb::YesNo, LatitudeTitle) == mb::No)
            return false;
        outcome.reachedPasses = true;
        return true;
    };
    int16_t abort = 0;
    bool ok = false;
    RunOutputs out;
    {
        const ShowRunInMainAtEnd showInMain{main, out};
        // The rows stay in memory from the set-up's copy to the end of the passes.
        Build_And_Run(in, out, abort, ok, beforePasses);
    }
    if (out.stats.ran && out.stats.volComp)
        main.SimGrid.Col = simcol::Comments;  // the comments the Results window shows
    ShowRunStatistics(results, in, out.stats);
    resultsGone();
    if (!outcome.reachedPasses) {
        Screen::SetMousePointer(mp::Default);
        return outcome;
    }
    outcome.ok = ok;
    if (ok) {
        ChangedSinceRun = false;
        ResultsValid = true;
        LastRunSimulation = main.lblSimName;
        Last.statistics = true;
        StoreLastRun(g::WorkDB);
    }
    // Also after a failed run: the plots read the totals of whatever the passes computed.
    if (zoneTotals)
        zoneTotals();
    return outcome;
}

}  // namespace dv::runmenu
