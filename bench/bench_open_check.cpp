// The check File > Open and the headless run tool make before a basin replaces the working
// copy (CheckBasinFile: a copy of the file, SQLite's quick check of its pages, every table and
// field the program reads, the basin's rows), on the largest basin there is: 16 zones and 100
// years of daily data with one simulation's parameters (about 1.2 million rows). Goal: well
// under a second, so that opening a basin stays a matter of moments.
// Counters: floor_ms, the same copy and quick check with the sqlite3 API alone (the backup
// interface, then PRAGMA quick_check), and x_floor, the check's time over it.
// BM_LoadLastRun: the check of the record of the last run that Open makes once the basin is the
// working copy, over the results of a run of the whole century (one row a zone and day), each
// zone's days compared with those the daily data and the parameters hold, the table's rows
// counted against its index's; x_open_check, its time
// over the basin check's above (goal: at most 0.5); floor_ms, the same comparison with the
// sqlite3 API alone, and x_floor, the check's time over it.
#include "common/Globals.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "platform/basic/DateTime.h"
#include "support/SyntheticBasin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Zones = 16;
constexpr int Days = 36600;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& basin()
{
    // DRAVIK_BENCH_BASIN names a basin made before (the headless tool's --make-synthetic 16
    // 36600), which spares the minutes its making takes.
    static const QString path = [] {
        if (const QString made = qEnvironmentVariable("DRAVIK_BENCH_BASIN"); !made.isEmpty())
            return made;
        const QString p = folder().filePath(QStringLiteral("large.mdb"));
        dv::test::MakeSyntheticBasin(p, Zones, dv::DateSerial(1920, 10, 1), Days, QStringLiteral("Century"));
        dv::test::ListSyntheticSimulation(p, QStringLiteral("Century"));
        return p;
    }();
    return path;
}

