#include "db/RunResults.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace dv {

namespace {

// The record of the run whose results SimResults holds: at most one row, Completed -1 once the
// run completed. Added beside the basin's own tables; a file without it opens as before. The
// first five fields are those of every record; the others, what the program says of the run,
// are added to a record written before them, and read as their defaults where missing.
const QString& kRecord = schema::ResultsRun;
const QString kRecordSql = QLatin1Char('"') + kRecord + QLatin1Char('"');  // its name holds a dot
const QStringList kRecordFields{QStringLiteral("Simulation"), QStringLiteral("PeriodStart"),
                                QStringLiteral("PeriodEnd"), QStringLiteral("ClimateStep"),
                                QStringLiteral("Completed")};
struct RunField {
    const char* name;
    const char* type;
};
const std::array<RunField, 13> kRunFields{{{"SimStart", "DATETIME REAL"},
                                           {"SimEnd", "DATETIME REAL"},
                                           {"Kind", "INTEGER"},
                                           {"Season", "INTEGER"},
                                           {"Title", "TEXT"},
                                           {"ForecastInterval", "INTEGER"},
                                           {"NoSnow", "INTEGER"},
                                           {"Scenario", "TEXT"},
                                           {"WinterEnd", "DATETIME REAL"},
                                           {"SummerStart", "DATETIME REAL"},
                                           {"Valid", "INTEGER"},
                                           {"Changed", "INTEGER"},
                                           {"Unfit", "TEXT"}}};

QStringList fieldNames(db::Database& d, const QString& table)
{
    QStringList have;
    for (const db::FieldDef& f : d.Fields(table))
        have << f.name;
    return have;
}

// True when `table` holds every one of `names`.
bool hasFields(db::Database& d, const QString& table, const QStringList& names)
{
    const QStringList have = fieldNames(d, table);
    for (const QString& n : names)
        if (!have.contains(n, Qt::CaseInsensitive))
            return false;
    return true;
}

// The record as a table of its own fields; anything else under its name (a damaged file's
// table without a field, a view) is replaced, so that a run's record is never lost on it. A
// record written before the run's description was kept gets the description's fields.
void makeRecord(db::Database& d)
{
    if (d.TableExists(kRecord) && hasFields(d, kRecord, kRecordFields)) {
        const QStringList have = fieldNames(d, kRecord);
        for (const RunField& f : kRunFields)
            if (!have.contains(QLatin1String(f.name), Qt::CaseInsensitive))
                d.Execute(QStringLiteral("ALTER TABLE ") + kRecordSql + QStringLiteral(" ADD COLUMN ") +
                          QLatin1String(f.name) + ' ' + QLatin1String(f.type));
        return;
    }
    db::Recordset kind = d.OpenRecordset(
        QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), db::RecordsetType::Snapshot,
        {Variant(kRecord)});
    if (!kind.Eof())
        d.Execute((kind.Value(0).toString() == QLatin1String("view") ? QStringLiteral("DROP VIEW ")
                                                                     : QStringLiteral("DROP TABLE ")) + kRecordSql);
    QString sql = QStringLiteral("CREATE TABLE ") + kRecordSql +
                  QStringLiteral(" (Simulation TEXT, PeriodStart DATETIME REAL, PeriodEnd DATETIME REAL, "
                                 "ClimateStep INTEGER, Completed INTEGER");
    for (const RunField& f : kRunFields)
        sql += QStringLiteral(", ") + QLatin1String(f.name) + ' ' + QLatin1String(f.type);
    d.Execute(sql + ')');
}

Date dateOf(const Variant& v) { return v.isNull() ? Date{} : v.toDate(); }

// A field of the run's description, Null where the record was written before it was kept.
Variant optionalValue(const db::Recordset& rs, const char* name)
{
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.FieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return rs.Value(i);
    return Variant::Null();
}

Variant dateValue(Date d) { return d.serial == 0 ? Variant::Null() : Variant(d); }

// Writes the session's description of the last run into the record's row.
void describe(db::Database& d)
{
    const LastRun& r = g::Last;
    d.Execute(QStringLiteral("UPDATE ") + kRecordSql +
                  QStringLiteral(" SET ClimateStep = ?, SimStart = ?, SimEnd = ?, Kind = ?, Season = ?, Title = ?, "
                                 "ForecastInterval = ?, NoSnow = ?, Scenario = ?, WinterEnd = ?, SummerStart = ?, "
                                 "Valid = ?"),
              {Variant(int32_t(r.climateStep)), dateValue(r.periodStart), dateValue(r.periodEnd),
               Variant(int32_t(r.kind)), Variant(int32_t(r.season)), Variant(r.title),
               Variant(int32_t(r.forecastInterval)), Variant(r.noSnow), Variant(r.scenario),
               dateValue(r.winterEnd), dateValue(r.summerStart), Variant(r.valid)});
}

}  // namespace

QString HeldResults::Name() const
{
    if (!simulation.isEmpty())
        return simulation;
    return QStringLiteral("the last run's results, from ") + ShortDate(start) + QStringLiteral(" to ") + ShortDate(end);
}

QString HeldResults::Owner() const
{
    if (!simulation.isEmpty())
        return QStringLiteral("simulation '") + simulation + '\'';
    return QStringLiteral("the last run (from ") + ShortDate(start) + QStringLiteral(" to ") + ShortDate(end) +
           ')';
}

namespace {

// Why a record did not fit, said of the record that took its place when the basin is opened
// again: the reason found then is not kept where another program could write it.
const QString kStoodIn = QStringLiteral("it was put in place of one that did not fit the basin when the basin was "
                                        "opened before");

// The reason found as the working copy was opened, for the record put in place of the one that
// did not fit, while that record stands. Where the working copy could not take that record
// (`misfit.unwritten`), what it would have said (`standIn`) is the session's: the file still
// holds the results as it was opened, and they are out of date all the same.
struct OpenedMisfit {
    QString workDb;
    Misfit misfit;
    HeldResults standIn;
};
OpenedMisfit& openedMisfit()
{
    static OpenedMisfit m;
    return m;
}

// The first and last days a simulation's period may hold.
const std::pair<double, double>& calendar()
{
    static const std::pair<double, double> days{DateSerial(1900, 1, 1).serial, DateSerial(2300, 12, 31).serial};
    return days;
}

// The days a date field may hold: those a simulation's period may hold.
bool isDay(double serial)
{
    return serial >= calendar().first && serial <= calendar().second && serial == std::floor(serial);
}

// The first and last days of a calendar that SimResults' dates fall on, where it holds computed
// results (the passes write the computed runoff, the set-up never); nothing where it holds none.
std::optional<std::pair<Date, Date>> computedDays(db::Database& d)
{
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT Min(Date), Max(Date) FROM SimResults WHERE typeof(Date) IN ('integer', 'real') AND "
                       "Date >= ? AND Date < ? AND EXISTS (SELECT 1 FROM SimResults WHERE DailyQ IS NOT NULL)"),
        db::RecordsetType::Snapshot,
        {Variant(calendar().first), Variant(calendar().second + 1)});
    if (rs.Eof() || rs.Value(0).isNull() || rs.Value(1).isNull())
        return std::nullopt;
    return std::pair{Date{std::floor(rs.Value(0).toDouble())}, Date{std::floor(rs.Value(1).toDouble())}};
}

