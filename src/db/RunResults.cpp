#include "db/RunResults.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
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
// did not fit, while that record stands.
struct OpenedMisfit {
    QString workDb, why;
};
OpenedMisfit& openedMisfit()
{
    static OpenedMisfit m;
    return m;
}

// What the open database holds (see RunResultsOf); throws where it cannot be read.
HeldResults heldIn(db::Database& d)
{
    HeldResults held;
    if (!d.TableExists(schema::SimResults))
        return held;
    // Rows without a field the reports and views read are no results to offer.
    QStringList fields;
    for (const db::FieldDef& f : schema::SimResultsFields())
        fields << f.name;
    if (!hasFields(d, schema::SimResults, fields))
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
    // Saved without the record: the passes write the computed runoff, the set-up never.
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT Min(Date), Max(Date) FROM SimResults WHERE EXISTS "
                       "(SELECT 1 FROM SimResults WHERE DailyQ IS NOT NULL)"),
        db::RecordsetType::Snapshot);
    if (rs.Eof() || rs.Value(0).isNull())
        return held;
    held.completed = true;
    held.start = dateOf(rs.Value(0));
    held.end = dateOf(rs.Value(1));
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

// The days a date field may hold: those a simulation's period may hold.
bool isDay(double serial)
{
    static const double first = DateSerial(1900, 1, 1).serial, last = DateSerial(2300, 12, 31).serial;
    return serial >= first && serial <= last && serial == std::floor(serial);
}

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

// The days of one zone: how many, the first and the last, and their sum (which tells a day moved
// where the count and the ends are the same).
struct ZoneDays {
    qint64 count = 0;
    double first = 0, last = 0, sum = 0;
    bool operator==(const ZoneDays&) const = default;
};

ZoneDays zoneDaysOf(const db::Recordset& rs, int at)
{
    ZoneDays z;
    z.count = static_cast<qint64>(rs.Value(at).toDouble());
    if (z.count > 0) {
        z.first = rs.Value(at + 1).toDouble();
        z.last = rs.Value(at + 2).toDouble();
        z.sum = rs.Value(at + 3).toDouble();
    }
    return z;
}

QString daysText(const ZoneDays& z)
{
    if (z.count == 0)
        return QStringLiteral("no day");
    return QStringLiteral("%1 day%2, from %3 to %4")
        .arg(z.count)
        .arg(z.count == 1 ? QString() : QStringLiteral("s"))
        .arg(ShortDate(Date(z.first)), ShortDate(Date(z.last)));
}

