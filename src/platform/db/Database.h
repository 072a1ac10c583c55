// The basin database engine: SQLite under a small DAO-like API.
//
// - One shared SQLite connection per file for the whole process; Database handles share it,
//   so the open-work-close pattern of the program costs nothing.
// - The workspace transaction (BeginTrans/CommitTrans/Rollback) is process-wide, kept as
//   savepoints on the shared connections. A Batch groups many writes and is committed on
//   every exit path, so rows written before a failure keep their values.
// - Tables carry Jet type names (BIT, SHORT, LONG, SINGLE, DOUBLE, DATETIME, TEXT(n), MEMO);
//   SINGLE, DATETIME and MEMO are declared "SINGLE REAL", "DATETIME REAL", "MEMO TEXT" so
//   that SQLite keeps a whole Single or Date a REAL (SQL division stays in floating point)
//   and a memo of digits a text. Every write through a recordset is coerced to the field's
//   type; Execute binds its parameters as given. Dates are stored as REAL serials (see
//   Variant.h), Booleans as -1/0. SQL has CSng, CDbl, CInt, CLng, Year, Month and Day with
//   the program's rules (half to even, error 6 on overflow).
// - Values go into SQL as bound parameters only. A user-named table goes in through
//   QuoteName. Names match without regard to case.
// - Failures throw dv::VbError with the engine's numbers (3010, 3011, 3022, 3078, 3163, 3167,
//   3211, 3218, 3219, 3265, 3343). A DROP or ALTER that another program's lock keeps from
//   finishing is 3211 (table in use), any other write kept waiting 3218.
// - A file's connection, its handles and recordsets are used from one thread at a time.
#pragma once

#include "platform/basic/FileError.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace dv {
struct CheckedPlace;
}

namespace dv::db {

// A basin file is an SQLite database stamped with this application id and schema version.
constexpr int32_t ApplicationId = 0x44524156;  // "DRAV"
constexpr int32_t SchemaVersion = 1;

enum class FieldType { Boolean, Integer, Long, Single, Double, Date, Text, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Single;
    int size = 0;  // Text(n): at most n characters; 0 for the other types (Text 0 = 255)
};

// The name of a table as it may stand in SQL: quoted, with quotes doubled.
QString QuoteName(const QString& name);

using Params = std::vector<Variant>;

class Connection;
class Recordset;

enum class RecordsetType {
    Auto,    // a table's name (also quoted, as QuoteName writes it) opens as Table, a SELECT
             // (or WITH ... SELECT) as Dynaset; another name is 3078, another statement 3219
    Table,   // a whole table in stored (rowid) order
    Dynaset, // a query; single-table queries are updatable, select-list aliases map writes
    Snapshot // a read-only query result
};

class Database {
public:
    Database() = default;
    // OpenDatabase: a handle on the shared connection for path. Fails with 3343 "Unrecognized
    // database format 'path'." for a file that is not a database of ours (not SQLite, another
    // application id, a newer schema version), 3024 "Could not find file 'path'." for a
    // missing file and 3044 for a missing folder. Never creates or changes a file.
    static Database Open(const QString& path);
    // Creates a new empty database file stamped as ours (fails with 3204 if it exists).
    static Database Create(const QString& path);

    bool isOpen() const { return conn_ != nullptr; }
    QString path() const;
    void Close();  // releases the handle; the connection closes with its last handle

    // Runs one statement with bound parameters; returns the number of rows it changed (0 for
    // definitions and queries). A second statement after ";" is refused (3142), a wrong
    // parameter count is 3061.
    int Execute(const QString& sql, const Params& params = {});
    Recordset OpenRecordset(const QString& sqlOrTable, RecordsetType type = RecordsetType::Auto,
                            const Params& params = {});
    Recordset OpenRecordset(const QString& sql, const Params& params);

    // Table definitions.
    QStringList TableNames() const;                  // user tables, in creation order
    bool TableExists(const QString& table) const;
    std::vector<FieldDef> Fields(const QString& table) const;  // in order; 3011 if missing
    void CreateTable(const QString& table, const std::vector<FieldDef>& fields);  // 3010
    void DeleteTable(const QString& table);          // 3265 if missing, 3211 if in use
    // Fields.Append / Fields.Delete on an existing table: 3265 for a missing table (or
    // field), 3191 for a field that exists, 3211 while the table is in use.
    void AppendField(const QString& table, const FieldDef& field);
    void DeleteField(const QString& table, const QString& field);

    // Marks a table as held by a window (bound control); deleting it then fails with 3211.
    // The hold ends when the returned object is destroyed.
    std::shared_ptr<void> HoldTable(const QString& table);

    std::shared_ptr<Connection> connection() const { return conn_; }

