/*
 * Adds the missing (zone, day) rows of a period to PhysicalData or to a simulation's parameter
 * table. Populate_Records reads the existing keys into a zone-by-day presence grid and returns
 * without asking when nothing is missing. Otherwise it asks the user, may overwrite the period's
 * parameter rows, and inserts each missing key through one batch. New parameter rows take either
 * the given values or those of the zone's nearest existing row. PopulateWindow_Accept checks the
 * typed dates, then sets the globals g::DataEntryMode, g::PopulateStart and g::PopulateEnd, which
 * Populate_Records reads.
 */
#include "setup/Populate.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace dv {

// t follows the order of ParamNames; Xcoeff and Ycoeff keep Val's double, so no Single rounding
// changes them.
InitialParameters InitialParameters::FromTexts(const std::array<QString, 9>& t)
{
    InitialParameters p;
    p.An = ToSingle(Val(t[0]));
    p.Tcrit = ToSingle(Val(t[1]));
    p.LapseRate = ToSingle(Val(t[2]));
    p.LagTime = ToInteger(Val(t[3]));
    p.Cs = ToSingle(Val(t[4]));
    p.Cr = ToSingle(Val(t[5]));
    p.RCA = ToInteger(Val(t[6]));
    p.Xcoeff = Val(t[7]);
    p.Ycoeff = Val(t[8]);
    return p;
}

QString PopulateQuestion(int16_t mode, Date start, Date end)
{
    switch (mode) {
    case 0:
        return QStringLiteral("Daily physical data records for the period '") + ShortDate(start) +
               QStringLiteral(" to ") + ShortDate(end) +
               QStringLiteral("' will be added to this basin's physical data table.  Ok?");
    case 1:
        return QStringLiteral("The parameter table for this simulation will be created using the initial parameter table") +
               QLatin1Char('\r') +
               QStringLiteral("values shown on this window.  Once the parameter table for a simulation has been created,") +
               QLatin1Char('\r') + QStringLiteral(" it may be edited by clicking 'Data/Parameters'.");
    case 2:
        return QStringLiteral(" message 2");
    case 3:
        return QStringLiteral("Climate change");
    default:
        return QString();
    }
}

namespace {

// The parameter fields in the order of InitialParameters' members.
constexpr const char* ParamNames[9] = {"An", "Tcrit", "LapseRate", "LagTime", "Cs", "Cr", "RCA", "Xcoeff", "Ycoeff"};

// The order matches ParamNames and the column lists of the UPDATE and INSERT below.
std::array<Variant, 9> ValuesOf(const InitialParameters& p)
{
    return {Variant(p.An), Variant(p.Tcrit), Variant(p.LapseRate), Variant(p.LagTime), Variant(p.Cs),
            Variant(p.Cr),  Variant(p.RCA),   Variant(p.Xcoeff),    Variant(p.Ycoeff)};
}

// Gives nullopt when the grid has no current row in range or the cell's text is not a date.
std::optional<Date> gridDate(const MainState& main, int col)
{
    const GridModel& grid = main.SimGrid;
    if (grid.Row < 1 || grid.Row > grid.MaxRows)
        return std::nullopt;
    return ParseDate(grid.text(grid.Row, col));
}

// An existing row of a parameter table: its whole day and its nine values.
struct ExistingParams {
    double day;
    std::array<Variant, 9> values;
};

}  // namespace

