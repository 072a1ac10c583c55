// Copying database files: what an open handle wrote is in the copy, and a copy that fails
// leaves the old target whole.
#include "DbTestSupport.h"
#include "platform/basic/FileError.h"
#include "support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dv;
using namespace dv::db;
using dbtest::DbTest;
using dbtest::ErrorNumber;
using dbtest::RawText;

namespace {

class CopyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db.CreateTable("T", {{"N", FieldType::Long, 0}});
        // The target: an older basin with one row, 5.
        Database old = Database::Create(file("target.mdb"));
        old.CreateTable("T", {{"N", FieldType::Long, 0}});
        old.Execute("INSERT INTO T VALUES (5)");
        old.Close();
        target = readAll(file("target.mdb"));
    }
    void TearDown() override { SetCopyFileHook(nullptr); }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString rows(const QString& name) const
    {
        return RawText(file(name), "SELECT group_concat(N, ',') FROM (SELECT N FROM T ORDER BY N)");
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QByteArray target;
};

}  // namespace

TEST_F(CopyTest, TheCopyHoldsWhatOpenHandlesWrote)
{
    db.Execute("INSERT INTO T VALUES (1)");
    {
        Batch batch(db);  // a pass still running: its rows are in the copy too
        db.Execute("INSERT INTO T VALUES (2)");
        CopyDatabaseFile(file("basin.mdb"), file("target.mdb"));
    }
    EXPECT_EQ(rows("target.mdb"), "1,2");
    Database copy = Database::Open(file("target.mdb"));  // still stamped as ours
    EXPECT_EQ(copy.OpenRecordset("T").RecordCount(), 2);
    copy.Close();

    // A closed source is copied as it lies on disk, to a new file.
    db.Close();
    CopyDatabaseFile(file("basin.mdb"), file("fresh.mdb"));
    EXPECT_EQ(rows("fresh.mdb"), "1,2");
    EXPECT_EQ(files(), QStringList({"basin.mdb", "fresh.mdb", "target.mdb"}));
}

TEST_F(CopyTest, AFailedCopyLeavesTheTargetWhole)
{
    db.Execute("INSERT INTO T VALUES (1)");
    struct Case {
        const char* what;
        bool sourceOpen;
    };
    for (const Case& c : {Case{"open source", true}, Case{"closed source", false}}) {
        SCOPED_TRACE(c.what);
        Database source = c.sourceOpen ? Database::Open(file("basin.mdb")) : Database();
        if (!c.sourceOpen)
            db.Close();
        QString seen;
        SetCopyFileHook([&](const QString& temp) {
            seen = temp;
            throw VbError(61);  // as if the disk filled up while writing
        });
        EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("basin.mdb"), file("target.mdb")); }), 61);
        EXPECT_TRUE(seen.startsWith(dir.path())) << "the temporary file is in the target's folder";
        EXPECT_FALSE(QFileInfo::exists(seen));
        EXPECT_EQ(readAll(file("target.mdb")), target);
        EXPECT_EQ(files(), QStringList({"basin.mdb", "target.mdb"}));
        SetCopyFileHook(nullptr);
    }
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("basin.mdb"), file("no/such/dir/x.mdb")); }), 76);
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("missing.mdb"), file("target.mdb")); }), 53);
    EXPECT_EQ(readAll(file("target.mdb")), target);
}

TEST_F(CopyTest, AnOpenTargetTakesTheCopyThroughItsConnection)
{
    db.Execute("INSERT INTO T VALUES (1)");
    Database open = Database::Open(file("target.mdb"));
    {
        // While a recordset shows the old rows, replacing them is refused.
        Recordset rs = open.OpenRecordset("T");
        EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("basin.mdb"), file("target.mdb")); }), 70);
        EXPECT_EQ(rows("target.mdb"), "5");
    }
    CopyDatabaseFile(file("basin.mdb"), file("target.mdb"));
    // The open handle reads the new content, and what it writes lands in the file.
    Recordset rs = open.OpenRecordset("T");
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs("N").value().toLong(), 1);
    open.Execute("INSERT INTO T VALUES (3)");
    EXPECT_EQ(rows("target.mdb"), "1,3");
}

