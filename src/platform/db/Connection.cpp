// The shared connections: one per database file for the whole process, the workspace
// transaction across them, Batch, and the SQL functions the program computes with.
#include "platform/db/DbInternal.h"
#include "platform/db/Statement.h"

#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <map>
#include <mutex>

namespace dv::db {

namespace {

// ---- The process's connections and its workspace transaction ----
struct Registry {
    std::recursive_mutex mutex;
    std::map<QString, std::weak_ptr<Connection>> open;  // canonical path -> connection
    int transLevel = 0;                                  // BeginTrans nesting
    std::vector<std::shared_ptr<Connection>> inTrans;    // kept open until the transaction ends
};

// Never destroyed: a handle kept in a static object may outlive any other static.
Registry& Reg()
{
    static Registry* r = [] {
        // No memory statistics: nothing reads them, and their global mutex costs more than
        // the writes of a pass. Must be set before SQLite starts up.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return new Registry;
    }();
    return *r;
}

// Brings a connection to the workspace transaction's depth (a connection opened inside a
// transaction joins it).
void JoinTransaction(const std::shared_ptr<Connection>& c)
{
    Registry& r = Reg();
    while (int(c->workspaceLevels.size()) < r.transLevel)
        c->workspaceLevels.push_back(c->OpenSavepoint());
    if (r.transLevel > 0 && std::find(r.inTrans.begin(), r.inTrans.end(), c) == r.inTrans.end())
        r.inTrans.push_back(c);
}

// ---- SQL functions: CSng, CDbl, CInt, CLng, Year, Month, Day ----
// Errors travel as "dv:<number>:<description>" so that the caller raises the same VbError.

void ResultError(sqlite3_context* ctx, int number, const QString& description)
{
    const QByteArray msg = QStringLiteral("dv:%1:%2").arg(number).arg(description).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

template <typename F>
void SqlFunction(sqlite3_context* ctx, sqlite3_value* arg, F compute)
{
    const Variant v = SqlArgValue(arg);
    if (v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        compute(v);
    } catch (const VbError& e) {
        ResultError(ctx, e.number(), e.description());
    } catch (const std::exception& e) {
        ResultError(ctx, 5, QString::fromUtf8(e.what()));
    }
}

void FnCSng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_double(ctx, CSng(v)); });
}
void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_double(ctx, CDbl(v)); });
}
void FnCInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_int(ctx, CInt(v)); });
}
void FnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_int(ctx, CLng(v)); });
}
void FnYear(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_int(ctx, Year(CDate(v))); });
}
void FnMonth(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_int(ctx, Month(CDate(v))); });
}
void FnDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlFunction(ctx, argv[0], [ctx](const Variant& v) { sqlite3_result_int(ctx, Day(CDate(v))); });
}