// Milliseconds for the copy and the quick check with the sqlite3 API alone.
double rawFloorMs(const QString& from, const QString& scratch)
{
    QFile::remove(scratch);
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3* in = nullptr;
    sqlite3* out = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &in, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(scratch.toUtf8().constData(), &out);
    sqlite3_backup* b = sqlite3_backup_init(out, "main", in, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(in);
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(out, "PRAGMA quick_check", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        ok = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(out);
    QFile::remove(scratch);
    if (!ok)
        return 0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Milliseconds for one basin check of `path`; `problem` what it found.
double checkMs(const QString& path, const QString& scratch, QString& problem)
{
    const auto t0 = std::chrono::steady_clock::now();
    problem = dv::CheckBasinFile(path, scratch);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CheckBasinFile(benchmark::State& state)
{
    const QString path = basin();
    const QString scratch = folder().filePath(QStringLiteral("scratch"));
    QDir().mkpath(scratch);
    double floor = 0;
    for (int i = 0; i < 3; ++i) {
        const double ms = rawFloorMs(path, scratch + QStringLiteral("/floor.db"));
        floor = i == 0 ? ms : std::min(floor, ms);
    }
    double best = 0;
    for (auto _ : state) {
        QString problem;
        const double ms = checkMs(path, scratch, problem);
        if (!problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        best = best == 0 ? ms : std::min(best, ms);
    }
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = floor > 0 ? best / floor : 0;
}
BENCHMARK(BM_CheckBasinFile)->Unit(benchmark::kMillisecond)->Iterations(3);

double checkBasinMs = 0;

// The large basin with the results of a completed run of its simulation over its whole period.
const QString& basinWithResults()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("run.mdb"));
        QFile::remove(p);
        QFile::copy(basin(), p);
        {
            dv::db::Database d = dv::db::Database::Open(p);
            if (d.TableExists(dv::schema::SimResults))
                d.DeleteTable(dv::schema::SimResults);
            dv::schema::CreateSimResults(d);
            d.Execute(QStringLiteral("INSERT INTO SimResults (Zone, Date, ActualQ, DailyQ) SELECT Zone, Date, Runoff, "
                                     "Runoff FROM PhysicalData ORDER BY Zone, Date"));
        }
        dv::g::Last = dv::LastRun{};
        dv::g::Last.simulation = QStringLiteral("Century");
        dv::g::Last.kind = 3;
        dv::g::Last.season = 1;
        dv::g::Last.periodStart = dv::DateSerial(1920, 10, 1);
        dv::g::Last.periodEnd = dv::Date(dv::g::Last.periodStart.serial + Days - 1);
        dv::g::Last.valid = true;
        dv::RecordRunResults(p, QStringLiteral("Century"), dv::g::Last.periodStart, dv::g::Last.periodEnd);
        return p;
    }();
    return path;
}

void BM_CheckBasinFileWithResults(benchmark::State& state)
{
    const QString path = basinWithResults();
    const QString scratch = folder().filePath(QStringLiteral("scratch"));
    QDir().mkpath(scratch);
    double best = 0;
    for (auto _ : state) {
        QString problem;
        const double ms = checkMs(path, scratch, problem);
        if (!problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        best = best == 0 ? ms : std::min(best, ms);
    }
    checkBasinMs = best;
}
BENCHMARK(BM_CheckBasinFileWithResults)->Unit(benchmark::kMillisecond)->Iterations(3);

// Milliseconds for the comparison the check makes, with the sqlite3 API alone, prepared
// statements and one transaction: each zone's days of the results (by their index), of the
// daily data over the period (by theirs) and of the parameters, the results' days compared
// with those both others hold, and the results table's own rows counted against its index's.
// 0 when they differ.
double rawCompareMs(const QString& path)
{
    const auto t0 = std::chrono::steady_clock::now();
    const double first = dv::DateSerial(1920, 10, 1).serial, last = first + Days - 1;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    using ZoneDays = std::vector<std::vector<double>>;
    const auto read = [&](const char* sql) {
        ZoneDays days(Zones + 1);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (sqlite3_bind_parameter_count(st) == 2) {
            sqlite3_bind_double(st, 1, first);
            sqlite3_bind_double(st, 2, last);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int zone = sqlite3_column_int(st, 0);
            if (zone >= 1 && zone <= Zones)
                days[size_t(zone)].push_back(sqlite3_column_double(st, 1));
        }
        sqlite3_finalize(st);
        for (std::vector<double>& z : days) {
            if (!std::is_sorted(z.begin(), z.end()))
                std::sort(z.begin(), z.end());
            z.erase(std::unique(z.begin(), z.end()), z.end());
        }
        return days;
    };
    const ZoneDays results = read("SELECT Zone, Date FROM SimResults ORDER BY Zone, Date");
    const ZoneDays data =
        read("SELECT Zone, Date FROM PhysicalData WHERE Date >= ?1 AND Date <= ?2 ORDER BY Zone, Date");
    const ZoneDays parameters = read("SELECT Zone, Date FROM Century WHERE Date >= ?1 AND Date <= ?2");
    // The table's own rows counted, as many as the index gave.
    sqlite3_int64 rows = 0, keys = 0;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM SimResults NOT INDEXED", -1, &count, nullptr);
    if (sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    for (const std::vector<double>& z : results)
        keys += sqlite3_int64(z.size());
    bool same = rows == keys;
    for (int z = 1; z <= Zones; ++z) {
        std::vector<double> due;
        std::set_intersection(data[size_t(z)].begin(), data[size_t(z)].end(), parameters[size_t(z)].begin(),
                              parameters[size_t(z)].end(), std::back_inserter(due));
        same = same && !due.empty() && due == results[size_t(z)];
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!same)
        return 0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadLastRun(benchmark::State& state)
{
    const QString path = basinWithResults();
    double floor = 0;
    for (int i = 0; i < 3; ++i) {
        const double ms = rawCompareMs(path);
        floor = i == 0 ? ms : std::min(floor, ms);
    }
    double best = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const dv::Misfit misfit = dv::LoadLastRun(path);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!misfit.isEmpty() || !dv::g::Last.valid) {
            state.SkipWithError(qPrintable(QStringLiteral("the record was not believed: ") + misfit.why));
            return;
        }
        best = best == 0 ? ms : std::min(best, ms);
    }
    if (checkBasinMs == 0) {
        // Run alone (a filter): the basin check it is measured against, as the benchmark above takes it.
        const QString scratch = folder().filePath(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        for (int i = 0; i < 3; ++i) {
            QString problem;
            const double ms = checkMs(path, scratch, problem);
            if (problem.isEmpty())
                checkBasinMs = checkBasinMs == 0 ? ms : std::min(checkBasinMs, ms);
        }
    }
    state.counters["x_open_check"] = checkBasinMs > 0 ? best / checkBasinMs : 0;
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = floor > 0 ? best / floor : 0;
}
BENCHMARK(BM_LoadLastRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
