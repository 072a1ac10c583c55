#include "engine/RunTable.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

namespace dv::engine {

namespace {

// The field types, by position.
struct FieldTypes {
    std::array<db::FieldType, RunTable::kFields> type{};
    FieldTypes()
    {
        const schema::Fields& f = schema::SimResultsFields();
        Q_ASSERT(f.size() == size_t(RunTable::kFields));
        for (size_t i = 0; i < type.size() && i < f.size(); ++i)
            type[i] = f[i].type;
    }
};
db::FieldType TypeOf(int field)
{
    static const FieldTypes types;
    return types.type[size_t(field)];
}

// Whether SQLite keeps a whole number as a real in the field (REAL affinity: Single, Double
// and Date fields), or a whole real as a whole number (NUMERIC affinity: Integer fields).
bool RealAffinity(db::FieldType t)
{
    return t == db::FieldType::Single || t == db::FieldType::Double || t == db::FieldType::Date;
}

QString FieldList()
{
    QStringList names;
    for (const db::FieldDef& f : schema::SimResultsFields())
        names << f.name;
    return names.join(QStringLiteral(", "));
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(db::Database& db, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            db.RaiseSqlError(rc, sql);
        }
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// The run in hand: Run_Model's one copy of the table; and the set-up's rows kept for it.
struct Run {
    bool active = false;
    std::unique_ptr<RunTable> table;
    std::unique_ptr<RunTable> kept;
    std::unique_ptr<RunTable> handed;
    std::optional<QString> handedVersion;  // the working file when the rows were handed on
    QString keptPath;
    std::optional<QString> keptVersion;
};
Run& TheRun()
{
    static Run run;
    return run;
}

// What tells that the working database is as it was: SQLite's change counter, which moves
// with every committed write in its rollback-journal mode (the mode of our files), with the
// file's size and time of change. Nothing when the file cannot tell: not readable, in
// write-ahead-log mode, or inside an open transaction of ours.
std::optional<QString> FileVersion(const QString& path)
{
    if (db::InTransaction())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray h = f.read(28);
    if (h.size() < 28 || h[18] != 1 || h[19] != 1)
        return std::nullopt;
    const QFileInfo info(path);
    return QString::fromLatin1(h.mid(24, 4).toHex()) + QLatin1Char('/') + QString::number(info.size()) +
           QLatin1Char('/') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// The rows kept by the set-up or the last run or pass, when the working database is still as
// they left it; else nothing. The kept rows are given up either way.
std::unique_ptr<RunTable> TakeKept()
{
    Run& run = TheRun();
    std::unique_ptr<RunTable> t;
    if (run.kept && run.keptPath == g::WorkDB && run.keptVersion && run.keptVersion == FileVersion(g::WorkDB))
        t = std::move(run.kept);
    DropKeptRows();
    return t;
}

std::unique_ptr<RunTable> TakeKeptOrLoad()
{
    std::unique_ptr<RunTable> t = TakeKept();
    if (!t) {
        db::Database db = db::Database::Open(g::WorkDB);
        t = std::make_unique<RunTable>(RunTable::Load(db));
    }
    return t;
}

// Says that rows could not be stored; the run ends.
void SayNotStored(const VbError& e)
{
    MsgBox(QStringLiteral("The results of this pass could not be stored in the working "
                          "database: ") + e.description(),
           mb::Critical, QStringLiteral("Run aborting"));
}

// Writes the rows back; the table then stays in memory for the next run or pass.
bool StoreTable(std::unique_ptr<RunTable> t)
{
    try {
        if (t->Changed()) {
            db::Database db = db::Database::Open(g::WorkDB);
            t->Store(db);
            t->MarkStored();
        }
        KeepForRun(std::move(*t));
        return true;
    } catch (const VbError& e) {
        SayNotStored(e);
        return false;
    }
}

// Where a cell sorts in SQLite: Null first, then numbers, then texts.
int SortClass(const RunTable::Cell& c)
{
    return c.kind == RunTable::Null ? 0 : c.kind == RunTable::Text ? 2 : 1;
}

}  // namespace


int RunTable::Field(const QString& name) { return schema::FieldIndex(schema::SimResultsFields(), name); }

RunTable RunTable::Load(db::Database& db)
{
    RunTable t;
    const QString sql = QStringLiteral("SELECT _rowid_, %1 FROM SimResults ORDER BY _rowid_").arg(FieldList());
    Statement s(db, sql);
    const int n = FieldCount();
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        const size_t row = t.rowid_.size();
        t.rowid_.push_back(sqlite3_column_int64(s.st, 0));
        t.changed_.push_back(0);
        t.cells_.resize(t.cells_.size() + size_t(n));
        for (int f = 0; f < n; ++f) {
            Cell& c = t.at(row, f);
            switch (sqlite3_column_type(s.st, f + 1)) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER:
                c.kind = Integer;
                c.num = static_cast<double>(sqlite3_column_int64(s.st, f + 1));
                break;
            case SQLITE_FLOAT:
                c.kind = Real;
                c.num = sqlite3_column_double(s.st, f + 1);
                break;
            default:
                c.kind = Text;
                t.texts_.insert(row * size_t(n) + size_t(f),
                                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, f + 1)),
                                                  sqlite3_column_bytes(s.st, f + 1)));
            }
        }
    }
    if (rc != SQLITE_DONE)
        db.RaiseSqlError(rc, sql);
    t.inDatabase_ = true;
    return t;
}

