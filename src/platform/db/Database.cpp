// Statements, table definitions and the safe file copy.
#include "platform/db/DbInternal.h"
#include "platform/db/Affinity.h"

#include "platform/basic/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::db {

using namespace detail;

QString QuoteName(const QString& name)
{
    // SQLite ends an identifier at a NUL character: such a name cannot be quoted faithfully.
    if (name.contains(QChar(0)))
        Fail(3125, QStringLiteral("'%1' is not a valid name.  Make sure that it does not include "
                                  "invalid characters or punctuation and that it is not too long.")
                       .arg(QString(name).replace(QChar(0), QLatin1Char(' '))));
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool KeepsNumbersAsText(const QString& declaredType)
{
    QByteArray type = declaredType.toUtf8();
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return !type.contains("INT") && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
}

namespace {

std::shared_ptr<Connection> Need(const std::shared_ptr<Connection>& c)
{
    if (!c)
        FailClosed();
    return c;
}

// The table's name as the schema spells it; empty when there is no such table.
QString StoredName(sqlite3* db, const QString& table)
{
    Stmt st = Prepare(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                         "name = ?1 COLLATE NOCASE"));
    Bind(st.get(), 1, Variant(table));
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    // A list of tables that cannot be read (the disk failed, the file is damaged) is no answer
    // that the table is not there.
    if ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CORRUPT)
        FailSql(db, rc, QString::fromUtf8(sqlite3_sql(st.get())));
    return QString();
}

void CheckFieldName(const QString& name)
{
    if (name.trimmed().isEmpty())
        Fail(3125, QStringLiteral("'%1' is not a valid name.  Make sure that it does not include "
                                  "invalid characters or punctuation and that it is not too long.")
                       .arg(name));
}

// Runs DDL built here (names quoted); the authorizer turns a table in use into 3211.
void RunDdl(sqlite3* db, const QString& sql)
{
    Stmt st = Prepare(db, sql);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE)
        FailSql(db, rc, sql);
}

}  // namespace

namespace detail {

void BindAll(sqlite3* db, sqlite3_stmt* st, const Params& params, const QString& sql)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (int(params.size()) != expected)
        Fail(3061, QStringLiteral("Too few parameters. Expected %1.").arg(expected));
    for (int i = 0; i < expected; ++i) {
        const int rc = Bind(st, i + 1, params[i]);
        if (rc != SQLITE_OK)
            FailSql(db, rc, sql);
    }
}

QString StoredTableName(sqlite3* db, const QString& table)
{
    return StoredName(db, table);
}
}  // namespace detail

int Database::Execute(const QString& sql, const Params& params)
{
    sqlite3* db = Need(conn_)->handle();
    // Definitions are prepared afresh each time so that the in-use check sees the present state.
    const QString head = sql.trimmed().left(6).toUpper();
    const bool ddl = head.startsWith(QLatin1String("DROP")) || head.startsWith(QLatin1String("ALTER"))
                     || head.startsWith(QLatin1String("CREATE"));
    Stmt own;
    sqlite3_stmt* st = nullptr;
    if (ddl) {
        own = Prepare(db, sql);
        st = own.get();
    } else {
        st = conn_->Cached(sql);
    }
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() { sqlite3_reset(st); sqlite3_clear_bindings(st); }
    } reset{st};
    BindAll(db, st, params, sql);
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE: a CREATE or DROP
    // after a DELETE would report the DELETE's rows again.
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);  // the extended error code is reported by step already
        FailSql(db, rc, sql);
    }
    return sqlite3_stmt_readonly(st) ? 0 : int(sqlite3_total_changes64(db) - before);
}

