// Errors with the engine's numbers, column types, and values on their way into and out of
// SQLite.
#include "platform/db/DbInternal.h"

#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"

#include <QRegularExpression>

#include <cerrno>
#include <cmath>

namespace dv::db::detail {

// ---- Errors ----

void Fail(int number, const QString& description)
{
    throw VbError(number, description);
}

void FailTableExists(const QString& table)
{
    Fail(3010, QStringLiteral("Table '%1' already exists.").arg(table));
}

void FailObjectNotFound(const QString& name)
{
    Fail(3011, QStringLiteral("The database engine could not find the object '%1'.  Make sure "
                              "the object exists and that you spell its name and the path name "
                              "correctly.")
                   .arg(name));
}

void FailNotEditing()
{
    Fail(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

void FailNoCurrentRecord()
{
    Fail(3021, QStringLiteral("No current record."));
}

void FailReadOnly()
{
    Fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

void FailInputTable(const QString& name)
{
    Fail(3078, QStringLiteral("The database engine cannot find the input table or query '%1'.  "
                              "Make sure it exists and that its name is spelled correctly.")
                   .arg(name));
}

void FailFieldTooSmall()
{
    Fail(3163, QStringLiteral("The field is too small to accept the amount of data you "
                              "attempted to add.  Try inserting or pasting less data."));
}

void FailTableInUse(const QString& table)
{
    Fail(3211, QStringLiteral("The database engine could not lock table '%1' because it is "
                              "already in use by another person or process.")
                   .arg(table));
}

void FailItemNotFound()
{
    Fail(3265, QStringLiteral("Item not found in this collection."));
}

void FailUnrecognized(const QString& path)
{
    Fail(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

void FailClosed()
{
    Fail(3420, QStringLiteral("Object invalid or no longer set."));
}

namespace {
thread_local QString deniedTable;

// The table a DROP TABLE or ALTER TABLE statement names (unquoted), or nullopt for any other
// statement. Leading blanks and comments are skipped, as SQLite does.
std::optional<QString> DefinedTable(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\s|--[^\n]*(?:\n|$)|/\*.*?(?:\*/|$))*(?:DROP|ALTER)\s+TABLE\s+)"
                       R"((?:IF\s+EXISTS\s+)?(?:\w+\s*\.\s*)?)"
                       R"(("(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`|[^\s;(]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    QString name = m.captured(1);
    const QChar open = name.front();
    if (open == QLatin1Char('"') || open == QLatin1Char('`'))
        name = name.mid(1, name.size() - 2).replace(QString(2, open), QString(open));
    else if (open == QLatin1Char('['))
        name = name.mid(1, name.size() - 2);
    return name;
}
}

void NoteDeniedTable(const QString& table)
{
    deniedTable = table;
}

namespace {
// The largest page count a connection allows unless lowered (PRAGMA max_page_count): the
// library's own default, as a connection that was never told otherwise has it.
sqlite3_int64 UnloweredPageLimit()
{
    static const sqlite3_int64 limit = [] {
        sqlite3* fresh = nullptr;
        sqlite3_int64 pages = 1073741823;  // the least any version allows
        if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(fresh, "PRAGMA max_page_count", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                pages = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(fresh);
        return pages;
    }();
    return limit;
}

// True when the connection's page limit was lowered: a database that meets it is "full" without
// any failure of the disk.
bool PageLimitLowered(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool lowered = false;
    if (sqlite3_prepare_v2(db, "PRAGMA max_page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        lowered = sqlite3_column_int64(st, 0) < UnloweredPageLimit();
    sqlite3_finalize(st);
    return lowered;
}

// The failures that are a read, a write or another call on a file's content, whose system
// error number that file keeps (or, for its journal, the connection).
bool FileContentFailure(int rc)
{
    switch (rc) {
    case SQLITE_IOERR:
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_FSTAT:
    case SQLITE_IOERR_SEEK:
    case SQLITE_IOERR_MMAP:
        return true;
    default:
        return false;
    }
}
}  // namespace

int TakeFileError(sqlite3* db)
{
    int err = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) != SQLITE_OK || err == 0)
        return 0;
    // The file keeps its number until another failure replaces it: a read at its very end, which
    // finds nothing and is no failure of the system, sets it back to none, so that a later
    // failure of another kind (of its journal, a refusal to remove one) is never given this
    // one's reason.
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods &&
        file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
        char byte = 0;
        file->pMethods->xRead(file, &byte, 1, size);
    }
    return err;
}

int SystemErrorOf(sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return PageLimitLowered(db) ? 0 : ENOSPC;  // what the file layer makes SQLITE_FULL of
    if (!FileContentFailure(rc))
        return 0;  // a refusal to remove or find a journal, a lock: no number that can be trusted
    // The database file's number is this failure's (it was set back after the last one); a
    // failure of its journal is the connection's.
    const int err = TakeFileError(db);
    return err != 0 ? err : sqlite3_system_errno(db);
}

namespace {

[[noreturn]] void raiseSqlFailure(sqlite3* db, int rc, const QString& sql)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    // Our SQL functions raise "dv:<number>:<description>".
    if (msg.startsWith(QLatin1String("dv:"))) {
        const int colon = msg.indexOf(QLatin1Char(':'), 3);
        bool ok = false;
        const int number = msg.mid(3, colon - 3).toInt(&ok);
        if (ok && colon > 0)
            Fail(number, msg.mid(colon + 1));
    }
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY
            || rc == SQLITE_CONSTRAINT_ROWID)
            Fail(3022, QStringLiteral(
                           "The changes you requested to the table were not successful because "
                           "they would create duplicate values in the index, primary key, or "
                           "relationship.  Change the data in the field or fields that contain "
                           "duplicate data, remove the index, or redefine the index to permit "
                           "duplicate entries and try again."));
        Fail(3317, QStringLiteral("One or more values are prohibited by the validation rule "
                                  "set for the table (%1).")
                       .arg(msg));
    case SQLITE_NOTADB:
        FailUnrecognized(QString::fromUtf8(sqlite3_db_filename(db, "main")));
    case SQLITE_CORRUPT:
        // A read the disk failed is told by the library as damage: the file and the system's
        // words say what it was.
        if (const int err = TakeFileError(db); err == EIO || err == ENXIO || err == ERANGE)
            throw FileError(3043, QString::fromUtf8(sqlite3_db_filename(db, "main")), SystemReason(err));
        Fail(3049, QStringLiteral("Cannot open database '%1'.  It may not be a database that "
                                  "your application recognizes, or the file may be corrupt.")
                       .arg(QString::fromUtf8(sqlite3_db_filename(db, "main"))));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // Dropping or altering a table another program is reading: the table is in use, the
        // error the caller reacts to by waiting or asking, not a plain lock of a write.
        if (auto table = DefinedTable(sql))
            FailTableInUse(*table);
        Fail(3218, QStringLiteral("Could not update; currently locked."));
    case SQLITE_AUTH:
        FailTableInUse(deniedTable);
    case SQLITE_READONLY:
        FailReadOnly();
    case SQLITE_FULL:
    case SQLITE_IOERR:
        // The system's words and the file, where the system failed: "File too large" says what
        // "Disk or network error." cannot.
        if (const int err = SystemErrorOf(db, rc); err != 0)
            throw FileError((rc & 0xff) == SQLITE_FULL ? 61 : 3043, QString::fromUtf8(sqlite3_db_filename(db, "main")),
                            SystemReason(err));
        if ((rc & 0xff) == SQLITE_FULL)
            Fail(61, QStringLiteral("Disk full"));
        Fail(3043, QStringLiteral("Disk or network error."));
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table: "))) {
        QString name = msg.mid(15);
        if (name.startsWith(QLatin1String("main.")))
            name = name.mid(5);
        FailInputTable(name);
    }
    if (msg.startsWith(QLatin1String("no such column: ")))
        Fail(3070, QStringLiteral("The database engine does not recognize '%1' as a valid field "
                                  "name or expression.")
                       .arg(msg.mid(16)));
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete")))
        Fail(3075, QStringLiteral("Syntax error in query expression '%1' (%2).").arg(sql, msg));
    Fail(3000, QStringLiteral("Database error: %1 in '%2'.").arg(msg, sql));
}

}  // namespace

void FailSql(sqlite3* db, int rc, const QString& sql)
{
    try {
        raiseSqlFailure(db, rc, sql);
    } catch (...) {
        // Some failures end the whole transaction (SQLite rolls it back): the connection keeps
        // this one as the reason its savepoints were lost.
        if (sqlite3_get_autocommit(db))
            NoteTransactionEnded(db, std::current_exception());
        throw;
    }
}

// ---- Column types ----

ColumnType ParseDeclaredType(const char* decl)
{
    ColumnType t;
    if (decl == nullptr || *decl == 0)
        return t;
    const QString text = QString::fromUtf8(decl).trimmed().toUpper();
    // The first word names the type; "TEXT(3)" carries its size in brackets.
    int end = 0;
    while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
        ++end;
    const QString word = text.left(end);
    int size = 0;
    const int open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const int close = text.indexOf(QLatin1Char(')'), open);
        size = text.mid(open + 1, close - open - 1).split(QLatin1Char(',')).value(0).trimmed().toInt();
    }
    t.typed = true;
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (word == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"BIT", "BOOLEAN", "YESNO", "LOGICAL", "LOGICAL1"}))
        t.type = FieldType::Boolean;
    else if (is({"SHORT", "SMALLINT", "INTEGER2", "BYTE", "TINYINT", "INTEGER1"}))
        t.type = FieldType::Integer;
    else if (is({"LONG", "INT", "INTEGER", "INTEGER4", "COUNTER", "AUTOINCREMENT", "BIGINT"}))
        t.type = FieldType::Long;
    else if (is({"SINGLE", "FLOAT4", "IEEESINGLE"}))
        t.type = FieldType::Single;
    else if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "REAL", "NUMERIC",
                 "DECIMAL", "CURRENCY", "MONEY"}))
        t.type = FieldType::Double;
    else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
        t.type = FieldType::Date;
    else if (is({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "ALPHANUMERIC", "STRING", "NVARCHAR",
                 "NCHAR"})) {
        t.type = FieldType::Text;
        t.size = size > 0 ? size : 255;
        // A bare SQLite TEXT column has no limit: take it as a memo.
        if (size == 0 && word == QLatin1String("TEXT"))
            t.type = FieldType::Memo, t.size = 0;
    } else if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "CLOB"}))
        t.type = FieldType::Memo;
    else if (word.contains(QLatin1String("INT")))
        t.type = FieldType::Long;
    else if (word.contains(QLatin1String("CHAR")) || word.contains(QLatin1String("CLOB"))
             || word.contains(QLatin1String("TEXT")))
        t.type = FieldType::Memo;
    else if (word.contains(QLatin1String("REAL")) || word.contains(QLatin1String("FLOA"))
             || word.contains(QLatin1String("DOUB")))
        t.type = FieldType::Double;
    else
        t.typed = false;  // BLOB and names we do not know: values pass as stored
    return t;
}

