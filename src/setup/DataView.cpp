#include "setup/DataView.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "db/RunResults.h"
#include "platform/basic/Colors.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"
#include "setup/Populate.h"

#include <cmath>

namespace dv {

namespace {

// A date as a number in SQL text: the stored serial (whole days print without a fraction).
QString serialText(Date d) { return QString::number(d.serial, 'g', 15); }

// A zone number as Str writes a positive number: with a leading blank.
QString zoneText(int zone) { return zone >= 0 ? ' ' + QString::number(zone) : QString::number(zone); }

QString cellText(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.type() == VarType::Date)
        return ShortDate(v.toDate());
    return v.toString();
}

QString& windowTitle()
{
    static QString title;
    return title;
}

const QString DailyFields = QStringLiteral("SELECT Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation ");

}  // namespace

QString DataWindowTitle() { return windowTitle(); }

QString DataViewQuery(int zone) { return g::DataSql + zoneText(zone) + g::SqlOrderBy; }

// ---- Rows ----

void DataViewRows::Load(db::Database& d, int zone, GridModel& grid)
{
    db::Recordset rs = d.OpenRecordset(DataViewQuery(zone), db::RecordsetType::Snapshot);
    QStringList fields;
    for (int f = 0; f < rs.FieldCount(); ++f)
        fields << rs.FieldName(f);
    std::vector<Date> dates;
    GridModel cells = grid;  // keeps the formats and widths; the texts are replaced
    cells.clear();
    cells.MaxCols = static_cast<int>(fields.size());
    for (int c = 1; c <= cells.MaxCols; ++c)
        cells.setText(0, c, fields[c - 1]);
    int r = 0;
    while (!rs.Eof()) {
        ++r;
        const Variant day = rs.Value(0);
        dates.push_back(day.isNull() ? Date() : day.toDate());
        cells.setText(r, 1, day.isNull() ? QString() : ShortDate(dates.back()));
        for (int c = 2; c <= cells.MaxCols; ++c)
            cells.setText(r, c, cellText(rs.Value(c - 1)));
        rs.MoveNext();
    }
    cells.MaxRows = r;
    rs.Close();
    grid = std::move(cells);
    zone_ = zone;
    fields_ = fields;
    dates_ = std::move(dates);
}

QString DataViewRows::Field(int col) const
{
    return col >= 1 && col <= fields_.size() ? fields_[col - 1] : QString();
}

void DataViewRows::WriteCell(db::Database& d, const GridModel& grid, int row, int col) const
{
    if (row < 1 || row > RowCount() || col < 2 || col > fields_.size())
        return;
    const QString t = grid.value(row, col).trimmed();
    const Variant v = t.isEmpty() ? Variant::Null() : Variant(Val(t));
    const QString field = db::QuoteName(Field(col));
    d.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Zone = ? AND Date = ?")
                  .arg(db::QuoteName(g::DataTable), field),
              {v, Variant(int16_t(zone_)), Variant(RowDate(row))});
}

// ---- Undo ----

namespace {

// The values of `field` for zone's days first..last, by date serial.
std::map<double, Variant> storedValues(db::Database& d, const QString& table, const QString& field, int zone,
                                       Date first, Date last)
{
    std::map<double, Variant> out;
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Date, %1 FROM %2 WHERE Zone = ? AND Date >= ? AND Date <= ?")
                                           .arg(db::QuoteName(field), db::QuoteName(table)),
                                       db::RecordsetType::Snapshot,
                                       {Variant(int16_t(zone)), Variant(first), Variant(last)});
    while (!rs.Eof()) {
        const Variant day = rs.Value(0);
        if (!day.isNull())
            out.emplace(day.toDate().serial, rs.Value(1));
        rs.MoveNext();
    }
    return out;
}

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toDouble() == b.toDouble();
}

}  // namespace

