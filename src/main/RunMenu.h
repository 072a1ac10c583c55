// The Run menu's runs without the window: the forecast interval, and an ordinary or forecast
// run of the current simulation with the run flags it leaves. The checks the menu makes as it
// opens and before a run are every run's (common/RunChecks.h). The main window shows the
// messages' effects on its controls (flashed box or cell, Data > Results).
#pragma once

#include "common/MainState.h"
#include "engine/ResultsModel.h"

#include <QString>
#include <functional>

namespace dv::runmenu {

// ---- Texts ----
// The Run menu's Simulation and Forecast items, by season (0 melt season, 1 year round).
inline const QString SimulationItems[2] = {QStringLiteral("&Melt Season Simulation"),
                                           QStringLiteral("&Year round Simulation")};
inline const QString ForecastItems[2] = {QStringLiteral("&Melt Season Forecast"),
                                         QStringLiteral("&Year round Forecast")};
inline const QString NoRowText = QStringLiteral("Identify a simulation before attempting a calculation!");
inline const QString NoRowTitle = QStringLiteral("Simulation Error!");
inline const QString IntervalPrompt =
    QStringLiteral("Enter the frequency (1-9 days) for updating simulated runoff with observed values");
inline const QString IntervalTitle = QStringLiteral("Enter Forecast Frequency");
inline const QString IntervalText =
    QStringLiteral("Updating interval for forecasting must be 1-9 (days).  Forecast run aborted.");
inline const QString IntervalRefusedTitle = QStringLiteral("Invalid forecast frequency!");
inline const QString LatitudeText = QStringLiteral(
    "A positive or blank latitude indicates a basin located in the northern hemisphere, a negative "
    "latitude indicates a basin located in the southern hemisphere.  Continue processing?");
inline const QString LatitudeTitle = QStringLiteral("Missing latitude");

// The forecast interval an answer to the interval question gives: 1 to 9, or 0 when the
// answer, trimmed, is not one of the digits 1 to 9.
int16_t ForecastIntervalOf(const QString& answer);

// What the Run menu's item of the season (0 melt season, 1 year round) records in the last run
// as its run starts, for an ordinary run (forecastInterval 0) or a forecast run with that
// interval: season, kind (2 or 3 a simulation, 0 or 1 a forecast), title (the item's caption
// without its "&") and forecast interval.
void Choose_Run(int16_t season, int16_t forecastInterval);

// The Run menu item chosen: its season and the forecast interval (0 an ordinary run).
struct RunChoice {
    int16_t season = 0;
    int16_t forecastInterval = 0;
};

// What an ordinary or forecast run left.
struct RunOutcome {
    bool built = false;      // SimResults was (re)built: earlier results no longer stand
    bool reachedPasses = false;
    bool ok = false;         // both the zone and the runoff passes succeeded
};

// The ordinary or forecast run the Run menu item chose, of the current simulation over its
// period: the initial runoff and the definition checked (a refused run leaves the last run as
// it was), then the last run begun, the set-up, the latitude question, the passes and
// statistics (the results model shows the Results window). The last run's results are
// marked gone as soon as the set-up has run, and valid, with ChangedSinceRun cleared, after a
// successful run. zoneTotals runs after every run that reached the passes.
RunOutcome Run_Simulation(MainState& main, ResultsModel& results,
                          const std::function<void()>& zoneTotals, const RunChoice& choice);

}  // namespace dv::runmenu