// A closed source with a journal beside it that a crashed writer left: the copy holds the
// database as it was before that write (SQLite plays the journal back), not the half-written
// file. A file that is no database fails and leaves nothing behind.
TEST_F(CopyTest, AClosedSourceIsCopiedThroughItsJournal)
{
    db.Close();
    {
        Database big = Database::Create(file("big.mdb"));
        big.CreateTable("B", {{"S", FieldType::Memo, 0}});
        Batch batch(big);
        for (int i = 0; i < 200; ++i)
            big.Execute("INSERT INTO B VALUES (?)", {Variant(QString(1000, QChar('a' + i % 26)))});
    }
    // The crash: both files taken while a write larger than the page cache is under way, so
    // that some of its pages are already in the database file and their originals in the
    // journal.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file("big.mdb").toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size = 2; BEGIN; UPDATE B SET S = 'x'; DELETE FROM B;",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(QFile::copy(file("big.mdb"), file("crashed.mdb")));
    ASSERT_TRUE(QFile::copy(file("big.mdb-journal"), file("crashed.mdb-journal")));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(writer);

    CopyDatabaseFile(file("crashed.mdb"), file("copy.mdb"));
    EXPECT_EQ(RawText(file("copy.mdb"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(RawText(file("copy.mdb"), "SELECT count(*) || ',' || sum(length(S)) FROM B"), "200,200000");
    EXPECT_FALSE(QFileInfo::exists(file("crashed.mdb-journal"))) << "the source recovered too";
    EXPECT_EQ(RawText(file("crashed.mdb"), "SELECT count(*) FROM B"), "200");

    QFile junk(file("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("junk.mdb"), file("out.mdb")); }), 3343);
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("junk.mdb"), file("target.mdb")); }), 3343);
    EXPECT_EQ(readAll(file("target.mdb")), target);
    EXPECT_EQ(files(), QStringList({"basin.mdb", "big.mdb", "copy.mdb", "crashed.mdb", "junk.mdb", "target.mdb"}));
}

// The copy takes the permissions of the file it replaces (others may need to read it); a new
// file is owner read/write, group and others read.
TEST_F(CopyTest, TheCopyKeepsTheTargetsPermissions)
{
    db.Close();
    struct Case {
        const char* target;
        mode_t before;  // 0: no such file
        mode_t after;
    };
    for (const Case& c : {Case{"target.mdb", 0640, 0640}, Case{"target.mdb", 0604, 0604},
                          Case{"target.mdb", 0600, 0600}, Case{"new.mdb", 0, 0644}}) {
        SCOPED_TRACE(QString::asprintf("%s %o", c.target, unsigned(c.before)).toStdString());
        const QByteArray path = QFile::encodeName(file(c.target));
        if (c.before) {
            ASSERT_EQ(::chmod(path.constData(), c.before), 0);
        }
        CopyDatabaseFile(file("basin.mdb"), file(c.target));
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

// A target reached through a symbolic link: the file it points to takes the copy (with its
// permissions, its temporary copy written beside it), and the link stays a link. A target
// with a second hard link: both names show the new content.
TEST_F(CopyTest, LinkedTargetsAreWrittenWhereTheyLive)
{
    db.Execute("INSERT INTO T VALUES (1)");
    db.Close();
    ASSERT_TRUE(QDir().mkpath(file("real")));
    ASSERT_TRUE(QFile::rename(file("target.mdb"), file("real/target.mdb")));
    ASSERT_EQ(::chmod(QFile::encodeName(file("real/target.mdb")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(file("real/target.mdb"), file("link.mdb")));
    QString temp;
    SetCopyFileHook([&](const QString& t) { temp = t; });
    CopyDatabaseFile(file("basin.mdb"), file("link.mdb"));
    EXPECT_TRUE(QFileInfo(file("link.mdb")).isSymLink());
    EXPECT_EQ(rows("real/target.mdb"), "1");
    EXPECT_EQ(QFileInfo(temp).absolutePath(), file("real"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file("real/target.mdb")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(file("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"target.mdb"});

    // A link to a link, relative.
    ASSERT_EQ(::symlink("link.mdb", QFile::encodeName(file("link2.mdb")).constData()), 0);
    Database more = Database::Open(file("basin.mdb"));
    more.Execute("INSERT INTO T VALUES (2)");
    more.Close();
    CopyDatabaseFile(file("basin.mdb"), file("link2.mdb"));
    EXPECT_TRUE(QFileInfo(file("link2.mdb")).isSymLink());
    EXPECT_EQ(rows("real/target.mdb"), "1,2");

    // A hard link: the file is written in place, in one journaled write, so both names show it.
    ASSERT_EQ(::link(QFile::encodeName(file("real/target.mdb")).constData(),
                     QFile::encodeName(file("hard.mdb")).constData()), 0);
    more = Database::Open(file("basin.mdb"));
    more.Execute("INSERT INTO T VALUES (3)");
    more.Close();
    CopyDatabaseFile(file("basin.mdb"), file("hard.mdb"));
    EXPECT_EQ(rows("hard.mdb"), "1,2,3");
    EXPECT_EQ(rows("real/target.mdb"), "1,2,3");
    EXPECT_EQ(RawText(file("hard.mdb"), "PRAGMA integrity_check"), "ok");
    // A failed write leaves both names on the old content.
    SetCopyFileHook([](const QString&) { throw VbError(61); });
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("basin.mdb"), file("hard.mdb")); }), 61);
    EXPECT_EQ(rows("real/target.mdb"), "1,2,3");
}

// A target that another program left in WAL mode, under a second name, goes in place like any
// other: its write lock lives beside it, not on the file, and it is the file checked all the same.
TEST_F(CopyTest, ATargetInWalModeIsWrittenInPlace)
{
    db.Execute("INSERT INTO T VALUES (1)");
    db.Close();
    {
        sqlite3* d = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file("target.mdb")).constData(), &d, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(d, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(d);
    }
    ASSERT_EQ(RawText(file("target.mdb"), "PRAGMA journal_mode"), "wal");
    ASSERT_EQ(::link(QFile::encodeName(file("target.mdb")).constData(),
                     QFile::encodeName(file("second.mdb")).constData()), 0);
    QString failure;
    try {
        CopyDatabaseFile(file("basin.mdb"), file("target.mdb"));
    } catch (const VbError& e) {
        failure = e.description();
    }
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(rows("second.mdb").toStdString(), "1");
    EXPECT_EQ(RawText(file("second.mdb"), "PRAGMA integrity_check"), "ok");
}

// A save killed half way left its temporary copy and journal beside the target; the next
// copy into that folder removes them, and nothing else: a copy of another save still under
// way (its file locked), and files of other names, stay.
TEST_F(CopyTest, LeftoversOfAKilledCopyGoAtTheNextCopy)
{
    db.Close();
    const QStringList leftovers{".target.mdb.aB3xYz.tmp", ".target.mdb.aB3xYz.tmp-journal",
                                ".other.mdb.Q1w2E3.tmp"};
    const QStringList kept{".target.mdb.tmp", "target.mdb.aB3xYz.tmp", ".notes.txt", "x.tmp",
                           ".target.mdb.busy01.tmp"};
    for (const QString& n : leftovers + kept) {
        QFile f(file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    // Another save still writing: its temporary copy is locked.
    const int busy = ::open(QFile::encodeName(file(".target.mdb.busy01.tmp")).constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);
    CopyDatabaseFile(file("basin.mdb"), file("target.mdb"));
    ::close(busy);
    QStringList want = kept + QStringList{"basin.mdb", "target.mdb"};
    want.sort();
    EXPECT_EQ(files(), want);
}

// Only a regular file is copied: a named pipe would block the program until someone wrote to
// it.
TEST_F(CopyTest, ASourceThatIsNoRegularFileIsRefused)
{
    db.Close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe.mdb")).constData(), 0600), 0);
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("pipe.mdb"), file("target.mdb")); }), 75);
    EXPECT_EQ(readAll(file("target.mdb")), target);
}

// Only a regular file is replaced: a named pipe, or a link to one, stays what it is and the
// copy is refused, saying the target is no file.
TEST_F(CopyTest, ATargetThatIsNoRegularFileIsRefused)
{
    db.Close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(file("pipe"), file("pipe-link.mdb")));
    for (const char* name : {"pipe", "pipe-link.mdb"}) {
        SCOPED_TRACE(name);
        const auto e = dbtest::ErrorOf([&] { CopyDatabaseFile(file("basin.mdb"), file(name)); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number(), 75);
        EXPECT_EQ(e->description(), QStringLiteral("Path/File access error: '%1' is not a file.").arg(file(name)));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file("pipe")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(file("pipe-link.mdb")).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A target removed while the copy was written, or whose folder was removed with it, is said to
// be gone, not replaced: nothing is made in its place, nor the folder again.
TEST_F(CopyTest, ATargetGoneWhileTheCopyWasWrittenIsSaidToBeGone)
{
    db.Close();
    SetCopyFileHook([&](const QString&) { QFile::remove(file("target.mdb")); });
    auto e = dbtest::ErrorOf([&] { CopyDatabaseFile(file("basin.mdb"), file("target.mdb")); });
    SetCopyFileHook(nullptr);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), 75);
    EXPECT_EQ(e->description().toStdString(), RemovedAfterCheckText().toStdString());
    EXPECT_FALSE(QFileInfo::exists(file("target.mdb")));

    const QString folder = file("sub");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(file("basin.mdb"), folder + "/t.mdb"));
    SetCopyFileHook([&](const QString&) { QDir(folder).removeRecursively(); });
    e = dbtest::ErrorOf([&] { CopyDatabaseFile(file("basin.mdb"), folder + "/t.mdb"); });
    SetCopyFileHook(nullptr);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), 75);
    EXPECT_EQ(e->description().toStdString(), FolderRemovedAfterCheckText(folder).toStdString());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A step of the copy that the system refuses is described in the system's own words, with the
// number of its kind: a target nobody may replace (where the test may make one). A folder put
// in the target's place while the copy was written is no longer the file checked, and is
// refused as such.
TEST_F(CopyTest, ARefusedStepGivesTheSystemsOwnReason)
{
    db.Close();
    SetCopyFileHook([&](const QString&) {
        QFile::remove(file("target.mdb"));
        QDir().mkpath(file("target.mdb") + "/inside");
    });
    auto e = dbtest::ErrorOf([&] { CopyDatabaseFile(file("basin.mdb"), file("target.mdb")); });
    SetCopyFileHook(nullptr);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), 75);
    EXPECT_EQ(e->description(), ReplacedAfterCheckText());
    QDir(file("target.mdb")).removeRecursively();

    Database again = Database::Create(file("kept.mdb"));
    again.Close();
    const QByteArray kept = readAll(file("kept.mdb"));
    const test::ImmutableFile immutable(file("kept.mdb"));
    if (!immutable.made())
        GTEST_SKIP() << "the file system or the user cannot make a file immutable here";
    e = dbtest::ErrorOf([&] { CopyDatabaseFile(file("basin.mdb"), file("kept.mdb")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), 70);
    EXPECT_EQ(e->description(), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(readAll(file("kept.mdb")), kept);
}

// The copy goes only into the file checked, or takes its place: a link to another basin put in
// the target's place while the copy is made is never written through, whether the copy was to
// take the target's place by a rename, go into it in place (a second name), or make a new file;
// nor is the file checked written under the name it was moved to. The copy is refused, saying
// so, and leaves nothing beside the files. So too where the check was made before the copy
// (CheckedPlace) and the name replaced before it began.
TEST_F(CopyTest, ACopyGoesOnlyIntoTheFileChecked)
{
    db.Execute("INSERT INTO T VALUES (1)");
    db.Close();
    Database other = Database::Create(file("other.mdb"));
    other.CreateTable("T", {{"N", FieldType::Long, 0}});
    other.Execute("INSERT INTO T VALUES (9)");
    other.Close();
    const QByteArray otherBefore = readAll(file("other.mdb"));
    struct Case {
        const char* what;
        bool existed;
        bool secondName;
        bool checkedBefore;
    };
    const Case cases[] = {
        {"a target a rename replaces", true, false, false},
        {"a target with a second name, written in place", true, true, false},
        {"a new file", false, false, false},
        {"a target checked before the copy", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = file("target.mdb"), moved = file("moved.mdb");
        QFile::remove(target);
        QFile::remove(moved);
        QFile::remove(file("second.mdb"));
        if (c.existed) {
            ASSERT_TRUE(QFile::copy(file("other.mdb"), target));
        }
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(file("second.mdb")).constData()),
                      0);
        }
        const auto swap = [&] {
            if (c.existed) {
                EXPECT_TRUE(QFile::rename(target, moved));
            }
            EXPECT_TRUE(QFile::link("other.mdb", target));
        };
        std::optional<CopyFailed> failed;
        try {
            if (c.checkedBefore) {
                const CheckedPlace checked{IdentityOf(target), {}};
                swap();
                CopyDatabaseFile(file("basin.mdb"), target, &checked);
            } else {
                SetCopyFileHook([&](const QString&) { swap(); });
                CopyDatabaseFile(file("basin.mdb"), target);
            }
        } catch (const CopyFailed& e) {
            failed = e;
        }
        SetCopyFileHook(nullptr);
        ASSERT_TRUE(failed.has_value()) << "copied";
        EXPECT_EQ(failed->number(), 75);
        EXPECT_EQ(failed->description(), ReplacedAfterCheckText());
        EXPECT_EQ(readAll(file("other.mdb")), otherBefore) << "nothing written through the link";
        if (c.existed) {
            EXPECT_EQ(readAll(moved), otherBefore) << "the file checked";
        }
        QStringList want{"basin.mdb", "other.mdb", "target.mdb"};
        if (c.existed)
            want << "moved.mdb";
        if (c.secondName)
            want << "second.mdb";
        want.sort();
        EXPECT_EQ(files(), want);
        QFile::remove(target);
    }
}

// A target with a long name (240 of the 255 bytes a folder entry may have, room left for the
// journal of its own) is copied: the temporary copy beside it, and its journal, take a
// shortened name.
TEST_F(CopyTest, ATargetWithALongNameIsCopied)
{
    db.Execute("INSERT INTO T VALUES (7)");
    db.Close();
    const QString name = QString(236, QLatin1Char('b')) + ".mdb";
    CopyDatabaseFile(file("basin.mdb"), file(name));
    EXPECT_EQ(rows(name), "7");
}
