#include "main/RunMenu.h"

#include "common/Globals.h"
#include "common/RunChecks.h"
#include "common/RunFromMain.h"
#include "db/RunResults.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

namespace dv::runmenu {

int16_t ForecastIntervalOf(const QString& answer)
{
    const QString t = answer.trimmed();
    if (t.size() != 1 || t[0] < QLatin1Char('1') || t[0] > QLatin1Char('9'))
        return 0;
    return static_cast<int16_t>(t[0].unicode() - '0');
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
    const std::optional<float> initial = runchecks::RunnableInitialRunoff(main);
    if (!initial)
        return outcome;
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
        // Refused in its set-up, perhaps before SimResults was made anew: whatever it holds is
        // no completed run's results any more, for the session and in the record alike.
        ForgetRunResults(g::WorkDB);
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