// Why SimResults does not hold what a run of `simulation` over first..last makes of the basin's
// data (empty when it does): every zone of the basin, each day of the period that the daily data
// and the simulation's parameters both hold once, nothing else. A run that completed made every
// zone's rows of the same days; a table cut short, a zone lost or rows beyond the period are
// results of no run. Read by aggregates: one pass over the results, an index range of the daily
// data a zone, and the join of the parameters only for a zone whose days differ from the data's.
QString resultsMisfit(db::Database& d, const QString& simulation, Date first, Date last)
{
    QStringList fields;
    for (const db::FieldDef& f : schema::SimResultsFields())
        fields << f.name;
    if (!d.TableExists(schema::SimResults) || !hasFields(d, schema::SimResults, fields) ||
        !d.TableExists(schema::PhysicalData))
        return {};  // no results: nothing is offered
    double zones = 0;
    {
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Zones FROM ") + schema::BasinDescription +
                                               QStringLiteral(" LIMIT 1"),
                                           db::RecordsetType::Snapshot);
        if (!rs.Eof() && !rs.Value(0).isNull())
            zones = std::max(0.0, Val(rs.Value(0).toString()));
    }
    const QString whose = quoted(simulation);
    // One pass over the results: a zone's rows, its days (numbers only), and its rows that are no
    // day of the period.
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT Zone, typeof(Zone), Count(*), Count(DISTINCT Date), Min(Date), Max(Date), Total(Date), "
                       "Total(NOT (typeof(Date) IN ('integer', 'real') AND Date >= ?1 AND Date <= ?2)) FROM (SELECT "
                       "Zone, CASE WHEN typeof(Date) IN ('integer', 'real') THEN Date END AS Date FROM SimResults) "
                       "GROUP BY Zone ORDER BY Zone"),
        db::RecordsetType::Snapshot, {Variant(first), Variant(last)});
    std::vector<std::pair<int, ZoneDays>> held;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Value(1).toString();
        const double zone = type == QLatin1String("integer") || type == QLatin1String("real") ? rs.Value(0).toDouble()
                                                                                               : -1;
        if (zone < 1 || zone > zones || zone != std::floor(zone)) {
            const QString which = rs.Value(0).isNull() ? QStringLiteral("rows of no zone")
                                                       : QStringLiteral("zone ") + shown(rs.Value(0).toString());
            return QStringLiteral("its results hold %1, and the zones of this basin are 1 to %2").arg(which).arg(zones);
        }
        const int z = static_cast<int>(zone);
        const qint64 rows = static_cast<qint64>(rs.Value(2).toDouble());
        const ZoneDays days = zoneDaysOf(rs, 3);
        if (rs.Value(7).toDouble() > 0) {
            return days.count == 0
                ? QStringLiteral("its results of zone %1 hold rows of no day").arg(z)
                : QStringLiteral("its results of zone %1 run from %2 to %3, and a run of simulation %4 makes days of "
                                 "its period only, %5 to %6")
                      .arg(z)
                      .arg(ShortDate(Date(days.first)), ShortDate(Date(days.last)), whose, ShortDate(first),
                           ShortDate(last));
        }
        if (rows != days.count)
            return QStringLiteral("its results hold a day of zone %1 more than once").arg(z);
        held.emplace_back(z, days);
    }
    // The zones held are the basin's, once each, in order: the first one missing.
    for (size_t i = 0; i < size_t(zones); ++i)
        if (i >= held.size() || held[i].first != int(i) + 1)
            return QStringLiteral("its results hold no day of zone %1").arg(i + 1);
    for (const auto& [z, days] : held) {
        db::Recordset data = d.OpenRecordset(
            QStringLiteral("SELECT Count(DISTINCT Date), Min(Date), Max(Date), Total(DISTINCT Date) FROM PhysicalData "
                           "WHERE Zone = ?1 AND Date >= ?2 AND Date <= ?3"),
            db::RecordsetType::Snapshot, {Variant(int32_t(z)), Variant(first), Variant(last)});
        ZoneDays due = zoneDaysOf(data, 0);
        if (due == days)
            continue;
        // A day the parameters lack makes no row either.
        try {
            db::Recordset made = d.OpenRecordset(
                QStringLiteral("SELECT Count(DISTINCT p.Date), Min(p.Date), Max(p.Date), Total(DISTINCT p.Date) FROM "
                               "PhysicalData AS p INNER JOIN %1 AS s ON p.Zone = s.Zone AND p.Date = s.Date WHERE "
                               "p.Zone = ?1 AND p.Date >= ?2 AND p.Date <= ?3")
                    .arg(db::QuoteName(simulation)),
                db::RecordsetType::Snapshot, {Variant(int32_t(z)), Variant(first), Variant(last)});
            due = zoneDaysOf(made, 0);
        } catch (const std::exception&) {
            // Parameters that cannot be read make no rows: the daily data's days stand.
        }
        if (due == days)
            continue;
        return QStringLiteral("its results of zone %1 hold %2, where a run of simulation %3 makes one for each day "
                              "of its period that the daily data hold: %4")
            .arg(z)
            .arg(daysText(days), whose, daysText(due));
    }
    return {};
}

