// All nine reports of a 16-zone x 366-day run against their floor: the same rows read with
// the raw sqlite3 C API (prepared statements, one transaction), each report's query once,
// with the columns the report prints.
// Prints both, the time of the reports and the ratio (goal: all nine reports < 100 ms).
#include "runtool/RunSetup.h"
#include "RawFloor.h"
#include "common/InitGlobals.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/ReportWriter.h"
#include "support/SyntheticBasin.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Zones = 16;
constexpr int Days = 366;
const char* const Sim = "Synthetic";

// These function-local statics are built on first use and live until the program exits. The basin,
// the run state and the context therefore serve every iteration and the medians taken in main.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

dv::MainState& Main()
{
    static dv::MainState main;
    return main;
}

dv::ReportContext& Context()
{
    static dv::ReportContext c;
    return c;
}

// A basin run once, as the Run menu runs it, and a winter report for report 8.
void PrepareRun()
{
    using namespace dv;
    // The globals are reset and initialised again, so the run starts from a known state.
    g::ResetGlobals();
    Init_Globals();
    const QString basin = folder().path() + "/basin.mdb";
    test::MakeSyntheticBasin(basin, Zones, DateSerial(2003, 10, 1), Days, Sim);
    test::ListSyntheticSimulation(basin, Sim);
    // AppPath is set to the scratch folder, so the winter file written below lies at AppPath.
    g::AppPath = folder().path();
    g::WorkDB = folder().path() + "/new.mdb";
    // The run works on the copy new.mdb; basin.mdb is left as it was made.
    db::CopyDatabaseFile(basin, g::WorkDB);
    runtool::LoadMainState(Main(), Sim);
    ResultsModel results;
    g::ResultsValid = runtool::RunSimulation(Main(), 0, results);
    g::ChangedSinceRun = false;
    QFile winter(g::AppPath + "/NVK_DfGN.out");
    winter.open(QIODevice::WriteOnly);
    // Sixty identical lines with CRLF endings make up the winter file.
    for (int i = 0; i < 60; ++i)
        winter.write("Zone A   winter deficit / gain       12.50\r\n");
    winter.close();
    // The context points at the static MainState, which outlives it.
    Context().main = &Main();
    Context().runTitle = "Melt Season Simulation";
}

size_t AllReports()
{
    dv::LineBuilder out;
    // n from 0 to 8 covers the nine reports. r is a fresh copy on each pass, so only n decides the
    // next report.
    for (int16_t n = 0; n <= 8; ++n) {
        int16_t r = n;
        dv::Write_Report(r, Context(), out);
    }
    // The size of the collected output is returned so the work has a result that DoNotOptimize can
    // keep.
    return size_t(out.take().size());
}

// The floor: each report's rows read once through prepared statements in one transaction.
void RawFloor()
{
    const QByteArray path = dv::g::WorkDB.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Seven queries read the reports' columns. Synthetic is the simulation's own table, named by
    // Sim.
    const char* queries[] = {
        "SELECT Date, Zone, Tmax, Tmin, TAvg FROM PhysicalData WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone",
        "SELECT Date, Zone, An, Cr, Cs FROM Synthetic WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone",
        "SELECT Date, Zone, LapseRate, Tcrit, RCA, LagTime FROM Synthetic WHERE Date >= ? AND Date <= ? "
        "ORDER BY Date, Zone",
        "SELECT Date, Zone, ZoneDD, Precip, SCA FROM SimResults WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone",
        "SELECT Date, Zone, ZonalMelt, M1S, Cpr FROM SimResults WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone",
        "SELECT Date, Zone, ActualQ, DailyQ FROM SimResults WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone",
        "SELECT Date, Zone, LR, Tcrit, AN, CR, CS, RCA, Xcoeff, YCoeff, LagTime FROM SimResults "
        "WHERE Date >= ? AND Date <= ? ORDER BY Date, Zone"};
    double sum = 0;
    for (const char* q : queries) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, q, -1, &st, nullptr);
        // The simulation period's start and end serials fill the two inclusive date placeholders.
        sqlite3_bind_double(st, 1, dv::g::SimPeriodStart.serial);
        sqlite3_bind_double(st, 2, dv::g::SimPeriodEnd.serial);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                sum += sqlite3_column_double(st, c);
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

void BM_RawFloor(benchmark::State& state)
{
    for (auto _ : state)
        RawFloor();
}
BENCHMARK(BM_RawFloor)->Unit(benchmark::kMillisecond);

void BM_AllNineReports(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AllReports());
}
BENCHMARK(BM_AllNineReports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    dv::ScriptedUi ui;
    ui.acceptAll();
    PrepareRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // After the registered benchmarks, both workloads are timed again as medians of 9 calls to
    // print the ratio. For example, 40 ms of reports against an 8 ms floor prints 5.00.
    const double raw = dv::bench::MedianMs(RawFloor, 9);
    const double reports = dv::bench::MedianMs([] { AllReports(); }, 9);
    std::printf("floor (raw SQLite reads of the reports' rows): %.1f ms\nall nine reports: %.1f ms (goal < 100)\n"
                "ratio: %.2f\n", raw, reports, reports / raw);
    return 0;
}
