#include "climate/ApplyScenario.h"

#include "climate/ScenarioCodes.h"
#include "common/Globals.h"
#include "common/RunFromMain.h"
#include "db/Schema.h"
#include "engine/BuildSimResults.h"
#include "engine/ZoneVariables.h"
#include "platform/basic/Format.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace dv {

namespace {

const QString DefinitionErrorTitle = QStringLiteral("Error in climate change definition");

// Stops the application after its message has been shown.
struct Stop {};

// An empty field where the scenario needs a value.
void MissingValue(const QString& scenario)
{
    MsgBox(QStringLiteral("The climate change scenario, '") + scenario +
               QStringLiteral("', contains missing value(s).  Please correct before continuing"),
           mb::Critical, QStringLiteral("Missing/invalid data in climate change scenario"));
    throw Stop{};
}

// A Single as SQL text would carry it: its shortest decimal form (7 significant digits),
// read back as a Double. Binding this value computes what the statement text computed.
double AsSqlNumber(float v)
{
    double d = 0;
    ParseNumber(CStr(v), d);
    return d;
}

struct EditRow {
    int variable = 0;
    Date start, end;
    int action = 0;
    float factor = 0;
    int zones = 0;
};

// The changed-climate columns a variable's edits write, with their present-climate sources.
struct Column {
    const char* changed;
    const char* present;
};
std::vector<Column> ColumnsOf(int variable)
{
    switch (variable) {
    case climate::var::MaxMinTemp:
        return {{"TMaxCC", "TMax"}, {"TminCC", "Tmin"}};
    case climate::var::AvgTemp:
        return {{"TAvgCC", "TAvg"}};
    case climate::var::Precipitation:
        return {{"PrecipCC", "Precip"}};
    default:
        return {};
    }
}

void AddOrMultiply(db::Database& db, const EditRow& r, int firstZone, int lastZone)
{
    const QString op = r.action == climate::action::Add ? QStringLiteral(" + ") : QStringLiteral(" * ");
    QStringList sets;
    for (const Column& c : ColumnsOf(r.variable))
        sets << QStringLiteral("%1 = CSng(%2%3?1)").arg(QLatin1String(c.changed), QLatin1String(c.present), op);
    db.Execute(QStringLiteral("UPDATE SimResults SET ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" WHERE Date >= ?2 AND Date <= ?3 AND Zone >= ?4 AND Zone <= ?5"),
               {Variant(AsSqlNumber(r.factor)), Variant(r.start), Variant(r.end), Variant(int32_t(firstZone)),
                Variant(int32_t(lastZone))});
}

// Moves the changed column(s) k days earlier from the row's first day to the zone's last day;
// the last k days take the value of the zone's last day. A temperature shift moves its
// changed temperatures the same way.
void Shift(db::Database& db, const EditRow& r, int firstZone, int lastZone, const QString& scenario)
{
    const float k = r.factor;
    const auto refuse = [&] {
        MsgBox(QStringLiteral("The climate change scenario, '") + scenario + QStringLiteral("', shifts by") +
                   Str(k) + QStringLiteral(" days from ") + ShortDate(r.start) +
                   QStringLiteral(".  A shift needs a whole number of days, 0 or more, and its first day and "
                                  "the day it takes values from must lie within the simulation period."),
               mb::Critical, DefinitionErrorTitle);
        throw Stop{};
    };
    if (!(k >= 0) || std::floor(k) != k)
        refuse();
    const int days = static_cast<int>(k);
    for (const Column& c : ColumnsOf(r.variable)) {
        for (int z = firstZone; z <= lastZone; ++z) {
            db::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT Date, Zone, %1 FROM SimResults WHERE Zone = ? ORDER BY Zone, Date")
                    .arg(QLatin1String(c.changed)),
                db::RecordsetType::Dynaset, {Variant(int32_t(z))});
            std::vector<Variant> values;
            int startRow = -1;
            for (; !rs.Eof(); rs.MoveNext()) {
                if (startRow < 0 && rs.Value(0).toDouble() == r.start.serial)
                    startRow = static_cast<int>(values.size());
                values.push_back(rs.Value(2));
            }
            const int n = static_cast<int>(values.size());
            if (startRow < 0 || startRow + days > n - 1)
                refuse();
            if (days == 0)
                continue;
            db::Batch batch(db);
            rs.MoveFirst();
            rs.Move(startRow);
            for (int i = startRow; i < n; ++i, rs.MoveNext()) {
                rs.Edit();
                rs(2) = values[static_cast<size_t>(std::min(i + days, n - 1))];
                rs.Update();
            }
            rs.Close();
        }
    }
}

// Moves a month's changed values by the difference between the basin's long-term mean of
// that month and the month's mean in the results table.
void Normalize(db::Database& db, const EditRow& r, int firstZone, int lastZone, const QString& scenario)
{
    for (int z = firstZone; z <= lastZone; ++z) {
        db::Recordset normals = db.OpenRecordset(
            QStringLiteral("SELECT Month, TAvgN, PrecipN FROM BasinAverages WHERE Zone = ? ORDER BY _rowid_"),
            db::RecordsetType::Snapshot, {Variant(int32_t(z))});
        for (int m = 1; m <= 12; ++m) {
            db::Recordset avg = db.OpenRecordset(
                QStringLiteral("SELECT avg(TMax) AS AvgMax, avg(Tmin) AS AvgMin, avg(TAvg) AS AvgAvg, "
                               "avg(Precip) AS AvgP FROM SimResults WHERE Zone = ? AND Month(Date) = ?"),
                db::RecordsetType::Snapshot, {Variant(int32_t(z)), Variant(int32_t(m))});
            if (r.variable != climate::var::AvgTemp && r.variable != climate::var::Precipitation)
                continue;
            const bool temperature = r.variable == climate::var::AvgTemp;
            const Variant mean = avg.Value(temperature ? 2 : 3);
            if (normals.Eof() || mean.isNull())
                MissingValue(scenario);
            const Variant normal = normals.Value(temperature ? 1 : 2);
            if (normal.isNull())
                MissingValue(scenario);
            if (mean.toDouble() == 0) {
                const QString what = temperature ? QStringLiteral("temperature") : QStringLiteral("precipitation");
                const int answer = MsgBox(
                    QStringLiteral("The simulation's average monthly ") + what + QStringLiteral(" for ") +
                        normals.Value(0).toString() + QStringLiteral(", Zone#") + Str(int32_t(z)) +
                        QStringLiteral(" is zero.  This often occurs when no valid ") + what +
                        QStringLiteral(" data has been provided.\r\nIf these data are valid, click 'Ok' to "
                                       "continue the process of normalization, 'Cancel' to abort the climate "
                                       "change run."),
                    mb::OKCancel, QStringLiteral("Possible missing ") + what + QStringLiteral(" data"));
                if (answer == mb::Cancel)
                    throw Stop{};
            }
            const Variant d(AsSqlNumber(ToSingle(normal.toSingle() - mean.toDouble())));
            const Variant zone{int32_t(z)}, month{int32_t(m)};
            if (temperature) {
                db.Execute(QStringLiteral("UPDATE SimResults SET TAvgCC = CSng(TAvg + ?) WHERE Month(Date) = ? "
                                          "AND Zone = ?"),
                           {d, month, zone});
            } else {
                db.Execute(QStringLiteral("UPDATE SimResults SET PrecipCC = CSng(Precip + ?) WHERE Month(Date) = ? "
                                          "AND Precip > 0 AND Zone = ?"),
                           {d, month, zone});
                db.Execute(QStringLiteral("UPDATE SimResults SET PrecipCC = 0 WHERE Month(Date) = ? AND "
                                          "PrecipCC < 0 AND Zone = ?"),
                           {month, zone});
            }
            normals.MoveNext();
        }
    }
}

}  // namespace

