// Recordsets: the rows of a table or query read at open, with each row's rowid in its base
// table, so that edits, new rows and deletions go back to that table.
#include "platform/db/DbInternal.h"

#include <map>
#include <unordered_map>

namespace dv::db {

using namespace detail;

namespace {

// ---- What a SELECT looks like at its top level ----

struct Token {
    enum Kind { Word, Quoted, Literal, Punct } kind;
    int start;
    int depth;   // brackets around the token; "(" and ")" count at their outer depth
    QString text;  // upper-case for words, the character for punctuation
};

std::vector<Token> Tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
                   || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int start = i++;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            tokens.push_back({c == QLatin1Char('\'') ? Token::Literal : Token::Quoted, start, depth, {}});
        } else if (isWordChar(c)) {
            const int start = i;
            const bool number = c.isDigit();
            while (i < n && (isWordChar(sql[i]) || (number && sql[i] == QLatin1Char('.'))))
                ++i;
            tokens.push_back({number ? Token::Literal : Token::Word, start, depth, sql.mid(start, i - start).toUpper()});
        } else {
            if (c == QLatin1Char(')'))
                depth = std::max(0, depth - 1);
            tokens.push_back({Token::Punct, i, depth, QString(c)});
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return tokens;
}

bool IsWord(const Token& t, const char* w)
{
    return t.kind == Token::Word && t.text == QLatin1String(w);
}

// The index of the ")" that closes the "(" at `open`.
size_t Closing(const std::vector<Token>& t, size_t open)
{
    for (size_t j = open + 1; j < t.size(); ++j)
        if (t[j].kind == Token::Punct && t[j].text == QLatin1String(")") && t[j].depth == t[open].depth)
            return j;
    return t.size();
}

// Where ", _rowid_" goes in a SELECT that may be updatable: a plain SELECT of one table, no
// DISTINCT, grouping, aggregate, window or compound. -1 when the query cannot be updatable.
int RowidInsertPoint(const QString& sql)
{
    const std::vector<Token> t = Tokenize(sql);
    if (t.empty() || !IsWord(t[0], "SELECT"))
        return -1;
    size_t from = 0;
    for (size_t j = 1; j < t.size(); ++j)
        if (t[j].depth == 0 && IsWord(t[j], "FROM")) {
            from = j;
            break;
        }
    if (from == 0 || (t.size() > 1 && IsWord(t[1], "DISTINCT")))
        return -1;
    // The select list: aggregates (min/max with one argument only) and windows make it a summary.
    for (size_t j = 1; j < from; ++j) {
        if (t[j].kind == Token::Punct && t[j].text == QLatin1String("(") && j + 1 < from && IsWord(t[j + 1], "SELECT")) {
            j = Closing(t, j);  // a subquery computes its own column
            continue;
        }
        if (IsWord(t[j], "OVER"))
            return -1;
        if (t[j].kind != Token::Word || j + 1 >= from || t[j + 1].text != QLatin1String("("))
            continue;
        const QString& f = t[j].text;
        if (f == QLatin1String("COUNT") || f == QLatin1String("SUM") || f == QLatin1String("AVG")
            || f == QLatin1String("TOTAL") || f == QLatin1String("GROUP_CONCAT") || f == QLatin1String("STRING_AGG"))
            return -1;
        if (f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            const size_t close = Closing(t, j + 1);
            bool severalArgs = false;
            for (size_t k = j + 2; k < close; ++k)
                severalArgs = severalArgs || (t[k].depth == t[j + 1].depth + 1 && t[k].text == QLatin1String(","));
            if (!severalArgs)
                return -1;
        }
    }
    // The FROM clause: one table, no join, no subquery or table function.
    size_t j = from + 1;
    for (; j < t.size() && t[j].depth == 0; ++j) {
        const Token& k = t[j];
        if (IsWord(k, "WHERE") || IsWord(k, "GROUP") || IsWord(k, "HAVING") || IsWord(k, "ORDER")
            || IsWord(k, "LIMIT") || IsWord(k, "WINDOW") || IsWord(k, "UNION") || IsWord(k, "INTERSECT")
            || IsWord(k, "EXCEPT"))
            break;
        if (k.kind == Token::Punct && (k.text == QLatin1String(",") || k.text == QLatin1String("(")))
            return -1;
        if (IsWord(k, "JOIN"))
            return -1;
    }
    for (; j < t.size(); ++j) {
        if (t[j].depth != 0)
            continue;
        if (IsWord(t[j], "GROUP") || IsWord(t[j], "HAVING") || IsWord(t[j], "WINDOW") || IsWord(t[j], "UNION")
            || IsWord(t[j], "INTERSECT") || IsWord(t[j], "EXCEPT"))
            return -1;
    }
    return t[from].start;
}

// What a text given to OpenRecordset is when it names no table.
enum class TextKind { Query, Statement, Name };

TextKind KindOf(const QString& text)
{
    const std::vector<Token> t = Tokenize(text);
    if (t.empty() || t[0].kind != Token::Word)
        return TextKind::Name;
    if (IsWord(t[0], "SELECT") || IsWord(t[0], "WITH"))
        return TextKind::Query;
    static const char* const verbs[] = {"ALTER",    "ANALYZE", "ATTACH",  "BEGIN",   "COMMIT",
                                        "CREATE",   "DELETE",  "DETACH",  "DROP",    "END",
                                        "EXPLAIN",  "INSERT",  "PRAGMA",  "REINDEX", "RELEASE",
                                        "REPLACE",  "ROLLBACK", "SAVEPOINT", "UPDATE", "VACUUM",
                                        "VALUES"};
    for (const char* v : verbs)
        if (IsWord(t[0], v))
            return TextKind::Statement;
    return TextKind::Name;
}

// A table name as QuoteName writes it ("a ""b""" for a "b"), unquoted; a null string for
// any other text.
QString Unquoted(const QString& text)
{
    const QString s = text.trimmed();
    if (s.size() < 2 || !s.startsWith(QLatin1Char('"')) || !s.endsWith(QLatin1Char('"')))
        return QString();
    const QString inner = s.mid(1, s.size() - 2);
    QString name;
    for (int i = 0; i < inner.size(); ++i) {
        name += inner[i];
        if (inner[i] == QLatin1Char('"')) {
            if (i + 1 >= inner.size() || inner[i + 1] != QLatin1Char('"'))
                return QString();  // a lone quote inside: not one quoted name
            ++i;
        }
    }
    return name;
}

[[noreturn]] void FailInvalidOperation()
{
    Fail(3219, QStringLiteral("Invalid operation."));
}

[[noreturn]] void FailDeleted()
{
    Fail(3167, QStringLiteral("Record is deleted."));
}

}  // namespace

