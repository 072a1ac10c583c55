// A synthetic basin for benchmarks and larger tests: zones x days of plausible daily data and
// one simulation's parameters, written in one batch. Temperatures follow the season, higher
// zones are colder, the snow cover shrinks through the melt season.
#pragma once

#include "db/Schema.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QString>
#include <cmath>

namespace dv::runtool {

inline void MakeSyntheticBasin(const QString& path, int zones, Date first, int days,
                               const QString& sim)
{
    if (!QFile::exists(path))
        schema::BuildTemplate(path);
    db::Database d = db::Database::Open(path);
    if (!d.TableExists(sim))
        d.CreateTable(sim, schema::ParameterTableFields());
    d.Execute("UPDATE BasinDescription SET BasinName = ?, Zones = ?, RefElev = ?, Latitude = ?, "
              "Units = 0",
              {Variant("Synthetic"), Variant(int16_t(zones)), Variant(1500.0), Variant(46.5)});
    db::Batch batch(d);
    const QString params = "INSERT INTO " + db::QuoteName(sim) +
                           " (Zone, Date, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, "
                           "Ycoeff) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (int z = 1; z <= zones; ++z) {
        d.Execute("INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation) "
                  "VALUES (?, ?, ?)",
                  {Variant(QString::number(z)), Variant(100.0 + 10 * z), Variant(1500.0 + 200 * z)});
        for (int i = 0; i < days; ++i) {
            const double season = std::sin((i - 80) * 2 * M_PI / 365.0);
            const float tavg = float(4 + 12 * season - 1.2 * z);
            const float sca = float(std::clamp(1.0 - i / double(days) - 0.03 * (16 - z), 0.0, 1.0));
            d.Execute("INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, "
                      "Precip, NetRadiation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {Variant(int16_t(z)), Variant(Date(first.serial + i)),
                       Variant(float(20 + 15 * std::max(0.0, season))), Variant(tavg + 5),
                       Variant(tavg - 5), Variant(tavg), Variant(sca),
                       Variant(float(i % 7 == 0 ? 1.2 : 0.0)), Variant(0.0f)});
            d.Execute(params, {Variant(int16_t(z)), Variant(Date(first.serial + i)), Variant(0.75f),
                               Variant(6.0f), Variant(0.65f), Variant(0.45f), Variant(0.9f),
                               Variant(0.8f), Variant(int16_t(0)), Variant(1.05), Variant(0.02)});
        }
    }
}

// Lists the simulation `sim` of a synthetic basin in SimulationIndex, as the simulation window
// would: its parameter table's period, the basin's units, average temperatures and everything
// basin-wide, zone 1's measured runoff of the first day as the initial runoff, no threshold
// (the run writes the default). Returns false when the parameter table is missing or empty.
inline bool ListSyntheticSimulation(const QString& path, const QString& sim)
{
    db::Database d = db::Database::Open(path);
    if (!d.TableExists(sim))
        return false;
    db::Recordset range =
        d.OpenRecordset("SELECT Min(Date) AS First, Max(Date) AS Last FROM " + db::QuoteName(sim));
    if (range.Value(0).isNull())
        return false;
    const Variant first = range.Value(0), last = range.Value(1);
    range.Close();
    db::Recordset basin = d.OpenRecordset("SELECT Units FROM BasinDescription");
    const QString units = !basin.Eof() && basin.Value(0).toInteger() == 1 ? "1" : "0";
    basin.Close();
    db::Recordset q = d.OpenRecordset("SELECT Runoff FROM PhysicalData WHERE Date = ? ORDER BY Zone",
                                      {Variant(first.toDate())});
    const QString runoff = q.Eof() || q.Value(0).isNull() ? QString("0") : q.Value(0).toString();
    q.Close();
    const Variant null = Variant::Null();
    const Variant zero(QString("0"));
    d.Execute("INSERT INTO SimulationIndex VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {Variant(sim), null, Variant(first.toDate()), Variant(last.toDate()), Variant(units), zero, zero,
               zero, zero, zero, zero, zero, Variant(runoff), null, null, null, null});
    return true;
}

}  // namespace dv::runtool