int16_t Apply_CC_Scenario(db::Database& db, const QString& scenario, const std::vector<int>& skipped)
{
    try {
        std::vector<EditRow> rows;
        {
            db::Recordset rs = db.OpenRecordset(db::QuoteName(scenario), db::RecordsetType::Table);
            if (rs.Eof()) {
                MsgBox(QStringLiteral("The selected CC scenario, '") + scenario +
                           QStringLiteral("', contains no climate change specifications"),
                       mb::Critical, QStringLiteral("The current scenario is empty"));
                return 1;
            }
            for (; !rs.Eof(); rs.MoveNext()) {
                // Normalizing needs no factor: its cell may stay empty.
                const bool factorRead = rs.Value(3).isNull() || CInt(rs.Value(3)) < climate::action::Normalize;
                for (int f = 0; f < 6; ++f)
                    if (rs.Value(f).isNull() && (f != 4 || factorRead))
                        MissingValue(scenario);
                EditRow r;
                r.variable = CInt(rs.Value(0));
                r.start = CDate(rs.Value(1));
                r.end = CDate(rs.Value(2));
                r.action = CInt(rs.Value(3));
                r.factor = factorRead ? CSng(rs.Value(4)) : 0.0f;
                r.zones = CInt(rs.Value(5));
                rows.push_back(r);
            }
        }
        for (size_t number = 1; number <= rows.size(); ++number) {
            const EditRow& r = rows[number - 1];
            if (std::find(skipped.begin(), skipped.end(), int(number)) != skipped.end())
                continue;
            if (r.action < climate::action::Add || r.action > climate::action::Normalize)
                continue;
            if (ColumnsOf(r.variable).empty() || r.zones < 0 || r.zones > g::NumZones) {
                MsgBox(QStringLiteral("The climate change scenario, '") + scenario +
                           QStringLiteral("', holds a row whose variable or zone is not one of this basin's."),
                       mb::Critical, DefinitionErrorTitle);
                return 1;
            }
            const int first = r.zones == climate::AllZones ? 1 : r.zones;
            const int last = r.zones == climate::AllZones ? g::NumZones : r.zones;
            switch (r.action) {
            case climate::action::Add:
            case climate::action::Multiply:
                AddOrMultiply(db, r, first, last);
                break;
            case climate::action::ShiftBackward:
            case climate::action::ShiftForward:
                Shift(db, r, first, last, scenario);
                break;
            default:
                Normalize(db, r, first, last, scenario);
                break;
            }
        }
    } catch (const Stop&) {
        return 1;
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical, DefinitionErrorTitle);
        return 1;
    }
    return 0;
}