// Field lookup by name runs for every field of every row: a plain FNV-1a over the UTF-16
// units is several times faster here than QHash's seeded hash.
struct NameHash {
    size_t operator()(const QString& s) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (QChar c : s) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return size_t(h);
    }
};

// ---- The shared state of a recordset and its clones ----

struct Recordset::Impl {
    struct Column {
        QString name;      // as the result names it (the alias where there is one)
        int base = -1;     // index into baseColumns; -1: computed, read only
        ColumnType type;
    };

    std::shared_ptr<Connection> conn;  // first: closed last, after the statements below
    std::vector<std::shared_ptr<void>> holds;
    bool updatable = false;
    QString baseTable;                 // as the schema spells it
    QStringList baseColumns;           // the base table's columns the set shows
    std::vector<Column> cols;
    std::unordered_map<QString, int, NameHash> byName;    // exact names first,
    std::unordered_map<QString, int, NameHash> byFolded;  // then case-folded
    std::vector<std::vector<int>> sameBase;  // per column: the columns showing its base column

    // The rows, row-major; a deleted row stays in place (bookmarks are row indices).
    std::vector<Variant> values;
    std::vector<sqlite3_int64> rowids;
    std::vector<char> deleted;
    int live = 0;

    // Statements prepared once per recordset, the UPDATEs by the set of columns changed.
    std::map<std::vector<int>, Stmt> updates;
    std::map<std::vector<int>, Stmt> inserts;
    Stmt remove;

    int width() const { return int(cols.size()); }
    int rowCount() const { return int(rowids.size()); }
    const Variant& at(int row, int col) const { return values[size_t(row) * cols.size() + col]; }
    Variant& at(int row, int col) { return values[size_t(row) * cols.size() + col]; }

