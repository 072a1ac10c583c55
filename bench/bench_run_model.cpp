// A whole ordinary run (set-up, passes, statistics) of the synthetic 16-zone x 366-day basin,
// and the engine's steps of a climate-change run, against the raw floor (RawFloor.h: the
// 57-field table written once and read once with the sqlite3 API in one transaction).
// Counters: floor_ms and run_ms (medians), x_floor their ratio (goal for the ordinary run:
// at most 2), peak_rss_MB, and rss_growth_MB (resident memory added after the first run).
#include "runtool/RunSetup.h"
#include "main/RunMenu.h"
#include "support/RunFromState.h"
#include "RawFloor.h"

#include "../tests/support/SyntheticBasin.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>

using namespace dv;

namespace {

constexpr int kZones = 16, kDays = 366;
const QString kSim = QStringLiteral("Synthetic run");

struct Basin {
    QTemporaryDir dir;
    QString file;
    Basin()
    {
        g::ResetGlobals();
        file = dir.path() + "/synthetic.mdb";
        test::MakeSyntheticBasin(file, kZones, DateSerial(2003, 10, 1), kDays, kSim);
        test::ListSyntheticSimulation(file, kSim);
        g::WorkDB = file;
    }
};

Basin& TheBasin()
{
    static Basin basin;
    return basin;
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The resident memory now, MB (peak_rss_MB is the highest so far).
double RssMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `run` once per iteration, each time right after the floor, so that both see the same
// load on a shared machine; reports the medians and their ratio.
template <class Run>
void AgainstTheFloor(benchmark::State& state, Run run)
{
    // The main window's state is loaded before the clock starts: the run begins at the menu.
    Basin& b = TheBasin();
    runtool::ConsoleUi ui(false);
    std::vector<double> floors, runs, floorCpu, runCpu;
    double rssAfterFirst = 0;
    for (auto _ : state) {
        double c0 = CpuMs();
        floors.push_back(bench::RawFloorMs(b.dir.path() + "/floor.sqlite", kZones, kDays));
        floorCpu.push_back(CpuMs() - c0);
        g::WorkDB = b.file;
        MainState main;
        runtool::LoadMainState(main, kSim);
        c0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        if (!run(main))
            state.SkipWithError("the run stopped");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        runCpu.push_back(CpuMs() - c0);
        runs.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (runs.size() == 1)
            rssAfterFirst = RssMB();
    }
    // What the runs after the first added to the resident memory: runs must not pile up.
    state.counters["rss_growth_MB"] = RssMB() - rssAfterFirst;
    state.counters["floor_ms"] = Median(floors);
    state.counters["run_ms"] = Median(runs);
    state.counters["x_floor"] = Median(floors) > 0 ? Median(runs) / Median(floors) : 0;
    // Processor time alone, which a busy disk or machine disturbs less than the clock.
    state.counters["x_floor_cpu"] = Median(floorCpu) > 0 ? Median(runCpu) / Median(floorCpu) : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;  // the whole process so far
}

void BM_OrdinaryRun(benchmark::State& state)
{
    AgainstTheFloor(state, [](MainState& main) {
        ResultsModel results;
        return runtool::RunSimulation(main, 0, results);
    });
}

// The same run as the Run menu starts it (its checks, the set-up, the passes and statistics,
// the run flags), with the main window's latitude filled in so that no question is asked.
void BM_OrdinaryRunFromRunMenu(benchmark::State& state)
{
    AgainstTheFloor(state, [](MainState& main) {
        ResultsModel results;
        runtool::PrepareRun(main, 0);
        if (main.Text[3].trimmed().isEmpty())
            main.Text[3] = QStringLiteral("45");
        return runmenu::Run_Simulation(main, results, {}, {}).ok;
    });
}

// The same run with the set-up and the model called in turn, as the Run menu calls them (the
// table is written by the set-up and again by the passes).
void BM_OrdinaryRunInTwoCalls(benchmark::State& state)
{
    AgainstTheFloor(state, [](MainState& main) {
        ResultsModel results;
        double setupMs = 0, modelMs = 0;
        return runtool::RunSimulation(main, 0, results, &setupMs, &modelMs);
    });
}

// The engine's part of a climate-change run: step 1 builds the table and runs the winter,
// steps 2 and 3 run winter and summer again, step 4 the zone and snow passes, step 6 the
// summer on the changed climate (step 5, the winter adjustment, is the climate code's).
void BM_ClimateSteps(benchmark::State& state)
{
    AgainstTheFloor(state, [](MainState& main) {
        g::SimPeriodStart = CDate(Variant(main.SimGrid.text(1, simcol::StartDate)));
        g::SimPeriodEnd = CDate(Variant(main.SimGrid.text(1, simcol::EndDate)));
        g::InitialRunoff = static_cast<float>(Val(main.SimGrid.text(1, simcol::InitialRunoff)));
        g::ForecastInterval = 0;
        const Date winterEnd = DateSerial(2004, 3, 31);
        ClimateRunModel climate;
        bool status = true;
        for (int16_t step = 1; step <= 6 && status; ++step) {
            g::ClimateStep = step;
            g::StepStartDate = step <= 2 ? g::SimPeriodStart : Date(winterEnd.serial + 1);
            g::StepEndDate = step <= 2 ? winterEnd : g::SimPeriodEnd;
            if (step == 1) {
                int16_t built = 1;
                Build_SimResults(main, built);
                status = built == 0;
                if (!status)
                    break;
            }
            if (step == 4) {
                Compute_Zone_Variables(main, status);
                if (status)
                    Precip(main, status);
            } else if (step != 5) {
                Run_Model(main, {nullptr, &climate}, status);
            }
        }
        g::ClimateStep = 0;
        return status;
    });
}

}  // namespace

BENCHMARK(BM_OrdinaryRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OrdinaryRunFromRunMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OrdinaryRunInTwoCalls)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ClimateSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