QStringList Database::TableNames() const
{
    sqlite3* db = Need(conn_)->handle();
    Stmt st = Prepare(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return names;
}

bool Database::TableExists(const QString& table) const
{
    return !StoredName(Need(conn_)->handle(), table).isEmpty();
}

std::vector<FieldDef> Database::Fields(const QString& table) const
{
    sqlite3* db = Need(conn_)->handle();
    if (StoredName(db, table).isEmpty())
        FailObjectNotFound(table);
    Stmt st = Prepare(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"));
    Bind(st.get(), 1, Variant(table));
    std::vector<FieldDef> fields;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        FieldDef f;
        f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        const ColumnType t = ParseDeclaredType(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
        f.type = t.typed ? t.type : FieldType::Double;
        f.size = t.type == FieldType::Text ? t.size : 0;
        fields.push_back(f);
    }
    return fields;
}

void Database::CreateTable(const QString& table, const std::vector<FieldDef>& fields)
{
    sqlite3* db = Need(conn_)->handle();
    CheckFieldName(table);
    if (!StoredName(db, table).isEmpty())
        FailTableExists(table);
    if (fields.empty())
        Fail(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    QStringList columns;
    QSet<QString> seen;
    for (const FieldDef& f : fields) {
        CheckFieldName(f.name);
        if (seen.contains(f.name.toLower()))
            Fail(3191, QStringLiteral("Cannot define field '%1' more than once.").arg(f.name));
        seen.insert(f.name.toLower());
        columns << QuoteName(f.name) + QLatin1Char(' ') + DeclaredType(f);
    }
    RunDdl(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(table), columns.join(QStringLiteral(", "))));
}

void Database::DeleteTable(const QString& table)
{
    sqlite3* db = Need(conn_)->handle();
    const QString stored = StoredName(db, table);
    if (stored.isEmpty())
        FailItemNotFound();
    if (conn_->IsHeld(stored))
        FailTableInUse(stored);
    RunDdl(db, QStringLiteral("DROP TABLE %1").arg(QuoteName(stored)));
}

void Database::AppendField(const QString& table, const FieldDef& field)
{
    sqlite3* db = Need(conn_)->handle();
    const QString stored = StoredName(db, table);
    if (stored.isEmpty())
        FailItemNotFound();
    CheckFieldName(field.name);
    for (const FieldDef& f : Fields(stored))
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            Fail(3191, QStringLiteral("Cannot define field '%1' more than once.").arg(field.name));
    if (conn_->IsHeld(stored))
        FailTableInUse(stored);
    RunDdl(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(QuoteName(stored), QuoteName(field.name), DeclaredType(field)));
}

void Database::DeleteField(const QString& table, const QString& field)
{
    sqlite3* db = Need(conn_)->handle();
    const QString stored = StoredName(db, table);
    if (stored.isEmpty())
        FailItemNotFound();
    bool found = false;
    for (const FieldDef& f : Fields(stored))
        found = found || f.name.compare(field, Qt::CaseInsensitive) == 0;
    if (!found)
        FailItemNotFound();
    if (conn_->IsHeld(stored))
        FailTableInUse(stored);
    RunDdl(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteName(stored), QuoteName(field)));
}

// ---- Copying a database file ----

namespace {

std::function<void(const QString&)>& CopyHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// A file operation of the copy that failed with the system's error number `err`: the run-time
// error by its kind (61 a full disk, 70 a refusal, 75 any other), described in the system's own
// words ("Operation not permitted", "No space left on device"). A failure of the target (or of
// the copy beside it) leaves the caller to name it; one of the source names the source.
int failureNumber(int err) { return err == ENOSPC ? 61 : err == EACCES || err == EPERM || err == EROFS ? 70 : 75; }

[[noreturn]] void FailFile(int err, const QString& file, bool target = true)
{
    throw CopyFailed(failureNumber(err), file, SystemReason(err), target);
}

// The copy that is to go in the target's place could not be made in its folder (`folder`, where
// the target's links lead), which refused it with the system's error number `err`: the folder
// is named, for it refused, not the target, which the user may well write.
[[noreturn]] void FailFolder(int err, const QString& folder, const QString& to)
{
    throw CopyFailed(failureNumber(err), to, NoNewFileText(folder, SystemReason(err)), true);
}

// The target named another file than the one checked by the time the copy was to go in, or
// none: the file or its folder gone.
[[noreturn]] void FailReplaced(const QString& to)
{
    throw CopyFailed(75, to, ChangedAfterCheckText(to), true);
}

// A database file SQLite could not open, for the reason the system gave it.
[[noreturn]] void FailOpen(sqlite3* db, const QString& file, bool target = true)
{
    const int err = db ? sqlite3_system_errno(db) : 0;
    FailFile(err != 0 ? err : EACCES, file, target);
}

void SyncPath(const QString& path, bool directory, const QString& shown)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        FailFile(errno, shown);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0 && !directory)
        FailFile(err, shown);
}