void DataViewUndo::Record(db::Database& d, const QString& table, const QString& field, int zone, Date first,
                          Date last, const std::function<void()>& write)
{
    const std::map<double, Variant> before = storedValues(d, table, field, zone, first, last);
    std::exception_ptr failure;
    try {
        write();
    } catch (...) {
        failure = std::current_exception();
    }
    std::map<double, Variant> after;
    try {
        after = storedValues(d, table, field, zone, first, last);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    for (const auto& [day, value] : after) {
        const auto was = before.find(day);
        if (was == before.end())
            continue;  // no row of the view's before: nothing of the view's to put back
        const Key key{table, field, zone, day};
        auto [it, added] = cells_.try_emplace(key, Cell{was->second, value});
        if (added)
            order_.push_back(key);
        else
            it->second.after = value;
    }
    if (failure)
        std::rethrow_exception(failure);
}

int DataViewUndo::Undo(db::Database& d)
{
    const std::map<Key, Cell> cells = std::move(cells_);
    const std::vector<Key> order = std::move(order_);
    cells_.clear();
    order_.clear();
    int putBack = 0;
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        const auto& [table, field, zone, day] = *k;
        const Cell& cell = cells.at(*k);
        if (sameValue(cell.before, cell.after))
            continue;
        // Only a value that is still the view's: the table may have been rewritten, or the
        // value changed by another window since.
        if (!d.TableExists(table))
            continue;
        const std::map<double, Variant> now = storedValues(d, table, field, zone, Date(day), Date(day));
        const auto it = now.find(day);
        if (it == now.end() || !sameValue(it->second, cell.after))
            continue;
        d.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Zone = ? AND Date = ?")
                      .arg(db::QuoteName(table), db::QuoteName(field)),
                  {cell.before, Variant(int16_t(zone)), Variant(Date(day))});
        ++putBack;
    }
    return putBack;
}

// ---- Formats ----

void LockDataGrid(GridModel& grid)
{
    if (grid.MaxCols >= 2)
        grid.setLock(CellBlock::Columns(2, grid.MaxCols), g::DataReadOnly);
    grid.setLock(CellBlock::Column(1), true);
}

void FormatDataGrid(GridModel& grid)
{
    const int last = grid.MaxCols;
    if (last >= 2) {
        const CellBlock data = CellBlock::Columns(2, last);
        grid.setForeColor(data, g::DataCellColor);
        grid.setBackColor(data, color::White);
        grid.setCellType(data, CellType::Number);
        grid.setDecimals(data, 3);
        grid.setAlign(data, CellAlign::Center);
    }
    LockDataGrid(grid);

    auto caption = [&](int col, const QString& from, const QString& to) {
        if (col <= last)
            grid.setText(0, col, grid.text(0, col).replace(from, to));
    };
    auto whole = [&](int col, double lo, double hi) {
        if (col > last)
            return;
        grid.setCellType(CellBlock::Column(col), CellType::Integer);
        grid.setRange(CellBlock::Column(col), lo, hi);
    };
    switch (g::DataEntryMode) {
    case 0:
        caption(6, QStringLiteral("SCA"), QStringLiteral("CDC"));
        break;
    case 1:
        for (int c : {9, 10}) {
            if (c <= last) {
                grid.setDecimals(CellBlock::Column(c), 4);
                grid.setRange(CellBlock::Column(c), -9.99, 9.99);
            }
        }
        whole(8, 0, 1);
        if (last >= 5)
            grid.setRange(CellBlock::Column(5), 0.0, 42.0);
        break;
    case 2:
        for (int c = 28; c <= std::min(31, last); ++c)
            grid.setCellType(CellBlock::Column(c), CellType::Integer);
        for (int c = 34; c <= std::min(37, last); ++c)
            grid.setDecimals(CellBlock::Column(c), 4);
        if (last >= 41)
            grid.setText(0, 41, QStringLiteral("M\u00B7(1-S)"));
        for (int c = 1; c <= std::min(53, last); ++c)
            caption(c, QStringLiteral("SCA"), QStringLiteral("CDC"));
        break;
    case 3:
        whole(15, 0, 1);
        for (int c : {16, 17})
            if (c <= last)
                grid.setDecimals(CellBlock::Column(c), 4);
        break;
    default:
        break;
    }
}