    sqlite3* db() const { return conn->handle(); }

    sqlite3_stmt* stmt(std::map<std::vector<int>, Stmt>& cache, const std::vector<int>& key,
                       const std::function<QString()>& build)
    {
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.emplace(key, Prepare(db(), build())).first;
        sqlite3_reset(it->second.get());
        sqlite3_clear_bindings(it->second.get());
        return it->second.get();
    }

    // Runs a write statement; `verb` names it in the error (built only on failure).
    void run(sqlite3_stmt* st, const char* verb)
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            sqlite3_reset(st);
            FailSql(db(), rc, QString::fromLatin1(verb) + QLatin1Char(' ') + QuoteName(baseTable));
        }
    }
};

namespace {

// Runs the query and fills the set. With `rowidLast` the statement's last column is the base
// table's rowid, which the set keeps and does not show.
void Materialise(Recordset::Impl& impl, sqlite3_stmt* st, bool rowidLast, const QString& sql)
{
    const int n = impl.width();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            impl.values.push_back(ReadColumn(st, i, impl.cols[i].type));
        impl.rowids.push_back(rowidLast ? sqlite3_column_int64(st, n) : 0);
        impl.deleted.push_back(0);
    }
    if (rc != SQLITE_DONE)
        FailSql(impl.db(), rc, sql);
    impl.live = impl.rowCount();
}

// Tries to prepare; null on failure (the caller falls back to the query as written).
Stmt TryPrepare(sqlite3* db, const QString& sql)
{
    try {
        return Prepare(db, sql);
    } catch (const VbError&) {
        return nullptr;
    }
}

QString Text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

}  // namespace

Recordset Database::OpenRecordset(const QString& sqlOrTable, const Params& params)
{
    return OpenRecordset(sqlOrTable, RecordsetType::Auto, params);
}

