/*
 * Reads and recomputes the per-zone monthly means kept in BasinAverages. Both functions find a
 * month row through MonthOfText, so they agree on which row is which month and both ignore every
 * row of a month after its first. RecalculateAverages first checks that PhysicalData has any row.
 * It then groups the daily data once by zone and calendar month, and for each zone either updates
 * the month's existing row or inserts one. All of these writes go through a single batch that is
 * committed after the last zone.
 */
#include "setup/LongTermAverages.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Text.h"

#include <map>

namespace dv {

// Only months 1 to 12 are checked; element 0 of found is never set or read.
bool ZoneAverages::complete() const
{
    for (int m = 1; m <= 12; ++m)
        if (!found[size_t(m)])
            return false;
    return true;
}

// Names are tried before numbers. A trimmed text equal to g::MonthNames[m], ignoring case, gives
// m; otherwise "07" gives 7 through toInt, while "13", "0" or an unknown word give 0.
int MonthOfText(const QString& text)
{
    const QString t = Trim(text);
    for (int m = 1; m <= 12; ++m)
        if (t.compare(g::MonthNames[size_t(m)], Qt::CaseInsensitive) == 0)
            return m;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 1 && n <= 12 ? n : 0;
}

ZoneAverages ReadZoneAverages(db::Database& d, int zone)
{
    ZoneAverages z;
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT Month, TMaxN, TMinN, TAvgN, PrecipN FROM BasinAverages WHERE Zone = ?"),
        db::RecordsetType::Snapshot, {Variant(int16_t(zone))});
    // Rows may come in any order, since each one is placed by its Month text and not by its
    // position.
    for (; !rs.Eof(); rs.MoveNext()) {
        const Variant month = rs.Value(0);
        const int m = month.isNull() ? 0 : MonthOfText(month.toString());
        if (m == 0 || z.found[size_t(m)])
            continue;  // not a month, or a second row of it: the first one counts
        z.found[size_t(m)] = true;
        // Value columns 1 to 4 are TMaxN, TMinN, TAvgN and PrecipN in select order; a Null stays
        // Null in means.
        for (int k = 0; k < 4; ++k)
            z.means[size_t(m)][size_t(k)] = rs.Value(1 + k);
    }
    return z;
}

RecalcOutcome RecalculateAverages(db::Database& d, int zones)
{
    RecalcOutcome out;
    {
        // The inner scope closes this probe recordset before the grouped query opens.
        db::Recordset any = d.OpenRecordset(QStringLiteral("SELECT Zone FROM PhysicalData LIMIT 1"),
                                            db::RecordsetType::Snapshot);
        if (any.Eof()) {
            out.noData = true;
            return out;
        }
    }
    // One pass over the daily data for every zone and calendar month.
    struct Means {
        std::array<Variant, 4> v;
    };
    std::map<std::pair<int, int>, Means> byZoneMonth;
    {
        db::Recordset rs = d.OpenRecordset(
            QStringLiteral("SELECT Zone, Month(Date) AS M, avg(Tmax) AS AvgMax, avg(Tmin) AS AvgMin, "
                           "avg(Tavg) AS AvgAvg, avg(Precip) AS AvgP, count(Precip) AS RcdCount "
                           "FROM PhysicalData WHERE Date IS NOT NULL GROUP BY Zone, Month(Date)"),
            db::RecordsetType::Snapshot);
        // count(Precip) counts only non-empty precipitation values, so a month whose precipitation
        // is all empty is left out here, and its BasinAverages row keeps its old means.
        for (; !rs.Eof(); rs.MoveNext()) {
            if (rs.Value(0).isNull() || rs.Value(6).toLong() <= 0)
                continue;
            Means m;
            for (int k = 0; k < 4; ++k)
                m.v[size_t(k)] = rs.Value(2 + k);
            // Zone and month are truncated to int after CDbl; if two groups give the same key, the
            // later one replaces the earlier.
            byZoneMonth[{static_cast<int>(CDbl(rs.Value(0))), static_cast<int>(CDbl(rs.Value(1)))}] = m;
        }
    }
    db::Batch batch(d);
    // With zones 0 or less nothing is written; groups of zones above zones are never used.
    for (int z = 1; z <= zones; ++z) {
        // The stored Month text of each month row of the zone, to update exactly that row.
        std::array<QString, 13> stored;
        std::array<bool, 13> has{};
        {
            db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Month FROM BasinAverages WHERE Zone = ?"),
                                               db::RecordsetType::Snapshot, {Variant(int16_t(z))});
            for (; !rs.Eof(); rs.MoveNext()) {
                const Variant v = rs.Value(0);
                const int m = v.isNull() ? 0 : MonthOfText(v.toString());
                if (m != 0 && !has[size_t(m)]) {
                    has[size_t(m)] = true;
                    stored[size_t(m)] = v.toString();
                }
            }
        }
        // A month that has no group keeps its row unchanged, and no row is added for it.
        for (int m = 1; m <= 12; ++m) {
            const auto it = byZoneMonth.find({z, m});
            if (it == byZoneMonth.end())
                continue;
            const auto& v = it->second.v;
            if (has[size_t(m)]) {
                // The WHERE uses the Month text exactly as stored (for example "jan" or "1"), so
                // the existing row is matched even when it does not hold the name from
                // g::MonthNames.
                d.Execute(QStringLiteral("UPDATE BasinAverages SET TMaxN = ?, TMinN = ?, TAvgN = ?, PrecipN = ? "
                                         "WHERE Zone = ? AND Month = ?"),
                          {v[0], v[1], v[2], v[3], Variant(int16_t(z)), Variant(stored[size_t(m)])});
                ++out.updated;
            } else {
                // A new row is named with g::MonthNames[m], which MonthOfText maps back to m.
                d.Execute(QStringLiteral("INSERT INTO BasinAverages (Zone, Month, TMaxN, TMinN, TAvgN, PrecipN) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {Variant(int16_t(z)), Variant(g::MonthNames[size_t(m)]), v[0], v[1], v[2], v[3]});
                ++out.added;
            }
        }
    }
    batch.Commit();
    return out;
}

}  // namespace dv