Variant RunTable::StoredValue(size_t row, int field) const
{
    const Cell& c = at(row, field);
    switch (c.kind) {
    case Null: return Variant::Null();
    case Integer:
        if (c.num >= INT32_MIN && c.num <= INT32_MAX)
            return Variant(static_cast<int32_t>(c.num));
        return Variant(c.num);
    case Real: return Variant(c.num);
    case Text: return Variant(texts_.value(row * size_t(FieldCount()) + size_t(field)));
    }
    return Variant::Null();
}

Variant RunTable::Value(size_t row, int field) const
{
    const Cell& c = at(row, field);
    if (c.kind == Null || c.kind == Text)
        return StoredValue(row, field);
    const double d = c.num;
    switch (TypeOf(field)) {
    case db::FieldType::Boolean: return Variant(d != 0.0);
    case db::FieldType::Integer:
        if (d == std::trunc(d) && d >= INT16_MIN && d <= INT16_MAX)
            return Variant(static_cast<int16_t>(d));
        return StoredValue(row, field);
    case db::FieldType::Long:
        if (d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX)
            return Variant(static_cast<int32_t>(d));
        return Variant(d);
    case db::FieldType::Single: return Variant(static_cast<float>(d));
    case db::FieldType::Date: return Variant(Date(d));
    case db::FieldType::Text:
    case db::FieldType::Memo: return Variant(Variant(d).toString());
    default: return Variant(d);
    }
}

void RunTable::Set(size_t row, int field, const Variant& v)
{
    Cell c;
    if (!v.isNull() && !v.isEmpty()) {
        switch (TypeOf(field)) {
        case db::FieldType::Boolean: c = {CBool(v) ? -1.0 : 0.0, Integer}; break;
        case db::FieldType::Integer: c = {double(CInt(v)), Integer}; break;
        case db::FieldType::Long: c = {double(CLng(v)), Integer}; break;
        case db::FieldType::Single: c = {double(CSng(v)), Real}; break;
        case db::FieldType::Date: c = {CDate(v).serial, Real}; break;
        case db::FieldType::Text:
        case db::FieldType::Memo:
            c.kind = Text;
            texts_.insert(row * size_t(FieldCount()) + size_t(field), CStr(v));
            break;
        default: c = {CDbl(v), Real}; break;
        }
    }
    // A cell that keeps its value (same storage, same bits) needs no writing.
    Cell& old = at(row, field);
    if (old.kind == c.kind && c.kind != Text && std::bit_cast<uint64_t>(old.num) == std::bit_cast<uint64_t>(c.num))
        return;
    old = c;
    changed_[row] = 1;
    fieldChanged_[size_t(field)] = true;
    anyChanged_ = true;
}