// ---- Mass edit ----

MassEditResult MassEdit(int op, int col1, int col2, int row1, int row2, const DataViewRows& rows,
                        db::Database& d, DataViewUndo* undo)
{
    if (g::DataReadOnly)
        return MassEditResult::ReadOnly;
    if (col1 != col2) {
        MsgBox(QStringLiteral("The mass edit function may only be applied to one variable/parameter at a time"),
               mb::Critical, QStringLiteral("Invalid selection"));
        return MassEditResult::Refused;
    }
    // The dates are the rows' keys: the Date column is not mass-edited.
    if (col1 < 2 || rows.Field(col1).isEmpty() || row1 < 1 || row2 > rows.RowCount() || row1 > row2)
        return MassEditResult::NotADataColumn;
    const QString field = rows.Field(col1);
    const QString answer = InputBox(op == 0 ? QStringLiteral("Enter a constant value (+,-) to add to each daily value in your selection")
                                            : QStringLiteral("Enter a desired proportion for each daily value in your selection"),
                                    QStringLiteral("Change each daily value of ") + field + QStringLiteral(" in the selection"));
    if (answer.isEmpty())
        return MassEditResult::Cancelled;
    if (!IsNumeric(Variant(answer))) {
        MsgBox(QStringLiteral("Non-numeric edit factors are not allowed"), mb::Critical,
               QStringLiteral("Invalid (non-numeric) edit value"));
        return MassEditResult::Refused;
    }
    const float v = static_cast<float>(Val(answer));
    const QString f = db::QuoteName(field);
    const auto update = [&] {
        d.Execute(QStringLiteral("UPDATE %1 SET %2 = %2 %3 ? WHERE ((Date >= ? AND Date <= ?) AND (Zone >= ? AND Zone <= ?))")
                      .arg(db::QuoteName(g::DataTable), f, op == 0 ? QStringLiteral("+") : QStringLiteral("*")),
                  {Variant(v), Variant(rows.RowDate(row1)), Variant(rows.RowDate(row2)),
                   Variant(int16_t(rows.Zone())), Variant(int16_t(rows.Zone()))});
    };
    try {
        if (undo)
            undo->Record(d, g::DataTable, field, rows.Zone(), rows.RowDate(row1), rows.RowDate(row2), update);
        else
            update();
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("Mass edit failed.  Make sure you have correctly 'selected' a group of cells."),
               mb::Critical, QStringLiteral("ERROR - ") + e.description());
        return MassEditResult::Failed;
    }
    return MassEditResult::Done;
}

// ---- Missing days ----

int CountDailyRows(db::Database& d, Date first, Date last)
{
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT count(*) FROM PhysicalData WHERE Date >= ? AND Date < ?"),
                                       db::RecordsetType::Snapshot,
                                       {Variant(first), Variant(Date(std::floor(last.serial) + 1))});
    return rs.Value(0).toLong();
}

namespace {

// The user has agreed to the top-up already: Populate_Records' own question is answered for
// them; every other prompt still reaches the user.
class Agreed : public Ui {
public:
    Agreed() : previous_(setUi(this)) {}
    ~Agreed() override { setUi(previous_); }
    int MsgBox(const QString&, int buttons, const QString&) override
    {
        return (buttons & 7) == mb::OKOnly ? mb::OK : mb::Yes;
    }
    QString InputBox(const QString& prompt, const QString& title, const QString& text) override
    {
        return previous_->InputBox(prompt, title, text);
    }

private:
    Ui* previous_;
};

}  // namespace

bool AddMissingRows(const QString& simulation, Date first, Date last)
{
    g::DataEntryMode = static_cast<int16_t>(simulation.isEmpty() ? 0 : 2);
    g::PopulateStart = first;
    g::PopulateEnd = last;
    int16_t answer = 0;
    PopulateOutcome out;
    {
        Agreed agreed;
        out = Populate_Records(g::WorkDB, simulation, answer);
    }
    // New rows are a change of the basin's data, kept whatever the view that follows does.
    if (out.added > 0 || out.updated > 0)
        MarkDataChanged();
    if (out.errorNumber != 0) {
        MsgBox(out.errorText, mb::Critical, QStringLiteral("Error # ") + QString::number(out.errorNumber));
        return false;
    }
    return true;
}