Recordset Database::OpenRecordset(const QString& sqlOrTable, RecordsetType type, const Params& params)
{
    if (!conn_)
        FailClosed();
    sqlite3* db = conn_->handle();
    auto impl = std::make_shared<Recordset::Impl>();
    impl->conn = conn_;

    // A table, by its name or by its name quoted; else a query. A recordset only reads: a
    // statement that writes or ends a transaction is refused before it runs.
    QString table = StoredTableName(db, sqlOrTable);
    QString missing = sqlOrTable;  // the name a 3078 reports
    if (table.isEmpty()) {
        const QString unquoted = Unquoted(sqlOrTable);
        if (!unquoted.isNull()) {
            table = StoredTableName(db, unquoted);
            missing = unquoted;
        }
    }
    const TextKind kind = table.isEmpty() ? KindOf(sqlOrTable) : TextKind::Name;
    if (kind == TextKind::Statement)
        FailInvalidOperation();
    if (type == RecordsetType::Auto) {
        if (table.isEmpty() && kind == TextKind::Name)
            FailInputTable(missing);
        type = table.isEmpty() ? RecordsetType::Dynaset : RecordsetType::Table;
    }
    if (type == RecordsetType::Table && table.isEmpty())
        FailInputTable(missing);

    // The query to run: a table name reads the whole table in stored (rowid) order.
    QString sql = table.isEmpty() ? sqlOrTable
                                  : QStringLiteral("SELECT * FROM %1 ORDER BY _rowid_").arg(QuoteName(table));
    Stmt st;
    bool rowidLast = false;
    if (type != RecordsetType::Snapshot) {
        const int at = RowidInsertPoint(sql);
        if (at >= 0) {
            st = TryPrepare(db, sql.left(at) + QStringLiteral(", _rowid_ ") + sql.mid(at));
            rowidLast = st != nullptr;
        }
    }
    if (!st)
        st = Prepare(db, sql);
    if (!sqlite3_stmt_readonly(st.get()))
        FailInvalidOperation();  // WITH ... DELETE and the like
    const int shown = sqlite3_column_count(st.get()) - (rowidLast ? 1 : 0);

    // The base table is the rowid's table; every column from another table (which a query
    // that slipped past the shape test could bring) makes the set read only.
    QString base = rowidLast ? Text(sqlite3_column_table_name(st.get(), shown)) : QString();
    if (rowidLast && Text(sqlite3_column_database_name(st.get(), shown)) != QLatin1String("main"))
        base.clear();
    QStringList tables;
    for (int i = 0; i < shown; ++i) {
        Recordset::Impl::Column col;
        col.name = Text(sqlite3_column_name(st.get(), i));
        col.type = ParseDeclaredType(sqlite3_column_decltype(st.get(), i));
        const QString from = Text(sqlite3_column_table_name(st.get(), i));
        if (!from.isEmpty() && !tables.contains(from, Qt::CaseInsensitive))
            tables << from;
        if (!from.isEmpty() && !base.isEmpty()) {
            if (from.compare(base, Qt::CaseInsensitive) != 0) {
                base.clear();
            } else {
                const QString origin = Text(sqlite3_column_origin_name(st.get(), i));
                int k = -1;
                for (int b = 0; b < impl->baseColumns.size() && k < 0; ++b)
                    if (impl->baseColumns[b].compare(origin, Qt::CaseInsensitive) == 0)
                        k = b;
                if (k < 0) {
                    k = int(impl->baseColumns.size());
                    impl->baseColumns << origin;
                }
                col.base = k;
            }
        }
        impl->cols.push_back(col);
    }
    if (!base.isEmpty()) {
        impl->updatable = true;
        impl->baseTable = base;
        if (!tables.contains(base, Qt::CaseInsensitive))
            tables << base;
    } else {
        for (auto& c : impl->cols)
            c.base = -1;
        impl->baseColumns.clear();
    }
    for (int i = impl->width() - 1; i >= 0; --i) {
        impl->byName[impl->cols[i].name] = i;  // the first of equal names wins
        impl->byFolded[impl->cols[i].name.toCaseFolded()] = i;
    }
    impl->sameBase.resize(impl->width());
    for (int i = 0; i < impl->width(); ++i)
        for (int j = 0; j < impl->width(); ++j)
            if (impl->cols[i].base >= 0 && impl->cols[j].base == impl->cols[i].base)
                impl->sameBase[i].push_back(j);

    BindAll(db, st.get(), params, sql);
    Materialise(*impl, st.get(), rowidLast, sql);
    st.reset();
    // The tables stay in use while the set or a clone of it is open (3211 on delete).
    for (const QString& t : tables)
        impl->holds.push_back(conn_->Hold(t));

    Recordset rs;
    rs.impl_ = std::move(impl);
    rs.placeAtFirst();
    return rs;
}

// ---- TableRows ----

struct TableRows::Impl {
    Database d;  // keeps the connection open
    QString sql;
    Stmt st;
    std::vector<ColumnType> types;
};

TableRows::TableRows(const Database& d, const QString& table) : impl_(std::make_unique<Impl>())
{
    sqlite3* db = d.handle();
    QString stored = StoredTableName(db, table);
    if (stored.isEmpty()) {
        const QString unquoted = Unquoted(table);
        if (!unquoted.isNull())
            stored = StoredTableName(db, unquoted);
    }
    if (stored.isEmpty())
        FailInputTable(table);
    impl_->d = d;
    impl_->sql = QStringLiteral("SELECT * FROM %1 ORDER BY _rowid_").arg(QuoteName(stored));
    impl_->st = Prepare(db, impl_->sql);
    for (int i = 0; i < sqlite3_column_count(impl_->st.get()); ++i)
        impl_->types.push_back(ParseDeclaredType(sqlite3_column_decltype(impl_->st.get(), i)));
}

TableRows::~TableRows() = default;

int TableRows::FieldCount() const { return int(impl_->types.size()); }

QString TableRows::FieldName(int index) const { return Text(sqlite3_column_name(impl_->st.get(), index)); }

