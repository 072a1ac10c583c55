// The raw floor of a run's table: the sqlite3 C API writes a 57-field table of zones x days
// once with a prepared statement and reads it back once, in one transaction.
#pragma once

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace dv::bench {

inline void RawSimResultsFloor(const QString& file, int zones, int days)
{
    const QByteArray path = file.toUtf8();
    std::remove(path.constData());
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    QString create = "CREATE TABLE SimResults (Zone SHORT, Date DATETIME";
    for (int c = 2; c < 57; ++c)
        create += QString(", F%1 SINGLE").arg(c);
    create += ")";
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    QString insert = "INSERT INTO SimResults VALUES (?";
    for (int c = 1; c < 57; ++c)
        insert += ",?";
    insert += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert.toUtf8().constData(), -1, &st, nullptr);
    for (int z = 1; z <= zones; ++z)
        for (int d = 0; d < days; ++d) {
            sqlite3_bind_int(st, 1, z);
            sqlite3_bind_double(st, 2, 31000.0 + d);
            for (int c = 3; c <= 57; ++c)
                sqlite3_bind_double(st, c, c * 0.5f);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM SimResults", -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 57; ++c)
            sum += sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

}  // namespace dv::bench
