#include "engine/BuildSimResults.h"
#include "db/RunResults.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "engine/Engine.h"
#include "engine/RunTable.h"
#include "engine/StepColumns.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace dv {

namespace {

ScenarioHook& scenarioHook()
{
    static ScenarioHook hook;
    return hook;
}

// The title of the messages that stop a run for daily data it lacks.
const QString IncompleteDataTitle = QStringLiteral("Run aborting, incomplete daily data");

// The no-value mark of the prior-day runoff.
constexpr float NoPriorRunoff = -99.0f;

// A number as the set-up's messages write it: one leading blank unless negative.
QString Num(float v) { return Str(Variant(v)); }

// What the copy writes into each new row: SimResults field, and how its value is taken from the
// day's joined row (the measured variables of PhysicalData, the parameters of the
// simulation's table). The CC twin of each input takes the same source; SCACC, XcoeffCC and
// YCoeffCC take the value just written to SCA, Xcoeff and YCoeff, so in no-snow mode both snow
// covers are 0. Values are converted to the field's type as a stored row would convert them;
// empty stays empty.
enum class Conv { Integer, Single, Double, AsIs, Zero, Snow };
struct Copy {
    const char* target;
    Conv conv;
    int source;  // column of the joined row
};
// The joined row's columns, in this order.
const char* const kSources[] = {"PhysicalData.Zone", "PhysicalData.Date", "Runoff", "Tmax",
                                "Tmin", "Tavg", "Precip", "SCA", "LapseRate", "Tcrit", "AN",
                                "CS", "cr", "LagTime", "RCA", "NetRadiation", "Xcoeff", "Ycoeff"};
const Copy kCopies[] = {
    {"Zone", Conv::Integer, 0},   {"Date", Conv::AsIs, 1},        {"ActualQ", Conv::Single, 2},
    {"TMax", Conv::Single, 3},    {"TMaxCC", Conv::Single, 3},    {"Tmin", Conv::Single, 4},
    {"TminCC", Conv::Single, 4},  {"TAvg", Conv::Single, 5},      {"TAvgCC", Conv::Single, 5},
    {"Precip", Conv::Single, 6},  {"PrecipCC", Conv::Single, 6},  {"SCA", Conv::Snow, 7},
    {"SCACC", Conv::Snow, 7},     {"LR", Conv::Single, 8},        {"LRCC", Conv::Single, 8},
    {"Tcrit", Conv::Single, 9},   {"TcritCC", Conv::Single, 9},   {"AN", Conv::Single, 10},
    {"ANCC", Conv::Single, 10},   {"CS", Conv::Single, 11},       {"CSCC", Conv::Single, 11},
    {"CR", Conv::Single, 12},     {"CRCC", Conv::Single, 12},     {"LagTime", Conv::Single, 13},
    {"LagTimeCC", Conv::Single, 13}, {"RCA", Conv::Integer, 14},  {"RCACC", Conv::Integer, 14},
    {"NetRad", Conv::Single, 15}, {"NetRadCC", Conv::Single, 15}, {"Xcoeff", Conv::Double, 16},
    {"XcoeffCC", Conv::Double, 16}, {"YCoeff", Conv::Double, 17}, {"YCoeffCC", Conv::Double, 17},
    {"SCAclim", Conv::Zero, 0},   {"SCAclimWA", Conv::Zero, 0},   {"SCAclimWAMA", Conv::Zero, 0},
    {"MDCincl", Conv::Zero, 0},   {"MDCexcl", Conv::Zero, 0},     {"MDCexclWA", Conv::Zero, 0},
    {"MDCexclWAnew", Conv::Zero, 0}, {"MeltOffset", Conv::Zero, 0}, {"DailyQPresent", Conv::Zero, 0},
};

// A value of the joined row that does not convert to its field: what the user must correct.
struct BadValue {
    QString message;
};

// A table's name as the user gave it (the join takes it quoted).
QString Unquoted(QString t)
{
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t;
}

// The message for a value of the joined row (source column `source`, from the daily data or
// the parameters) that does not convert to its field.
QString BadValueText(const QString& table, int source, sqlite3_value* const* values, const VbError& e)
{
    QString field = QString::fromLatin1(kSources[source]);
    field.remove(QStringLiteral("PhysicalData."));
    const bool daily = source <= 7 || source == 15;
    const Variant zone = db::SqlArgValue(values[0]), date = db::SqlArgValue(values[1]);
    const QString value = db::SqlArgValue(values[source]).toString();
    const QString where = QStringLiteral("zone ") + (zone.isNull() ? QString() : zone.toString()) +
                          QStringLiteral(" on ") +
                          (date.isNull() ? QString() : ShortDate(Date(date.toDouble())));
    const QString what = e.number() == err::TypeMismatch ? QStringLiteral("is not a number")
                         : e.number() == err::Overflow ? QStringLiteral("is too large for this field")
                                                       : e.description();
    return QStringLiteral("The value '") + value + QStringLiteral("' of field ") + field + QStringLiteral(" in table ") +
           (daily ? QStringLiteral("PhysicalData") : Unquoted(table)) + QStringLiteral(" (") + where + QStringLiteral(") ") + what +
           QStringLiteral(".  Correct it in the data view, then run again.");
}

// The copy: the joined rows of the period in memory, one SimResults row each, in the join's
// order (zone, then date). Throws VbError as the database would for the join, and as the
// conversion does for a value that does not fit its field.
engine::RunTable CopyJoined(db::Database& db, const QString& table, Date first, Date last, int zones,
                            bool noSnow)
{
    using engine::RunTable;
    QStringList sources;
    for (const char* c : kSources)
        sources << QString::fromLatin1(c);
    const QString sql = QStringLiteral("SELECT ") + sources.join(QStringLiteral(", ")) +
                        QLatin1Char(' ') + schema::RunRowsInOrder(table);
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
    struct Finalize {
        sqlite3_stmt*& st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    if (rc != SQLITE_OK)
        db.RaiseSqlError(rc, sql);
    sqlite3_bind_double(st, 1, first.serial);
    sqlite3_bind_double(st, 2, last.serial);

    static const std::vector<int> targets = [] {
        std::vector<int> t;
        for (const Copy& c : kCopies)
            t.push_back(RunTable::Field(QString::fromLatin1(c.target)));
        return t;
    }();
    RunTable rows;
    rows.Reserve(size_t(std::max(0.0, last.serial - first.serial + 1)) * size_t(std::max<int>(zones, 1)));
    constexpr int kSourceCount = int(std::size(kSources));
    sqlite3_value* values[kSourceCount];
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const size_t row = rows.Append();
        for (int i = 0; i < kSourceCount; ++i)
            values[i] = sqlite3_column_value(st, i);
        for (size_t i = 0; i < std::size(kCopies); ++i) {
            const Copy& c = kCopies[i];
            sqlite3_value* v = values[c.source];
            const int type = sqlite3_value_type(v);
            RunTable::Cell cell;
            QString text;
            if (c.conv == Conv::Zero) {
                cell = {0.0, RunTable::Integer};
            } else if (c.conv == Conv::AsIs) {
                if (type == SQLITE_INTEGER)
                    cell = {double(sqlite3_value_int64(v)), RunTable::Integer};
                else if (type == SQLITE_FLOAT)
                    cell = {sqlite3_value_double(v), RunTable::Real};
                else if (type != SQLITE_NULL) {
                    cell.kind = RunTable::Text;
                    text = db::SqlArgValue(v).toString();
                }
            } else if (c.conv == Conv::Snow && noSnow) {
                cell = {double(CSng(Variant(0.0))), RunTable::Real};
            } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                // A number converts as CInt, CDbl and CSng convert a Double.
                const double d = type == SQLITE_FLOAT ? sqlite3_value_double(v)
                                                      : static_cast<double>(sqlite3_value_int64(v));
                if (c.conv == Conv::Integer)
                    cell = {double(ToInteger(d)), RunTable::Integer};
                else if (c.conv == Conv::Double)
                    cell = {d, RunTable::Real};
                else
                    cell = {double(ToSingle(d)), RunTable::Real};
            } else if (type != SQLITE_NULL) {
                const Variant text = db::SqlArgValue(v);
                try {
                    if (c.conv == Conv::Integer)
                        cell = {double(CInt(text)), RunTable::Integer};
                    else if (c.conv == Conv::Double)
                        cell = {CDbl(text), RunTable::Real};
                    else
                        cell = {double(CSng(text)), RunTable::Real};
                } catch (const VbError& e) {
                    throw BadValue{BadValueText(table, c.source, values, e)};
                }
            }
            rows.SetStored(row, targets[i], cell, text);
        }
    }
    if (rc != SQLITE_DONE)
        db.RaiseSqlError(rc, sql);
    return rows;
}