PopulateOutcome Populate_Records(const QString& dbPath, const QString& tableName, int16_t& answer,
                                 const MainState* main, const ParameterFill* fill)
{
    PopulateOutcome out;
    const int16_t mode = g::DataEntryMode;
    const bool daily = mode == 0;
    // The question is built from the globals before the grid's dates replace them, so it names the
    // caller's period.
    const QString question = PopulateQuestion(mode, g::PopulateStart, g::PopulateEnd);

    // The selected simulation's period, where the grid has one.
    if (main) {
        if (const auto s = gridDate(*main, simcol::StartDate))
            g::PopulateStart = *s;
        if (const auto e = gridDate(*main, simcol::EndDate))
            g::PopulateEnd = *e;
    }
    const double first = DateValue(g::PopulateStart).serial;
    const double last = DateValue(g::PopulateEnd).serial;
    // A negative g::NumZones is treated as 0 zones.
    const int zones = std::max<int>(0, g::NumZones);
    // Example: serials 45000 to 45002 give 3 days; an end before the start gives 0 days, so
    // nothing can be added.
    const int days = last >= first ? static_cast<int>(last - first) + 1 : 0;
    const QString table = daily ? schema::PhysicalData : db::QuoteName(tableName);

    try {
        db::Database d = db::Database::Open(dbPath);

        // Which (zone, day) keys the period already has. Keys are whole days: a row with a time
        // of day, a duplicate or a zone outside 1..zones never makes another row be added.
        std::vector<char> present(static_cast<size_t>(zones) * static_cast<size_t>(days), 0);
        std::map<int, std::vector<ExistingParams>> byZone;  // non-overwriting parameter fill
        // Copying the nearest row needs a zone's rows of every date, so then the whole table is
        // read; otherwise only the period is.
        const bool copyNearest = !daily && !(fill && fill->overwriteExisting);
        int selected = 0;
        {
            const QString fields = copyNearest ? QStringLiteral("Zone, Date, An, Tcrit, LapseRate, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff")
                                               : QStringLiteral("Zone, Date");
            const QString where = copyNearest ? QString()
                                              : QStringLiteral(" WHERE Date >= ? AND Date < ?");
            // The upper bound last + 1 is exclusive, so every row dated on the last day is
            // selected.
            const db::Params params = copyNearest ? db::Params{} : db::Params{Variant(first), Variant(last + 1)};
            db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table +
                                                   where + QStringLiteral(" ORDER BY Zone, Date"),
                                               db::RecordsetType::Snapshot, params);
            for (; !rs.Eof(); rs.MoveNext()) {
                const Variant zv = rs.Value(0);
                const Variant dayValue = rs.Value(1);
                if (zv.isNull() || dayValue.isNull())
                    continue;
                const int zone = static_cast<int>(CDbl(zv));
                const double day = DateValue(CDate(dayValue)).serial;
                // Rows are kept as sources before the period check, so rows outside the period can
                // also be copied. The ORDER BY keeps each zone's vector sorted by day, which the
                // forward scan below relies on.
                if (copyNearest && zone >= 1 && zone <= zones) {
                    ExistingParams e{day, {}};
                    for (int i = 0; i < 9; ++i)
                        e.values[static_cast<size_t>(i)] = rs.Value(2 + i);
                    byZone[zone].push_back(std::move(e));
                }
                if (day < first || day > last)
                    continue;
                // selected counts in-period rows of every zone, including stray ones, and decides
                // the early return when present is empty.
                ++selected;
                if (zone >= 1 && zone <= zones)
                    present[static_cast<size_t>(zone - 1) * static_cast<size_t>(days) + static_cast<size_t>(day - first)] = 1;
            }
        }
        int missing = 0;
        for (char p : present)
            missing += p ? 0 : 1;
        if (selected > 0 && missing == 0)
            return out;

        out.asked = true;
        // Mode 1 offers only OK; any reply except No goes on to write.
        answer = static_cast<int16_t>(MsgBox(question, mode == 1 ? mb::OKOnly : mb::YesNo, QString()));
        if (answer == mb::No)
            return out;

        db::Batch batch(d);
        // All rows of the period in zones 1 to zones take the nine given values; Execute's result
        // is stored as updated.
        if (fill && fill->overwriteExisting && !daily) {
            QString set;
            for (const char* n : ParamNames)
                set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(n) + QStringLiteral(" = ?");
            const std::array<Variant, 9> values = ValuesOf(fill->values);
            db::Params params(values.begin(), values.end());
            params.push_back(Variant(first));
            params.push_back(Variant(last + 1));
            params.push_back(Variant(int16_t(zones)));
            out.updated = d.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set +
                                        QStringLiteral(" WHERE Date >= ? AND Date < ? AND Zone >= 1 AND Zone <= ?"),
                                    params);
        }

        const QString insert =
            daily ? QStringLiteral("INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, Precip, SCA, "
                                   "NetRadiation) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0)")
                  : QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (Zone, Date, An, Tcrit, LapseRate, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const std::array<Variant, 9> given = ValuesOf(fill ? fill->values : InitialParameters{});
        // The vector is sized once; each row rewrites params[0] and params[1], plus 2 to 10 in
        // parameter mode.
        db::Params params(daily ? 2 : 11);
        for (int z = 1; z <= zones; ++z) {
            const std::vector<ExistingParams>* zoneRows = nullptr;
            if (copyNearest)
                if (auto it = byZone.find(z); it != byZone.end())
                    zoneRows = &it->second;
            // Days only increase, so next only moves forward, and each zone's rows are scanned
            // once in total.
            size_t next = 0;  // the zone's first existing row on or after the day
            for (int i = 0; i < days; ++i) {
                const double day = first + i;
                if (zoneRows)
                    while (next < zoneRows->size() && (*zoneRows)[next].day < day)
                        ++next;
                // next is advanced before this test, so it stays in step even on the days that are
                // skipped.
                if (present[static_cast<size_t>(z - 1) * static_cast<size_t>(days) + static_cast<size_t>(i)])
                    continue;
                params[0] = Variant(int16_t(z));
                params[1] = Variant(Date(day));
                if (!daily) {
                    const std::array<Variant, 9>* v = &given;
                    if (zoneRows) {
                        // The nearest existing row of the zone; the earlier one on a tie.
                        const bool hasAfter = next < zoneRows->size();
                        const bool hasBefore = next > 0;
                        // Example: rows on days 10 and 14 with day 12 missing: 12 - 10 <= 14 - 12,
                        // so day 10's values are copied.
                        if (hasBefore && (!hasAfter || day - (*zoneRows)[next - 1].day <= (*zoneRows)[next].day - day))
                            v = &(*zoneRows)[next - 1].values;
                        else if (hasAfter)
                            v = &(*zoneRows)[next].values;
                    }
                    for (size_t k = 0; k < 9; ++k)
                        params[2 + k] = (*v)[k];
                }
                d.Execute(insert, params);
                ++out.added;
            }
        }
        batch.Commit();
        // walked is set only after the commit, so a failure leaves it false.
        out.walked = true;
    } catch (const VbError& e) {
        out.errorNumber = e.number();
        out.errorText = e.description();
    } catch (const std::exception& e) {
        out.errorNumber = -1;
        out.errorText = QString::fromLocal8Bit(e.what());
    }
    // Only a completed daily fill moves the simulation period.
    if (out.walked && daily) {
        g::SimPeriodStart = g::PopulateStart;
        g::SimPeriodEnd = g::PopulateEnd;
    }
    return out;
}

bool PopulateWindow_Accept(const QString& startText, const QString& endText, PopulateOutcome* outcome)
{
    const std::optional<Date> start = ParseDate(startText);
    const std::optional<Date> end = ParseDate(endText);
    // An end equal to the start is accepted here, as a one-day period.
    if (!start || !end || DateValue(*end) < DateValue(*start)) {
        MsgBox(PopulateDatesRefusedText, mb::Critical, PopulateWindowCaption);
        return false;
    }
    g::DataEntryMode = 0;
    g::PopulateStart = DateValue(*start);
    g::PopulateEnd = DateValue(*end);
    int16_t answer = 0;
    // No MainState is passed, so the typed period is never replaced by the grid's dates.
    const PopulateOutcome out = Populate_Records(g::WorkDB, QString(), answer);
    if (out.errorNumber != 0)
        MsgBox(QStringLiteral("The daily rows could not all be added to the working database (error ") +
                   QString::number(out.errorNumber) + QStringLiteral(": ") + out.errorText + QStringLiteral(")."),
               mb::Critical, PopulateWindowCaption);
    if (outcome)
        *outcome = out;
    // True also after a failure or a No, so the window closes.
    return true;
}

}  // namespace dv
