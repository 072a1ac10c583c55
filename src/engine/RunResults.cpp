#include "engine/RunResults.h"

#include "db/Schema.h"
#include "platform/db/Database.h"

#include <exception>

namespace dv {

namespace {

// The record of the run whose results SimResults holds: at most one row, Completed -1 once the
// run completed. Added beside the basin's own tables; a file without it opens as before.
const QString& kRecord = schema::ResultsRun;
const QString kRecordSql = QLatin1Char('"') + kRecord + QLatin1Char('"');  // its name holds a dot
const QStringList kRecordFields{QStringLiteral("Simulation"), QStringLiteral("PeriodStart"),
                                QStringLiteral("PeriodEnd"), QStringLiteral("ClimateStep"),
                                QStringLiteral("Completed")};

// True when `table` holds every one of `names`.
bool hasFields(db::Database& d, const QString& table, const QStringList& names)
{
    QStringList have;
    for (const db::FieldDef& f : d.Fields(table))
        have << f.name;
    for (const QString& n : names)
        if (!have.contains(n, Qt::CaseInsensitive))
            return false;
    return true;
}

// The record as a table of its own fields; anything else under its name (a damaged file's
// table without a field, a view) is replaced, so that a run's record is never lost on it.
void makeRecord(db::Database& d)
{
    if (d.TableExists(kRecord) && hasFields(d, kRecord, kRecordFields))
        return;
    db::Recordset kind = d.OpenRecordset(
        QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), db::RecordsetType::Snapshot,
        {Variant(kRecord)});
    if (!kind.Eof())
        d.Execute((kind.Value(0).toString() == QLatin1String("view") ? QStringLiteral("DROP VIEW ")
                                                                     : QStringLiteral("DROP TABLE ")) + kRecordSql);
    d.Execute(QStringLiteral("CREATE TABLE ") + kRecordSql +
              QStringLiteral(" (Simulation TEXT, PeriodStart DATETIME REAL, PeriodEnd DATETIME REAL, "
                             "ClimateStep INTEGER, Completed INTEGER)"));
}

Date dateOf(const Variant& v) { return v.isNull() ? Date{} : v.toDate(); }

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

HeldResults RunResultsOf(const QString& workDb)
{
    HeldResults held;
    if (workDb.isEmpty())
        return held;
    try {
        db::Database d = db::Database::Open(workDb);
        if (!d.TableExists(schema::SimResults))
            return held;
        // Rows without a field the reports and views read are no results to offer.
        QStringList fields;
        for (const db::FieldDef& f : schema::SimResultsFields())
            fields << f.name;
        if (!hasFields(d, schema::SimResults, fields))
            return held;
        if (d.TableExists(kRecord)) {
            db::Recordset rs = d.OpenRecordset(
                QStringLiteral("SELECT Simulation, PeriodStart, PeriodEnd, ClimateStep FROM ") + kRecordSql +
                QStringLiteral(" WHERE Completed <> 0 AND Simulation IS NOT NULL LIMIT 1"),
                db::RecordsetType::Snapshot);
            if (rs.Eof())
                return held;
            held.simulation = rs.Value(0).toString();
            held.start = dateOf(rs.Value(1));
            held.end = dateOf(rs.Value(2));
            held.climateStep = rs.Value(3).isNull() ? 0 : rs.Value(3).toLong();
            db::Recordset rows = d.OpenRecordset(
                QStringLiteral("SELECT 1 FROM SimResults WHERE Date >= ? AND Date <= ? LIMIT 1"),
                db::RecordsetType::Snapshot, {Variant(held.start), Variant(held.end)});
            held.completed = !held.simulation.isEmpty() && !rows.Eof();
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
    } catch (const std::exception&) {
    }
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