// The basin holds a results table with every field the reports and views read: rows without
// one are no results to offer.
bool holdsResults(db::Database& d)
{
    static const QStringList fields = [] {
        QStringList names;
        for (const db::FieldDef& f : schema::SimResultsFields())
            names << f.name;
        return names;
    }();
    return d.TableExists(schema::SimResults) && hasFields(d, schema::SimResults, fields);
}

// What the open database holds (see RunResultsOf); throws where it cannot be read.
HeldResults heldIn(db::Database& d)
{
    HeldResults held;
    if (!holdsResults(d))
        return held;
    if (d.TableExists(kRecord)) {
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT * FROM ") + kRecordSql +
                                               QStringLiteral(" WHERE Completed <> 0 AND Simulation IS NOT NULL LIMIT 1"),
                                           db::RecordsetType::Snapshot);
        if (rs.Eof())
            return held;
        held.simulation = rs.Value(QStringLiteral("Simulation")).toString();
        held.start = dateOf(rs.Value(QStringLiteral("PeriodStart")));
        held.end = dateOf(rs.Value(QStringLiteral("PeriodEnd")));
        const Variant step = rs.Value(QStringLiteral("ClimateStep"));
        held.climateStep = step.isNull() ? 0 : step.toLong();
        const Variant valid = optionalValue(rs, "Valid"), changed = optionalValue(rs, "Changed");
        // The reason kept is the file's: it says only that the record stands in for one that did
        // not fit, and what is shown is the program's (RunResultsOf).
        const Variant unfit = optionalValue(rs, "Unfit");
        held.misfit = unfit.isNull() || unfit.toString().isEmpty() ? QString() : kStoodIn;
        held.outOfDate = (!valid.isNull() && !valid.toBool()) || (!changed.isNull() && changed.toBool()) ||
                         !held.misfit.isEmpty();
        db::Recordset rows = d.OpenRecordset(
            QStringLiteral("SELECT 1 FROM SimResults WHERE Date >= ? AND Date <= ? LIMIT 1"),
            db::RecordsetType::Snapshot, {Variant(held.start), Variant(held.end)});
        // An empty name: the record kept of results whose basin did not say whose run made them.
        held.completed = !rows.Eof();
        if (!held.completed)
            held = HeldResults{};
        return held;
    }
    // Saved without the record: the results of the last run, whoever's, where it computed any.
    const auto days = computedDays(d);
    if (!days)
        return held;
    held.completed = true;
    held.start = days->first;
    held.end = days->second;
    return held;
}

// ---- The record as a basin opens: read as a file another program may have written ----

enum class Kind { Text, Whole, Day };
// Where a field of the record may be Null: never; in a record of no completed run; also in the
// record put in place of one that did not fit (it describes no run); anywhere.
enum class Need { Always, Completed, Described, Never };
struct CheckedField {
    const char* name;
    Kind kind;
    Need need;
};
// Every field of the record, with what it must hold. A field the record lacks (written before
// the field was kept) is read as its default; one it has must hold a value where it is needed:
// the run's kind, season, interval and snow mode describe the run, and read as 0 they would
// describe another run (a year-round run as a melt-season forecast).
const std::array<CheckedField, 18> kChecked{{{"Simulation", Kind::Text, Need::Always},
                                             {"PeriodStart", Kind::Day, Need::Always},
                                             {"PeriodEnd", Kind::Day, Need::Always},
                                             {"ClimateStep", Kind::Whole, Need::Always},
                                             {"Completed", Kind::Whole, Need::Always},
                                             {"SimStart", Kind::Day, Need::Never},
                                             {"SimEnd", Kind::Day, Need::Never},
                                             {"Kind", Kind::Whole, Need::Described},
                                             {"Season", Kind::Whole, Need::Described},
                                             {"Title", Kind::Text, Need::Never},
                                             {"ForecastInterval", Kind::Whole, Need::Described},
                                             {"NoSnow", Kind::Whole, Need::Described},
                                             {"Scenario", Kind::Text, Need::Never},
                                             {"WinterEnd", Kind::Day, Need::Never},
                                             {"SummerStart", Kind::Day, Need::Never},
                                             {"Valid", Kind::Whole, Need::Completed},
                                             {"Changed", Kind::Whole, Need::Completed},
                                             {"Unfit", Kind::Text, Need::Never}}};

// One field of the record's row as SQLite holds it: its storage class, its value as an SQL
// literal (for the user), its value.
struct Held {
    QString type, literal;
    Variant value;
    bool present = false;
    bool null() const { return !present || type == QLatin1String("null"); }
    double number() const { return value.toDouble(); }
    Date day() const { return Date{value.toDouble()}; }
};

QString kindWords(Kind k)
{
    switch (k) {
    case Kind::Text: return QStringLiteral("a text");
    case Kind::Whole: return QStringLiteral("a whole number");
    case Kind::Day: return QStringLiteral("a day");
    }
    return {};
}

// The simulation's row of the basin's list: its period, where its dates are days.
struct ListedSimulation {
    bool listed = false;
    std::optional<Date> start, end;
};
ListedSimulation listedSimulation(db::Database& d, const QString& name)
{
    ListedSimulation s;
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT SimStartDate, SimEndDate FROM ") + schema::SimulationIndex +
                                           QStringLiteral(" WHERE SimName = ?"),
                                       db::RecordsetType::Snapshot, {Variant(name)});
    if (rs.Eof())
        return s;
    s.listed = true;
    // As the simulation list reads its dates when the basin opens.
    const auto day = [&](int field) -> std::optional<Date> {
        try {
            const Variant v = rs.Value(field);
            if (v.isNull() || v.isEmpty())
                return std::nullopt;
            const Date d = v.toDate();
            return isDay(d.serial) ? std::optional<Date>(d) : std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    s.start = day(0);
    s.end = day(1);
    return s;
}

// The simulations whose scenario list names `scenario` (the changed climate that a run reused from
// the results table, "Auxiliary", is every simulation's).
QStringList scenarioOwners(db::Database& d, const QString& scenario, const QString& simulation)
{
    if (scenario == QLatin1String("Auxiliary"))
        return {simulation};
    QStringList owners;
    if (!d.TableExists(schema::ClimateScenarioIndex))
        return owners;
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT DISTINCT SimulationFile FROM ") +
                                           schema::ClimateScenarioIndex + QStringLiteral(" WHERE ScenarioFile = ?"),
                                       db::RecordsetType::Snapshot, {Variant(scenario)});
    for (; !rs.Eof(); rs.MoveNext())
        owners << (rs.Value(0).isNull() ? QString() : rs.Value(0).toString());
    return owners;
}

// A text the file holds, as a message shows it: a long one is cut, saying how long it was.
constexpr qsizetype kLongestShown = 60;
QString lengthNote(const QString& text) { return QStringLiteral(" (%1 characters)").arg(text.size()); }