void RunTable::SetStored(size_t row, int field, const Cell& cell, const QString& text)
{
    Cell c = cell;
    const db::FieldType t = TypeOf(field);
    if (c.kind == Integer && RealAffinity(t))
        c.kind = Real;
    else if (c.kind == Real && t == db::FieldType::Integer && c.num == std::trunc(c.num)
             && std::fabs(c.num) < 9.0e15)
        c.kind = Integer;
    if (c.kind == Text)
        texts_.insert(row * size_t(FieldCount()) + size_t(field), text);
    at(row, field) = c;
    changed_[row] = 1;
    anyChanged_ = true;
}

size_t RunTable::Append()
{
    rowid_.push_back(rowid_.empty() ? 1 : rowid_.back() + 1);
    changed_.push_back(1);
    cells_.resize(cells_.size() + size_t(FieldCount()));
    anyChanged_ = true;
    return rowid_.size() - 1;
}

std::vector<size_t> RunTable::Period(Date first, Date last, bool byDate) const
{
    const int cZone = 0, cDate = 1;
    std::vector<size_t> rows;
    for (size_t r = 0; r < rowid_.size(); ++r) {
        const Cell& d = at(r, cDate);
        if ((d.kind == Integer || d.kind == Real) && d.num >= first.serial && d.num <= last.serial)
            rows.push_back(r);
    }
    auto less = [this](size_t a, size_t b, int field) {
        const Cell &x = at(a, field), &y = at(b, field);
        const int cx = SortClass(x), cy = SortClass(y);
        if (cx != cy)
            return cx < cy;
        if (cx == 1)
            return x.num < y.num;
        if (cx == 2)
            return texts_.value(a * size_t(FieldCount()) + size_t(field)).toUtf8()
                   < texts_.value(b * size_t(FieldCount()) + size_t(field)).toUtf8();
        return false;
    };
    const int k1 = byDate ? cDate : cZone, k2 = byDate ? cZone : cDate;
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        if (less(a, b, k1))
            return true;
        if (less(b, a, k1))
            return false;
        return less(a, b, k2);
    });
    return rows;
}