void RegisterFunctions(sqlite3* db)
{
    struct Fn {
        const char* name;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Fn fns[] = {{"CSng", FnCSng},   {"CDbl", FnCDbl},   {"CInt", FnCInt},
                             {"CLng", FnCLng},   {"Year", FnYear},   {"Month", FnMonth},
                             {"Day", FnDay}};
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
}

// Refuses DROP TABLE and ALTER TABLE of a table in use, whichever way the SQL arrives.
int Authorize(void* user, int action, const char* a1, const char* a2, const char*, const char*)
{
    auto* c = static_cast<Connection*>(user);
    const char* table = action == SQLITE_DROP_TABLE ? a1 : action == SQLITE_ALTER_TABLE ? a2 : nullptr;
    if (table && c->IsHeld(QString::fromUtf8(table))) {
        detail::NoteDeniedTable(QString::fromUtf8(table));
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

}  // namespace

// ---- Connection ----

Connection::Connection(sqlite3* db, QString canonicalPath) : db_(db), path_(std::move(canonicalPath))
{
    sqlite3_extended_result_codes(db_, 1);
    // Another program reading the file holds it for a moment only.
    sqlite3_busy_timeout(db_, 2000);
    RegisterFunctions(db_);
    sqlite3_set_authorizer(db_, Authorize, this);
}

Connection::~Connection()
{
    for (sqlite3_stmt* st : std::as_const(cache_))
        sqlite3_finalize(st);
    sqlite3_close_v2(db_);
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(path_);
    if (it != r.open.end() && it->second.expired())
        r.open.erase(it);
}

void Connection::Exec(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        detail::FailSql(db_, rc, sql);
}

sqlite3_stmt* Connection::Cached(const QString& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        sqlite3_reset(it.value());
        sqlite3_clear_bindings(it.value());
        return it.value();
    }
    detail::Stmt st = detail::Prepare(db_, sql);
    // A program runs a few dozen distinct statements; start over if something generates more.
    if (cache_.size() >= 256) {
        for (sqlite3_stmt* old : std::as_const(cache_))
            sqlite3_finalize(old);
        cache_.clear();
    }
    return cache_.insert(sql, st.release()).value();
}

uint64_t Connection::OpenSavepoint()
{
    if (Ended())
        Reopen();
    if (Ended())
        throw EndedError();
    const uint64_t id = nextSavepoint_++;
    Exec(QStringLiteral("SAVEPOINT dv_sp_%1").arg(id));
    savepoints_.push_back({id, false, nullptr});
    return id;
}

bool Connection::Lost(uint64_t id) const
{
    auto it = std::find_if(savepoints_.begin(), savepoints_.end(), [id](const Savepoint& s) { return s.id == id; });
    return it != savepoints_.end() && it->lost;
}

void Connection::TransactionEnded(const std::exception_ptr& failure)
{
    if (!Ended())
        return;
    for (Savepoint& s : savepoints_)
        if (!s.lost)
            s.lost = failure;
    Reopen();
}

void Connection::Reopen()
{
    for (const Savepoint& s : savepoints_) {
        const QByteArray open = QStringLiteral("SAVEPOINT dv_sp_%1").arg(s.id).toUtf8();
        if (sqlite3_exec(db_, open.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // None or all: Ended() then tells every end of them that nothing is left in them.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
    }
}

VbError Connection::EndedError() const
{
    return VbError(3000,
                   QStringLiteral("Database error: the changes were undone when a write of '%1' failed.").arg(path_));
}

void Connection::ReleaseSavepoint(uint64_t id)
{
    auto it = std::find_if(savepoints_.begin(), savepoints_.end(),
                           [id](const Savepoint& s) { return s.id == id; });
    if (it == savepoints_.end())
        return;
    it->releasePending = true;
    ReleasePending(true);
}

void Connection::RollbackSavepoint(uint64_t id)
{
    auto it = std::find_if(savepoints_.begin(), savepoints_.end(),
                           [id](const Savepoint& s) { return s.id == id; });
    if (it == savepoints_.end())
        return;
    if (Ended()) {
        // SQLite rolled the whole transaction back: the savepoint's writes are undone already.
        savepoints_.erase(it, savepoints_.end());
        ReleasePending(false);
        return;
    }
    try {
        Exec(QStringLiteral("ROLLBACK TO dv_sp_%1").arg(id));
        Exec(QStringLiteral("RELEASE dv_sp_%1").arg(id));
    } catch (const VbError&) {
        // A damaged file refuses the release after the rollback ("malformed"): the savepoint
        // is dropped all the same (the outermost with the whole transaction), or the
        // connection would stay inside a transaction nobody ends, and every copy into its
        // file be refused as in use for as long as it lives.
        Abandon(id);
        savepoints_.erase(std::find_if(savepoints_.begin(), savepoints_.end(),
                                       [id](const Savepoint& s) { return s.id == id; }),
                          savepoints_.end());
        throw;
    }
    savepoints_.erase(it, savepoints_.end());
    ReleasePending(false);
}

// Releases from the top down as far as nothing newer still needs its savepoint. A release
// that fails (the outermost one commits, and another program reading the file makes that
// SQLITE_BUSY once the busy timeout has passed) undoes that savepoint's writes and drops
// it: the connection must not stay inside a transaction nobody ends, where every later
// write would wait for a commit that never comes and be lost when the file closes. A lost
// savepoint is undone and dropped the same way; its failure is given where a release was
// asked for (reportLost), not where a rollback was, which wanted its writes undone.
void Connection::ReleasePending(bool reportLost)
{
    std::exception_ptr failure;
    while (!savepoints_.empty() && savepoints_.back().releasePending) {
        const Savepoint& top = savepoints_.back();
        if (top.lost || Ended()) {
            Abandon(top.id);
            if (!failure && reportLost)
                failure = top.lost ? top.lost : std::make_exception_ptr(EndedError());
        } else {
            try {
                Exec(QStringLiteral("RELEASE dv_sp_%1").arg(top.id));
            } catch (const VbError&) {
                // The first failure is the one given: a later one of the savepoints below
                // (lost with this one where SQLite ended the transaction) never replaces it.
                if (!failure)
                    failure = std::current_exception();
                Abandon(top.id);
            }
        }
        savepoints_.pop_back();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Connection::Abandon(uint64_t id)
{
    // Some failures of a commit (disk full, I/O) have rolled the whole transaction back.
    if (sqlite3_get_autocommit(db_))
        return;
    // The outermost savepoint is the transaction: ROLLBACK ends it without the lock a
    // RELEASE (a commit) would wait for again.
    const QByteArray undo = savepoints_.size() == 1
                                ? QByteArray("ROLLBACK")
                                : QStringLiteral("ROLLBACK TO dv_sp_%1; RELEASE dv_sp_%1;").arg(id).toUtf8();
    if (sqlite3_exec(db_, undo.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning("Could not undo savepoint %llu: %s", static_cast<unsigned long long>(id), sqlite3_errmsg(db_));
}

std::shared_ptr<void> Connection::Hold(const QString& table)
{
    const QString key = table.toLower();
    ++holds_[key];
    std::shared_ptr<Connection> self = shared_from_this();
    return std::shared_ptr<void>(static_cast<void*>(this), [self, key](void*) {
        auto it = self->holds_.find(key);
        if (it != self->holds_.end() && --it.value() <= 0)
            self->holds_.erase(it);
    });
}

bool Connection::IsHeld(const QString& table) const
{
    return holds_.contains(table.toLower());
}

bool Connection::AnyHeld() const
{
    return !holds_.isEmpty();
}

namespace detail {

void NoteTransactionEnded(sqlite3* db, const std::exception_ptr& failure)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (auto& [path, weak] : r.open)
        if (auto c = weak.lock(); c && c->handle() == db) {
            c->TransactionEnded(failure);
            return;
        }
}

std::shared_ptr<Connection> FindConnection(const QString& canonicalPath)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(canonicalPath);
    return it == r.open.end() ? nullptr : it->second.lock();
}

}  // namespace detail

// ---- Open and create ----

namespace {

[[noreturn]] void FailMissing(const QString& path)
{
    if (!path.isEmpty() && !QFileInfo(path).absoluteDir().exists())
        detail::Fail(3044, QStringLiteral("'%1' is not a valid path.  Make sure that the path name "
                                          "is spelled correctly and that you are connected to "
                                          "the server on which the file resides.")
                               .arg(path));
    detail::Fail(3024, QStringLiteral("Could not find file '%1'.").arg(path));
}

// Reads one whole number of a PRAGMA; false when the file cannot be read as a database.
bool PragmaInt(sqlite3* db, const char* pragma, int64_t& out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_ROW;
    if (ok)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return ok;
}

}  // namespace

Database Database::Open(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || fi.isDir())
        FailMissing(path);
    const QString canonical = fi.canonicalFilePath();

    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (auto c = detail::FindConnection(canonical))
        return Database(c);

    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE: opening never makes a file.
    const int rc = sqlite3_open_v2(canonical.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(raw);
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            detail::Fail(3051, QStringLiteral("The database engine cannot open the file '%1'.  It "
                                              "is already opened exclusively by another user, or "
                                              "you need permission to view its data.")
                                   .arg(path));
        detail::FailUnrecognized(path);
    }
    auto c = std::make_shared<Connection>(raw, canonical);
    // Only reads here: a file that is not ours is left exactly as it was.
    int64_t appId = 0, version = 0;
    if (!PragmaInt(raw, "PRAGMA application_id", appId) || appId != ApplicationId
        || !PragmaInt(raw, "PRAGMA user_version", version) || version > SchemaVersion) {
        // A first page the disk failed to read is no format of the file's.
        if (const int err = detail::TakeFileError(raw); err == EIO || err == ENXIO || err == ERANGE)
            throw FileError(3043, canonical, SystemReason(err));
        detail::FailUnrecognized(path);
    }
    r.open[canonical] = c;
    JoinTransaction(c);
    return Database(c);
}

Database Database::Create(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        detail::Fail(3204, QStringLiteral("Database '%1' already exists.").arg(path));
    if (path.isEmpty() || !fi.absoluteDir().exists())
        FailMissing(path);

    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    const QString target = fi.absoluteFilePath();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target.toUtf8().constData(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray stamp = QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                                     .arg(ApplicationId)
                                     .arg(SchemaVersion)
                                     .toUtf8();
        rc = sqlite3_exec(raw, stamp.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // The system's own reason, where it gave one.
        const int err = raw ? sqlite3_system_errno(raw) : 0;
        sqlite3_close_v2(raw);
        QFile::remove(target);
        detail::Fail(75, QStringLiteral("Path/File access error: cannot create '%1'%2.")
                             .arg(path, err != 0 ? QStringLiteral(": ") + SystemReason(err) : QString()));
    }
    const QString canonical = QFileInfo(target).canonicalFilePath();
    auto c = std::make_shared<Connection>(raw, canonical);
    r.open[canonical] = c;
    JoinTransaction(c);
    return Database(c);
}

QString Database::path() const
{
    return conn_ ? conn_->path() : QString();
}

sqlite3* Database::handle() const
{
    if (!conn_)
        detail::FailClosed();
    return conn_->handle();
}

void Database::RaiseSqlError(int rc, const QString& sql) const
{
    detail::FailSql(handle(), rc, sql);
}

void StatementEnd::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

Statement Prepare(const Database& d, const QString& sql)
{
    return Statement(detail::Prepare(d.handle(), sql).release());
}

Variant SqlArgValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    default:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                         sqlite3_value_bytes(v)));
    }
}

void Database::Close()
{
    conn_.reset();
}

std::shared_ptr<void> Database::HoldTable(const QString& table)
{
    if (!conn_)
        detail::FailClosed();
    return conn_->Hold(table);
}

// ---- Batch ----

Batch::Batch(Database& db)
{
    if (!db.isOpen())
        detail::FailClosed();
    conn_ = db.connection();
    savepoint_ = conn_->OpenSavepoint();
}

void Batch::Commit()
{
    if (!conn_)
        return;
    auto conn = std::move(conn_);
    conn->ReleaseSavepoint(savepoint_);
}

Batch::~Batch()
{
    // Left by the failure that lost its writes (SQLite ended the transaction): that failure is
    // on its way out of the batch's scope, and is the one told.
    const bool lostToFailureUnderWay = conn_ && conn_->Lost(savepoint_) && std::uncaught_exceptions() > 0;
    try {
        Commit();
    } catch (const VbError& e) {
        if (!lostToFailureUnderWay)
            qWarning("Batch: could not commit: %s", qUtf8Printable(e.description()));
    } catch (...) {
        qWarning("Batch: could not commit");
    }
}

// ---- The workspace transaction ----

void BeginTrans()
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    ++r.transLevel;
    std::vector<std::shared_ptr<Connection>> live;
    for (auto& [path, weak] : r.open)
        if (auto c = weak.lock())
            live.push_back(c);
    try {
        for (auto& c : live)
            JoinTransaction(c);
    } catch (...) {
        // Leave every connection as it was before this level.
        for (auto& c : live) {
            if (int(c->workspaceLevels.size()) == r.transLevel) {
                const uint64_t id = c->workspaceLevels.back();
                c->workspaceLevels.pop_back();
                try {
                    c->RollbackSavepoint(id);
                } catch (...) {
                }
            }
        }
        --r.transLevel;
        if (r.transLevel == 0)
            r.inTrans.clear();
        throw;
    }
}

namespace {

void EndTransaction(bool commit)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (r.transLevel == 0)
        detail::Fail(3034, QStringLiteral("You tried to commit or rollback a transaction without "
                                          "first beginning a transaction."));
    std::exception_ptr failure;  // the first, as it was thrown (a FileError names its file)
    for (auto& c : r.inTrans) {
        if (int(c->workspaceLevels.size()) != r.transLevel)
            continue;
        const uint64_t id = c->workspaceLevels.back();
        c->workspaceLevels.pop_back();
        try {
            if (commit)
                c->ReleaseSavepoint(id);
            else
                c->RollbackSavepoint(id);
        } catch (const VbError&) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    --r.transLevel;
    if (r.transLevel == 0) {
        // Connections whose last handle closed during the transaction close now.
        auto keep = std::move(r.inTrans);
        r.inTrans.clear();
        keep.clear();
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

void CommitTrans()
{
    EndTransaction(true);
}

void Rollback()
{
    EndTransaction(false);
}

bool InTransaction()
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.transLevel > 0;
}

}  // namespace dv::db