QString shown(const QString& text)
{
    if (text.size() <= kLongestShown)
        return text;
    return text.left(kLongestShown) + QStringLiteral("...") + lengthNote(text);
}

QString quoted(const QString& name)
{
    if (name.size() <= kLongestShown)
        return QLatin1Char('\'') + name + QLatin1Char('\'');
    return QLatin1Char('\'') + name.left(kLongestShown) + QStringLiteral("...'") + lengthNote(name);
}

// A value SQLite holds as a number (an integer or a real).
bool isNumber(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }

QByteArray columnBytes(sqlite3_stmt* st, int column)
{
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
}

// A value of the file as a message names it, by how it is stored: "the text '1'", "the bytes
// X'00'", or the number.
QString storedAs(int type, const QByteArray& bytes, double number)
{
    if (type == SQLITE_TEXT)
        return QStringLiteral("the text ") + quoted(QString::fromUtf8(bytes));
    if (type == SQLITE_BLOB)
        return QStringLiteral("the bytes ") +
               shown(QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\''));
    return QString::number(number, 'g', 15);
}

using Days = std::vector<double>;

QString daysText(const Days& days)
{
    if (days.empty())
        return QStringLiteral("no day");
    return QStringLiteral("%1 day%2, from %3 to %4")
        .arg(days.size())
        .arg(days.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(ShortDate(Date(days.front())), ShortDate(Date(days.back())));
}

bool isWholeDay(double v) { return v == std::floor(v); }

// A date the results hold, named by its day: "1/10/2003", or where it holds a time of the day,
// "1/10/2003 (held as 37631.5, not as a whole day)".
QString heldDay(double v)
{
    if (isWholeDay(v))
        return ShortDate(Date(v));
    return ShortDate(Date(std::floor(v))) + QStringLiteral(" (held as ") + QString::number(v, 'g', 15) +
           QStringLiteral(", not as a whole day)");
}

// ---- The results held: each zone's days, read from SimResults by its index ----

// One zone's rows of SimResults, read in the order of zone and date: the zone as stored, its
// dates that are numbers (in order), and what of them is no day.
struct ZoneRows {
    int type = SQLITE_NULL;  // how the zone is stored
    double number = 0;       // the zone stored as a number
    QByteArray bytes;        // the zone stored as a text or as bytes
    Variant zone;
    Days days;
    bool undated = false;  // a row without a date
    QString noDay;         // the first date that is no day of a calendar, as stored

    // The zone of the row the statement stands on.
    explicit ZoneRows(sqlite3_stmt* st)
        : type(sqlite3_column_type(st, 0)),
          number(isNumber(type) ? sqlite3_column_double(st, 0) : 0),
          bytes(isNumber(type) || type == SQLITE_NULL ? QByteArray() : columnBytes(st, 0)),
          zone(db::SqlArgValue(sqlite3_column_value(st, 0)))
    {
    }
    // The row the statement stands on is of this zone: a number equal to it, or the same text
    // or bytes.
    bool holds(sqlite3_stmt* st) const
    {
        const int t = sqlite3_column_type(st, 0);
        if (isNumber(t) || isNumber(type))
            return isNumber(t) && isNumber(type) && sqlite3_column_double(st, 0) == number;
        return t == type && columnBytes(st, 0) == bytes;
    }
    // The date of the row the statement stands on.
    void add(sqlite3_stmt* st)
    {
        const int t = sqlite3_column_type(st, 1);
        if (t == SQLITE_NULL) {
            undated = true;
        } else if (!isNumber(t)) {
            if (noDay.isEmpty())
                noDay = storedAs(t, columnBytes(st, 1), 0);
        } else {
            const double day = sqlite3_column_double(st, 1);
            if (!isDay(std::floor(day)) && noDay.isEmpty())
                noDay = storedAs(t, {}, day);
            days.push_back(day);
        }
    }
    // The zone of the basin (1 to `zones`) these rows are of, checked as the existing zones are;
    // 0 where they are of none.
    int basinZone(double zones) const
    {
        const double z = isNumber(type) ? number : -1;
        return z >= 1 && z <= zones && z == std::floor(z) ? static_cast<int>(z) : 0;
    }
    // Why these rows are not a run's results of a zone of the basin over first..last (a run of
    // `whose`); empty where they may be.
    QString misfit(double zones, Date first, Date last, const QString& whose) const
    {
        const int z = basinZone(zones);
        if (z == 0) {
            // A zone stored as a text or as bytes is named so: '1' is not the zone 1.
            if (type == SQLITE_TEXT || type == SQLITE_BLOB)
                return QStringLiteral("its results hold %1 as a zone, and the zones of this basin are the numbers 1 "
                                      "to %2")
                    .arg(storedAs(type, bytes, 0))
                    .arg(zones);
            const QString which = type == SQLITE_NULL ? QStringLiteral("rows of no zone")
                                                      : QStringLiteral("zone ") + shown(zone.toString());
            return QStringLiteral("its results hold %1, and the zones of this basin are 1 to %2").arg(which).arg(zones);
        }
        if (undated)
            return QStringLiteral("its results of zone %1 hold a result without a date").arg(z);
        if (!noDay.isEmpty())
            return QStringLiteral("its results of zone %1 hold %2 as a date, which is no day").arg(z).arg(noDay);
        // A time of a day of the period is no day of it either: that is told as the days are compared.
        if (std::floor(days.front()) < first.serial || std::floor(days.back()) > last.serial)
            return QStringLiteral("its results of zone %1 run from %2 to %3, and a run of %4 makes days of its period "
                                  "only, %5 to %6")
                .arg(z)
                .arg(heldDay(days.front()), heldDay(days.back()), whose, ShortDate(first), ShortDate(last));
        if (std::adjacent_find(days.begin(), days.end()) != days.end())
            return QStringLiteral("its results hold a day of zone %1 more than once").arg(z);
        return {};
    }
};

// The days of each zone (1 to the basin's zones) that SimResults holds, the rows read, and why
// they are not what a run of `whose` over first..last made (empty where they may be). One pass
// in the order of zone and date: rows of one zone come together, whatever its type.
struct HeldDays {
    std::vector<Days> days;
    qint64 rows = 0;
    QString why;
};
HeldDays heldDays(db::Database& d, double zones, int zoneCount, Date first, Date last, const QString& whose)
{
    HeldDays held;
    held.days.resize(size_t(zoneCount) + 1);
    // A zone's rows read: its days kept, or why they are no run's.
    const auto keep = [&](ZoneRows& zone) {
        held.why = zone.misfit(zones, first, last, whose);
        if (held.why.isEmpty())
            held.days[size_t(zone.basinZone(zones))] = std::move(zone.days);
        return held.why.isEmpty();
    };
    const QString sql = QStringLiteral("SELECT Zone, Date FROM SimResults ORDER BY Zone, Date");
    const db::Statement st = db::Prepare(d, sql);
    std::optional<ZoneRows> zone;
    int rc = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        ++held.rows;
        if (!zone || !zone->holds(st.get())) {
            if (zone && !keep(*zone))
                return held;
            zone.emplace(st.get());
        }
        zone->add(st.get());
    }
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, sql);
    if (zone)
        keep(*zone);
    return held;
}

