// The workspace transaction across files, and Batch, which commits on every way out of its
// scope. What is committed is checked through a separate raw connection (what is on disk).
#include "DbTestSupport.h"
#include "platform/basic/FileError.h"
#include "platform/db/DbInternal.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QStringList>
#include <optional>

using namespace dv;
using namespace dv::db;
using dbtest::DbTest;
using dbtest::ErrorNumber;
using dbtest::RawText;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db.CreateTable("T", {{"N", FieldType::Long, 0}});
    }
    void TearDown() override
    {
        // A failed expectation must not leave the process-wide transaction open.
        while (InTransaction())
            Rollback();
    }
    void add(Database& d, int n) { d.Execute("INSERT INTO T (N) VALUES (?)", {Variant(int32_t(n))}); }
    QString onDisk(const QString& name = "basin.mdb") const
    {
        return RawText(file(name), "SELECT group_concat(N, ',') FROM (SELECT N FROM T ORDER BY N)");
    }
};

}  // namespace

TEST_F(TransactionTest, RollbackUndoesAndNestedLevelsAreIndependent)
{
    add(db, 1);
    BeginTrans();
    EXPECT_TRUE(InTransaction());
    add(db, 2);
    {
        Recordset rs = db.OpenRecordset("T");
        rs.AddNew();
        rs("N") = 3;
        rs.Update();
    }
    BeginTrans();
    add(db, 4);
    Rollback();  // the inner level only
    EXPECT_EQ(onDisk(), "1") << "nothing is committed before the outer CommitTrans";
    CommitTrans();
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(onDisk(), "1,2,3");

    BeginTrans();
    add(db, 5);
    Rollback();
    EXPECT_EQ(onDisk(), "1,2,3");
    EXPECT_EQ(ErrorNumber([] { CommitTrans(); }), 3034);
    EXPECT_EQ(ErrorNumber([] { Rollback(); }), 3034);
}

TEST_F(TransactionTest, TheTransactionSpansFilesOpenedDuringIt)
{
    Database second = Database::Create(file("second.mdb"));
    second.CreateTable("T", {{"N", FieldType::Long, 0}});
    second.Close();

    BeginTrans();
    add(db, 1);
    {
        // Opened inside the transaction and closed before its end: its writes still wait for it.
        Database late = Database::Open(file("second.mdb"));
        add(late, 2);
    }
    Rollback();
    EXPECT_EQ(onDisk(), "<null>");
    EXPECT_EQ(onDisk("second.mdb"), "<null>");

    BeginTrans();
    {
        Database late = Database::Open(file("second.mdb"));
        add(late, 7);
    }
    CommitTrans();
    EXPECT_EQ(onDisk("second.mdb"), "7");
}

TEST_F(TransactionTest, BatchCommitsWhenAnExceptionLeavesItsScope)
{
    try {
        Batch batch(db);
        add(db, 1);
        add(db, 2);
        EXPECT_EQ(onDisk(), "<null>") << "inside the batch nothing is on disk yet";
        throw VbError(11);
    } catch (const VbError&) {
    }
    EXPECT_EQ(onDisk(), "1,2") << "rows written before the failure keep their values";

    // Nested batches, and a batch inside the workspace transaction, which then decides.
    BeginTrans();
    {
        Batch outer(db);
        add(db, 3);
        {
            Batch inner(db);
            add(db, 4);
        }
    }
    Rollback();
    EXPECT_EQ(onDisk(), "1,2");
}

TEST_F(TransactionTest, ABatchThatEndsInsideATransactionCommitsWithIt)
{
    // The batch's scope ends while the transaction begun inside it is still open: the batch's
    // commit waits for the transaction, and its own rows are kept whatever that does.
    auto batch = std::make_unique<Batch>(db);
    add(db, 1);
    BeginTrans();
    add(db, 2);
    batch.reset();
    EXPECT_EQ(onDisk(), "<null>");
    Rollback();
    EXPECT_EQ(onDisk(), "1");
}

// A commit that cannot finish (another program is reading the file) throws, undoes what it
// would have committed and leaves no savepoint open: later writes commit at once instead of
// waiting in a transaction that closing the file would roll back.
TEST_F(TransactionTest, ACommitThatFailsLeavesNoTransactionBehind)
{
    sqlite3_busy_timeout(db.connection()->handle(), 0);  // the reader never lets go: fail at once
    std::optional<Batch> batch;
    struct Case {
        const char* what;
        std::function<void()> begin, commit;
        const char* after;  // on disk once the next write is done
    };
    const Case cases[] = {
        {"Batch", [&] { batch.emplace(db); }, [&] { batch->Commit(); }, "1"},
        {"CommitTrans", [] { BeginTrans(); }, [] { CommitTrans(); }, "1,2"},
    };
    int next = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.begin();
        add(db, 100);
        {
            dbtest::Reader reader(file("basin.mdb"));
            EXPECT_EQ(ErrorNumber(c.commit), 3218);  // "Could not update; currently locked."
        }
        batch.reset();  // its commit is spent: nothing more happens
        EXPECT_FALSE(db.connection()->InSavepoint());
        EXPECT_TRUE(db.connection()->workspaceLevels.empty());
        EXPECT_FALSE(InTransaction());
        add(db, next++);
        EXPECT_EQ(onDisk(), c.after) << "the failed write is undone, the next one committed";
    }
    db.Close();
    EXPECT_EQ(onDisk(), "1,2");
}