void InstallScenarioApplication(std::vector<int> skipped)
{
    SetScenarioHook([skipped = std::move(skipped)](db::Database& db) {
        return Apply_CC_Scenario(db, g::ScenarioChoice, skipped);
    });
}

std::vector<IdleScenarioRow> ScenarioRowsThatCannotAct(db::Database& db, const QString& scenario,
                                                       const MainState& main, Date start, Date end)
{
    using namespace climate;
    // How the run reads its inputs; unknown when the simulation's row cannot be read, and
    // then only the checks that need no such knowledge are made.
    std::optional<zone::Settings> how;
    try {
        const RunInputs in = RunInputsOf(main, RunRequestOf(1, start, end, g::InitialRunoff, 0));
        RunOutputs out;
        how = zone::ReadSettings(in, out);
    } catch (const VbError&) {
    }
    const auto zoneName = [](int z) {
        return z == AllZones ? QStringLiteral("All zones")
                             : QStringLiteral("zone ") + (z >= 1 && z <= 26 ? QString(QChar(64 + z)) : QString::number(z));
    };
    const auto day = [](Date d) { return Format(Variant(d), QStringLiteral("mm/dd/yyyy")); };
    const QString period = day(start) + QStringLiteral(" to ") + day(end);
    const QString lastZone = g::NumZones >= 1 ? zoneName(g::NumZones).mid(5) : QStringLiteral("A");

    std::vector<IdleScenarioRow> idle;
    db::Recordset rs = db.OpenRecordset(db::QuoteName(scenario), db::RecordsetType::Table);
    for (int number = 1; !rs.Eof(); rs.MoveNext(), ++number) {
        bool empty = false;
        for (int f : {0, 1, 2, 3, 5})
            empty = empty || rs.Value(f).isNull();
        if (empty)
            continue;
        const int variable = CInt(rs.Value(0));
        const Date first = CDate(rs.Value(1)), last = CDate(rs.Value(2));
        const int action = CInt(rs.Value(3));
        const int zones = CInt(rs.Value(5));
        const bool knownVariable = variable >= var::MaxMinTemp && variable <= var::Precipitation;
        const bool knownAction = action >= action::Add && action <= action::Normalize;
        const QStringList actions = BaseActionItems + QStringList{NormalizeItem};
        const QString what =
            QStringLiteral("Row ") + QString::number(number) + QStringLiteral(" (") +
            (knownVariable ? VariableItems[variable] : QStringLiteral("variable ") + QString::number(variable)) +
            QStringLiteral(", ") +
            (knownAction ? actions[action] : QStringLiteral("action ") + QString::number(action)) +
            QStringLiteral(", ") + day(first) + QStringLiteral(" - ") + day(last) + QStringLiteral(", ") +
            zoneName(zones) + QStringLiteral("): ");
        const bool shift = action == action::ShiftBackward || action == action::ShiftForward;
        QString why;
        if (!knownAction) {
            why = QStringLiteral("its edit action is not one the program knows; choose one from the list.");
        } else if (!knownVariable) {
            why = QStringLiteral("its variable is not one the program knows; choose one from the list.");
        } else if (zones < 0 || zones > g::NumZones) {
            why = QStringLiteral("the basin has zones A to ") + lastZone + QStringLiteral("; choose one of them or All.");
        } else if (how && variable == var::AvgTemp && how->maxMin) {
            why = QStringLiteral("the simulation uses maximum and minimum temperatures and never reads average "
                                 "temperatures; choose \"M/M Temperature\".");
        } else if (how && variable == var::MaxMinTemp && !how->maxMin) {
            why = QStringLiteral("the simulation uses average temperatures and never reads maximum and minimum "
                                 "temperatures; choose \"Average Temperature\".");
        } else if (action == action::Normalize && variable == var::MaxMinTemp) {
            why = QStringLiteral("Normalize changes average temperatures and precipitation only; choose "
                                 "\"Average Temperature\" or another action.");
        } else if (how && zones > 1 &&
                   ((variable == var::MaxMinTemp && how->maxMin) ||
                    (variable == var::AvgTemp && how->tempBasinwide) ||
                    (variable == var::Precipitation && how->precipBasinwide))) {
            why = QStringLiteral("the simulation takes this input basin-wide from zone A and never reads it in ") +
                  zoneName(zones) + QStringLiteral("; choose All (or zone A, which changes every zone).");
        } else if (action != action::Normalize && (shift ? first.serial < start.serial || first.serial > end.serial
                                                        : last.serial < first.serial ||
                                                              last.serial < start.serial || first.serial > end.serial)) {
            why = QStringLiteral("its dates lie outside the simulation period ") + period +
                  QStringLiteral("; choose dates within it.");
        } else if (shift) {
            const Variant factor = rs.Value(4);
            const double days = factor.isNull() ? -1 : CSng(factor);
            if (!(days >= 0) || std::floor(days) != days || first.serial + days > end.serial)
                why = QStringLiteral("a shift needs a whole number of days, 0 or more, and the day it takes values "
                                     "from within the simulation period ") +
                      period + QStringLiteral("; choose a smaller number of days or an earlier start date.");
        }
        if (!why.isEmpty())
            idle.push_back({number, what + why});
    }
    return idle;
}