// ---- The Data menu ----

namespace {

void commonRequest()
{
    g::SqlOrderBy = QStringLiteral(" order by date;");
    g::DataCellColor = RGB(0, 0, 255);
    g::DataReadOnly = false;
}

// The row of the named simulation in the simulation grid; 0 when none.
int simulationRow(const MainState& main, const QString& name)
{
    for (int r = 1; r <= main.SimGrid.MaxRows; ++r)
        if (main.SimGrid.text(r, simcol::Name) == name)
            return r;
    return 0;
}

bool noSimulation(const MainState& main)
{
    return main.lblSimName.isEmpty() || main.lblSimName == QLatin1String("--");
}

// Data > Results: the results of the run that completed last, whichever simulation is chosen
// since, named after the simulation whose run made them (or, in a basin that does not say
// whose run it was, as the last run's) and over the days they cover.
bool prepareResultsView(const MainState& main)
{
    const HeldResults held = RunResultsOf(g::WorkDB);
    if (!held.completed) {
        MsgBox(NoResultsText(QStringLiteral("Data > Results"), main.lblSimName), mb::Critical, NoResultsTitle);
        return false;
    }
    if (held.outOfDate) {
        MsgBox(OutOfDateText(QStringLiteral("Data > Results"), held), mb::Critical, OutOfDateTitle);
        return false;
    }
    db::Database d = db::Database::Open(g::WorkDB);
    QStringList fields;
    const auto defs = d.TableExists(schema::SimResults) ? d.Fields(schema::SimResults) : schema::SimResultsFields();
    for (size_t i = 2; i < defs.size() && i <= 56; ++i)
        fields << defs[i].name;
    d.Close();
    commonRequest();
    g::DataCellColor = RGB(0, 0, 255);
    g::DataReadOnly = false;
    g::DataTable = schema::SimResults;
    g::DataSql = QStringLiteral("Select Date, ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from SimResults") +
                 QStringLiteral(" WHERE (Date >= %1 And Date <= %2) and Zone = ")
                     .arg(serialText(held.start), serialText(held.end));
    g::DataEntryMode = 2;
    g::DataColumns = 55;
    g::DataCaption = QStringLiteral("Calculated value table for simulation ");
    windowTitle() = QStringLiteral("Simulation results");
    g::DataViewScope = 1;
    g::DataSimulation = held.Name();
    return true;
}

}  // namespace

bool PrepareVariablesView(int index, const MainState& main)
{
    db::Database d = db::Database::Open(g::WorkDB);
    g::DataTable = schema::PhysicalData;
    g::SqlOrderBy = QStringLiteral(" order by date;");
    g::DataViewScope = static_cast<int16_t>(index);
    g::DataSimulation = index == 1 ? main.lblSimName : QString();
    g::DataSql = index == 0 ? DailyFields + QStringLiteral("from PhysicalData WHERE Zone = ")
                            : DailyFields + QStringLiteral("from PhysicalData WHERE (Date >= %1 And Date <= %2) And Zone = ")
                                                .arg(serialText(g::SimPeriodStart), serialText(g::SimPeriodEnd));
    // The days of the current simulation's period, every zone; without a simulation there is
    // no period to check.
    if (!noSimulation(main) && g::SimPeriodEnd >= g::SimPeriodStart && g::SimPeriodStart.serial != 0) {
        const double days = std::floor(g::SimPeriodEnd.serial) - std::floor(g::SimPeriodStart.serial) + 1;
        const int n = CountDailyRows(d, g::SimPeriodStart, g::SimPeriodEnd);
        if (n == 0 || n < days * g::NumZones) {
            if (MsgBox(QStringLiteral("The physical data table is missing days.  Add?"), mb::YesNo) != mb::Yes)
                return false;
            if (!AddMissingRows(QString(), g::SimPeriodStart, g::SimPeriodEnd))
                return false;
        }
    }
    d.Close();
    g::DataCellColor = RGB(0, 0, 255);
    g::DataCaption = QStringLiteral("Basin variables for simulation ");
    g::DataReadOnly = false;
    g::DataEntryMode = 0;
    g::DataColumns = 8;
    windowTitle() = QStringLiteral("Edit basin variables");
    return true;
}