namespace {

// A file damaged by a disk fault (pages of one table overwritten) refuses the release that ends
// a rollback: the connection still leaves the transaction, so that the file can be replaced
// while a handle on it is open (a working copy replaced by File > Open or File > New) instead
// of being refused as in use ("Permission denied") for as long as the connection lives.
TEST_F(TransactionTest, ARollbackOnADamagedFileLeavesNoTransactionBehind)
{
    {
        Batch batch(db);
        for (int n = 0; n < 3000; ++n)
            add(db, n);
    }
    db.CreateTable("U", {{"N", FieldType::Long, 0}});
    db.Execute("INSERT INTO U (N) VALUES (1)");
    db.Close();
    {
        QFile f(file("basin.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        ASSERT_GT(pages, 8);
        ASSERT_TRUE(f.seek(pages / 2 * 4096));
        f.write(QByteArray(4096 * 3, '\x5a'));
    }
    db = Database::Open(file("basin.mdb"));
    BeginTrans();
    db.Execute("DELETE FROM U");
    EXPECT_EQ(ErrorNumber([&] { db.Execute("DELETE FROM T"); }), 3049);
    (void)ErrorNumber([] { Rollback(); });
    EXPECT_FALSE(db.connection()->InSavepoint());
    EXPECT_TRUE(db.connection()->workspaceLevels.empty());
    EXPECT_FALSE(InTransaction());
    Database good = Database::Create(file("good.mdb"));
    good.CreateTable("G", {{"N", FieldType::Long, 0}});
    good.Close();
    EXPECT_EQ(ErrorNumber([&] { CopyDatabaseFile(file("good.mdb"), file("basin.mdb")); }), 0)
        << "the damaged file replaced while its handle is open";
    EXPECT_TRUE(db.TableExists("G"));
}

}  // namespace

namespace {

QStringList& warnings()
{
    static QStringList said;
    return said;
}

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings() << text;
}

// A write whose journal meets a file size limit fails with an I/O error, and SQLite rolls the
// whole transaction back itself: every savepoint under it is gone. Whatever ends them then
// (a Rollback, a CommitTrans, a Batch's commit, a Batch left by the failure) gives that first
// failure, the file and "File too large", never a savepoint it no longer finds; a rollback
// gives nothing (the writes are undone already), and no savepoint or transaction stays behind.
TEST_F(TransactionTest, TheFailureThatEndsTheTransactionIsTheOneGiven)
{
    {
        Batch batch(db);
        for (int n = 1; n <= 3000; ++n)
            add(db, n);
    }
    const QString all = onDisk();
    const QString failure = file("basin.mdb") + ": File too large";
    const auto deleteAll = [&] {
        const dv::test::FileSizeLimit limit(4096);
        db.Execute("DELETE FROM T");
    };
    std::optional<Batch> batch;
    struct Case {
        const char* what;
        std::function<void()> begin, end;
        QString ended;  // what the end gives: "" nothing
    };
    const Case cases[] = {
        {"Rollback", [] { BeginTrans(); }, [] { Rollback(); }, ""},
        {"CommitTrans", [] { BeginTrans(); }, [] { CommitTrans(); }, failure},
        {"Batch.Commit", [&] { batch.emplace(db); }, [&] { batch->Commit(); }, failure},
        {"Batch.Commit inside a transaction, then Rollback",
         [&] {
             BeginTrans();
             batch.emplace(db);
         },
         [&] {
             try {
                 batch->Commit();
             } catch (...) {
                 Rollback();
                 throw;
             }
         },
         failure},
        {"a Batch that ends inside the transaction, then CommitTrans",
         [&] {
             batch.emplace(db);
             BeginTrans();
         },
         [&] {
             batch.reset();
             CommitTrans();
         },
         failure},
    };
    int next = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.begin();
        add(db, next);
        const std::optional<VbError> first = dbtest::ErrorOf(deleteAll);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->description().toStdString(), failure.toStdString());
        // Written after the failure, in the savepoints as they were: undone with them.
        add(db, next + 1);
        const std::optional<VbError> ended = dbtest::ErrorOf(c.end);
        EXPECT_EQ((ended ? ended->description() : QString()).toStdString(), c.ended.toStdString());
        batch.reset();
        EXPECT_FALSE(db.connection()->InSavepoint());
        EXPECT_TRUE(db.connection()->workspaceLevels.empty());
        EXPECT_FALSE(InTransaction());
        EXPECT_TRUE(onDisk() == all) << "the writes made in the savepoints are undone";
        next += 10;
    }

    // A Batch that the failure leaves: the failure goes on its way, and nothing else is said.
    warnings().clear();
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    try {
        Batch left(db);
        add(db, next);
        deleteAll();
    } catch (const VbError& e) {
        EXPECT_EQ(e.description().toStdString(), failure.toStdString());
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(warnings().join('\n').toStdString(), "");
    EXPECT_FALSE(db.connection()->InSavepoint());
    EXPECT_TRUE(onDisk() == all);
    add(db, 1);
    EXPECT_TRUE(onDisk() == "1,1" + all.mid(1)) << "the next write commits at once";
}

}  // namespace