// Every date of the table must hold exactly the zones 1..zones, one row each. Finds the first
// date (in date order) that does not, with the zone that is missing, doubled, or not a zone
// of the basin.
enum class Gap { Missing, Doubled, Foreign };
struct DayGap {
    bool found = false;
    Date date;
    int zone = 0;
    Gap kind = Gap::Missing;
};

DayGap FirstIncompleteDay(const engine::RunTable& rows, int zones)
{
    const int cDate = engine::RunTable::Field(QStringLiteral("Date")),
              cZone = engine::RunTable::Field(QStringLiteral("Zone"));
    std::map<double, std::map<int, int>> days;  // date -> zone -> rows
    for (size_t r = 0; r < rows.rows(); ++r) {
        const Variant d = rows.Value(r, cDate), z = rows.Value(r, cZone);
        if (!d.isNull() && !z.isNull())
            ++days[d.toDouble()][z.toLong()];
    }
    for (const auto& [serial, present] : days) {
        for (int zone = 1; zone <= zones; ++zone) {
            auto it = present.find(zone);
            if (it == present.end() || it->second != 1)
                return {true, Date(serial), zone, it != present.end() ? Gap::Doubled : Gap::Missing};
        }
        for (const auto& [zone, rows] : present)
            if (zone < 1 || zone > zones)
                return {true, Date(serial), zone, Gap::Foreign};
    }
    return {};
}