bool TableRows::Next()
{
    const int rc = sqlite3_step(impl_->st.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        FailSql(impl_->d.handle(), rc, impl_->sql);
    return false;
}

Variant TableRows::Value(int index) const { return ReadColumn(impl_->st.get(), index, impl_->types[size_t(index)]); }

// ---- Recordset ----

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

void Recordset::requireOpen() const
{
    if (!impl_)
        FailClosed();
}

bool Recordset::hasCurrent() const
{
    return !bof_ && !eof_ && pos_ >= 0 && pos_ < impl_->rowCount();
}

void Recordset::endEdit()
{
    edit_ = EditMode::None;
    buffer_.clear();
    changed_.clear();
}

void Recordset::placeAtFirst()
{
    endEdit();
    pos_ = -1;
    for (int i = 0; i < impl_->rowCount(); ++i)
        if (!impl_->deleted[i]) {
            pos_ = i;
            break;
        }
    bof_ = eof_ = pos_ < 0;
}

bool Recordset::isOpen() const
{
    return impl_ != nullptr;
}

void Recordset::Close()
{
    endEdit();
    impl_.reset();
    pos_ = -1;
    bof_ = eof_ = true;
}

bool Recordset::Eof() const
{
    requireOpen();
    return eof_;
}

bool Recordset::Bof() const
{
    requireOpen();
    return bof_;
}

int Recordset::RecordCount() const
{
    requireOpen();
    return impl_->live;
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (impl_->live == 0)
        FailNoCurrentRecord();
    placeAtFirst();
}

void Recordset::MoveLast()
{
    requireOpen();
    if (impl_->live == 0)
        FailNoCurrentRecord();
    endEdit();
    for (int i = impl_->rowCount() - 1; i >= 0; --i)
        if (!impl_->deleted[i]) {
            pos_ = i;
            break;
        }
    bof_ = eof_ = false;
}

void Recordset::MoveNext()
{
    requireOpen();
    if (eof_)
        FailNoCurrentRecord();
    endEdit();
    int i = bof_ ? 0 : pos_ + 1;
    while (i < impl_->rowCount() && impl_->deleted[i])
        ++i;
    if (i < impl_->rowCount()) {
        pos_ = i;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
        bof_ = bof_ || impl_->live == 0;
    }
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (bof_)
        FailNoCurrentRecord();
    endEdit();
    int i = eof_ ? impl_->rowCount() - 1 : pos_ - 1;
    while (i >= 0 && impl_->deleted[i])
        --i;
    if (i >= 0) {
        pos_ = i;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
        eof_ = eof_ || impl_->live == 0;
    }
}

void Recordset::Move(int n)
{
    requireOpen();
    if (!hasCurrent())
        FailNoCurrentRecord();
    endEdit();
    int i = pos_;
    const int step = n > 0 ? 1 : -1;
    for (int left = n > 0 ? n : -n; left > 0; --left) {
        i += step;
        while (i >= 0 && i < impl_->rowCount() && impl_->deleted[i])
            i += step;
        if (i < 0 || i >= impl_->rowCount())
            break;
    }
    if (i >= impl_->rowCount())
        eof_ = true;
    else if (i < 0)
        bof_ = true;
    else
        pos_ = i;
}

int Recordset::AbsolutePosition() const
{
    requireOpen();
    if (!hasCurrent() || impl_->deleted[pos_])
        return -1;
    int n = 0;
    for (int i = 0; i < pos_; ++i)
        n += impl_->deleted[i] ? 0 : 1;
    return n;
}

int Recordset::FieldCount() const
{
    requireOpen();
    return impl_->width();
}

QString Recordset::FieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= impl_->width())
        FailItemNotFound();
    return impl_->cols[index].name;
}

int Recordset::FieldIndex(const QString& name) const
{
    requireOpen();
    auto it = impl_->byName.find(name);
    if (it != impl_->byName.end())
        return it->second;
    auto folded = impl_->byFolded.find(name.toCaseFolded());
    if (folded == impl_->byFolded.end())
        FailItemNotFound();
    return folded->second;
}

Variant Recordset::Value(const QString& name) const
{
    return Value(FieldIndex(name));
}

Variant Recordset::Value(int index) const
{
    requireOpen();
    if (index < 0 || index >= impl_->width())
        FailItemNotFound();
    if (edit_ != EditMode::None)
        return buffer_[index];
    if (!hasCurrent())
        FailNoCurrentRecord();
    if (impl_->deleted[pos_])
        FailDeleted();
    return impl_->at(pos_, index);
}