// A statement on the target's database dst that failed with rc: a full disk or a read or write
// error is the target's, in the system's words ("Input/output error" where the system's number
// was not kept); anything else in SQLite's.
[[noreturn]] void FailTarget(sqlite3* dst, int rc, const QString& to, const QString& statement)
{
    if ((rc & 0xff) == SQLITE_FULL) {
        if (const int err = SystemErrorOf(dst, rc); err != 0)
            FailFile(err, to);
    } else if ((rc & 0xff) == SQLITE_IOERR) {
        const int err = SystemErrorOf(dst, rc);
        FailFile(err != 0 ? err : EIO, to);
    }
    FailSql(dst, rc, statement);
}

// Copies the database behind `src` into the database `dst` with the backup interface; the
// destination is replaced inside one write transaction, so a failure leaves it whole. A failure
// of the system beneath is the destination's (the target `to`) or the source's (`from`).
void Backup(sqlite3* src, sqlite3* dst, const QString& from, const QString& to)
{
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        FailSql(dst, sqlite3_errcode(dst), QStringLiteral("backup to '%1'").arg(to));
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // The file that is no database: the source, or the target the copy was to go into.
        if ((rc & 0xff) == SQLITE_NOTADB)
            FailUnrecognized(rc == sqlite3_errcode(dst) ? to : QString::fromUtf8(sqlite3_db_filename(src, "main")));
        // A full disk is the destination's: reading fills none. A read error of the source is
        // the source's, told by its file's number (also where the library calls it damage);
        // any other read or write error is the destination's or its journal's.
        const int kind = rc & 0xff;
        if (kind == SQLITE_FULL || kind == SQLITE_IOERR || kind == SQLITE_CORRUPT) {
            if (const int err = TakeFileError(src); err != 0)
                FailFile(err, from, false);
        }
        if (kind != SQLITE_FULL && kind != SQLITE_IOERR && rc != sqlite3_errcode(dst))
            FailSql(src, rc, QStringLiteral("backup to '%1'").arg(to));
        FailTarget(dst, rc, to, QStringLiteral("backup to '%1'").arg(to));
    }
}

// A connection closed with its owner.
struct RawConnection {
    sqlite3* db = nullptr;
    ~RawConnection() { sqlite3_close_v2(db); }
};

// Writes the database as the open connection sees it, writes of a pass or transaction still
// open included (the backup interface refuses a source in the middle of a write).
void SerializeTo(sqlite3* src, QFile& out, const QString& to)
{
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(src, "main", &size, 0);
    if (!bytes)
        FailSql(src, sqlite3_errcode(src), QStringLiteral("copy to '%1'").arg(to));
    const qint64 written = out.write(reinterpret_cast<const char*>(bytes), size);
    const bool flushed = written == size && out.flush();
    const int err = errno;
    sqlite3_free(bytes);
    if (!flushed)
        FailFile(err != 0 ? err : ENOSPC, to);
}

// The file a copy is to replace, held open from the check until the copy is in, so that the
// copy goes into that file or takes its place, never into another put under its name meanwhile.
// Opened without following a link (the name is where the links lead), for writing where the
// program may write it.
struct HeldTarget {
    int fd = -1;         // none: no file was there
    int unwritable = 0;  // why the file could not be opened for writing (errno), 0 where it could

