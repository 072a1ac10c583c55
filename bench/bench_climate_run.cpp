// A whole six-step climate-change run against the raw floor of one ordinary run's table:
// (a) raw SQLite writes a 57-field table of 16 zones x 366 days once and reads it back once,
// in one transaction; (b) steps 1 to 6 with a scenario that warms every zone by 2 degrees,
// winter to the end of March. Prints both and their ratio (goal: b <= 6 x a).
#include "RawFloor.h"

#include <benchmark/benchmark.h>
#include "runtool/RunSetup.h"
#include "climate/ClimateRun.h"
#include "common/Globals.h"
#include "support/SyntheticBasin.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using namespace dv;

constexpr int Zones = 16;
constexpr int Days = 366;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void RawFloor() { bench::RawFloorMs(folder().path() + "/raw.sqlite", Zones, Days); }

MainState& Main()
{
    static MainState main;
    return main;
}

void PrepareBasin()
{
    g::ResetGlobals();
    g::AppPath = folder().path();
    g::WorkDB = folder().path() + "/new.mdb";
    const Date first = DateSerial(2003, 10, 1);
    if (!QFile::exists(g::WorkDB)) {
        test::MakeSyntheticBasin(g::WorkDB, Zones, first, Days, "Synthetic");
        test::ListSyntheticSimulation(g::WorkDB, "Synthetic");
        db::Database db = db::Database::Open(g::WorkDB);
        db.CreateTable("Warm", schema::ScenarioTableFields());
        db.Execute("INSERT INTO Warm VALUES (1, ?, ?, 0, 2, 0)", {Variant(first), Variant(Date(first.serial + Days - 1))});
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Synthetic', 'Warm', ?, ?, '')",
                   {Variant(DateSerial(2004, 3, 31)), Variant(first)});
    }
    runtool::LoadMainState(Main(), "Synthetic");
    g::SimPeriodStart = first;
    g::SimPeriodEnd = Date(first.serial + Days - 1);
}

std::array<double, 6> stepMs{};  // the last run's time per step

void ClimateRunOnce()
{
    ClimateRunModel stats;
    ClimateRun run(Main(), stats);
    run.Load();
    run.ChooseScenario("Warm");
    for (int i = 0; i < 6; ++i) {
        const auto a = std::chrono::steady_clock::now();
        const bool ok = run.RunStep(i);
        stepMs[size_t(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
        if (!ok) {
            std::fprintf(stderr, "step %d stopped\n", i + 1);
            return;
        }
    }
}

void BM_RawFloor(benchmark::State& state)
{
    for (auto _ : state)
        RawFloor();
}
BENCHMARK(BM_RawFloor)->Unit(benchmark::kMillisecond);

void BM_ClimateRun(benchmark::State& state)
{
    PrepareBasin();
    for (auto _ : state)
        ClimateRunOnce();
}
BENCHMARK(BM_ClimateRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    runtool::ConsoleUi ui(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrepareBasin();
    const double raw = dv::bench::MedianMs(RawFloor, 9);
    const double run = dv::bench::MedianMs(ClimateRunOnce, 5);
    std::printf("floor (raw SQLite write + read): %.1f ms\nsix-step climate-change run: %.1f ms\n"
                "ratio: %.2f (goal <= 6)\n", raw, run, run / raw);
    std::printf("last run, ms per step: %.1f %.1f %.1f %.1f %.1f %.1f\n", stepMs[0], stepMs[1], stepMs[2], stepMs[3],
                stepMs[4], stepMs[5]);
    return 0;
}