QString DeclaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Boolean: return QStringLiteral("BIT");
    case FieldType::Integer: return QStringLiteral("SHORT");
    case FieldType::Long: return QStringLiteral("LONG");
    case FieldType::Single: return QStringLiteral("SINGLE REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATETIME REAL");
    case FieldType::Text: return QStringLiteral("TEXT(%1)").arg(f.size > 0 ? f.size : 255);
    case FieldType::Memo: return QStringLiteral("MEMO TEXT");
    }
    return QStringLiteral("DOUBLE");
}

namespace {

// Characters as a person counts them (a pair of UTF-16 surrogates is one).
int CharacterCount(const QString& s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

}  // namespace

Variant Coerce(const Variant& v, const ColumnType& t)
{
    if (v.isNull() || v.isEmpty())
        return Variant::Null();
    if (!t.typed)
        return v;
    switch (t.type) {
    case FieldType::Boolean: return Variant(CBool(v));
    case FieldType::Integer: return Variant(CInt(v));
    case FieldType::Long: return Variant(CLng(v));
    case FieldType::Single: return Variant(CSng(v));
    case FieldType::Double: return Variant(CDbl(v));
    case FieldType::Date: return Variant(CDate(v));
    case FieldType::Text: {
        QString s = CStr(v);
        if (CharacterCount(s) > (t.size > 0 ? t.size : 255))
            FailFieldTooSmall();
        return Variant(s);
    }
    case FieldType::Memo: return Variant(CStr(v));
    }
    return v;
}

int Bind(sqlite3_stmt* st, int index, const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return sqlite3_bind_null(st, index);
    case VarType::Boolean: return sqlite3_bind_int(st, index, v.rawNumber() != 0 ? -1 : 0);
    case VarType::Integer:
    case VarType::Long: return sqlite3_bind_int64(st, index, static_cast<sqlite3_int64>(v.rawNumber()));
    case VarType::Single:
    case VarType::Double:
    case VarType::Date: return sqlite3_bind_double(st, index, v.rawNumber());
    case VarType::String: {
        const QString& s = v.rawString();
        return sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

namespace {

Variant ReadByStorage(sqlite3_stmt* st, int i, int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(st, i);
        if (n >= INT32_MIN && n <= INT32_MAX)
            return Variant(static_cast<int32_t>(n));
        return Variant(static_cast<double>(n));
    }
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return Variant::Null();
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Variant(QString::fromUtf8(text, sqlite3_column_bytes(st, i)));
    }
    }
}

}  // namespace