void Recordset::setValue(int index, const Variant& v)
{
    requireOpen();
    if (index < 0 || index >= impl_->width())
        FailItemNotFound();
    if (edit_ == EditMode::None)
        FailNotEditing();
    const Impl::Column& col = impl_->cols[index];
    if (col.base < 0)
        Fail(3164, QStringLiteral("Field cannot be updated."));
    const Variant stored = Coerce(v, col.type);
    // Every column showing the same base column shows the new value.
    for (int i : impl_->sameBase[index])
        buffer_[i] = stored;
    changed_[index] = 1;
}

bool Recordset::Updatable() const
{
    requireOpen();
    return impl_->updatable;
}

void Recordset::AddNew()
{
    requireOpen();
    if (!impl_->updatable)
        FailReadOnly();
    edit_ = EditMode::AddNew;
    buffer_.assign(impl_->width(), Variant::Null());
    changed_.assign(impl_->width(), 0);
}

void Recordset::requireWritableRow() const
{
    requireOpen();
    if (!impl_->updatable)
        FailReadOnly();
    if (!hasCurrent())
        FailNoCurrentRecord();
    if (impl_->deleted[pos_])
        FailDeleted();
}

void Recordset::Edit()
{
    requireWritableRow();
    edit_ = EditMode::Edit;
    buffer_.assign(impl_->values.begin() + ptrdiff_t(pos_) * impl_->width(),
                   impl_->values.begin() + ptrdiff_t(pos_ + 1) * impl_->width());
    changed_.assign(impl_->width(), 0);
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (edit_ == EditMode::None)
        FailNotEditing();
    endEdit();
}

