// Import of a legacy data file of 8 zones x 366 days (the largest the format carries) into a
// fresh working basin: reading the file, the basin and zone rows, 2928 daily rows and 2928
// parameter rows. Goal: well under 100 ms, so that the import feels instant.
// BM_ReadLegacyFile times the reader alone. The import's counters: floor_ms, the same rows
// written with the sqlite3 API in one transaction, and x_floor, the import's time over it.
#include "common/Globals.h"
#include "common/MainState.h"
#include "db/BasinDb.h"
#include "db/LegacyFile.h"
#include "db/Schema.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Zones = 8;

// A version 3.11 file for the leap year 2000, January 1 to December 31, every value written
// out (no repeats), ten values a line, as the old program wrote its files.
QByteArray makeFile()
{
    QByteArray f;
    auto rec = [&f](const QByteArray& value, const QByteArray& label) { f += value + ",\"" + label + "\"\r\n"; };
    rec("1", "Version 3.11");
    rec("0101", "first day");
    rec("0", "units");
    rec("1231", "last day");
    for (int i = 5; i <= 12; ++i)
        rec("0", "setting");
    rec("\"Benchmark\"", "comment");
    rec("\"\"", "comment");
    rec("\"\"", "comment");
    rec("\"Eight Zones\"", "basin name");
    rec(QByteArray::number(Zones), "zones");
    rec("2000", "year");
    rec("25", "initial runoff");
    rec("1.03", "x");
    rec("1.05", "x2");
    rec("0.03", "y");
    rec("0.04", "y2");
    rec("0701", "change date");
    rec("1000", "reference elevation");
    rec("0.8", "threshold");
    rec("0", "reserved");
    for (int k = 1; k <= 8; ++k)
        f += QByteArray::number(100 * k) + "," + QByteArray::number(1000 + 250 * k) + ",\"zone\"\r\n";
    for (int block = 1; block <= dv::legacy::BlockCount; ++block) {
        const int values = block == 1 ? 366 : 366 * Zones;
        QByteArray line;
        for (int i = 0; i < values; ++i) {
            line += QByteArray::number(block + (i % 97) * 0.25, 'g', 6) + ",";
            if (i % 10 == 9 || i == values - 1) {
                f += line + (i == values - 1 ? "/" : "") + "\r\n";
                line.clear();
            }
        }
    }
    return f;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_ReadLegacyFile(benchmark::State& state)
{
    const QByteArray bytes = makeFile();
    auto file = std::make_unique<dv::legacy::File>();
    for (auto _ : state) {
        dv::legacy::ReadResult r = dv::legacy::Read(bytes, *file);
        if (!r.ok)
            state.SkipWithError(r.message.toUtf8().constData());
        benchmark::DoNotOptimize(file->blocks.value(13, 8, 366));
    }
}

// The floor: what the import writes (2928 daily rows of 9 fields, 2928 parameter rows of 11,
// the zones), with the sqlite3 API alone, prepared statements and one transaction, into a
// copy of the template. Milliseconds.
double RawImportFloorMs(const QString& templateFile, const QString& path)
{
    QFile::remove(path);
    QFile::copy(templateFile, path);
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE \"Floor\" (Zone SHORT, Date DATETIME REAL, Tcrit SINGLE REAL, "
                     "LagTime SINGLE REAL, LapseRate SINGLE REAL, An SINGLE REAL, Cs SINGLE REAL, "
                     "Cr SINGLE REAL, RCA SHORT, Xcoeff DOUBLE, Ycoeff DOUBLE)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* zone = nullptr;
    sqlite3_stmt* day = nullptr;
    sqlite3_stmt* param = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation) VALUES (?, ?, ?)",
                       -1, &zone, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, "
                           "NetRadiation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &day, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"Floor\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &param, nullptr);
    for (int z = 1; z <= Zones; ++z) {
        sqlite3_bind_text(zone, 1, QByteArray::number(z).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(zone, 2, 100.0 * z);
        sqlite3_bind_double(zone, 3, 1000.0 + 250 * z);
        sqlite3_step(zone);
        sqlite3_reset(zone);
        for (int i = 0; i < 366; ++i) {
            for (sqlite3_stmt* st : {day, param}) {
                sqlite3_bind_int(st, 1, z);
                sqlite3_bind_double(st, 2, 36526.0 + i);
                const int n = sqlite3_bind_parameter_count(st);
                for (int c = 3; c <= n; ++c)
                    sqlite3_bind_double(st, c, double(float(c + (i % 97) * 0.25)));
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
    }
    for (sqlite3_stmt* st : {zone, day, param})
        sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ImportEightZonesFullYear(benchmark::State& state)
{
    QDir dir(folder().path());
    QFile out(dir.filePath("eight.nvk"));
    out.open(QIODevice::WriteOnly);
    out.write(makeFile());
    out.close();
    dv::schema::BuildTemplate(dir.filePath("null.mdb"));

    int run = 0;
    std::vector<double> floors, imports;
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back(RawImportFloorMs(dir.filePath("null.mdb"), dir.filePath("floor.mdb")));
        state.ResumeTiming();
        state.PauseTiming();
        dv::g::ResetGlobals();
        dv::g::AppPath = dir.path();
        dv::g::WorkDB = dir.filePath(QStringLiteral("work%1.mdb").arg(++run));
        QFile::copy(dir.filePath("null.mdb"), dv::g::WorkDB);
        dv::MainState main;
        main.Text[0] = dv::schema::NoBasinName;
        dv::ScriptedUi ui;
        ui.type(QStringLiteral("Eight"));
        QString name = QStringLiteral("eight.nvk");
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        dv::Import_DOS_File(name, main, dir.path());
        imports.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());

        state.PauseTiming();
        // The only prompt is the name box; every day of every zone is written.
        bool complete = name == QLatin1String("Eight") && ui.prompts().size() == 1;
        {
            dv::db::Database d = dv::db::Database::Open(dv::g::WorkDB);
            dv::db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT count(*) FROM PhysicalData"),
                                                   dv::db::RecordsetType::Snapshot);
            complete = complete && rs.Value(0).toLong() == Zones * 366;
            rs.Close();
            d.Close();
        }
        if (!complete)
            state.SkipWithError("the import did not write the whole file");
        state.ResumeTiming();
    }
    std::sort(floors.begin(), floors.end());
    std::sort(imports.begin(), imports.end());
    if (!floors.empty()) {
        state.counters["floor_ms"] = floors[floors.size() / 2];
        state.counters["x_floor"] = imports[imports.size() / 2] / floors[floors.size() / 2];
    }
}

}  // namespace

BENCHMARK(BM_ReadLegacyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEightZonesFullYear)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