bool ConfirmRunWithoutRows(const QString& scenario, const std::vector<IdleScenarioRow>& rows)
{
    if (rows.empty())
        return true;
    QStringList lines;
    for (const IdleScenarioRow& r : rows)
        lines << r.text;
    return MsgBox(QStringLiteral("The climate change scenario, '") + scenario +
                      QStringLiteral("', holds rows that cannot change this simulation:\r\n\r\n") +
                      lines.join(QStringLiteral("\r\n")) +
                      QStringLiteral("\r\n\r\nYes runs the scenario without these rows; No stops here, so "
                                     "that you can correct the scenario (Data > Climate Change Scenario "
                                     "Definition)."),
                  mb::YesNo | mb::Exclamation, QStringLiteral("Scenario rows that cannot act")) == mb::Yes;
}

bool Clear_CC_Results()
{
    const schema::Fields& f = schema::SimResultsFields();
    QStringList sets;
    for (int i : {13, 14, 15, 16, 17, 39, 40, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54})
        sets << f[static_cast<size_t>(i)].name + QStringLiteral(" = 0");
    try {
        db::Database db = db::Database::Open(g::WorkDB);
        db.Execute(QStringLiteral("UPDATE SimResults SET ") + sets.join(QStringLiteral(", ")));
        db.Close();
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical, QStringLiteral("Error initializing SimResults table"));
        return false;
    }
    return true;
}

}  // namespace dv