bool PrepareDataOptView(int index, MainState& main)
{
    if (index != 5 && index != 7)
        return false;
    if (noSimulation(main)) {
        MsgBox(QStringLiteral("Please select a simulation first."), mb::Critical);
        return false;
    }
    if (index == 7)
        return prepareResultsView(main);
    const QString name = main.lblSimName;
    db::Database d = db::Database::Open(g::WorkDB);
    int32_t count = 0;
    Date minDate, maxDate;
    try {
        db::Recordset rs = d.OpenRecordset(QStringLiteral("Select count(date) as c1, max(Zone) as mxzn, min(date) as mindate, "
                                                          "max(date) as maxdate from ") + db::QuoteName(name),
                                           db::RecordsetType::Snapshot);
        count = rs.Value(0).toLong();
        if (!rs.Value(2).isNull())
            minDate = rs.Value(2).toDate();
        if (!rs.Value(3).isNull())
            maxDate = rs.Value(3).toDate();
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("The parameter table of the simulation ") + name +
                   QStringLiteral(" cannot be read: ") + e.description(),
               mb::Critical);
        return false;
    }

    const int row = simulationRow(main, name);
    auto cellDate = [&](int col) -> std::optional<Date> {
        return row > 0 ? ParseDate(main.SimGrid.text(row, col)) : std::nullopt;
    };
    Date start = cellDate(simcol::StartDate).value_or(minDate);
    Date end = cellDate(simcol::EndDate).value_or(maxDate);
    const double days = std::floor(end.serial) - std::floor(start.serial) + 1;
    if (index == 5 && (days > 366 || end <= start)) {
        MsgBox(QStringLiteral("Date range error!  366 "), mb::Critical);
        return false;
    }
    if (count < days * g::NumZones) {
        if (MsgBox(QStringLiteral("This simulation, ") + name +
                       QStringLiteral(", is missing data.  Add the additional daily records?"),
                   mb::YesNo, QStringLiteral("Incomplete parameter table")) != mb::Yes)
            return false;
        // The top-up adds the parameter rows of this simulation's own period.
        if (!AddMissingRows(name, start, end))
            return false;
    }
    if (index == 5) {
        if (row < 1)
            return false;
        const auto s = cellDate(simcol::StartDate), e = cellDate(simcol::EndDate);
        if (!s || !e) {
            MsgBox(QStringLiteral("Please check the start/end dates for this simulation!"), mb::Critical);
            return false;
        }
        if (*e < *s) {
            MsgBox(QStringLiteral("Date range error!"), mb::Critical);
            return false;
        }
        g::SimPeriodStart = start = *s;
        g::SimPeriodEnd = end = *e;
    }
    commonRequest();
    const QString period = QStringLiteral(" WHERE (Date >= %1 And Date <= %2) and Zone = ")
                               .arg(serialText(start), serialText(end));
    g::DataCellColor = RGB(0, 0, 255);
    g::DataReadOnly = false;
    g::DataTable = name;
    g::DataSql = QStringLiteral("SELECT Date, LapseRate, Tcrit, AN, LagTime, CS, Cr, RCA, Xcoeff, Ycoeff FROM ") +
                 db::QuoteName(name) + period;
    g::DataEntryMode = 1;
    g::DataColumns = 10;
    g::DataCaption = QStringLiteral("Parameter table for simulation ");
    windowTitle() = QStringLiteral("Edit simulation parameters");
    d.Close();
    g::DataViewScope = 1;
    g::DataSimulation = name;
    return true;
}

}  // namespace dv