void Recordset::Update()
{
    requireOpen();
    if (edit_ == EditMode::None)
        FailNotEditing();
    Impl& im = *impl_;
    // The base columns set, each once, in base-column order: the key of the prepared
    // statement. Where two fields show one base column the later one set wins.
    std::vector<const Variant*> byBase(im.baseColumns.size(), nullptr);
    for (int i = 0; i < im.width(); ++i)
        if (changed_[i])
            byBase[im.cols[i].base] = &buffer_[i];
    std::vector<int> sortedKey;
    std::vector<const Variant*> sortedVals;
    for (size_t b = 0; b < byBase.size(); ++b)
        if (byBase[b]) {
            sortedKey.push_back(int(b));
            sortedVals.push_back(byBase[b]);
        }
    if (edit_ == EditMode::Edit) {
        if (im.deleted[pos_])
            FailDeleted();
        if (!sortedKey.empty()) {
            sqlite3_stmt* st = im.stmt(im.updates, sortedKey, [&] {
                QStringList sets;
                for (size_t i = 0; i < sortedKey.size(); ++i)
                    sets << QStringLiteral("%1 = ?%2").arg(QuoteName(im.baseColumns[sortedKey[i]])).arg(i + 1);
                return QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                    .arg(QuoteName(im.baseTable), sets.join(QStringLiteral(", ")))
                    .arg(sortedKey.size() + 1);
            });
            for (size_t i = 0; i < sortedVals.size(); ++i)
                Bind(st, int(i + 1), *sortedVals[i]);
            sqlite3_bind_int64(st, int(sortedKey.size() + 1), im.rowids[pos_]);
            im.run(st, "UPDATE");
            // No row changed: another set or program deleted it since this set read it.
            const bool gone = sqlite3_changes(im.db()) == 0;
            sqlite3_reset(st);
            if (gone)
                FailDeleted();
            for (int i = 0; i < im.width(); ++i)
                if (im.cols[i].base >= 0 && byBase[im.cols[i].base])
                    im.at(pos_, i) = buffer_[i];
        }
        lastModified_ = pos_;
        endEdit();
        return;
    }

    // AddNew: insert and append the row as written. The program's tables have no column
    // defaults, so a field not set stays empty, as in the buffer.
    sqlite3_stmt* ins = im.stmt(im.inserts, sortedKey, [&] {
        const QString table = QuoteName(im.baseTable);
        if (sortedKey.empty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        QStringList names, marks;
        for (size_t i = 0; i < sortedKey.size(); ++i) {
            names << QuoteName(im.baseColumns[sortedKey[i]]);
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    });
    for (size_t i = 0; i < sortedVals.size(); ++i)
        Bind(ins, int(i + 1), *sortedVals[i]);
    im.run(ins, "INSERT INTO");
    sqlite3_reset(ins);
    const sqlite3_int64 rowid = sqlite3_last_insert_rowid(im.db());
    im.values.insert(im.values.end(), buffer_.begin(), buffer_.end());
    im.rowids.push_back(rowid);
    im.deleted.push_back(0);
    ++im.live;
    lastModified_ = im.rowCount() - 1;
    // A set that was empty now has a row after which it stands: EOF, no longer BOF.
    if (bof_ && eof_)
        bof_ = false;
    endEdit();
}

void Recordset::Delete()
{
    requireWritableRow();
    endEdit();
    Impl& im = *impl_;
    if (!im.remove)
        im.remove = Prepare(im.db(), QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?1").arg(QuoteName(im.baseTable)));
    sqlite3_reset(im.remove.get());
    sqlite3_bind_int64(im.remove.get(), 1, im.rowids[pos_]);
    im.run(im.remove.get(), "DELETE FROM");
    const bool gone = sqlite3_changes(im.db()) == 0;  // deleted elsewhere already
    sqlite3_reset(im.remove.get());
    if (gone)
        FailDeleted();
    im.deleted[pos_] = 1;
    --im.live;
}

Recordset::Bookmark Recordset::GetBookmark() const
{
    requireOpen();
    if (!hasCurrent())
        FailNoCurrentRecord();
    return pos_;
}

void Recordset::SetBookmark(Bookmark b)
{
    requireOpen();
    if (b < 0 || b >= impl_->rowCount())
        Fail(3159, QStringLiteral("Not a valid bookmark."));
    if (impl_->deleted[b])
        FailDeleted();
    endEdit();
    pos_ = b;
    bof_ = eof_ = false;
}

Recordset::Bookmark Recordset::LastModified() const
{
    requireOpen();
    if (lastModified_ < 0)
        Fail(3159, QStringLiteral("Not a valid bookmark."));
    return lastModified_;
}

Recordset Recordset::Clone() const
{
    requireOpen();
    Recordset r;
    r.impl_ = impl_;
    r.placeAtFirst();
    return r;
}

bool Recordset::find(int from, int step, const std::function<bool(const Recordset&)>& test)
{
    requireOpen();
    endEdit();
    const int pos = pos_;
    const bool bof = bof_, eof = eof_;
    noMatch_ = true;
    try {
        for (int i = from; i >= 0 && i < impl_->rowCount(); i += step) {
            if (impl_->deleted[i])
                continue;
            pos_ = i;
            bof_ = eof_ = false;
            if (test(*this)) {
                noMatch_ = false;
                return true;
            }
        }
    } catch (...) {
        pos_ = pos, bof_ = bof, eof_ = eof;
        throw;
    }
    pos_ = pos, bof_ = bof, eof_ = eof;
    return false;
}

bool Recordset::FindFirst(const std::function<bool(const Recordset&)>& test)
{
    return find(0, 1, test);
}

bool Recordset::FindLast(const std::function<bool(const Recordset&)>& test)
{
    requireOpen();
    return find(impl_->rowCount() - 1, -1, test);
}

bool Recordset::FindNext(const std::function<bool(const Recordset&)>& test)
{
    requireOpen();
    const int from = bof_ ? 0 : eof_ ? impl_->rowCount() : pos_ + 1;
    return find(from, 1, test);
}

bool Recordset::FindPrevious(const std::function<bool(const Recordset&)>& test)
{
    requireOpen();
    const int from = eof_ ? impl_->rowCount() - 1 : bof_ ? -1 : pos_ - 1;
    return find(from, -1, test);
}

bool Recordset::NoMatch() const
{
    return noMatch_;
}

// ---- FieldRef ----

Variant FieldRef::value() const
{
    return rs_->Value(index_);
}

FieldRef& FieldRef::operator=(const Variant& v)
{
    rs_->setValue(index_, v);
    return *this;
}

QString FieldRef::name() const
{
    return rs_->FieldName(index_);
}

}  // namespace dv::db