// The keys were read from the index where the file has one, which the basin check does not
// verify: rows deleted or added behind it show in the count of the table's own rows.
QString indexMisfit(db::Database& d, qint64 read)
{
    const qint64 stored = static_cast<qint64>(
        d.OpenRecordset(QStringLiteral("SELECT count(*) FROM SimResults NOT INDEXED"), db::RecordsetType::Snapshot)
            .Value(0)
            .toDouble());
    if (stored == read)
        return {};
    return QStringLiteral("its results table holds %1 rows, and its index by zone and date %2").arg(stored).arg(read);
}

// The number of zones the basin's description holds (0 where it holds none).
double basinZones(db::Database& d)
{
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Zones FROM ") + schema::BasinDescription +
                                           QStringLiteral(" LIMIT 1"),
                                       db::RecordsetType::Snapshot);
    if (rs.Eof() || rs.Value(0).isNull())
        return 0;
    return std::max(0.0, Val(rs.Value(0).toString()));
}

// ---- The days a run makes: those of the run's own rows ----

// The zone the run's copy makes of a joined row's zone (column `column`), as it converts it into
// SimResults' whole-number field; none where it cannot (a run then stops). The tables the run
// joins keep their zones and days as numbers (a basin that keeps one as a text is not opened).
std::optional<int> runZone(sqlite3_stmt* st, int column)
{
    if (!isNumber(sqlite3_column_type(st, column)))
        return std::nullopt;
    try {
        return ToInteger(sqlite3_column_double(st, column));
    } catch (const VbError&) {
        return std::nullopt;
    }
}

// The date the run's copy makes of a joined row's date (column `column`): the number as it is;
// none where it is empty.
std::optional<double> runDate(sqlite3_stmt* st, int column)
{
    if (!isNumber(sqlite3_column_type(st, column)))
        return std::nullopt;
    return sqlite3_column_double(st, column);
}

// Each zone's days (1 to `zones`) of the (Zone, Date) rows that `sql` returns (first..last bound
// as ?1 and ?2 where it asks for them), zones and days as the run's copy takes them, in order,
// once each. With `numbersOnly` (a table read by key, or whole), the rows of first..last where
// every zone read is a whole number and every date a number, and nothing where one is not.
std::optional<std::vector<Days>> zoneDays(db::Database& d, const QString& sql, Date first, Date last, int zones,
                                          bool numbersOnly)
{
    std::vector<Days> days(size_t(zones) + 1);
    const db::Statement st = db::Prepare(d, sql);
    if (sqlite3_bind_parameter_count(st.get()) == 2) {
        sqlite3_bind_double(st.get(), 1, first.serial);
        sqlite3_bind_double(st.get(), 2, last.serial);
    }
    int rc = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (numbersOnly && (!isNumber(sqlite3_column_type(st.get(), 0)) || !isNumber(sqlite3_column_type(st.get(), 1)) ||
                            !isWholeDay(sqlite3_column_double(st.get(), 0))))
            return std::nullopt;
        const std::optional<int> zone = runZone(st.get(), 0);
        const std::optional<double> day = runDate(st.get(), 1);
        if (!zone || !day || *zone < 1 || *zone > zones)
            continue;
        if (!numbersOnly || (*day >= first.serial && *day <= last.serial))
            days[size_t(*zone)].push_back(*day);
    }
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, sql);
    for (Days& z : days) {
        if (!std::is_sorted(z.begin(), z.end()))
            std::sort(z.begin(), z.end());
        z.erase(std::unique(z.begin(), z.end()), z.end());
    }
    return days;
}

// Each zone's days (1 to `zones`) that a run of `simulation` over first..last makes: one for each
// of the run's own rows (the daily data joined with the simulation's parameters), zones and days
// as its copy takes them, in order, once each. A simulation without parameters makes none.
std::vector<Days> dueDays(db::Database& d, const QString& simulation, Date first, Date last, int zones)
{
    if (!d.TableExists(simulation))
        return std::vector<Days>(size_t(zones) + 1);
    const QString table = db::QuoteName(simulation);
    // Where the daily data of the period and the parameters hold whole numbers as zones and numbers
    // as dates, the run's rows are of the days both hold: read by key, that is quicker than the join.
    const auto data = zoneDays(
        d, QStringLiteral("SELECT Zone, Date FROM PhysicalData WHERE Date >= ?1 AND Date <= ?2 ORDER BY Zone, Date"),
        first, last, zones, true);
    const auto parameters =
        data ? zoneDays(d, QStringLiteral("SELECT Zone, Date FROM ") + table, first, last, zones, true) : std::nullopt;
    if (!data || !parameters)
        return *zoneDays(d,
                         QStringLiteral("SELECT PhysicalData.Zone, PhysicalData.Date ") + schema::RunRowsInOrder(table),
                         first, last, zones, false);
    std::vector<Days> days(size_t(zones) + 1);
    for (int z = 1; z <= zones; ++z)
        std::set_intersection((*data)[size_t(z)].begin(), (*data)[size_t(z)].end(), (*parameters)[size_t(z)].begin(),
                              (*parameters)[size_t(z)].end(), std::back_inserter(days[size_t(z)]));
    return days;
}

// The daily data hold a row of zone `zone` on `day`.
bool dataHold(db::Database& d, int zone, double day)
{
    return !d.OpenRecordset(QStringLiteral("SELECT 1 FROM PhysicalData WHERE Zone = ? AND Date = ? LIMIT 1"),
                            db::RecordsetType::Snapshot, {Variant(int32_t(zone)), Variant(day)})
                .Eof();
}

// Where zone `zone`'s results (`held`) first differ from the days a run makes (`due`): the day,
// and how it differs. Empty where they are the same.
QString firstDifference(db::Database& d, int zone, const Days& held, const Days& due)
{
    const auto [h, e] = std::mismatch(held.begin(), held.end(), due.begin(), due.end());
    if (h == held.end() && e == due.end())
        return {};
    const auto asHeld = [](double v) {
        return ShortDate(Date(std::floor(v))) + QStringLiteral(", which they hold as ") + QString::number(v, 'g', 15) +
               QStringLiteral(", not as a whole day");
    };
    // The results hold a day the run does not make, or lack one it makes: whichever comes first.
    if (h != held.end() && (e == due.end() || *h < *e)) {
        if (!isWholeDay(*h))
            return asHeld(*h);
        return ShortDate(Date(*h)) + (dataHold(d, zone, *h)
                                          ? QStringLiteral(", which they hold and the simulation's parameters lack")
                                          : QStringLiteral(", which they hold and the daily data lack"));
    }
    if (h != held.end() && *h > *e && *h < *e + 1)
        return asHeld(*h);
    return ShortDate(Date(*e)) + QStringLiteral(", which a run makes and they lack");
}