// The first and last day a table holds rows for (none when it holds none).
std::optional<std::pair<double, double>> DaysHeld(db::Database& db, const QString& table)
{
    db::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT MIN(Date), MAX(Date) FROM ") + table +
                                            QStringLiteral(" WHERE typeof(Date) IN ('integer', 'real')"),
                                        db::RecordsetType::Snapshot);
    if (rs.Eof() || rs.Value(0).isNull() || rs.Value(1).isNull())
        return std::nullopt;
    return std::pair{rs.Value(0).toDouble(), rs.Value(1).toDouble()};
}

// Why the period reaches beyond the days of the daily data ("" when it does not): a run would
// take its season from a first month it has no data for and name a longer period than it
// computed. The days covered are those from the first to the last day that both the daily data
// and the simulation's parameters hold, in any zone; a day missing inside them, also on the
// period's first or last day, just has no row.
QString PeriodBeyondData(db::Database& db, const QString& table, const QString& simulation, Date start, Date end)
{
    const auto daily = DaysHeld(db, schema::PhysicalData), params = DaysHeld(db, table);
    if (!daily || !params)
        return {};  // no day at all: the set-up has said so
    const double first = std::max(daily->first, params->first), last = std::min(daily->second, params->second);
    const bool early = start.serial < first, late = end.serial > last;
    if (!early && !late)
        return {};
    const QString where = early && late ? QStringLiteral("starts before the first and ends after the last day")
                          : early      ? QStringLiteral("starts before the first day")
                                       : QStringLiteral("ends after the last day");
    return QStringLiteral("The simulation period of '") + simulation + QStringLiteral("', ") + ShortDate(start) +
           QStringLiteral(" to ") + ShortDate(end) + QStringLiteral(", ") + where +
           QStringLiteral(" of daily data: the variables and parameters cover ") + ShortDate(Date(first)) +
           QStringLiteral(" to ") + ShortDate(Date(last)) +
           QStringLiteral(" only.  Change the simulation's starting or ending date, or add the missing days, then "
                          "run again.");
}

}  // namespace

int16_t Apply_CC_Scenario(db::Database& db)
{
    return scenarioHook() ? scenarioHook()(db) : int16_t(0);
}

void SetScenarioHook(ScenarioHook hook) { scenarioHook() = std::move(hook); }

int16_t RunYearFebruaryDays(Date periodStart, Date periodEnd)
{
    int a = Year(periodStart), b = Year(periodEnd);
    int runYear = (b > a && Month(periodStart) < 3) ? a : b;
    return IsLeapYear(runYear) ? 29 : 28;
}