Variant ReadColumn(sqlite3_stmt* st, int i, const ColumnType& t)
{
    const int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL)
        return Variant::Null();
    if (!t.typed)
        return ReadByStorage(st, i, storage);
    if (t.type == FieldType::Text || t.type == FieldType::Memo) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Variant(QString::fromUtf8(text, sqlite3_column_bytes(st, i)));
    }
    // A text in a number column (written by hand-made SQL) stays a text.
    if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
        return ReadByStorage(st, i, storage);
    const double d = sqlite3_column_double(st, i);
    switch (t.type) {
    case FieldType::Boolean: return Variant(d != 0.0);
    case FieldType::Integer:
        if (d == std::trunc(d) && d >= INT16_MIN && d <= INT16_MAX)
            return Variant(static_cast<int16_t>(d));
        return ReadByStorage(st, i, storage);
    case FieldType::Long:
        if (d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX)
            return Variant(static_cast<int32_t>(d));
        return Variant(d);
    case FieldType::Single: return Variant(static_cast<float>(d));
    case FieldType::Date: return Variant(Date(d));
    default: return Variant(d);
    }
}

Stmt Prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        FailSql(db, rc, sql);
    }
    Stmt result(st);
    // One statement only: a second one hidden behind a ";" never runs. What follows may be
    // blanks, semicolons and comments, which prepare to no statement.
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc2 = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        if (rc2 != SQLITE_OK || next != nullptr) {
            sqlite3_finalize(next);
            Fail(3142, QStringLiteral("Characters found after end of SQL statement."));
        }
        if (rest == tail)
            break;
        tail = rest;
    }
    if (!st)
        Fail(3075, QStringLiteral("Syntax error in query expression '%1' (empty statement).").arg(sql));
    return result;
}

}  // namespace dv::db::detail

namespace dv::db {

std::optional<FileError> DiskFailure(const VbError& e, const QString& file)
{
    if (const auto* named = dynamic_cast<const FileError*>(&e))
        return *named;
    if (e.number() == 61 || e.number() == 3043)
        return FileError(e.number(), file, SystemReason(e.number() == 61 ? ENOSPC : EIO));
    return std::nullopt;
}

}  // namespace dv::db