// Why zone `zone`'s results (`held`) are not the days a run of `whose` makes (`due`); empty
// where they are.
QString zoneMisfit(db::Database& d, int zone, const Days& held, const Days& due, const QString& whose)
{
    const QString differs = firstDifference(d, zone, held, due);
    if (differs.isEmpty())
        return {};
    if (held.size() == due.size())
        return QStringLiteral("its results of zone %1 hold %2 days, as many as a run of %3 makes, and not the same: "
                              "the first day that differs is %4")
            .arg(zone)
            .arg(held.size())
            .arg(whose, differs);
    return QStringLiteral("its results of zone %1 hold %2, where a run of %3 makes one for each day of its period that "
                          "both the daily data and its parameters hold: %4; the first day that differs is %5")
        .arg(zone)
        .arg(daysText(held), whose, daysText(due), differs);
}

// Why SimResults does not hold what a run of `simulation` (`whose` in a message: "simulation
// 'Rhone'") over first..last makes of the basin's data (empty when it does): every zone of the
// basin, each day of the period that the daily data and the simulation's parameters both hold,
// once, nothing else. A run that completed made every zone's rows of those days; a table cut
// short, a zone lost, rows beyond the period or moved onto other days are results of no run.
// The days a run makes are those of its own rows, whatever types the file's fields declare.
// Read by keys: the results and the daily data through their indexes by zone and date (a file
// without them is read whole, and checked the same), the parameters' zones and dates once; the
// run's join only where the daily data or the parameters hold a zone or a day that is no number.
QString resultsMisfit(db::Database& d, const QString& simulation, const QString& whose, Date first, Date last)
{
    if (!holdsResults(d) || !d.TableExists(schema::PhysicalData))
        return {};  // no results: nothing is offered
    const double zones = basinZones(d);
    const int zoneCount = static_cast<int>(std::min(zones, 1e6));
    const HeldDays held = heldDays(d, zones, zoneCount, first, last, whose);
    if (!held.why.isEmpty())
        return held.why;
    if (QString why = indexMisfit(d, held.rows); !why.isEmpty())
        return why;
    // Every zone of the basin: the first one missing.
    for (int z = 1; z <= zoneCount; ++z)
        if (held.days[size_t(z)].empty())
            return QStringLiteral("its results hold no day of zone %1").arg(z);
    const std::vector<Days> due = dueDays(d, simulation, first, last, zoneCount);
    for (int z = 1; z <= zoneCount; ++z)
        if (QString why = zoneMisfit(d, z, held.days[size_t(z)], due[size_t(z)], whose); !why.isEmpty())
            return why;
    return {};
}

// Results whose basin does not say whose run made them (a record with no name, none at all, or
// one that is no table) are offered as the last run's under whichever simulation is current:
// they must be what a run makes of the basin's data as the simulation current once the basin
// opens (the first of its list) holds it, over its period.
QString unnamedMisfit(db::Database& d)
{
    QString current;
    {
        db::Recordset rs = d.OpenRecordset(schema::SimulationIndex, db::RecordsetType::Table);
        if (!rs.Eof() && !rs.Value(QStringLiteral("SimName")).isNull())
            current = rs.Value(QStringLiteral("SimName")).toString();
    }
    if (current.isEmpty())
        return QStringLiteral("it does not say whose run made its results, and this basin holds no simulation");
    const QString whose = QStringLiteral("the current simulation, ") + quoted(current) + QLatin1Char(',');
    const ListedSimulation listed = listedSimulation(d, current);
    if (!listed.start || !listed.end)
        return QStringLiteral("it does not say whose run made its results, and %1 has no period").arg(whose);
    return resultsMisfit(d, current, whose, *listed.start, *listed.end);
}

// ---- The record's own row: whether the program may have written it ----

// The record's one row as SQLite holds it, each checked field (kChecked) in its place; a field
// the record lacks (written before it was kept) is not present.
struct RecordRow {
    std::array<Held, kChecked.size()> fields;

    const Held& operator[](const char* name) const
    {
        for (size_t i = 0; i < kChecked.size(); ++i)
            if (qstrcmp(kChecked[i].name, name) == 0)
                return fields[i];
        static const Held none;
        return none;
    }
    // A whole number as the file holds it (any size), to compare before it is narrowed;
    // `fallback` where the field is empty or missing.
    double whole(const char* name, double fallback) const
    {
        const Held& h = (*this)[name];
        return h.null() ? fallback : h.number();
    }
    // A field's value as a message shows it.
    QString literal(const char* name) const { return shown((*this)[name].literal); }
    // The record is of a run that completed, as far as that can be told before its fields are checked.
    bool completed() const
    {
        const Held& h = (*this)["Completed"];
        return h.type == QLatin1String("integer") && h.number() != 0;
    }
    // The record stands in for one that did not fit: the program keeps a reason only there.
    bool standsIn() const { return !(*this)["Unfit"].null() && !(*this)["Unfit"].value.toString().isEmpty(); }
    // Its results are said to stand: the run's, nothing changed since.
    bool current() const { return whole("Valid", -1) != 0 && whole("Changed", 0) == 0; }
};

// The one row of the record in `d`, which holds its first five fields.
RecordRow readRecord(db::Database& d)
{
    const QStringList have = fieldNames(d, kRecord);
    QStringList columns;
    std::vector<size_t> asked;
    for (size_t i = 0; i < kChecked.size(); ++i) {
        const QString name = QLatin1String(kChecked[i].name);
        if (!have.contains(name, Qt::CaseInsensitive))
            continue;
        columns << QStringLiteral("typeof(%1), quote(%1), %1").arg(name);
        asked.push_back(i);
    }
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM ") + kRecordSql,
                                       db::RecordsetType::Snapshot);
    RecordRow row;
    for (size_t k = 0; k < asked.size(); ++k) {
        Held& h = row.fields[asked[k]];
        h.present = true;
        h.type = rs.Value(int(k) * 3).toString();
        h.literal = rs.Value(int(k) * 3 + 1).toString();
        h.value = rs.Value(int(k) * 3 + 2);
    }
    return row;
}

// Why a field of the row does not hold what it must: a field that is needed empty, or a value
// that is not of the field's kind.
QString fieldMisfit(const RecordRow& row)
{
    const bool completed = row.completed(), standsIn = row.standsIn();
    for (size_t i = 0; i < kChecked.size(); ++i) {
        const Held& h = row.fields[i];
        const CheckedField& c = kChecked[i];
        if (h.null()) {
            const bool needed = c.need == Need::Always || (completed && c.need == Need::Completed) ||
                                (completed && !standsIn && c.need == Need::Described);
            if (h.present && needed)
                return QStringLiteral("its field %1 is empty").arg(QLatin1String(c.name));
            continue;
        }
        bool fits = false;
        switch (c.kind) {
        case Kind::Text: fits = h.type == QLatin1String("text"); break;
        case Kind::Whole: fits = h.type == QLatin1String("integer"); break;
        case Kind::Day:
            fits = (h.type == QLatin1String("real") || h.type == QLatin1String("integer")) && isDay(h.number());
            break;
        }
        if (!fits)
            return QStringLiteral("its field %1 holds %2, which is not %3")
                .arg(QLatin1String(c.name), shown(h.literal), kindWords(c.kind));
    }
    return {};
}