    HeldTarget() = default;
    HeldTarget(const HeldTarget&) = delete;
    HeldTarget& operator=(const HeldTarget&) = delete;
    // Closed after every connection of this process on the file: a descriptor closed on a file
    // ends the record locks the process holds on it (SQLite's among them).
    ~HeldTarget()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // 0, ENOENT where no file is there, or errno (ELOOP: a link is there).
    int open(const QByteArray& path)
    {
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fd = ::open(path.constData(), O_RDWR | flags);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
            unwritable = errno;
            fd = ::open(path.constData(), O_RDONLY | flags);
        }
        return fd >= 0 ? 0 : errno;
    }

    std::optional<FileIdentity> identity() const
    {
        struct stat st {};
        return fd >= 0 && ::fstat(fd, &st) == 0 ? std::optional(IdentityOf(st)) : std::nullopt;
    }

    // Whether the file held is a database: it starts as one, or is empty (SQLite takes an empty
    // file as a database without tables).
    bool database() const
    {
        static constexpr char header[] = "SQLite format 3";
        char start[sizeof header] = {};
        const ssize_t n = ::pread(fd, start, sizeof start, 0);
        return n == 0 || (n == static_cast<ssize_t>(sizeof start) && std::memcmp(start, header, sizeof header) == 0);
    }

    // Whether the connection db has the file held open as its database, in any journal mode.
    // A read lock is put on the database's reserved byte (2^30 + 1, on the lock-byte page)
    // through the held descriptor's own open file description; SQLite's own question whether a
    // writer holds that byte, asked through the file it opened, meets that lock only where the
    // two are one file, so a mark it does not see proves another file. A mark it sees is taken
    // for the file held only where SQLite's file is also, by its inode, the one its name names
    // now, and that name still names the file held: another program's lock on another file
    // would answer the question as the mark does. A writer at work on the file held (the mark
    // refused) is waited for as a busy basin is, for the busy timeout; a target that stays busy
    // fails as a write of it would (3218, `to`), never as another file.
    bool openIn(sqlite3* db, const QString& to) const
    {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods)
            return false;
        constexpr int busyTimeout = 2000, pause = 50;  // milliseconds, as every connection waits
        for (int waited = 0;; waited += pause) {
            switch (proof(db, file, to)) {
            case Proof::Same: return true;
            case Proof::Other: return false;
            case Proof::Busy: break;
            }
            if (waited >= busyTimeout)
                FailTarget(db, SQLITE_BUSY, to, QStringLiteral("BEGIN IMMEDIATE"));
            sqlite3_sleep(pause);
        }
    }

private:
    enum class Proof { Same, Other, Busy };

    Proof proof(sqlite3* db, sqlite3_file* file, const QString& to) const
    {
        struct flock mark {};
        mark.l_type = F_RDLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = 0x40000001;
        mark.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &mark) != 0) {
            if (errno == EAGAIN || errno == EACCES)
                return Proof::Busy;
            // A file system that keeps no such locks (ENOLCK, EINVAL, EOPNOTSUPP): the file is
            // named with the system's words, never as another file.
            FailFile(errno, to);
        }
        int seen = 0;
        const bool asked = file->pMethods->xCheckReservedLock(file, &seen) == SQLITE_OK;
        mark.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &mark);
        if (!asked || seen == 0)
            return Proof::Other;
        int moved = 1;
        struct stat named {};
        const bool same = sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
                          moved == 0 && ::stat(sqlite3_db_filename(db, "main"), &named) == 0 &&
                          identity() == std::optional(IdentityOf(named));
        return same ? Proof::Same : Proof::Other;
    }
};

// Gives the copy what a rename over the held target would otherwise lose of the old file (its
// owner, group, extended attributes with its access list, and permission bits; a new file gets
// 0644, so that others may read it). True where it could; false where the copy cannot take
// them (another user's file, attributes the copy's file system does not keep), and the copy is
// to go in place.
bool giveCopyTheTargetsAttributes(const QString& copy, const HeldTarget& target, const QString& to)
{
    const int made = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
    if (made < 0)
        FailFile(errno, to);
    struct stat was {};
    if (target.fd < 0) {
        const int failed = ::fchmod(made, 0644) == 0 ? 0 : errno;
        ::close(made);
        if (failed != 0)
            FailFile(failed, to);
        return true;
    }
    const bool taken = ::fstat(target.fd, &was) == 0 && TakeOldFileAttributes(target.fd, made, was);
    ::close(made);
    return taken;
}

// The middle of a temporary copy's name: the target's name, shortened where the copy's name or
// the journal SQLite keeps beside it would pass the 255 bytes a folder entry may have, so that
// a long name can still be saved.
QString temporaryStem(const QString& name)
{
    constexpr int room = 255 - 12 - 8;  // ".", ".XXXXXX.tmp" and "-journal"
    QString stem = name;
    while (QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

// The temporary copies this file writes beside a target: ".<name>.XXXXXX.tmp", with the
// journal SQLite may keep beside one while it is written.
const QRegularExpression& temporaryCopyName()
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.tmp$"));
    return re;
}

// Removes the temporary copies that a copy killed half way left in folder. A copy still under
// way holds a lock on its file (flock, which ends with its process), so only files of our
// own naming that nobody holds go, with their journals.
void removeLeftoverCopies(const QDir& folder)
{
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!temporaryCopyName().match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.constData());
            for (const char* suffix : {"-journal", "-wal", "-shm"})
                ::unlink((path + suffix).constData());
        }
        ::close(fd);
    }
    // A journal whose copy is gone.
    for (const QString& name : names)
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (name.endsWith(QLatin1String(suffix))) {
                const QString base = name.chopped(QLatin1String(suffix).size());
                if (temporaryCopyName().match(base).hasMatch() && !QFileInfo::exists(folder.filePath(base)))
                    QFile::remove(folder.filePath(name));
            }
}

