#include "setup/DataView.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "db/RunResults.h"
#include "platform/basic/Colors.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"
#include "setup/Populate.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>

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

// ---- Transaction end ----

TransactionEndWatch::TransactionEndWatch(db::Database& d) : handle_(d.isOpen() ? d.handle() : nullptr)
{
    if (!handle_)
        return;
    inTransaction_ = !sqlite3_get_autocommit(handle_);
    // Called for the whole transaction only (not a savepoint's ROLLBACK TO), also where SQLite
    // rolls it back itself after a failed write.
    sqlite3_rollback_hook(handle_, [](void* watch) { static_cast<TransactionEndWatch*>(watch)->rolledBack_ = true; }, this);
}

TransactionEndWatch::~TransactionEndWatch()
{
    if (handle_)
        sqlite3_rollback_hook(handle_, nullptr, nullptr);
}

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

using Stored = DataViewUndo::Stored;

Stored storedColumn(sqlite3_stmt* st, int i)
{
    Stored v;
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        v.kind = Stored::Kind::Integer;
        v.integer = sqlite3_column_int64(st, i);
        break;
    case SQLITE_FLOAT:
        v.kind = Stored::Kind::Real;
        v.real = sqlite3_column_double(st, i);
        break;
    case SQLITE_TEXT:
        v.kind = Stored::Kind::Text;
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        break;
    case SQLITE_BLOB:
        v.kind = Stored::Kind::Blob;
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        break;
    default:
        break;
    }
    return v;
}

int bindStored(sqlite3_stmt* st, int i, const Stored& v)
{
    switch (v.kind) {
    case Stored::Kind::Integer:
        return sqlite3_bind_int64(st, i, v.integer);
    case Stored::Kind::Real:
        return sqlite3_bind_double(st, i, v.real);
    case Stored::Kind::Text:
        return sqlite3_bind_text(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    case Stored::Kind::Blob:
        return sqlite3_bind_blob(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    case Stored::Kind::Null:
        break;
    }
    return sqlite3_bind_null(st, i);
}

struct StmtFree {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StmtFree>;

Statement prepare(db::Database& d, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(d.handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        d.RaiseSqlError(rc, sql);
    }
    return Statement(st);
}

// Runs a statement that returns no rows.
void run(db::Database& d, sqlite3_stmt* st, const QString& sql)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(st);
        d.RaiseSqlError(rc, sql);
    }
}

// One row of the view's table as it stands: its key, day and the field's value.
struct StoredRow {
    Stored zone, date, value;
    Date day;
};

using RowKey = DataViewUndo::RowKey;

// The columns that tell a row of `table` from every other: its rowid, or where the table has
// none (made WITHOUT ROWID) the columns of its primary key, in the key's order.
QStringList keyColumns(db::Database& d, const QString& table)
{
    const QString sql = QStringLiteral(
        "SELECT p.name FROM pragma_table_list AS l, pragma_table_info(l.name) AS p "
        "WHERE l.schema = 'main' AND l.name = ?1 COLLATE NOCASE AND l.wr AND p.pk > 0 ORDER BY p.pk");
    Statement st = prepare(d, sql);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList keys;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        keys << db::QuoteName(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))));
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, sql);
    if (keys.isEmpty())
        keys << QStringLiteral("_rowid_");
    return keys;
}

// "k1 = ?n AND k2 = ?n+1 ...": the row of a key, its values bound from ?n on.
QString keyMatch(const QStringList& keys, int first)
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i)
        parts << QStringLiteral("%1 = ?%2").arg(keys[i]).arg(first + i);
    return parts.join(QStringLiteral(" AND "));
}

