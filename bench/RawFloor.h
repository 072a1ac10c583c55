// The floor of the run benchmarks: what no run can go below. With the sqlite3 C API alone,
// prepared statements and one transaction: create a results table of the 57 SimResults
// fields, write zones x days rows once and read them all back once.
#pragma once

#include "db/Schema.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <vector>

namespace dv::bench {

// Milliseconds for one floor on a fresh file at path (removed first).
inline double RawFloorMs(const QString& path, int zones, int days)
{
    QFile::remove(path);
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const schema::Fields& fields = schema::SimResultsFields();
    QString create = QStringLiteral("CREATE TABLE SimResults (");
    QString insert = QStringLiteral("INSERT INTO SimResults VALUES (");
    for (size_t f = 0; f < fields.size(); ++f) {
        const db::FieldType t = fields[f].type;
        create += (f ? QStringLiteral(", ") : QString()) + fields[f].name +
                  (t == db::FieldType::Integer ? QStringLiteral(" SHORT")
                   : t == db::FieldType::Date  ? QStringLiteral(" DATETIME REAL")
                   : t == db::FieldType::Double ? QStringLiteral(" DOUBLE")
                                                : QStringLiteral(" SINGLE REAL"));
        insert += f ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, (create + QStringLiteral(")")).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (insert + QStringLiteral(")")).toUtf8().constData(), -1, &st, nullptr);
    const int n = static_cast<int>(fields.size());
    for (int z = 1; z <= zones; ++z)
        for (int d = 0; d < days; ++d) {
            sqlite3_bind_int(st, 1, z);
            sqlite3_bind_double(st, 2, 37895.0 + d);
            for (int c = 3; c <= n; ++c)
                sqlite3_bind_double(st, c, double(float(c * 0.37 + d * 0.01)));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM SimResults", -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c)
            sum += sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (sum == 0)
        return 0;  // nothing was read: no floor
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The median time of runs calls of f, in milliseconds.
template <class F>
double MedianMs(F&& f, int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace dv::bench
