// The run set-up against its floor: (a) raw SQLite writes a 57-field table of 16 zones x 366
// days once and reads it back once, in one transaction (RawFloor.h); (b) Build_SimResults on a
// basin of the same size. Prints both and their ratio (goal: b <= 1.5 x a).
#include "common/Globals.h"
#include "support/RunFromState.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/ScriptedUi.h"
#include "support/SyntheticBasin.h"
#include "RawFloor.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Zones = 16;
constexpr int Days = 366;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void RawFloor()
{
    dv::bench::RawFloorMs(folder().path() + "/raw.sqlite", Zones, Days);
}

void PrepareBasin()
{
    using namespace dv;
    g::ResetGlobals();
    g::AppPath = folder().path();
    g::WorkDB = folder().path() + "/new.mdb";
    if (!QFile::exists(g::WorkDB))
        test::MakeSyntheticBasin(g::WorkDB, Zones, DateSerial(2003, 10, 1), Days, "Synthetic");
    g::NumZones = Zones;
    g::SimPeriodStart = g::StepStartDate = DateSerial(2003, 10, 1);
    g::SimPeriodEnd = g::StepEndDate = Date(DateSerial(2003, 10, 1).serial + Days - 1);
    g::InitialRunoff = 20.0f;
}

dv::MainState& Main()
{
    static dv::MainState main;
    main.Text[1] = QString::number(Zones);
    main.lblSimName = "Synthetic";
    return main;
}

void BuildOnce()
{
    int16_t status = 0;
    dv::Build_SimResults(Main(), status);
    if (status != 0)
        std::fprintf(stderr, "Build_SimResults stopped\n");
}

void BM_RawFloor(benchmark::State& state)
{
    for (auto _ : state)
        RawFloor();
}
BENCHMARK(BM_RawFloor)->Unit(benchmark::kMillisecond);

void BM_BuildSimResults(benchmark::State& state)
{
    PrepareBasin();
    for (auto _ : state)
        BuildOnce();
}
BENCHMARK(BM_BuildSimResults)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    dv::ScriptedUi ui;
    ui.acceptAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrepareBasin();
    const double raw = dv::bench::MedianMs(RawFloor, 9);
    const double build = dv::bench::MedianMs(BuildOnce, 9);
    std::printf("floor (raw SQLite write + read): %.1f ms\nBuild_SimResults: %.1f ms\n"
                "ratio: %.2f (goal <= 1.5)\n", raw, build, build / raw);
    return 0;
}