// The rows of `field` for zone's days first..last (the rows the view's write chooses), by key.
std::map<RowKey, StoredRow> storedRows(db::Database& d, const QString& table, const QStringList& keys,
                                       const QString& field, int zone, Date first, Date last)
{
    const QString sql = QStringLiteral("SELECT Zone, Date, %1, %2 FROM %3 WHERE Zone = ?1 AND Date >= ?2 AND Date <= ?3")
                            .arg(db::QuoteName(field), keys.join(QStringLiteral(", ")), db::QuoteName(table));
    Statement st = prepare(d, sql);
    sqlite3_bind_int(st.get(), 1, zone);
    sqlite3_bind_double(st.get(), 2, first.serial);
    sqlite3_bind_double(st.get(), 3, last.serial);
    std::map<RowKey, StoredRow> out;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        StoredRow r{storedColumn(st.get(), 0), storedColumn(st.get(), 1), storedColumn(st.get(), 2),
                    Date(sqlite3_column_double(st.get(), 1))};
        RowKey key;
        for (int i = 0; i < keys.size(); ++i)
            key.push_back(storedColumn(st.get(), 3 + i));
        out.emplace(std::move(key), std::move(r));
    }
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, sql);
    return out;
}

}  // namespace

bool DataViewUndo::Stored::operator==(const Stored& o) const
{
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Kind::Integer:
        return integer == o.integer;
    case Kind::Real:
        return real == o.real;
    case Kind::Text:
    case Kind::Blob:
        return bytes == o.bytes;
    case Kind::Null:
        break;
    }
    return true;
}

bool DataViewUndo::Stored::operator<(const Stored& o) const
{
    if (kind != o.kind)
        return kind < o.kind;
    switch (kind) {
    case Kind::Integer:
        return integer < o.integer;
    case Kind::Real:
        return real < o.real;
    case Kind::Text:
    case Kind::Blob:
        return bytes < o.bytes;
    case Kind::Null:
        break;
    }
    return false;
}