// Why the values of a completed run's row are none the program writes: a climate step, kind,
// season, interval or yes/no outside its values, a step 1 to 5 (kept only once step 6
// completed), a stand-in said current, a period that runs backwards.
QString valueMisfit(const RecordRow& row)
{
    const double stepHeld = row.whole("ClimateStep", 0);
    if (stepHeld < 0 || stepHeld > 6)
        return QStringLiteral("it names climate-change step %1, and the steps of a run are 1 to 6 (0 for a run "
                              "without climate change)")
            .arg(row.literal("ClimateStep"));
    if (stepHeld >= 1 && stepHeld <= 5)
        return QStringLiteral("it names climate-change step %1, and no climate-change run is going on (a run's "
                              "results are kept once it completed step 6)")
            .arg(static_cast<int>(stepHeld));
    if (const double kind = row.whole("Kind", 0); kind < 0 || kind > 3)
        return QStringLiteral("it names run kind %1, and the kinds are 0 to 3").arg(row.literal("Kind"));
    if (const double season = row.whole("Season", 0); season != 0 && season != 1)
        return QStringLiteral("it names season %1, and the seasons are 0 (melt season) and 1 (year round)")
            .arg(row.literal("Season"));
    if (const double days = row.whole("ForecastInterval", 0); days < 0 || days > 9)
        return QStringLiteral("it names a forecast interval of %1 days, and an interval is 0 to 9 days")
            .arg(row.literal("ForecastInterval"));
    for (const char* flag : {"NoSnow", "Valid", "Changed"})
        if (const double v = row.whole(flag, 0); v != 0 && v != -1 && v != 1)
            return QStringLiteral("its field %1 holds %2, which is neither yes (-1) nor no (0)")
                .arg(QLatin1String(flag), row.literal(flag));
    // The program keeps a reason only in the record it puts in place of one that did not fit,
    // whose results stay out of date until the next run.
    if (row.standsIn() && (row.whole("Valid", -1) != 0 || row.whole("Changed", 0) == 0))
        return QStringLiteral("it says that it stands in for a record that did not fit the basin, and yet that its "
                              "results are current");
    const Date start = row["PeriodStart"].day(), end = row["PeriodEnd"].day();
    if (start.serial > end.serial)
        return QStringLiteral("its results run from %1 back to %2").arg(ShortDate(start), ShortDate(end));
    return {};
}

// Why the run the row describes (of `simulation`, which the basin lists as `listed`) was not
// over the simulation's period as the basin holds it: its run over the whole period, and its
// pass the whole period (an ordinary or forecast run) or the summer after the scenario's winter
// up to its end (climate-change step 6). Empty where it was.
QString periodMisfit(const RecordRow& row, const QString& simulation, const ListedSimulation& listed)
{
    const Date start = row["PeriodStart"].day(), end = row["PeriodEnd"].day();
    const Held& simStart = row["SimStart"];
    const Held& simEnd = row["SimEnd"];
    const Date runFirst = simStart.null() ? start : simStart.day();
    const Date runLast = simEnd.null() ? end : simEnd.day();
    const bool samePeriod = listed.start && listed.end &&
                            (simStart.null() ? runFirst.serial >= listed.start->serial
                                             : runFirst.serial == listed.start->serial) &&
                            (simEnd.null() ? runLast.serial <= listed.end->serial
                                           : runLast.serial == listed.end->serial) &&
                            start.serial >= runFirst.serial && end.serial <= runLast.serial;
    if (!samePeriod) {
        const QString period = listed.start && listed.end
            ? QStringLiteral("runs from ") + ShortDate(*listed.start) + QStringLiteral(" to ") + ShortDate(*listed.end)
            : QStringLiteral("has no period");
        return QStringLiteral("its run of simulation %1 was over %2 to %3, and the simulation %4")
            .arg(quoted(simulation), ShortDate(runFirst), ShortDate(runLast), period);
    }
    const int step = static_cast<int>(row.whole("ClimateStep", 0));
    const Date first = *listed.start, last = *listed.end;
    if (step == 0 && (start.serial != first.serial || end.serial != last.serial))
        return QStringLiteral("its run of simulation %1 covered %2 to %3, and a run of that simulation covers its "
                              "whole period, %4 to %5")
            .arg(quoted(simulation), ShortDate(start), ShortDate(end), ShortDate(first), ShortDate(last));
    if (step == 6 && (end.serial != last.serial || start.serial <= first.serial))
        return QStringLiteral("its climate-change step 6 of simulation %1 covered %2 to %3, and that step runs from "
                              "the day after the winter's end to the end of the simulation's period, %4")
            .arg(quoted(simulation), ShortDate(start), ShortDate(end), ShortDate(last));
    return {};
}

// Why the scenario of a climate-change run's row is not one of `simulation`'s; empty where it is,
// or the row is of no climate-change run.
QString scenarioMisfit(db::Database& d, const RecordRow& row, const QString& simulation)
{
    const int step = static_cast<int>(row.whole("ClimateStep", 0));
    if (step == 0)
        return {};
    const Held& held = row["Scenario"];
    const QString scenario = held.null() ? QString() : held.value.toString();
    if (scenario.isEmpty())
        return QStringLiteral("it names no scenario for climate-change step %1").arg(step);
    const QStringList owners = scenarioOwners(d, scenario, simulation);
    if (owners.isEmpty())
        return QStringLiteral("it names scenario %1, which this basin does not hold").arg(quoted(scenario));
    if (!owners.contains(simulation))
        return QStringLiteral("it names scenario %1, which is a scenario of simulation %2, not of %3")
            .arg(quoted(scenario), quoted(owners.first()), quoted(simulation));
    return {};
}

// Why the run a completed run's row describes is not one the basin can believe: a simulation
// it does not hold, and where the results are said to stand, a run that is not of the simulation
// as the basin holds it or results that are not what that run makes. Results that stand for the
// basin's data must be of the simulation as the basin holds it; out of date, they were made
// before a change (of the period, or of the scenario deleted since).
QString runMisfit(db::Database& d, const RecordRow& row)
{
    const QString simulation = row["Simulation"].value.toString();
    if (simulation.isEmpty())
        return row.current() ? unnamedMisfit(d) : QString();
    const ListedSimulation listed = listedSimulation(d, simulation);
    if (!listed.listed)
        return QStringLiteral("it names simulation %1, which this basin does not hold").arg(quoted(simulation));
    if (!row.current())
        return {};
    if (QString why = periodMisfit(row, simulation, listed); !why.isEmpty())
        return why;
    if (QString why = scenarioMisfit(d, row, simulation); !why.isEmpty())
        return why;
    return resultsMisfit(d, simulation, QStringLiteral("simulation ") + quoted(simulation), *listed.start,
                         *listed.end);
}

