// The long-term monthly averages (BasinAverages) as the averages window reads and recomputes
// them. Each zone has one row per calendar month, found by its Zone and Month (the month's
// abbreviation, "Jan" to "Dec"), never by its place in the table: a table out of order or with
// gaps cannot put a month's means into another month's row.
#pragma once

#include "platform/basic/Variant.h"
#include "platform/db/Database.h"

#include <QString>
#include <array>

namespace dv {

// The means of one zone: element m (1 to 12) holds TMaxN, TMinN, TAvgN and PrecipN of month m
// (Null where the table holds none); found[m] tells whether the zone has a row for month m.
struct ZoneAverages {
    std::array<std::array<Variant, 4>, 13> means{};
    std::array<bool, 13> found{};
    bool complete() const;
};

// The calendar month (1 to 12) of a stored Month text ("Jan", any case, or "1" to "12"); 0 for
// none.
int MonthOfText(const QString& text);

// The zone's rows of BasinAverages. Database failures throw VbError.
ZoneAverages ReadZoneAverages(db::Database& d, int zone);

struct RecalcOutcome {
    bool noData = false;  // PhysicalData has no row: nothing was changed
    int updated = 0;      // month rows given new means
    int added = 0;        // month rows that were missing and were added
};

// Recomputes the means of zones 1 to zones from the daily data: for each zone and calendar
// month with at least one precipitation value, the averages over all years of Tmax, Tmin, Tavg
// and Precip (empty values skipped) replace the month's row, which is added when missing.
// Months without a precipitation value keep their means. Failures throw VbError (rows written
// before stay in the caller's transaction).
RecalcOutcome RecalculateAverages(db::Database& d, int zones);

inline const QString MissingAveragesText = QStringLiteral("Missing invalid BasinAverages table");
inline const QString MissingAveragesTitle = QStringLiteral("Click 'Recalculate' button");
inline const QString NoPhysicalDataText =
    QStringLiteral("There are no physical data (temperature and precipitation) present in the current database!");
inline const QString NoPhysicalDataTitle = QStringLiteral("No physical data");
inline const QString RecalcErrorTitle = QStringLiteral("Error accessing the BasinAverages table for this basin");

}  // namespace dv
