#include "db/RunResults.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/db/Database.h"

#include <array>
#include <exception>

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
const std::array<RunField, 12> kRunFields{{{"SimStart", "DATETIME REAL"},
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
                                           {"Changed", "INTEGER"}}};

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
        held.outOfDate = (!valid.isNull() && !valid.toBool()) || (!changed.isNull() && changed.toBool());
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

}  // namespace

HeldResults RunResultsOf(const QString& workDb)
{
    if (workDb.isEmpty())
        return {};
    try {
        db::Database d = db::Database::Open(workDb);
        return heldIn(d);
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

void RecordRunResults(const QString& workDb, const QString& simulation, Date start, Date end, int climateStep)
{
    if (workDb.isEmpty() || simulation.isEmpty())
        return;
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

void LoadLastRun(const QString& workDb)
{
    g::Last = LastRun{};
    const HeldResults held = RunResultsOf(workDb);
    if (!held.completed)
        return;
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
        if (rs.Eof())
            return;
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
    } catch (const std::exception&) {
    }
    // Out of date, whatever made it so: the run no longer stands for the data.
    if (held.outOfDate)
        r.valid = false;
}

void MarkDataChanged(db::Database& d)
{
    g::ChangedSinceRun = true;
    g::ResultsValid = false;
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
    g::ResultsValid = false;
    if (g::WorkDB.isEmpty())
        return;
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        MarkDataChanged(d);
    } catch (const std::exception&) {
    }
}

bool LastRunIsCurrent(const QString& current)
{
    const LastRun& r = g::Last;
    return r.valid && r.statistics && !g::ChangedSinceRun && r.Of(current) && !RunResultsOf(g::WorkDB).outOfDate;
}

QString OutOfDateText(const QString& what, const HeldResults& held)
{
    return what + QStringLiteral(" shows the results of a run, and the basin's data or the simulation's definition "
                                 "changed since the run of ") +
           held.Owner() + QStringLiteral(" that made them.\r\nRun the simulation again, then try again.");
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