    // The SQLite handle, for bulk reads and writes with prepared statements (inside a Batch,
    // so that they take part in the open transactions), and the engine's error for a failed
    // call on it (3078 for a missing table, 3070 for a missing field, ...). 3420 when closed.
    sqlite3* handle() const;
    [[noreturn]] void RaiseSqlError(int rc, const QString& sql) const;

private:
    explicit Database(std::shared_ptr<Connection> c) : conn_(std::move(c)) {}
    std::shared_ptr<Connection> conn_;
};

// An SQLite value as our SQL functions (CSng, CDbl, CInt...) take it: Null, a whole number
// as a Double, a text as a String.
Variant SqlArgValue(sqlite3_value* v);

// Groups the writes of one pass in one savepoint; committed when it goes out of scope,
// whatever the outcome. Inside the workspace transaction it commits into it (a Rollback then
// undoes it); a Batch that ends while a transaction begun inside it is open commits when
// that transaction ends, keeping its own writes either way.
class Batch {
public:
    explicit Batch(Database& db);
    ~Batch();  // commits when Commit has not; a failure there can only be logged
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Commits now; a failure throws VbError (the writes are then lost: they are rolled back, and
    // the connection is left outside any savepoint, so later writes commit as usual).
    void Commit();

private:
    std::shared_ptr<Connection> conn_;
    uint64_t savepoint_ = 0;
};

// The process-wide workspace transaction: a savepoint on every open file's connection; a
// file opened during it joins it, and a connection closed during it stays open until it
// ends. Nesting allowed; CommitTrans/Rollback without BeginTrans is 3034. A CommitTrans that
// fails (3218 while another program reads the file) rolls that level back and ends it.
void BeginTrans();
void CommitTrans();
void Rollback();
bool InTransaction();

class FieldRef {
public:
    FieldRef(Recordset* rs, int index) : rs_(rs), index_(index) {}
    Variant value() const;
    operator Variant() const { return value(); }
    FieldRef& operator=(const Variant& v);
    // rs("A") = rs2("B") copies the value, not the reference.
    FieldRef& operator=(const FieldRef& other) { return *this = other.value(); }
    FieldRef(const FieldRef&) = default;
    QString name() const;
    int index() const { return index_; }

private:
    Recordset* rs_;
    int index_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    // Navigation: MoveNext past the last row sets EOF, MovePrevious before the first
    // sets BOF; MoveNext at EOF, MovePrevious at BOF, Move(n) or a field read without a
    // current row, and MoveFirst/MoveLast of an empty set are 3021 "No current record.".
    // Moving abandons an Edit/AddNew not yet updated.
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;  // the rows of the materialised set
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int n);
    int AbsolutePosition() const;  // 0-based; -1 at BOF or EOF

    // Fields: by position (0-based) or by name/alias, without regard to case; 3265 if missing.
    int FieldCount() const;
    QString FieldName(int index) const;
    int FieldIndex(const QString& name) const;
    FieldRef operator()(const QString& name) { return FieldRef(this, FieldIndex(name)); }
    FieldRef operator()(int index) { return FieldRef(this, index); }
    Variant Value(const QString& name) const;
    Variant Value(int index) const;

    // Editing: Edit or AddNew, set fields, Update. A new row appears at the end of the set
    // (LastModified is its bookmark); the position stays where it was. Update writes only the
    // fields set. A read-only set (joins, summaries, DISTINCT, snapshots) is 3027 on
    // AddNew/Edit/Delete; a computed field is 3164; setting a field without Edit/AddNew or
    // Update without them is 3020; a deleted row is 3167, also when it was deleted elsewhere
    // (another set, a statement) since the set read it (the set then keeps its row).
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();          // the current row; the position then stays on the deleted row
    bool Updatable() const;

    using Bookmark = int;
    Bookmark GetBookmark() const;
    void SetBookmark(Bookmark b);
    Bookmark LastModified() const;
    Recordset Clone() const;  // shares the rows (and their edits); starts at the first row

    // FindFirst/FindNext: moves to the first (next) row that the test accepts; NoMatch()
    // tells whether none did (the position is then unchanged).
    bool FindFirst(const std::function<bool(const Recordset&)>& test);
    bool FindNext(const std::function<bool(const Recordset&)>& test);
    bool FindLast(const std::function<bool(const Recordset&)>& test);
    bool FindPrevious(const std::function<bool(const Recordset&)>& test);
    bool NoMatch() const;

    void Close();
    bool isOpen() const;

    struct Impl;

private:
    friend class Database;
    friend class FieldRef;
    void requireWritableRow() const;  // an updatable set on a row that is there
    void setValue(int index, const Variant& v);
    void requireOpen() const;
    bool hasCurrent() const;
    void endEdit();
    void placeAtFirst();
    bool find(int from, int step, const std::function<bool(const Recordset&)>& test);