// Why the record of the last run does not fit the basin that `d` holds as it opens; empty when it
// fits, and where it records no completed run (no record, a record without its fields or of a
// run that stopped): RunResultsOf then finds no results to offer.
QString misfitOf(db::Database& d)
{
    if (!d.TableExists(kRecord) || !hasFields(d, kRecord, kRecordFields))
        return {};
    const int rows = d.OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + kRecordSql, db::RecordsetType::Snapshot)
                         .Value(0)
                         .toLong();
    if (rows == 0)
        return {};
    if (rows > 1)
        return QStringLiteral("it holds %1 rows, and it is kept of one run").arg(rows);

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
    std::array<Held, kChecked.size()> f;
    for (size_t k = 0; k < asked.size(); ++k) {
        Held& h = f[asked[k]];
        h.present = true;
        h.type = rs.Value(int(k) * 3).toString();
        h.literal = rs.Value(int(k) * 3 + 1).toString();
        h.value = rs.Value(int(k) * 3 + 2);
    }
    const auto field = [&](const char* name) -> const Held& {
        for (size_t i = 0; i < kChecked.size(); ++i)
            if (qstrcmp(kChecked[i].name, name) == 0)
                return f[i];
        static const Held none;
        return none;
    };
    // A row of a run that did not complete holds no results.
    if (field("Simulation").null() || field("Completed").null())
        return {};

    // Whether the record is of a completed run, and whether it stands in for one that did not fit,
    // as far as that can be told before its fields are checked.
    const bool completed = field("Completed").type == QLatin1String("integer") && field("Completed").number() != 0;
    const bool standsIn = !field("Unfit").null() && !field("Unfit").value.toString().isEmpty();
    for (size_t i = 0; i < kChecked.size(); ++i) {
        const Held& h = f[i];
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
    if (field("Completed").number() == 0)
        return {};

    // Whole numbers as the file holds them (any size): compared before they are narrowed.
    const auto whole = [&](const char* name, double fallback) {
        const Held& h = field(name);
        return h.null() ? fallback : h.number();
    };
    const auto literal = [&](const char* name) { return shown(field(name).literal); };
    const double stepHeld = whole("ClimateStep", 0);
    if (stepHeld < 0 || stepHeld > 6)
        return QStringLiteral("it names climate-change step %1, and the steps of a run are 1 to 6 (0 for a run "
                              "without climate change)")
            .arg(literal("ClimateStep"));
    const int step = static_cast<int>(stepHeld);
    if (step >= 1 && step <= 5)
        return QStringLiteral("it names climate-change step %1, and no climate-change run is going on (a run's "
                              "results are kept once it completed step 6)")
            .arg(step);
    if (const double kind = whole("Kind", 0); kind < 0 || kind > 3)
        return QStringLiteral("it names run kind %1, and the kinds are 0 to 3").arg(literal("Kind"));
    if (const double season = whole("Season", 0); season != 0 && season != 1)
        return QStringLiteral("it names season %1, and the seasons are 0 (melt season) and 1 (year round)")
            .arg(literal("Season"));
    if (const double days = whole("ForecastInterval", 0); days < 0 || days > 9)
        return QStringLiteral("it names a forecast interval of %1 days, and an interval is 0 to 9 days")
            .arg(literal("ForecastInterval"));
    for (const char* flag : {"NoSnow", "Valid", "Changed"})
        if (const double v = whole(flag, 0); v != 0 && v != -1 && v != 1)
            return QStringLiteral("its field %1 holds %2, which is neither yes (-1) nor no (0)")
                .arg(QLatin1String(flag), literal(flag));
    // The program keeps a reason only in the record it puts in place of one that did not fit,
    // whose results stay out of date until the next run.
    if (standsIn && (whole("Valid", -1) != 0 || whole("Changed", 0) == 0))
        return QStringLiteral("it says that it stands in for a record that did not fit the basin, and yet that its "
                              "results are current");
    const Date start = field("PeriodStart").day(), end = field("PeriodEnd").day();
    if (start.serial > end.serial)
        return QStringLiteral("its results run from %1 back to %2").arg(ShortDate(start), ShortDate(end));

    const QString simulation = field("Simulation").value.toString();
    if (simulation.isEmpty())
        return {};  // the results of a run whose basin did not say whose it was, out of date
    const ListedSimulation listed = listedSimulation(d, simulation);
    if (!listed.listed)
        return QStringLiteral("it names simulation %1, which this basin does not hold").arg(quoted(simulation));

    // Results that stand for the basin's data must be of the simulation as the basin holds it; out
    // of date, they were made before a change (of the period, or of the scenario deleted since).
    const bool current = whole("Valid", -1) != 0 && whole("Changed", 0) == 0;
    if (!current)
        return {};
    const Held& simStart = field("SimStart");
    const Held& simEnd = field("SimEnd");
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
    // The pass: an ordinary or forecast run's is the simulation's whole period; step 6's, the
    // summer after the scenario's winter, ends with it.
    const Date first = *listed.start, last = *listed.end;
    if (step == 0 && (start.serial != first.serial || end.serial != last.serial))
        return QStringLiteral("its run of simulation %1 covered %2 to %3, and a run of that simulation covers its "
                              "whole period, %4 to %5")
            .arg(quoted(simulation), ShortDate(start), ShortDate(end), ShortDate(first), ShortDate(last));
    if (step == 6 && (end.serial != last.serial || start.serial <= first.serial))
        return QStringLiteral("its climate-change step 6 of simulation %1 covered %2 to %3, and that step runs from "
                              "the day after the winter's end to the end of the simulation's period, %4")
            .arg(quoted(simulation), ShortDate(start), ShortDate(end), ShortDate(last));
    if (step > 0) {
        const QString scenario = field("Scenario").null() ? QString() : field("Scenario").value.toString();
        if (scenario.isEmpty())
            return QStringLiteral("it names no scenario for climate-change step %1").arg(step);
        const QStringList owners = scenarioOwners(d, scenario, simulation);
        if (owners.isEmpty())
            return QStringLiteral("it names scenario %1, which this basin does not hold").arg(quoted(scenario));
        if (!owners.contains(simulation))
            return QStringLiteral("it names scenario %1, which is a scenario of simulation %2, not of %3")
                .arg(quoted(scenario), quoted(owners.first()), quoted(simulation));
    }
    return resultsMisfit(d, simulation, first, last);
}

