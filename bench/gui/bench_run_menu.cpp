// The time from a click on Run > Simulation > Year round Simulation to the Results window
// shown and painted, on a synthetic basin (16 zones x 366 days unless told otherwise), against
// the same run without the window (set-up, passes and statistics, as the engine runs them).
// A timing program, not a test: run it offscreen or on an X display.
//
//   bench_run_menu [ZONES DAYS] [--repeat N]
#include "runtool/RunSetup.h"
#include "GuiBench.h"

#include "common/Registry.h"
#include "main/gui/frmNVK.h"
#include "platform/system/Settings.h"
#include "reports/gui/Results.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dv;
using bench::Clock;
using bench::ms;

namespace {

void report(const char* what, const std::vector<double>& t) { bench::report(what, t, 34, 1); }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [zones, days, repeat] = bench::ReadBenchArgs(app.arguments(), 7);

    QTemporaryDir dir;
    const QString program = dir.filePath("program");
    QDir().mkpath(program);
    QFile::copy(QStringLiteral(DRAVIK_PROGRAM_DIR) + "/null.mdb", program + "/null.mdb");
    QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/quickhelp.txt", program + "/quickhelp.txt");
    sys::SetSettingsFile(dir.filePath("settings.ini"));
    Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_SZ, QStringLiteral("SplashScreen:"), QStringLiteral("0"));
    runtool::ConsoleUi ui(false);

    g::ResetGlobals();
    frmNVK form;
    form.SetProgramFolder(program);
    form.Load();
    if (!form.Loaded()) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    const Date first = DateSerial(2003, 10, 1);
    test::MakeSyntheticBasin(g::WorkDB, zones, first, days, QStringLiteral("Synth"));
    test::ListSyntheticSimulation(g::WorkDB, QStringLiteral("Synth"));
    MainState& main = form.State();
    const QString missing = runtool::LoadMainState(main, QStringLiteral("Synth"));
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    for (int z = 1; z <= zones; ++z)
        main.ZoneGrid.setRowHidden(z, false);
    g::SimPeriodStart = CDate(Variant(main.SimGrid.text(1, simcol::StartDate)));
    g::SimPeriodEnd = CDate(Variant(main.SimGrid.text(1, simcol::EndDate)));
    form.ShowState();
    form.mnuRunSim->setEnabled(true);
    app.processEvents();

    std::vector<double> click, engineOnly;
    Results& results = ResultsWindow();
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        emit form.mnuRun->aboutToShow();
        emit form.mnuRunSim->menu()->aboutToShow();
        form.mnuRunSimVar[1]->trigger();
        app.processEvents();  // the window's first paint
        const auto t1 = Clock::now();
        if (!results.Loaded() || !results.Visible() || !g::ResultsValid) {
            std::fprintf(stderr, "the run did not show its results\n");
            return 1;
        }
        click.push_back(ms(t0, t1));
        results.Unload();
        app.processEvents();

        ResultsModel model;
        const auto t2 = Clock::now();
        const bool ok = runtool::RunSimulation(main, 0, model);
        engineOnly.push_back(ms(t2, Clock::now()));
        if (!ok) {
            std::fprintf(stderr, "the engine-only run failed\n");
            return 1;
        }
    }
    std::printf("basin: %d zones x %d days\n", zones, days);
    report("Run menu click to Results shown", click);
    report("the same run without windows", engineOnly);
    std::sort(click.begin(), click.end());
    std::sort(engineOnly.begin(), engineOnly.end());
    std::printf("ratio click / engine-only (best): %.2f\n", click.front() / engineOnly.front());
    form.Unload();
    sys::SetSettingsFile({});
    return 0;
}