// Why the record of the last run does not fit the basin that `d` holds as it opens; empty when it
// fits, and where it records no completed run (no record, a record without its fields or of a
// run that stopped): RunResultsOf then finds no results to offer.
QString misfitOf(db::Database& d)
{
    if (!d.TableExists(kRecord))
        return heldIn(d).Current() ? unnamedMisfit(d) : QString();
    if (!hasFields(d, kRecord, kRecordFields))
        return {};
    const int rows = d.OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + kRecordSql, db::RecordsetType::Snapshot)
                         .Value(0)
                         .toLong();
    if (rows == 0)
        return {};
    if (rows > 1)
        return QStringLiteral("it holds %1 rows, and it is kept of one run").arg(rows);
    const RecordRow row = readRecord(d);
    // A row of a run that did not complete holds no results.
    if (row["Simulation"].null() || row["Completed"].null())
        return {};
    if (QString why = fieldMisfit(row); !why.isEmpty())
        return why;
    if (row["Completed"].number() == 0)
        return {};
    if (QString why = valueMisfit(row); !why.isEmpty())
        return why;
    return runMisfit(d, row);
}

// In place of a record that does not fit, one that the basin can believe: SimResults holds the
// last run's results, of the simulation the record names where the basin holds it (otherwise
// unnamed), over the days SimResults covers, out of date, and why. No results where SimResults
// holds no computed results at all.
HeldResults standIn(db::Database& d, const Misfit& misfit)
{
    // Only a record that is a table names anyone; none, or a view, names no one.
    QString name;
    if (d.TableExists(kRecord)) {
        QStringList names;
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT typeof(Simulation), Simulation FROM ") + kRecordSql,
                                           db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext())
            names << (rs.Value(0).toString() == QLatin1String("text") ? rs.Value(1).toString() : QString());
        names.removeDuplicates();
        if (names.size() == 1 && !names.first().isEmpty() && listedSimulation(d, names.first()).listed)
            name = names.first();
    }
    HeldResults held;
    if (!holdsResults(d))
        return held;
    const auto days = computedDays(d);
    if (!days)
        return held;
    held.completed = true;
    held.simulation = name;
    held.start = days->first;
    held.end = days->second;
    held.outOfDate = true;
    held.misfit = misfit.why;
    held.unrecorded = !misfit.recorded;
    return held;
}

// Writes the record that stands in (`held`), or none where there are no results to offer, all
// or nothing.
void replaceMisfit(db::Database& d, const HeldResults& held)
{
    bool begun = false;
    try {
        db::BeginTrans();
        begun = true;
        makeRecord(d);
        d.Execute(QStringLiteral("DELETE FROM ") + kRecordSql);
        if (held.completed)
            d.Execute(QStringLiteral("INSERT INTO ") + kRecordSql +
                          QStringLiteral(" (Simulation, PeriodStart, PeriodEnd, ClimateStep, Completed, Valid, Changed, "
                                         "Unfit) VALUES (?, ?, ?, 0, -1, 0, -1, ?)"),
                      {Variant(held.simulation), Variant(held.start), Variant(held.end), Variant(held.misfit)});
        begun = false;
        db::CommitTrans();
    } catch (...) {
        if (begun)
            db::Rollback();
        throw;
    }
}

}  // namespace

HeldResults RunResultsOf(const QString& workDb)
{
    if (workDb.isEmpty())
        return {};
    const OpenedMisfit& opened = openedMisfit();
    const bool mine = opened.workDb == workDb && !opened.misfit.isEmpty();
    try {
        db::Database d = db::Database::Open(workDb);
        HeldResults held = heldIn(d);
        // The working copy could not keep the record that stands in: its results are as it was
        // opened until a run or a change of the data says otherwise.
        if (mine && !opened.misfit.unwritten.isEmpty())
            return held.completed ? opened.standIn : held;
        if (!held.misfit.isEmpty() && mine) {
            held.misfit = opened.misfit.why;
            held.unrecorded = !opened.misfit.recorded;
        }
        return held;
    } catch (const std::exception&) {
        if (mine && !opened.misfit.unwritten.isEmpty())
            return opened.standIn;
        return HeldResults{};
    }
}

void ForgetRunResults(db::Database& d)
{
    makeRecord(d);
    d.Execute(QStringLiteral("DELETE FROM ") + kRecordSql);
}

void ForgetRunResults(const QString& workDb)
{
    if (workDb.isEmpty())
        return;
    try {
        db::Database d = db::Database::Open(workDb);
        ForgetRunResults(d);
    } catch (const std::exception&) {
    }
}

namespace {
int runsRecorded = 0;
}  // namespace

int RunsRecorded() { return runsRecorded; }

void RecordRunResults(const QString& workDb, const QString& simulation, Date start, Date end, int climateStep)
{
    if (workDb.isEmpty() || simulation.isEmpty())
        return;
    ++runsRecorded;
    // The results held are this run's now, not those found as the basin opened.
    openedMisfit() = {};
    try {
        db::Database d = db::Database::Open(workDb);
        makeRecord(d);
        d.Execute(QStringLiteral("DELETE FROM ") + kRecordSql);
        d.Execute(QStringLiteral("INSERT INTO ") + kRecordSql + QStringLiteral(" (Simulation, PeriodStart, PeriodEnd, ClimateStep, Completed) "
                                 "VALUES (?, ?, ?, ?, -1)"),
                  {Variant(simulation), Variant(start), Variant(end), Variant(int32_t(climateStep))});
        // The run completed: its results are current, whatever the session has yet to note.
        describe(d);
        d.Execute(QStringLiteral("UPDATE ") + kRecordSql + QStringLiteral(" SET ClimateStep = ?, Valid = -1, Changed = 0"),
                  {Variant(int32_t(climateStep))});
    } catch (const std::exception&) {
    }
}

void StoreLastRun(db::Database& d)
{
    if (!d.TableExists(kRecord))
        return;
    makeRecord(d);
    describe(d);
}

void StoreLastRun(const QString& workDb)
{
    if (workDb.isEmpty())
        return;
    try {
        db::Database d = db::Database::Open(workDb);
        StoreLastRun(d);
    } catch (const std::exception&) {
    }
}