void RunTable::Store(db::Database& db)
{
    const int n = FieldCount();
    QString sql;
    if (!inDatabase_) {
        sql = QStringLiteral("INSERT INTO SimResults (_rowid_, %1) VALUES (?").arg(FieldList());
        for (int f = 0; f < n; ++f)
            sql += QStringLiteral(", ?");
        sql += QLatin1Char(')');
    }
    // The fields written: all of a new row, the changed ones of a stored row.
    std::vector<int> fields;
    QStringList sets;
    for (int f = 0; f < n; ++f)
        if (!inDatabase_ || fieldChanged_[size_t(f)]) {
            fields.push_back(f);
            sets << schema::SimResultsFields()[size_t(f)].name + QStringLiteral(" = ?");
        }
    if (inDatabase_)
        sql = QStringLiteral("UPDATE SimResults SET %1 WHERE _rowid_ = ?").arg(sets.join(QStringLiteral(", ")));
    db::Batch batch(db);
    Statement s(db, sql);
    // A write that fails part-way (a row in the way) undoes its own rows, so that the table
    // keeps what it held; a full disk has SQLite undo the whole transaction already.
    sqlite3* h = db.handle();
    if (const int rc = sqlite3_exec(h, "SAVEPOINT dv_run_rows", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        db.RaiseSqlError(rc, QStringLiteral("SAVEPOINT dv_run_rows"));
    struct Undo {
        sqlite3* h;
        bool armed = true;
        ~Undo()
        {
            if (armed && !sqlite3_get_autocommit(h))
                sqlite3_exec(h, "ROLLBACK TO dv_run_rows; RELEASE dv_run_rows", nullptr, nullptr, nullptr);
        }
    } undo{h};
    const int idParam = inDatabase_ ? int(fields.size()) + 1 : 1, first = inDatabase_ ? 1 : 2;
    for (size_t r = 0; r < rowid_.size(); ++r) {
        if (!changed_[r])
            continue;
        sqlite3_bind_int64(s.st, idParam, rowid_[r]);
        for (size_t i = 0; i < fields.size(); ++i) {
            const int f = fields[i], p = first + int(i);
            const Cell& c = at(r, f);
            switch (c.kind) {
            case Null: sqlite3_bind_null(s.st, p); break;
            case Integer: sqlite3_bind_int64(s.st, p, static_cast<sqlite3_int64>(c.num)); break;
            case Real: sqlite3_bind_double(s.st, p, c.num); break;
            case Text: {
                const QByteArray utf8 = texts_.value(r * size_t(n) + size_t(f)).toUtf8();
                sqlite3_bind_text(s.st, p, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        const int rc = sqlite3_step(s.st);
        sqlite3_reset(s.st);
        if (rc != SQLITE_DONE)
            db.RaiseSqlError(rc, sql);
    }
    undo.armed = false;
    if (const int rc = sqlite3_exec(h, "RELEASE dv_run_rows", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        db.RaiseSqlError(rc, QStringLiteral("RELEASE dv_run_rows"));
    batch.Commit();
}

void RunTable::MarkStored()
{
    inDatabase_ = true;
    fieldChanged_.fill(false);
    std::fill(changed_.begin(), changed_.end(), 0);
    anyChanged_ = false;
}

bool IsSingleField(const QString& name)
{
    const int field = RunTable::Field(name);
    return field >= 0 && TypeOf(field) == db::FieldType::Single;
}

PassRows::PassRows(bool byDate, Date first, Date last)
{
    Run& run = TheRun();
    if (run.active) {
        if (!run.table)
            run.table = TakeKeptOrLoad();
        table_ = run.table.get();
    } else {
        own_ = TakeKeptOrLoad();
        table_ = own_.get();
    }
    index_ = table_->Period(first, last, byDate);
}

PassRows::~PassRows() { Store(); }

bool PassRows::Store()
{
    return own_ ? StoreTable(std::move(own_)) : true;
}

void KeepForRun(RunTable&& rows)
{
    Run& run = TheRun();
    run.kept = std::make_unique<RunTable>(std::move(rows));
    run.keptPath = g::WorkDB;
    run.keptVersion = FileVersion(g::WorkDB);
}

void DropKeptRows()
{
    Run& run = TheRun();
    run.kept.reset();
    run.keptVersion.reset();
}

void HandToRun(RunTable&& rows)
{
    DropKeptRows();
    Run& run = TheRun();
    run.handed = std::make_unique<RunTable>(std::move(rows));
    run.handedVersion = FileVersion(g::WorkDB);
}

bool HandedRowsCurrent()
{
    const Run& run = TheRun();
    return !run.handed || (run.handedVersion && run.handedVersion == FileVersion(g::WorkDB));
}

bool StoreHandedRows()
{
    std::unique_ptr<RunTable> t = std::move(TheRun().handed);
    return t ? StoreTable(std::move(t)) : true;
}

RunInHand::RunInHand()
{
    Run& run = TheRun();
    run.active = true;
    run.table = std::move(run.handed);
}

RunInHand::~RunInHand()
{
    if (TheRun().active)
        Finish();
}

bool RunInHand::Finish()
{
    Run& run = TheRun();
    run.active = false;
    std::unique_ptr<RunTable> table = std::move(run.table);
    return table ? StoreTable(std::move(table)) : true;
}

}  // namespace dv::engine