    enum class EditMode { None, Edit, AddNew };
    std::shared_ptr<Impl> impl_;  // rows, columns, base table; shared by clones
    int pos_ = -1;                // the current row (an index into the shared rows)
    bool bof_ = true;
    bool eof_ = true;
    bool noMatch_ = false;
    EditMode edit_ = EditMode::None;
    std::vector<Variant> buffer_;  // the row being edited or added
    std::vector<char> changed_;    // the fields set since Edit/AddNew
    Bookmark lastModified_ = -1;
};

// A whole table read row by row in stored (rowid) order, each value as a Table recordset gives
// it, without keeping the rows: for a long table read once from start to end. A missing table
// is 3078, as for OpenRecordset.
class TableRows {
public:
    TableRows(const Database& d, const QString& table);
    ~TableRows();
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;

    int FieldCount() const;
    QString FieldName(int index) const;
    // Moves to the next row (the first, at the first call); false past the last.
    bool Next();
    Variant Value(int index) const;  // of the current row

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Copies a database file. The copy is first written complete to a temporary file in the
// target's folder and synced (a folder that takes no new file refuses the copy, named with the
// system's reason, NoNewFileText; the journals SQLite keeps beside the temporary file go with
// it, whatever the journal mode the source came in): from a source open in this process it holds what the open
// handles see (writes of a Batch or transaction still open included), from a closed source
// what SQLite reads from it (a journal a crashed writer left is played back first). Then it
// replaces the target, the file the system names (FollowLinks: a link stays a link, the file it
// leads to is replaced): by rename, taking the old target's owner, group, extended attributes
// (its access list among them) and permissions (a new file 0644), or, where the copy cannot
// take them, in place as a target with other names is, or, when the target is open in this
// process, through the target's own connection in one
// journaled write, so its handles go on with the new content; that is refused with 70
// "Permission denied" while the target has open recordsets, held tables or an open
// Batch/transaction. A copy that fails leaves the old target whole and no temporary file
// behind. Throws VbError (53 source missing, 76 target folder missing, 61/70/75 on write
// failures, 3343 when the source is not a database); a failure of the system beneath (a full
// disk, a file size limit, a refusal, a read or write error) is a CopyFailed.
// The target is held from the start: the copy goes only into that file or takes its place (or,
// where none was there, makes a new one where none is yet), and is refused (75,
// ReplacedAfterCheckText()) where the name names another file by the time the copy goes in: a
// link put in its place, another file renamed over it. `checked`, where given, is what an
// earlier check found at `to` (CheckedPlace): the file held must be that one. A copy that goes
// in place while another program writes the target (holds its write lock) waits for it as a
// busy basin is waited for, and where the lock outlasts the busy timeout is refused as that
// write would be (3218 "Could not update; currently locked."), never as another file. A path the
// system follows to no end is refused with its words (75, "Too many levels of symbolic
// links"). A target that is no database (a text file, where a rename cannot keep its owner)
// takes the copy whole, in place, once there is room for all of it.
void CopyDatabaseFile(const QString& from, const QString& to, const CheckedPlace* checked = nullptr);

// A copy that the system failed, with the number of its kind (61 a full disk, 70 a refusal, 75
// any other) and the system's own words ("No space left on device", "File too large"). A
// failure of the target (the copy written beside it, or the target itself) is described by the
// system's words alone, for the caller names its target; a failure to read the source names
// the source too ("<source>: Input/output error").
class CopyFailed : public VbError {
public:
    CopyFailed(int number, const QString& file, const QString& reason, bool target);
    const QString& file() const { return file_; }      // the target or the source, as the copy was given it
    const QString& reason() const { return reason_; }  // the system's words
    bool target() const { return target_; }

private:
    QString file_;
    QString reason_;
    bool target_;
};

// Why a copy was not made where the folder it was to go in refused the new file (the copy made
// beside the target first, to take its place): "a new file cannot be made in its folder, <folder>:
// <the system's reason>". The target itself may be one the user may write; the folder is what
// refused. A CopyFailed of the target gives these words as its reason.
QString NoNewFileText(const QString& folder, const QString& reason);

// For tests: called with the temporary file just before it replaces the target; an exception
// thrown from it fails the copy the way a failed write would. Pass nullptr to remove.
void SetCopyFileHook(std::function<void(const QString& temporaryPath)> hook);

// A failure of the disk beneath a database file, as the FileError that names the file with the
// system's reason: a FileError as it is; the engine's 61 "Disk full" and 3043 "Disk or network
// error.", given where the system kept no number for the failure, as `file` with "No space left
// on device" or "Input/output error". None for any other error.
std::optional<FileError> DiskFailure(const VbError& e, const QString& file);

}  // namespace dv::db
