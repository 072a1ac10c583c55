// Populating a new simulation's rows into an empty basin, 16 zones x 366 days: its parameter
// rows with the nine starting values, then its daily rows (5856 rows each).
//   BM_RawSqliteFloor    the same rows written once with the sqlite3 API: prepared inserts, one
//                        transaction (the floor)
//   BM_PopulateRecords   Populate_Records in parameter mode, then in daily mode
// Each iteration starts from a fresh template basin holding the empty parameter table; making
// it is not timed.
#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedUi.h"
#include "setup/Populate.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

using namespace dv;

namespace {

// The dates run from First to First + 365. With 16 zones, that gives each table 16 x 366 = 5856
// rows.
constexpr int Zones = 16;
constexpr double First = 29221;  // 1/1/1980
constexpr int Days = 366;
const QString Sim = QStringLiteral("Run 1");

// Returns a new temporary folder holding new.mdb, built from the template, plus an empty parameter
// table named after Sim. The database is closed before returning so later openers find it
// complete. Resetting the returned pointer removes the folder and the file.
std::unique_ptr<QTemporaryDir> FreshBasin()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("new.mdb"));
    schema::BuildTemplate(path);
    db::Database d = db::Database::Open(path);
    d.CreateTable(Sim, schema::ParameterTableFields());
    d.Close();
    return dir;
}

void BM_RawSqliteFloor(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the basin is kept out of the timing; only the inserts are measured.
        state.PauseTiming();
        auto dir = FreshBasin();
        const QByteArray path = dir->filePath(QStringLiteral("new.mdb")).toUtf8();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        // All 11712 inserts share one transaction, so SQLite commits once rather than once per
        // row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* par = nullptr;
        // The table name is quoted because it contains a space, and it must match Sim.
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"Run 1\" (Zone, Date, An, Tcrit, LapseRate, LagTime, Cs, Cr, RCA, "
                           "Xcoeff, Ycoeff) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &par, nullptr);
        sqlite3_stmt* day = nullptr;
        // Only Zone and Date are bound for the daily rows; every measured column is written as 0.
        sqlite3_prepare_v2(db,
                           "INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, Precip, SCA, "
                           "NetRadiation) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0)",
                           -1, &day, nullptr);
        // The values follow the column order An through Ycoeff and are bound to parameters 3 to
        // 11. Values with the f suffix are rounded to float before being widened: 0.65f is stored
        // as 0.64999997615814209, not as 0.65.
        const double values[9] = {0.65f, 2, 0.65f, 18, 0.7f, 0.6f, 0, 1.02, 0.88};
        for (int z = 1; z <= Zones; ++z)
            for (int i = 0; i < Days; ++i) {
                sqlite3_bind_int(par, 1, z);
                // Dates are bound as serial numbers; the last day, i = 365, is 29586.
                sqlite3_bind_double(par, 2, First + i);
                for (int k = 0; k < 9; ++k)
                    sqlite3_bind_double(par, 3 + k, values[k]);
                sqlite3_step(par);
                // Resetting lets the same prepared statement run for the next row, with every
                // parameter bound again.
                sqlite3_reset(par);
            }
        for (int z = 1; z <= Zones; ++z)
            for (int i = 0; i < Days; ++i) {
                sqlite3_bind_int(day, 1, z);
                sqlite3_bind_double(day, 2, First + i);
                sqlite3_step(day);
                sqlite3_reset(day);
            }
        sqlite3_finalize(par);
        sqlite3_finalize(day);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Removing the folder is not timed either, so each iteration measures only the writes.
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSqliteFloor)->Unit(benchmark::kMillisecond);

void BM_PopulateRecords(benchmark::State& state)
{
    // The UI, zone count and fill values stay the same across iterations, so they are set up once
    // outside the loop.
    ScriptedUi ui;
    ui.acceptAll();
    g::NumZones = Zones;
    ParameterFill fill;
    // These are the raw floor's nine values, given as texts in the same order.
    fill.values = InitialParameters::FromTexts({"0.65", "2", "0.65", "18", "0.7", "0.6", "0", "1.02", "0.88"});
    fill.overwriteExisting = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = FreshBasin();
        const QString path = dir->filePath(QStringLiteral("new.mdb"));
        state.ResumeTiming();
        int16_t answer = 0;
        // The populate range is inclusive: First to First + 365 is 366 days.
        g::PopulateStart = Date(First);
        g::PopulateEnd = Date(First + Days - 1);
        // Mode 1 fills the parameter rows of Sim's table from the fill. Mode 0 then adds the daily
        // rows and passes no simulation name. The same answer variable is carried from the first
        // call to the second.
        g::DataEntryMode = 1;
        const PopulateOutcome p = Populate_Records(path, Sim, answer, nullptr, &fill);
        g::DataEntryMode = 0;
        const PopulateOutcome d = Populate_Records(path, QString(), answer);
        // Each call should add 5856 rows, 11712 in total; any other count marks the benchmark as
        // failed.
        if (p.added + d.added != 2 * Zones * Days)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PopulateRecords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