namespace {

// The set-up. With deferWrite the rows of a run that goes on are not written here but handed
// to the run that follows at once, which writes them with its results (an ordinary or
// forecast run: the climate scenario needs the table written).
void BuildRows(const RunInputs& in, int16_t& status, bool deferWrite)
{
    const Date periodStart = in.sim.periodStart, periodEnd = in.sim.periodEnd;
    const engine::StepColumns& step = engine::ColumnsOf(in.run.climateStep);
    engine::DropKeptRows();
    g::DaysInMonth[2] = RunYearFebruaryDays(periodStart, periodEnd);

    bool failed = false;  // set by the first two stages: nothing more is built
    float priorRunoff = NoPriorRunoff;
    db::Database db;

    // Stage 1: the database and the runoff of the day before the period.
    auto stage1 = [&](auto&& step) {
        try {
            step();
        } catch (const VbError&) {
            failed = true;
            MsgBox(QStringLiteral("Can't open database."), mb::Exclamation);
        }
    };
    stage1([&] { db = db::Database::Open(g::WorkDB); });
    status = 0;
    stage1([&] {
        if (!db.isOpen())
            throw VbError(err::ObjectNotFound);
        db::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT PhysicalData.Date, PhysicalData.Zone, Runoff FROM PhysicalData "
                           "WHERE PhysicalData.Date = ? ORDER BY PhysicalData.Zone, PhysicalData.Date"),
            {Variant(Date(periodStart.serial - 1))});
        // An empty runoff on that day counts as no runoff found.
        if (!rs.Eof() && !rs.Value(QStringLiteral("Runoff")).isNull())
            priorRunoff = rs.Value(QStringLiteral("Runoff")).toSingle();
    });

    // Stage 2: the day's measured variables joined with the simulation's parameters.
    const QString table = db::QuoteName(in.sim.name);
    const db::Params period{Variant(periodStart), Variant(periodEnd)};
    bool noRows = false;
    if (!failed) {
        try {
            db::Recordset any = db.OpenRecordset(
                QStringLiteral("SELECT 1 ") + schema::RunRowsFrom(table) + QStringLiteral(" LIMIT 1"),
                db::RecordsetType::Snapshot, period);
            noRows = any.Eof();
        } catch (const VbError& e) {
            failed = true;
            MsgBox(QStringLiteral("Can't open PhysicalData table. ") + e.description(),
                   mb::Exclamation);
        }
    }
    if (!failed && noRows) {
        db.Close();
        status = 1;
        MsgBox(QStringLiteral("The current database is missing variables and/or parameters "
                              "needed to run '") + in.sim.name + QStringLiteral("'!"),
               mb::Critical, QStringLiteral("Run aborting, possible invalid simulation definition"));
        return;
    }
    if (failed) {
        // Nothing was rebuilt: the zone check finds no zone.
        db.Close();
        MsgBox(QStringLiteral("# of zones with variable and parameter values don't match basin "
                              "definition"),
               mb::Critical, QStringLiteral("Fatal error"));
        status = 1;
        return;
    }

    // Stage 3: the table is made anew and filled.
    engine::RunTable kept;
    const bool defer = deferWrite && !step.appliesScenario;
    // Rows handed on unwritten are written before a message that stops the run.
    auto writeDeferred = [&](engine::RunTable& rows) {
        if (defer) {
            rows.Store(db);
            rows.MarkStored();
        }
    };
    auto endStage3 = [&] {
        db.Close();
        status = 1;
    };
    try {
        // One transaction: the table made anew and the copy written, as one row per joined
        // row in the join's order (zone, then date).
        engine::RunTable rows;
        {
            db::Batch batch(db);
            try {
                db.DeleteTable(schema::SimResults);
            } catch (const VbError& e) {
                if (e.number() != err::ItemNotFound)
                    throw;  // a missing SimResults is no error
            }
            schema::CreateSimResults(db);
            // Until a run completes on them, the rows are no run's results.
            ForgetRunResults(db);
            rows = CopyJoined(db, table, periodStart, periodEnd, in.basin.zones, in.run.noSnowMode);
            if (!defer) {
                rows.Store(db);
                rows.MarkStored();
            }
            batch.Commit();
        }

        // The period must lie within the daily data; a day missing in every zone inside it
        // just has no row.
        if (const QString beyond = PeriodBeyondData(db, table, in.sim.name, periodStart, periodEnd);
            !beyond.isEmpty()) {
            writeDeferred(rows);
            endStage3();
            MsgBox(beyond, mb::Critical, IncompleteDataTitle);
            return;
        }

        // Initial-runoff check against the measured runoff, on the copy's first row. The table
        // is emptied again when the user cancels.
        int answer = mb::OK;
        const float ir = in.run.initialRunoff;
        if (priorRunoff != NoPriorRunoff) {
            if (priorRunoff != ir)
                answer = MsgBox(QStringLiteral("The InitialRunoffValue for this simulation {") +
                                    Num(ir) +
                                    QStringLiteral("} is different than that found in the basin "
                                                   "database {") +
                                    Num(priorRunoff) + QStringLiteral("}.  Continue?"),
                                mb::OKCancel, QStringLiteral("Inconsistent data"));
        } else {
            const Variant firstRunoff =
                rows.rows() == 0 ? Variant::Null()
                                 : rows.Value(0, engine::RunTable::Field(QStringLiteral("ActualQ")));
            if (!firstRunoff.isNull()) {
                const float q1 = firstRunoff.toSingle();
                if (std::fabs(ir - q1) > 0.2 * double(q1))
                    answer = MsgBox(QStringLiteral("There is a significant difference between your "
                                                   "InitialRunoffValue {") +
                                        Num(ir) +
                                        QStringLiteral("} and day #1's Measured Runoff {") +
                                        Num(q1) + QStringLiteral("}.  Continue?"),
                                    mb::OKCancel,
                                    QStringLiteral("Warning, possible data problem"));
            }
        }
        if (answer == mb::Cancel) {
            if (!defer)
                db.Execute(QStringLiteral("DELETE FROM SimResults"));
            endStage3();
            return;
        }

        // Zone check: the last row written holds the highest zone.
        const Variant lastZone =
            rows.rows() == 0 ? Variant::Null()
                             : rows.Value(rows.rows() - 1, engine::RunTable::Field(QStringLiteral("Zone")));
        const double basinZones = in.basin.zonesText;
        if (lastZone.isNull() || lastZone.toDouble() != basinZones) {
            writeDeferred(rows);
            endStage3();
            MsgBox(QStringLiteral("# of zones with variable and parameter values don't match "
                                  "basin definition"),
                   mb::Critical, QStringLiteral("Fatal error"));
            return;
        }
        // Every day needs one row per zone: the runoff passes take a day's rows together.
        const DayGap gap = FirstIncompleteDay(rows, in.basin.zones);
        if (gap.found) {
            writeDeferred(rows);
            endStage3();
            const QString what = gap.kind == Gap::Missing ? QStringLiteral("has no variables and/or parameters")
                                 : gap.kind == Gap::Doubled ? QStringLiteral("has more than one row of data")
                                                            : QStringLiteral("is not a zone of this basin but has data");
            MsgBox(QStringLiteral("Zone %1 %2 on %3.  Every day of the simulation period needs "
                                  "the variables and parameters of every zone exactly once.")
                       .arg(gap.zone)
                       .arg(what, ShortDate(gap.date)),
                   mb::Critical, IncompleteDataTitle);
            return;
        }
        kept = std::move(rows);
    } catch (const BadValue& bad) {
        endStage3();
        MsgBox(bad.message, mb::Critical, QStringLiteral("Simulation aborted"));
        return;
    } catch (const VbError& e) {
        endStage3();
        if (e.number() == err::TableInUse)
            MsgBox(QStringLiteral("Conflict while accessing the 'SimResults' table.  Make sure you "
                                  "close the 'Simulation Results' window before proceeding"),
                   mb::Critical, e.description());
        else
            MsgBox(QStringLiteral("Unexpected error!  Simulation aborted."), mb::Critical,
                   Str(Variant(int32_t(e.number()))) + QLatin1Char(' ') + e.description());
        return;
    }

    // The run that follows takes the rows from memory.
    if (defer)
        engine::HandToRun(std::move(kept));
    else
        engine::KeepForRun(std::move(kept));

    // From here on errors pass to the caller.
    struct Closer {
        db::Database& d;
        ~Closer() { d.Close(); }
    } closer{db};
    if (step.appliesScenario)
        status = Apply_CC_Scenario(db);
}

}  // namespace

void Build_SimResults(const RunInputs& in, int16_t& status)
{
    BuildRows(in, status, false);
}

void Build_And_Run(const RunInputs& in, RunOutputs& out, int16_t& setup, bool& status,
                   const std::function<bool()>& beforePasses)
{
    BuildRows(in, setup, true);
    status = false;
    if (setup != 0)
        return;
    if (beforePasses && !beforePasses()) {
        engine::StoreHandedRows();  // the table as the set-up alone leaves it
        return;
    }
    // Something wrote to the working file meanwhile: the set-up's rows go to the table first,
    // and the passes read the table as it then stands, as after the two calls in turn.
    if (!engine::HandedRowsCurrent()) {
        if (!engine::StoreHandedRows())
            return;
        engine::DropKeptRows();
    }
    status = true;
    Run_Model(in, out, status);
}

}  // namespace dv