namespace {

// Puts the record that stands in (`held`) in the working copy `d` (`workDb`) in place of the one
// that did not fit; why it could not (the file and the system's reason), or empty.
QString keepStandIn(db::Database& d, const QString& workDb, const HeldResults& held)
{
    try {
        replaceMisfit(d, held);
        return {};
    } catch (const FileError& e) {
        return e.description();
    } catch (const VbError& e) {
        // A failure of the file is said with its name already.
        return e.description().startsWith(workDb) ? e.description() : FileErrorText(workDb, e.description());
    } catch (const std::exception& e) {
        return FileErrorText(workDb, QString::fromLocal8Bit(e.what()));
    }
}

// The record of the working copy `workDb` checked as it opens (misfitOf): where it does not fit,
// the record that stands in is put in its place, and the session keeps what was found
// (openedMisfit). Returns why it does not fit; nothing where it fits, where it records no
// completed run, and where SimResults holds no computed results (nothing is then offered, and
// nothing is said).
Misfit checkRecord(const QString& workDb)
{
    try {
        db::Database d = db::Database::Open(workDb);
        Misfit misfit;
        misfit.why = misfitOf(d);
        if (misfit.isEmpty())
            return {};
        misfit.recorded = d.TableExists(kRecord);
        const HeldResults held = standIn(d, misfit);
        misfit.unwritten = keepStandIn(d, workDb, held);
        openedMisfit() = {workDb, misfit, held};
        return held.completed ? misfit : Misfit{};
    } catch (const std::exception&) {
        // A record that cannot be read is no record: RunResultsOf finds no results in it.
        return {};
    }
}

// What the record of the working copy `workDb` says of the run besides its results, into `r`:
// its kind, title, season, forecast interval, snow mode, scenario and periods. Returns whether
// it says that the results stand (its field Valid; yes where it does not say, or cannot be read).
bool readDescription(const QString& workDb, LastRun& r)
{
    try {
        db::Database d = db::Database::Open(workDb);
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT * FROM ") + kRecordSql +
                                               QStringLiteral(" WHERE Completed <> 0 AND Simulation IS NOT NULL LIMIT 1"),
                                           db::RecordsetType::Snapshot);
        if (rs.Eof())
            return true;
        const auto whole = [&](const char* name, int16_t fallback) {
            const Variant v = optionalValue(rs, name);
            return v.isNull() ? fallback : static_cast<int16_t>(v.toLong());
        };
        LastRun described = r;
        described.periodStart = dateOf(optionalValue(rs, "SimStart"));
        described.periodEnd = dateOf(optionalValue(rs, "SimEnd"));
        described.kind = whole("Kind", r.kind);
        described.season = whole("Season", r.season);
        described.title = optionalValue(rs, "Title").toString();
        described.forecastInterval = whole("ForecastInterval", 0);
        described.noSnow = whole("NoSnow", 0) != 0;
        described.scenario = optionalValue(rs, "Scenario").toString();
        described.winterEnd = dateOf(optionalValue(rs, "WinterEnd"));
        described.summerStart = dateOf(optionalValue(rs, "SummerStart"));
        const bool stands = whole("Valid", -1) != 0;
        r = described;
        return stands;
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

Misfit LoadLastRun(const QString& workDb)
{
    g::Last = LastRun{};
    openedMisfit() = {};
    const Misfit misfit = workDb.isEmpty() ? Misfit{} : checkRecord(workDb);
    const HeldResults held = RunResultsOf(workDb);
    if (!held.completed)
        return misfit;
    LastRun& r = g::Last;
    r.simulation = held.simulation;
    r.stepStart = held.start;
    r.stepEnd = held.end;
    r.climateStep = static_cast<int16_t>(held.climateStep);
    // Where the working copy could not take the record that stands in, the record the file holds
    // did not fit: nothing it says is the run's, and its results do not stand.
    if (misfit.unwritten.isEmpty())
        r.valid = readDescription(workDb, r);
    return misfit;
}

void MarkDataChanged(db::Database& d)
{
    g::ChangedSinceRun = true;
    if (!d.TableExists(kRecord)) {
        // A basin saved before the record was kept: its results are the last run's, whoever's;
        // from now on the record keeps them, unnamed, and that they are out of date.
        const HeldResults held = heldIn(d);
        if (!held.completed)
            return;
        makeRecord(d);
        d.Execute(QStringLiteral("INSERT INTO ") + kRecordSql +
                      QStringLiteral(" (Simulation, PeriodStart, PeriodEnd, ClimateStep, Completed) VALUES ('', ?, ?, 0, -1)"),
                  {Variant(held.start), Variant(held.end)});
    }
    StoreLastRun(d);
    d.Execute(QStringLiteral("UPDATE ") + kRecordSql + QStringLiteral(" SET Changed = -1"));
}

void MarkDataChanged()
{
    g::ChangedSinceRun = true;
    if (g::WorkDB.isEmpty())
        return;
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        MarkDataChanged(d);
    } catch (const std::exception&) {
    }
}

bool LastRunStands(const QString& current)
{
    return g::Last.valid && g::Last.Of(current) && !g::ChangedSinceRun && !RunResultsOf(g::WorkDB).outOfDate;
}

Date ShownPassStart(const QString& current, Date first) { return LastRunStands(current) ? g::Last.stepStart : first; }

Date ShownPassEnd(const QString& current, Date last) { return LastRunStands(current) ? g::Last.stepEnd : last; }

bool LastRunIsCurrent(const QString& current)
{
    const LastRun& r = g::Last;
    return r.valid && r.statistics && !g::ChangedSinceRun && r.Of(current) && !RunResultsOf(g::WorkDB).outOfDate;
}

QString OutOfDateText(const QString& what, const HeldResults& held)
{
    if (held.misfit == kStoodIn)
        return what + QStringLiteral(" shows the results of a run, and the record this basin keeps of that run was put "
                                     "in place of one that did not fit the basin when the basin was opened before.\r\n"
                                     "Run the simulation again, then try again.");
    if (!held.misfit.isEmpty())
        return what +
               (held.unrecorded ? QStringLiteral(" shows the results of a run, and they do not fit the basin: ")
                                : QStringLiteral(" shows the results of a run, and the record this basin keeps of that "
                                                 "run does not fit the basin: ")) +
               held.misfit + QStringLiteral(".\r\nRun the simulation again, then try again.");
    return what + QStringLiteral(" shows the results of a run, and the basin's data or the simulation's definition "
                                 "changed since the run of ") +
           held.Owner() + QStringLiteral(" that made them.\r\nRun the simulation again, then try again.");
}

QString MisfitText(const QString& basinFile, const Misfit& misfit)
{
    QString text = (misfit.recorded ? QStringLiteral("The record of the last run in ") + basinFile +
                                          QStringLiteral(" does not fit the basin: ")
                                    : QStringLiteral("The results of the last run in ") + basinFile +
                                          QStringLiteral(" do not fit the basin: ")) +
                   misfit.why + QStringLiteral(".\r\nIts results are shown as out of date until the simulation is run again.");
    if (!misfit.unwritten.isEmpty())
        text += QStringLiteral("\r\nThe working copy could not keep this (") + misfit.unwritten +
                QStringLiteral("): it holds for this session, and the basin is checked again when it is opened.");
    return text;
}

QString NoResultsText(const QString& what, const QString& simulation)
{
    const QString which = simulation.isEmpty() ? QStringLiteral("the simulation")
                                               : QStringLiteral("simulation '") + simulation + '\'';
    return what + QStringLiteral(" needs the results of a run, and this basin has none yet.\r\nRun ") + which +
           QStringLiteral(" first (Run > Simulation, Run > Forecast or Run > Climate Change), then try again.");
}

QString OtherResultsText(const QString& what, const QString& current, const HeldResults& held)
{
    return what + QStringLiteral(" shows the results of a run of the current simulation, '") + current +
           QStringLiteral("', and this basin holds those of ") + held.Owner() + QStringLiteral(" (") +
           ShortDate(held.start) + QStringLiteral(" to ") + ShortDate(held.end) + QStringLiteral(").\r\nRun '") +
           current + QStringLiteral("' first, or choose '") + held.simulation + QStringLiteral("'.");
}

}  // namespace dv
