// What the headless run tools share: the main window's model loaded from a basin file by the
// program's own loader, a Ui that answers every question with its first button and
// logs it, and the run itself (set-up, passes, statistics) as the Run menu starts it.
#pragma once

#include "common/Globals.h"
#include "common/MainState.h"
#include "common/RunFromMain.h"
#include "db/Schema.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "engine/ResultsModel.h"
#include "main/OpenDb.h"
#include "main/RunMenu.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "runtool/SimResultsCsv.h"

#include <QFile>
#include <QTextStream>
#include <chrono>
#include <cstdio>

namespace dv::runtool {

// Answers OK / Yes / the first button and writes each prompt to stderr (when verbose).
class ConsoleUi : public Ui {
public:
    explicit ConsoleUi(bool verbose) : verbose_(verbose) { previous_ = setUi(this); }
    ~ConsoleUi() override { setUi(previous_); }
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (verbose_)
            std::fprintf(stderr, "[%s] %s\n", qPrintable(title.isEmpty() ? DefaultTitle : title),
                         qPrintable(prompt));
        const int kind = buttons & 7;
        return kind == mb::YesNo || kind == mb::YesNoCancel ? mb::Yes
               : kind == mb::AbortRetryIgnore              ? mb::Abort
               : kind == mb::RetryCancel                   ? mb::Retry
                                                           : mb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString& defaultText) override
    {
        return defaultText;
    }

private:
    bool verbose_;
    Ui* previous_ = nullptr;
};

// The main window's model as File > Open leaves it for the working copy g::WorkDB, with the
// simulation `sim` selected as a click on its row selects it (the program's own loader).
// Returns an empty text when all is well, else what is missing.
inline QString LoadMainState(MainState& main, const QString& sim)
{
    MainView view;
    if (const BasinLoad load = Open_Basin(g::WorkDB, main, view); load.result != 0)
        return load.readFailure.isEmpty()
            ? QStringLiteral("the file is not a basin database")
            : QStringLiteral("the working copy of the basin could not be read: ") + load.readFailure;
    if (Select_Simulation(sim, main, view) == 0)
        return QStringLiteral("no simulation named '") + sim + QStringLiteral("'");
    return QString();
}

// What the Run menu sets before an ordinary (interval 0) or forecast run of the selected
// simulation (its period was set by the row's selection): the pass period, climate step 0,
// its initial runoff, the interval.
inline RunRequest PrepareRun(const MainState& main, int16_t forecastInterval)
{
    const RunRequest r = RunRequestOf(
        0, g::SimPeriodStart, g::SimPeriodEnd,
        static_cast<float>(Val(main.SimGrid.text(main.SimGrid.Row, simcol::InitialRunoff))), forecastInterval);
    SetRunVariables(r);
    return r;
}

// The Run menu's melt-season ordinary (interval 0) or forecast run, as the menu starts it.
// Returns the run status; runMs, when given, receives the time of the whole run (set-up,
// passes and statistics).
inline bool RunSimulation(MainState& main, int16_t forecastInterval, ResultsModel& results,
                          double* runMs = nullptr, int16_t season = 0)
{
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const runmenu::RunOutcome outcome = runmenu::Run_Simulation(main, results, {}, {season, forecastInterval});
    if (runMs)
        *runMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return outcome.ok;
}

// The same run with the set-up and the passes called in turn and timed apart.
inline bool RunSimulation(MainState& main, int16_t forecastInterval, ResultsModel& results,
                          double* setupMs, double* modelMs)
{
    using Clock = std::chrono::steady_clock;
    const RunInputs in = RunInputsOf(main, PrepareRun(main, forecastInterval));
    RunOutputs out;
    int16_t built = 1;
    const auto t0 = Clock::now();
    Build_SimResults(in, built);
    const auto t1 = Clock::now();
    if (setupMs)
        *setupMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (built == 1)
        return false;
    bool status = true;
    Run_Model(in, out, status);
    if (modelMs)
        *modelMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    ShowRunInMain(main, out);
    ShowRunStatistics(results, in, out.stats);
    return status;
}

// SimResults in stored order, all fields, as comma-separated text with a header line (the
// format of the engine's golden runs).
// Writes the run's SimResults table as CSV; a file that cannot be written is a FileError that
// names it and gives the system's reason.
inline void WriteSimResultsCsv(const QString& path)
{
    QFile file;
    OpenForWriting(file, path, QIODevice::Truncate | QIODevice::Text);
    WriteSimResultsCsv(g::WorkDB, [&](QByteArrayView piece) { return file.write(piece.data(), piece.size()) == piece.size(); });
    CloseWritten(file);
}

}  // namespace dv::runtool