namespace {

// The table a mark of DataViewUndo::watch is on now; empty once it is dropped with its table.
QString markedTable(db::Database& d, const QString& mark)
{
    const QString sql = QStringLiteral("SELECT tbl_name FROM sqlite_temp_schema WHERE type = 'trigger' AND name = ?1");
    Statement st = prepare(d, sql);
    const QByteArray name = mark.toUtf8();
    sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, sql);
    return {};
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString DataViewUndo::watch(db::Database& d, const QString& table)
{
    const QString key = table.toLower();
    if (const auto it = watches_.find(key); it != watches_.end() && sameName(markedTable(d, it->second), table))
        return it->second;
    // A trigger of the connection's own temporary schema that never acts: SQLite drops it with
    // the table (a table made again under the name gets a mark of its own), and a renamed table
    // takes it along. Every window of the program writes through this one connection.
    static int made = 0;
    const QString mark = QStringLiteral("dv_data_view_write_%1").arg(++made);
    const QString sql = QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON main.%2 WHEN 0 BEGIN SELECT 0; END")
                            .arg(db::QuoteName(mark), db::QuoteName(table));
    Statement st = prepare(d, sql);
    run(d, st.get(), sql);
    if (!db_.isOpen())
        db_ = d;
    watches_[key] = mark;
    marks_.push_back(mark);
    return mark;
}

void DataViewUndo::dropWatches()
{
    if (db_.isOpen()) {
        for (const QString& mark : marks_) {
            // A mark whose table was dropped is gone with it already.
            const QString sql = QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(db::QuoteName(mark));
            sqlite3_exec(db_.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    watches_.clear();
    marks_.clear();
    db_ = db::Database();
}

void DataViewUndo::Clear()
{
    writes_.clear();
    dropWatches();
}

void DataViewUndo::Record(db::Database& d, const QString& table, const QString& field, int zone, Date first,
                          Date last, const std::function<void()>& write)
{
    const QString mark = watch(d, table);
    const QStringList keys = keyColumns(d, table);
    const std::map<RowKey, StoredRow> before = storedRows(d, table, keys, field, zone, first, last);
    std::exception_ptr failure;
    try {
        write();
    } catch (...) {
        failure = std::current_exception();
    }
    std::map<RowKey, StoredRow> after;
    try {
        after = storedRows(d, table, keys, field, zone, first, last);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    for (const auto& [key, row] : after) {
        const auto was = before.find(key);
        if (was == before.end() || was->second.value == row.value)
            continue;  // not a row of the view's before, or left as it was: nothing to put back
        writes_.push_back(
            Write{table, field, mark, key, row.zone, row.date, zone, row.day, was->second.value, row.value});
    }
    if (failure)
        std::rethrow_exception(failure);
}

DataViewUndo::Outcome DataViewUndo::Undo(db::Database& d)
{
    const std::vector<Write> writes = std::move(writes_);
    writes_.clear();
    Outcome out;
    std::set<std::tuple<QString, QString, RowKey>> putBack;  // table, field, row
    // The values not put back stay in the log, for another try: the write that failed, and the
    // view's earlier writes of that value, which wait for it.
    std::set<std::tuple<QString, QString, RowKey>> notPutBack;
    std::vector<Write> left;  // last written first
    // Another program's lock keeps every write waiting: once one has waited in vain, the
    // others are tried without waiting (each is still tried: the lock may be gone).
    bool locked = false;
    for (auto w = writes.rbegin(); w != writes.rend(); ++w) {
        const auto value = std::make_tuple(w->table.toLower(), w->field.toLower(), w->row);
        if (notPutBack.count(value)) {
            left.push_back(*w);
            continue;
        }
        try {
            // Only a value that is still the view's, in the table the view wrote to: the table
            // may have been dropped since, or the row or its value changed by another window.
            if (!sameName(markedTable(d, w->watch), w->table))
                continue;
            const QStringList keys = keyColumns(d, w->table);
            if (keys.size() != int(w->row.size()))
                continue;  // the table was made again with another key
            const QString read = QStringLiteral("SELECT Zone, Date, %1 FROM %2 WHERE %3")
                                     .arg(db::QuoteName(w->field), db::QuoteName(w->table), keyMatch(keys, 1));
            Statement now = prepare(d, read);
            for (int i = 0; i < keys.size(); ++i)
                bindStored(now.get(), 1 + i, w->row[size_t(i)]);
            const int rc = sqlite3_step(now.get());
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                d.RaiseSqlError(rc, read);
            if (rc == SQLITE_DONE || !(storedColumn(now.get(), 0) == w->zone) ||
                !(storedColumn(now.get(), 1) == w->date) || !(storedColumn(now.get(), 2) == w->after))
                continue;
            now.reset();
            const QString update = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3")
                                       .arg(db::QuoteName(w->table), db::QuoteName(w->field), keyMatch(keys, 2));
            Statement st = prepare(d, update);
            bindStored(st.get(), 1, w->before);
            for (int i = 0; i < keys.size(); ++i)
                bindStored(st.get(), 2 + i, w->row[size_t(i)]);
            run(d, st.get(), update);
            putBack.insert(value);
        } catch (const VbError& e) {
            if (!locked && e.number() == 3218) {  // kept waiting by a lock
                locked = true;
                sqlite3_busy_timeout(d.handle(), 0);
            }
            out.failed.push_back({w->table, w->field, w->zoneNumber, w->day, e.description()});
            notPutBack.insert(value);
            left.push_back(*w);
        }
    }
    if (locked)
        sqlite3_busy_timeout(d.handle(), 2000);  // the connection's wait
    out.putBack = int(putBack.size());
    writes_.assign(left.rbegin(), left.rend());
    // The marks tell the tables of the writes left; with none left they go.
    if (writes_.empty())
        dropWatches();
    return out;
}

QString DataViewUndo::FailureText(const std::vector<NotPutBack>& failed)
{
    // By zone, day and field, each value once (a cell the view wrote twice is one value); a long
    // list names the first values and counts the rest, so that the box stays on the screen.
    std::vector<NotPutBack> values = failed;
    const auto key = [](const NotPutBack& f) { return std::make_tuple(f.zone, f.day.serial, f.field.toLower()); };
    std::stable_sort(values.begin(), values.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    QStringList lines;
    for (size_t i = 0; i < values.size(); ++i)
        if (i == 0 || key(values[i]) != key(values[i - 1]))
            lines << QStringLiteral("zone %1, %2, %3: %4")
                         .arg(values[i].zone)
                         .arg(ShortDate(values[i].day), values[i].field, values[i].reason);
    constexpr int Named = 12;
    if (lines.size() > Named) {
        const int more = int(lines.size()) - Named;
        lines = lines.mid(0, Named);
        lines << QStringLiteral("and %1 more").arg(more);
    }
    return QStringLiteral("Not every value changed in this view could be put back as it was: ") +
           lines.join(QStringLiteral("\r\n"));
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
        // The disk beneath the working copy failed the values: that is the caller's to tell.
        if (db::DiskFailure(e, d.path()))
            throw;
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
