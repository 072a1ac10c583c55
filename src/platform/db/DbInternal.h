// Inside the database layer: the shared connection, the savepoint stack, the engine's error
// texts and the column types. Only the .cpp files of platform/db include this header.
#pragma once

#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QString>
#include <cstdint>
#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace dv::db::detail {

// ---- Errors ----
// The engine's numbers with their descriptions (the texts a user sees in a message box).
[[noreturn]] void Fail(int number, const QString& description);
[[noreturn]] void FailTableExists(const QString& table);      // 3010
[[noreturn]] void FailObjectNotFound(const QString& name);    // 3011
[[noreturn]] void FailNoCurrentRecord();                      // 3021
[[noreturn]] void FailNotEditing();                           // 3020
[[noreturn]] void FailReadOnly();                             // 3027
[[noreturn]] void FailInputTable(const QString& name);        // 3078
[[noreturn]] void FailFieldTooSmall();                        // 3163
[[noreturn]] void FailTableInUse(const QString& table);       // 3211
[[noreturn]] void FailItemNotFound();                         // 3265
[[noreturn]] void FailUnrecognized(const QString& path);      // 3343
[[noreturn]] void FailClosed();                               // 3420
// The table the authorizer refused to drop or alter (for the 3211 message).
void NoteDeniedTable(const QString& table);
// An SQLite failure as the engine's error: "no such table" is 3078, a unique constraint
// 3022, a locked table 3211, a function of ours its own number, the rest a general 3000.
// A full disk or a read or write error (SQLITE_FULL, SQLITE_IOERR) names the database file and
// gives the system's own words ("<file>: File too large"), with the number 61 or 3043.
// A failure that SQLite ended the transaction with is kept by the connection (NoteTransactionEnded).
[[noreturn]] void FailSql(sqlite3* db, int rc, const QString& sql);
// The connection of db, where its savepoints are open and SQLite has ended the transaction
// under them (it rolls the whole transaction back on some failures of a write: an I/O error, a
// full disk that no statement journal takes back), keeps `failure` as the reason they were lost.
void NoteTransactionEnded(sqlite3* db, const std::exception_ptr& failure);
// The system's error number (errno) behind an SQLite failure of the files beneath the database:
// ENOSPC for a full disk, the number of the read or write that failed for an I/O error; 0 when
// the failure is not the system's (another code, the database's own page limit reached, or an
// error the system gave no number for or whose number is not kept: a journal that could not be
// removed).
int SystemErrorOf(sqlite3* db, int rc);
// The error number of the connection's database file's last failed call (0 when none), which
// the file then no longer keeps: each failure is read once, and never as a later one's.
int TakeFileError(sqlite3* db);

// ---- Column types ----
struct ColumnType {
    FieldType type = FieldType::Double;
    int size = 0;        // Text(n)
    bool typed = false;  // false: no declared type; values pass as they are, read by storage
};
// The declared type of a column (sqlite3_column_decltype or table_info): the classic type names and the
// usual SQLite ones.
ColumnType ParseDeclaredType(const char* decl);
// The declared type CreateTable writes. The classic name comes first; Single, Date and Memo add
// the SQLite storage word so that the column's affinity keeps 2.0 a REAL (SQL arithmetic stays
// in floating point) and a memo "1.50" a text.
QString DeclaredType(const FieldDef& f);
// A value as the field stores it: Single rounded to float, Integer/Long rounded half to even
// (error 6 out of range), Text(n) at most n characters (3163), Boolean -1/0, Date a serial.
// Null and Empty give Null.
Variant Coerce(const Variant& v, const ColumnType& t);
// Binds a value as it is (Boolean -1/0, Date its serial, Single its float value).
int Bind(sqlite3_stmt* st, int index, const Variant& v);
// Binds every parameter of a statement; a count that does not match is error 3061.
void BindAll(sqlite3* db, sqlite3_stmt* st, const Params& params, const QString& sql);
// Reads column i of the current row: by the column's type when it has one, else by storage.
Variant ReadColumn(sqlite3_stmt* st, int i, const ColumnType& t);

// ---- Statements ----
struct StmtDeleter {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
Stmt Prepare(sqlite3* db, const QString& sql);
// The table's name as the schema spells it (names match without regard to case); empty when
// there is no such table.
QString StoredTableName(sqlite3* db, const QString& table);

}  // namespace dv::db::detail

namespace dv::db {

// ---- The shared connection ----
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(sqlite3* db, QString canonicalPath);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // A prepared statement kept for the connection's life (Execute of the same text again
    // costs no parse). The statement is reset and its bindings cleared.
    sqlite3_stmt* Cached(const QString& sql);

    // Savepoints, kept as a stack. Releasing one that has newer ones above it is deferred
    // until those are gone, so a Batch and the workspace transaction nest either way.
    // A savepoint whose writes SQLite undid when it ended the transaction itself is lost: its
    // rollback succeeds (its writes are undone already), its release undoes whatever was written
    // in it since and throws the failure that ended the transaction, which no later error of
    // the savepoints' own replaces.
    uint64_t OpenSavepoint();
    void ReleaseSavepoint(uint64_t id);         // commits when it is the outermost
    void RollbackSavepoint(uint64_t id);        // undoes its writes, then releases it
    bool InSavepoint() const { return !savepoints_.empty(); }
    bool Lost(uint64_t id) const;
    // SQLite ended the transaction under the open savepoints with `failure`: each is marked lost
    // and opened again, so that later writes still go into a transaction the program ends.
    void TransactionEnded(const std::exception_ptr& failure);
    std::vector<uint64_t> workspaceLevels;      // this connection's workspace savepoints

    // Tables in use: open recordsets (and their clones) and held windows.
    std::shared_ptr<void> Hold(const QString& table);
    bool IsHeld(const QString& table) const;
    bool AnyHeld() const;

private:
    struct Savepoint {
        uint64_t id;
        bool releasePending;
        std::exception_ptr lost;  // the failure with which SQLite ended the transaction
    };
    void Exec(const QString& sql);
    void ReleasePending(bool reportLost);
    void Abandon(uint64_t id);  // undoes and drops a savepoint whose release failed
    void Reopen();              // the savepoints opened again in the transaction SQLite ended
    // Why a savepoint of a transaction that SQLite ended holds nothing, where no failure was kept.
    VbError EndedError() const;
    // True when SQLite holds no transaction under the open savepoints (they could not be opened
    // again once it ended it): there is nothing left in them to undo or to commit.
    bool Ended() const { return !savepoints_.empty() && sqlite3_get_autocommit(db_); }

    sqlite3* db_;
    QString path_;
    std::vector<Savepoint> savepoints_;
    uint64_t nextSavepoint_ = 1;
    QHash<QString, sqlite3_stmt*> cache_;
    QHash<QString, int> holds_;  // lower-case table name -> count
};

}  // namespace dv::db

namespace dv::db::detail {
// The open connection of a file, if any (canonical path).
std::shared_ptr<Connection> FindConnection(const QString& canonicalPath);
}  // namespace dv::db::detail