// In place of a record that does not fit, one that the basin can believe: SimResults holds the
// last run's results, of the simulation the record names where the basin holds it (otherwise
// unnamed), over the days SimResults covers, out of date, and why. False, with no record left,
// where SimResults holds no computed results at all.
bool replaceMisfit(db::Database& d, const QString& why)
{
    QString name;
    {
        QStringList names;
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT typeof(Simulation), Simulation FROM ") + kRecordSql,
                                           db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext())
            names << (rs.Value(0).toString() == QLatin1String("text") ? rs.Value(1).toString() : QString());
        names.removeDuplicates();
        if (names.size() == 1 && !names.first().isEmpty() && listedSimulation(d, names.first()).listed)
            name = names.first();
    }
    QStringList fields;
    for (const db::FieldDef& f : schema::SimResultsFields())
        fields << f.name;
    Variant first, last;
    if (d.TableExists(schema::SimResults) && hasFields(d, schema::SimResults, fields)) {
        db::Recordset rs = d.OpenRecordset(
            QStringLiteral("SELECT Min(Date), Max(Date) FROM SimResults WHERE EXISTS "
                           "(SELECT 1 FROM SimResults WHERE DailyQ IS NOT NULL)"),
            db::RecordsetType::Snapshot);
        if (!rs.Eof()) {
            first = rs.Value(0);
            last = rs.Value(1);
        }
    }
    makeRecord(d);
    d.Execute(QStringLiteral("DELETE FROM ") + kRecordSql);
    if (first.isNull() || last.isNull())
        return false;
    d.Execute(QStringLiteral("INSERT INTO ") + kRecordSql +
                  QStringLiteral(" (Simulation, PeriodStart, PeriodEnd, ClimateStep, Completed, Valid, Changed, Unfit) "
                                 "VALUES (?, ?, ?, 0, -1, 0, -1, ?)"),
              {Variant(name), Variant(first.toDate()), Variant(last.toDate()), Variant(why)});
    return true;
}

}  // namespace