// The journals SQLite keeps beside a temporary copy while a connection has it open ("-journal",
// and "-wal" and "-shm" where the copy came from a basin in WAL mode, which a connection that
// only reads leaves when it closes), removed with the copy on every way out of the copy. The
// copy's content is whole in its own file before any of them is made.
struct CopyJournals {
    QString copy;
    ~CopyJournals()
    {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::unlink(QFile::encodeName(copy + QLatin1String(suffix)).constData());
    }
};

// The lock a copy holds on its temporary file while it writes it.
struct CopyLock {
    int fd = -1;
    explicit CopyLock(const QString& path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
    }
    ~CopyLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;
};

}  // namespace

CopyFailed::CopyFailed(int number, const QString& file, const QString& reason, bool target)
    : VbError(number, target ? reason : FileErrorText(file, reason)), file_(file), reason_(reason), target_(target)
{
}

QString NoNewFileText(const QString& folder, const QString& reason)
{
    return QStringLiteral("a new file cannot be made in its folder, ") + FileErrorText(folder, reason);
}

void SetCopyFileHook(std::function<void(const QString& temporaryPath)> hook)
{
    CopyHook() = std::move(hook);
}

void CopyDatabaseFile(const QString& from, const QString& to, const CheckedPlace* checked)
{
    const QFileInfo src(from);
    if (!src.exists() || src.isDir())
        Fail(53, QStringLiteral("File not found"));
    // A named pipe, a device or a socket would block the reader or never end.
    struct stat srcStat {};
    if (::stat(QFile::encodeName(src.absoluteFilePath()).constData(), &srcStat) == 0 && !S_ISREG(srcStat.st_mode))
        Fail(75, QStringLiteral("Path/File access error: '%1' is not a file.").arg(from));
    if (to.isEmpty())
        Fail(75, QStringLiteral("Path/File access error: '%1'.").arg(to));
    // The file the system names (FollowLinks), where the links lead; none where the system
    // follows the path to no end.
    const LinkEnd end = FollowLinks(to);
    if (end.tooManyLinks)
        FailFile(ELOOP, to);
    const QFileInfo dst(end.path);
    if (dst.isSymLink())
        Fail(75, QStringLiteral("Path/File access error: '%1' is not a file.").arg(to));
    if (dst.isDir())
        Fail(75, QStringLiteral("Path/File access error: '%1'.").arg(to));
    // Only a regular file is replaced: a device or a named pipe under the name (or at the end
    // of its links) stays what it is.
    const QString dstPath = dst.absoluteFilePath();
    const QByteArray dstName = QFile::encodeName(dstPath);
    struct stat existing {};
    if (::stat(dstName.constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        Fail(75, QStringLiteral("Path/File access error: '%1' is not a file.").arg(to));
    const QDir folder(end.folder);
    if (!folder.exists())
        Fail(76, QStringLiteral("Path not found"));
    removeLeftoverCopies(folder);
    const QString srcPath = src.canonicalFilePath();
    if (dst.exists() && dst.canonicalFilePath() == srcPath)
        return;  // a file copied onto itself is already there
    // The file to be replaced, as the check found it: the copy goes into it or takes its place.
    HeldTarget held;
    if (const int error = held.open(dstName); error == ELOOP)
        FailReplaced(to);
    else if (error != 0 && error != ENOENT)
        FailFile(error, to);
    if (checked && !checked->isStill(held.identity()))
        FailReplaced(to);
    const std::shared_ptr<Connection> source = FindConnection(srcPath);
    const std::shared_ptr<Connection> target = held.fd >= 0 ? FindConnection(dst.canonicalFilePath()) : nullptr;
    // Open recordsets on the target show rows by rowid; new content under them would let
    // their edits land on other rows.
    if (target && (target->AnyHeld() || target->InSavepoint()))
        Fail(70, QStringLiteral("Permission denied"));

    // 1. The copy, complete and on disk, in a temporary file beside the target.
    QTemporaryFile temp(folder.filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(temporaryStem(dst.fileName()))));
    temp.setAutoRemove(true);
    errno = 0;
    if (!temp.open())
        FailFolder(errno != 0 ? errno : EACCES, folder.absolutePath(), to);
    const QString tempPath = temp.fileName();
    // Its journals go once every connection on the copy (each declared after this) has closed.
    const CopyJournals journals{tempPath};
    const CopyLock lock(tempPath);
    if (source && source->InSavepoint()) {
        SerializeTo(source->handle(), temp, to);
        temp.close();
    } else {
        temp.close();
        // A closed source is read through SQLite too: opening it plays back a journal that a
        // crashed writer left beside it, which a copy of the bytes alone would lose, leaving
        // a half-written database. Opened read/write (never created) so that it can.
        RawConnection in;
        if (!source) {
            if (sqlite3_open_v2(srcPath.toUtf8().constData(), &in.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                FailOpen(in.db, from, false);
            sqlite3_busy_timeout(in.db, 2000);
        }
        RawConnection out;
        if (sqlite3_open_v2(tempPath.toUtf8().constData(), &out.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            FailOpen(out.db, to);
        Backup(source ? source->handle() : in.db, out.db, from, to);
    }
    SyncPath(tempPath, false, to);
    if (CopyHook())
        CopyHook()(tempPath);
    BeforeContentGoesIn(to);
    // The name must still be the file checked, or for a new file still free.
    if (!StillLeadsTo(to, dstPath, held.fd))
        FailReplaced(to);

    // 2. Into place. An open target takes the copy through its own connection (one journaled
    // write transaction), so its handles go on with the new content; else a rename.
    // A target with other hard links is written in place the same way, through a connection
    // of its own: a rename would give this name a new file and leave the other names on the
    // old one. The write is one journaled transaction: a copy killed half way is rolled back
    // from the journal beside the target when the file is next opened under this name.
    struct stat dstStat {};
    const bool hardLinked = !target && held.fd >= 0 && ::fstat(held.fd, &dstStat) == 0 && dstStat.st_nlink > 1;
    // A target whose owner, group or attributes the copy cannot take is written in place the
    // same way, so that it keeps them.
    if (target || hardLinked || !giveCopyTheTargetsAttributes(tempPath, held, to)) {
        RawConnection in;
        if (sqlite3_open_v2(tempPath.toUtf8().constData(), &in.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            FailUnrecognized(from);
        if (target) {
            if (!held.openIn(target->handle(), to))
                FailReplaced(to);
            Backup(in.db, target->handle(), from, to);
            return;
        }
        // In place, the file itself is written: one the program may not write is refused as the
        // system refused it.
        if (held.unwritable != 0)
            FailFile(held.unwritable, to);
        // A file that is no database has no journal to keep it whole: the copy goes in whole,
        // once there is room for all of it, through the descriptor held.
        if (!held.database()) {
            QFile copy(tempPath);
            if (!copy.open(QIODevice::ReadOnly))
                FailFile(EIO, to);
            const QByteArray bytes = copy.readAll();
            if (copy.error() != QFileDevice::NoError)
                FailFile(EIO, to);
            if (const int error = OverwriteWhole(held.fd, bytes); error != 0)
                FailFile(error, to);
            return;
        }
        // The name opened again, never through a link (SQLITE_OPEN_NOFOLLOW), and the file opened
        // must be the one held.
        RawConnection out;
        if (sqlite3_open_v2(dstName.constData(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
            SQLITE_OK) {
            if (!StillLeadsTo(to, dstPath, held.fd))
                FailReplaced(to);
            FailOpen(out.db, to);
        }
        sqlite3_busy_timeout(out.db, 2000);
        if (!held.openIn(out.db, to))
            FailReplaced(to);
        Backup(in.db, out.db, from, to);
        return;
    }
    // A journal left by a crash beside the old target would be played back into the new file.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(dstPath + QLatin1String(suffix));
    // A new file takes a name nothing has taken meanwhile.
    if (const int error = RenameTo(tempPath, dstPath, held.fd < 0); error == EEXIST && held.fd < 0)
        FailReplaced(to);
    else if (error != 0)
        FailFile(error, to);
    temp.setAutoRemove(false);
    SyncPath(folder.absolutePath(), true, to);
}

}  // namespace dv::db