HeldResults RunResultsOf(const QString& workDb)
{
    if (workDb.isEmpty())
        return {};
    try {
        db::Database d = db::Database::Open(workDb);
        HeldResults held = heldIn(d);
        if (!held.misfit.isEmpty() && openedMisfit().workDb == workDb && !openedMisfit().why.isEmpty())
            held.misfit = openedMisfit().why;
        return held;
    } catch (const std::exception&) {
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

QString LoadLastRun(const QString& workDb)
{
    g::Last = LastRun{};
    openedMisfit() = {};
    QString misfit;
    if (!workDb.isEmpty()) {
        try {
            db::Database d = db::Database::Open(workDb);
            misfit = misfitOf(d);
            if (!misfit.isEmpty() && !replaceMisfit(d, misfit))
                misfit.clear();
            if (!misfit.isEmpty())
                openedMisfit() = {workDb, misfit};
        } catch (const std::exception&) {
            // A record that cannot be read is no record: RunResultsOf finds no results in it.
            misfit.clear();
        }
    }
    const HeldResults held = RunResultsOf(workDb);
    if (!held.completed)
        return misfit;
    LastRun& r = g::Last;
    r.simulation = held.simulation;
    r.stepStart = held.start;
    r.stepEnd = held.end;
    r.climateStep = static_cast<int16_t>(held.climateStep);
    r.valid = true;
    try {
        db::Database d = db::Database::Open(workDb);
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT * FROM ") + kRecordSql +
                                               QStringLiteral(" WHERE Completed <> 0 AND Simulation IS NOT NULL LIMIT 1"),
                                           db::RecordsetType::Snapshot);
        if (!rs.Eof()) {
            const auto whole = [&](const char* name, int16_t fallback) {
                const Variant v = optionalValue(rs, name);
                return v.isNull() ? fallback : static_cast<int16_t>(v.toLong());
            };
            r.periodStart = dateOf(optionalValue(rs, "SimStart"));
            r.periodEnd = dateOf(optionalValue(rs, "SimEnd"));
            r.kind = whole("Kind", r.kind);
            r.season = whole("Season", r.season);
            r.title = optionalValue(rs, "Title").toString();
            r.forecastInterval = whole("ForecastInterval", 0);
            r.noSnow = whole("NoSnow", 0) != 0;
            r.scenario = optionalValue(rs, "Scenario").toString();
            r.winterEnd = dateOf(optionalValue(rs, "WinterEnd"));
            r.summerStart = dateOf(optionalValue(rs, "SummerStart"));
            r.valid = whole("Valid", -1) != 0;
        }
    } catch (const std::exception&) {
    }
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
        return what + QStringLiteral(" shows the results of a run, and the record this basin keeps of that run does "
                                     "not fit the basin: ") +
               held.misfit + QStringLiteral(".\r\nRun the simulation again, then try again.");
    return what + QStringLiteral(" shows the results of a run, and the basin's data or the simulation's definition "
                                 "changed since the run of ") +
           held.Owner() + QStringLiteral(" that made them.\r\nRun the simulation again, then try again.");
}

QString MisfitText(const QString& basinFile, const QString& why)
{
    return QStringLiteral("The record of the last run in ") + basinFile + QStringLiteral(" does not fit the basin: ") +
           why + QStringLiteral(".\r\nIts results are shown as out of date until the simulation is run again.");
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
