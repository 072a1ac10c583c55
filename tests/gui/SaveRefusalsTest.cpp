// File > Save and File > Save As refused as a user meets it, offscreen: onto something that is
// no regular file (a named pipe, a folder, a link to one), onto a file nobody may change, from
// a working copy cut short, and into a new file whose copy fails. Each message names the file
// and says why in the system's or the user's words, claims nothing of a file that was never
// there, and leaves every file as it was and the changes in the program.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "support/AnotherUser.h"
#include "support/FileAttributes.h"
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/ImmutableFile.h"
#include "support/SyntheticBasin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dv {
namespace {

using test::FileDigest;

// What a path is, its links not followed: a regular file, a link, a named pipe, a folder.
mode_t kindOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QString storedName(const QString& path)
{
    db::Database d = db::Database::Open(path);
    const QString n = d.OpenRecordset("SELECT BasinName FROM BasinDescription").Value(0).toString();
    d.Close();
    return n;
}

class SaveRefusalsTest : public test::MainWindowFixture<> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        basin = dir.filePath("basin.mdb");
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 60, "Synth");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Synth"));
        ASSERT_NO_FATAL_FAILURE(openBasin());
    }
    void TearDown() override
    {
        db::SetCopyFileHook(nullptr);
        ::alarm(0);
        MainWindowFixture::TearDown();
    }
    // File > Open of the basin, its changes dropped, then a change of its name in its box.
    void openBasin()
    {
        ui.clear();
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
        ui.clear();
        form->Text[0]->setText("Edited");
        ASSERT_TRUE(g::SavePending);
    }
    // The basin stays open with its change, unsaved, in its own file.
    void expectUnsaved()
    {
        EXPECT_EQ(g::BasinDB, basin);
        EXPECT_EQ(form->StatusPanelText(1), basin);
        EXPECT_TRUE(g::SavePending);
        EXPECT_EQ(form->Text[0]->text(), "Edited");
    }

    QString basin;
};

// A name that is, or links to, something other than a regular file is refused with words that
// name it and what it is; the pipe, the folder and the link stay what they were. A link to a
// regular file is saved through: the link stays, the file it leads to holds the basin.
TEST_F(SaveRefusalsTest, SaveAndSaveAsReplaceOnlyRegularFiles)
{
    const QString pipe = dir.filePath("pipe.mdb"), pipeLink = dir.filePath("pipe-link.mdb");
    const QString folder = dir.filePath("folder.mdb"), folderLink = dir.filePath("folder-link.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, pipeLink));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::link(folder, folderLink));
    ::alarm(60);  // a program waiting on the pipe ends the test
    struct Case {
        QString target;
        const char* what;
        mode_t kind;
    };
    const Case cases[] = {
        {pipeLink, "it is a link to a named pipe, not a file", S_IFLNK},
        {pipe, "it is a named pipe, not a file", S_IFIFO},
        {folder, "it is a folder, not a file", S_IFDIR},
        {folderLink, "it is a link to a folder, not a file", S_IFLNK},
    };
    const QByteArray saved = FileDigest(basin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ui.clear();
        ui.chooseFile(c.target).answer(mb::OK);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 2u) << "the file dialog and the refusal";
        EXPECT_EQ(ui.prompts()[1].title, "Basin not saved");
        EXPECT_EQ(ui.prompts()[1].prompt, "The basin could not be saved to " + c.target + ":\r\n" + c.what +
                                              "\r\n\r\nThe file was left as it was.  Your changes are still in the "
                                              "program; choose Save As to save them to another file.");
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        EXPECT_EQ(kindOf(c.target), c.kind);
        expectUnsaved();
    }
    EXPECT_EQ(kindOf(pipe), mode_t(S_IFIFO));
    EXPECT_EQ(kindOf(folder), mode_t(S_IFDIR));
    EXPECT_TRUE(QDir(folder).isEmpty());

    // File > Save onto the basin's own file, become a link to the pipe behind the program's back.
    const QString kept = dir.filePath("kept.mdb");
    ASSERT_TRUE(QFile::rename(basin, kept));
    ASSERT_TRUE(QFile::link(pipe, basin));
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "The basin could not be saved to " + basin +
                                          ":\r\nit is a link to a named pipe, not a file\r\n\r\nThe file was left as "
                                          "it was.  Your changes are still in the program; choose Save As to save "
                                          "them to another file.");
    EXPECT_EQ(kindOf(basin), mode_t(S_IFLNK));
    EXPECT_EQ(kindOf(pipe), mode_t(S_IFIFO));
    expectUnsaved();
    ::alarm(0);
    ASSERT_TRUE(QFile::remove(basin));
    ASSERT_TRUE(QFile::rename(kept, basin));
    EXPECT_EQ(FileDigest(basin), saved);

    // A link to a regular file: saved through, after the question about the file it names.
    const QString real = dir.filePath("real.mdb"), link = dir.filePath("link.mdb");
    ASSERT_TRUE(QFile::copy(basin, real));
    ASSERT_TRUE(QFile::link(real, link));
    ui.clear();
    ui.chooseFile(link).answer(mb::Yes);
    form->mnuFileItem_Click(5);
    ASSERT_EQ(ui.prompts().size(), 2u) << "the file dialog and the question to replace";
    EXPECT_EQ(kindOf(link), mode_t(S_IFLNK));
    EXPECT_EQ(kindOf(real), mode_t(S_IFREG));
    EXPECT_EQ(storedName(real), "Edited");
    EXPECT_EQ(g::BasinDB, link);
    EXPECT_FALSE(g::SavePending);
}

// Save As onto a link that loops (two links naming each other) is refused in the system's
// words, before anything is written; both links stay as they were, no file is left
// beside them, and the basin stays open with its change. The same for File > Save when the
// basin's own name has become such a link behind the program's back, and File > Open of one.
TEST_F(SaveRefusalsTest, SaveAsOntoALinkThatLoopsIsRefused)
{
    const QDir links(dir.filePath("links"));
    ASSERT_TRUE(links.mkpath("."));
    const QString a = links.filePath("loop-a.mdb"), b = links.filePath("loop-b.mdb");
    ASSERT_TRUE(QFile::link("loop-b.mdb", a));
    ASSERT_TRUE(QFile::link("loop-a.mdb", b));
    const QStringList entries = test::FolderEntries(links.path());
    const QString refusal = ":\r\nToo many levels of symbolic links\r\n\r\nThe file was left as it "
                            "was.  Your changes are still in the program; choose Save As to save them to another file.";
    for (const QString& target : {a, b}) {
        SCOPED_TRACE(target.toStdString());
        ui.clear();
        ui.chooseFile(target).answer(mb::OK);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 2u) << "the file dialog and the refusal";
        EXPECT_EQ(ui.prompts()[1].title, "Basin not saved");
        EXPECT_EQ(ui.prompts()[1].prompt, "The basin could not be saved to " + target + refusal);
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        EXPECT_EQ(test::FolderEntries(links.path()), entries);
        expectUnsaved();
    }

    const QByteArray saved = FileDigest(basin);
    const QString kept = dir.filePath("kept.mdb");
    ASSERT_TRUE(QFile::rename(basin, kept));
    ASSERT_TRUE(QFile::link("basin.mdb", basin));
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "The basin could not be saved to " + basin + refusal);
    EXPECT_EQ(kindOf(basin), mode_t(S_IFLNK));
    expectUnsaved();
    ASSERT_TRUE(QFile::remove(basin));
    ASSERT_TRUE(QFile::rename(kept, basin));
    EXPECT_EQ(FileDigest(basin), saved);

    // File > Open of such a link names it the same way; the basin stays open with its change.
    ui.clear();
    ui.answer(mb::No).chooseFile(a).answer(mb::OK);
    form->mnuFileItem_Click(1);
    ASSERT_EQ(ui.prompts().size(), 3u) << "the question to save, the file dialog and the refusal";
    EXPECT_EQ(ui.prompts()[2].title, "Error encountered while reading this basin database");
    EXPECT_EQ(ui.prompts()[2].prompt, "The file you have selected, " + a +
                                          ", cannot be opened: Too many levels of symbolic links."
                                          "\r\n\r\nThe basin you were working on is still open, with all its changes.");
    EXPECT_EQ(test::FolderEntries(links.path()), entries);
    expectUnsaved();
}

// File > Save onto a basin file nobody may change (where the test may make one): the message
// gives the system's own reason, "Operation not permitted", and the file stays as it was.
TEST_F(SaveRefusalsTest, SaveOntoAFileNobodyMayChangeGivesTheSystemsReason)
{
    const QByteArray saved = FileDigest(basin);
    const test::ImmutableFile immutable(basin);
    if (!immutable.made())
        GTEST_SKIP() << "the file system or the user cannot make a file immutable here";
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[0].prompt, "The basin could not be saved to " + basin +
                                          ":\r\nOperation not permitted\r\n\r\nThe file was left as it was.  Your "
                                          "changes are still in the program; choose Save As to save them to another "
                                          "file.");
    EXPECT_EQ(FileDigest(basin), saved);
    expectUnsaved();
}

// The working copy cut short behind the program's back (to nothing, to a part of its first
// page, to half of it) and then saved: File > Save and File > Save As say that the basin was
// not saved and why, before anything is written or a file asked for; the basin's file stays
// as it was, and a file that was never there is not said to be left as it was.
TEST_F(SaveRefusalsTest, AWorkingCopyCutShortIsNeverSaved)
{
    const QByteArray saved = FileDigest(basin);
    const QString work = g::WorkDB;
    const QString again = ", or a backup copy of it, to go on working; the changes made since it was last saved "
                          "cannot be saved.";
    for (int cut : {0, 50, -2}) {
        for (const bool saveAs : {false, true}) {
            SCOPED_TRACE(QString("cut to %1, %2").arg(cut).arg(saveAs ? "Save As" : "Save").toStdString());
            ASSERT_NO_FATAL_FAILURE(openBasin());
            QFile f(work);
            const qint64 whole = f.size();
            const qint64 left = cut >= 0 ? cut : whole / 2;
            ASSERT_TRUE(f.resize(left));
            const QString why = cut == 0    ? QString("it is empty (0 bytes)")
                                : cut == 50 ? QString("it is no longer a database (its first bytes were overwritten)")
                                            : QString("it is cut off: it holds %1 of the %2 bytes of its database")
                                                  .arg(left)
                                                  .arg(whole);
            ui.answer(mb::OK);
            form->mnuFileItem_Click(saveAs ? 5 : 4);
            ASSERT_EQ(ui.prompts().size(), 1u) << "the refusal alone: no file asked for";
            EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
            const QString damaged = ": the program's working copy of the basin, " + work + ", is damaged: " + why;
            if (saveAs)
                EXPECT_EQ(ui.prompts()[0].prompt, "The basin was not saved" + damaged +
                                                      ".  Saving it would only make a damaged copy.\r\n\r\nOpen the "
                                                      "basin's last saved file" + again);
            else
                EXPECT_EQ(ui.prompts()[0].prompt, "The basin was not saved to " + basin + damaged +
                                                      ".  Saving it would damage that file too.\r\n\r\n" + basin +
                                                      " was left as it was.  Open it again" + again);
            EXPECT_EQ(FileDigest(basin), saved);
            expectUnsaved();
        }
    }
}

// A copy that fails (the disk full) onto a new name says nothing of a file that was never
// there; onto a file that was there, that it was left as it was.
TEST_F(SaveRefusalsTest, AFailedSaveAsClaimsNothingOfAFileThatWasNeverThere)
{
    const QString fresh = dir.filePath("fresh.mdb"), other = dir.filePath("other.mdb");
    ASSERT_TRUE(QFile::copy(basin, other));
    const QByteArray otherBefore = FileDigest(other);
    db::SetCopyFileHook([](const QString&) { throw VbError(61, "No space left on device"); });
    struct Case {
        QString target;
        bool existed;
    };
    for (const Case& c : {Case{fresh, false}, Case{other, true}}) {
        SCOPED_TRACE(c.target.toStdString());
        ui.clear();
        ui.chooseFile(c.target);
        if (c.existed)
            ui.answer(mb::Yes);  // replace the file
        ui.answer(mb::OK);
        form->mnuFileItem_Click(5);
        ASSERT_FALSE(ui.prompts().empty());
        EXPECT_EQ(ui.prompts().back().title, "Basin not saved");
        EXPECT_EQ(ui.prompts().back().prompt,
                  "The basin could not be saved to " + c.target + ":\r\nNo space left on device\r\n\r\n" +
                      (c.existed ? "The file was left as it was.  " : "") +
                      "Your changes are still in the program; choose Save As to save them to another file.");
        expectUnsaved();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(FileDigest(other), otherBefore);
}

// A basin the user may write (an access list grants it) in a folder of another's that takes no
// new file: the copy that is to take the basin's place cannot be made beside it. The message
// names the folder and the system's reason, for the folder refused, not the file; the basin
// stays as it was and nothing is left beside it.
TEST_F(SaveRefusalsTest, SaveIntoAFolderThatTakesNoNewFileNamesTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user needs the superuser";
    constexpr uid_t writer = 1234;
    const QString shut = dir.filePath("shut"), file = shut + "/b.mdb";
    ASSERT_TRUE(QDir().mkpath(shut));
    ASSERT_TRUE(QFile::copy(basin, file));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(test::AnotherUser::GiveTo(shut, 0, 0, 0755));
    ASSERT_TRUE(test::AnotherUser::GiveTo(file, 0, 0, 0644));
    const QByteArray acl = test::AccessList(writer, 6, 4, 4);
    if (::setxattr(QFile::encodeName(file).constData(), "system.posix_acl_access", acl.constData(),
                   size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access list";
    basin = file;
    ASSERT_NO_FATAL_FAILURE(openBasin());
    ASSERT_TRUE(test::AnotherUser::GiveTo(program, writer, writer, 0755));
    ASSERT_TRUE(test::AnotherUser::GiveTo(g::WorkDB, writer, writer, 0644));
    const QByteArray saved = FileDigest(file);
    const QStringList entries = test::FolderEntries(shut);
    ui.answer(mb::OK);
    {
        test::AnotherUser user(writer, writer);
        ASSERT_TRUE(user.made());
        ASSERT_EQ(::access(QFile::encodeName(file).constData(), W_OK), 0) << "the user may write the basin";
        form->mnuFileItem_Click(4);
    }
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
              ("The basin could not be saved to " + file + ":\r\na new file cannot be made in its folder, " + shut +
               ": Permission denied\r\n\r\nThe file was left as it was.  Your changes are still in the program; "
               "choose Save As to save them to another file.")
                  .toStdString());
    EXPECT_EQ(FileDigest(file), saved);
    EXPECT_EQ(test::FolderEntries(shut), entries);
    expectUnsaved();
}

// A basin that goes in place (it has a second name) while another program holds its write lock
// at the moment the copy goes in: the save waits for it as for a busy basin and then says the
// basin is locked, never that another file took its place; both names keep the basin as it was
// and nothing is left beside them. The lock is held through a descriptor of the file's own,
// which SQLite's question whether a writer holds the file does not see (as a lock taken just
// after that question), and by another connection's write transaction.
TEST_F(SaveRefusalsTest, SaveInPlaceWhileAnotherHoldsTheWriteLockSaysItIsLocked)
{
    const QString second = dir.filePath("second.mdb");
    ASSERT_EQ(::link(QFile::encodeName(basin).constData(), QFile::encodeName(second).constData()), 0);
    enum Holder { Descriptor, Connection };
    for (const Holder holder : {Descriptor, Connection}) {
        SCOPED_TRACE(holder == Descriptor ? "a descriptor's lock" : "another connection's write transaction");
        ASSERT_NO_FATAL_FAILURE(openBasin());
        const QByteArray saved = FileDigest(basin);
        const QStringList entries = test::FolderEntries(dir.path());
        int fd = -1;
        sqlite3* other = nullptr;
        db::SetCopyFileHook([&](const QString&) {
            if (holder == Descriptor) {
                fd = ::open(QFile::encodeName(basin).constData(), O_RDWR);
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = 0x40000001;  // the reserved byte: a writer's lock
                lock.l_len = 1;
                ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
            } else {
                ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(basin).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                          SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            }
        });
        ui.answer(mb::OK);
        form->mnuFileItem_Click(4);
        db::SetCopyFileHook(nullptr);
        if (fd >= 0)
            ::close(fd);
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(other);
        }
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                  ("The basin could not be saved to " + basin +
                   ":\r\nCould not update; currently locked.\r\n\r\nThe file was left as it was.  Your changes are "
                   "still in the program; choose Save As to save them to another file.")
                      .toStdString());
        EXPECT_EQ(FileDigest(basin), saved);
        EXPECT_EQ(FileDigest(second), saved);
        EXPECT_EQ(test::FolderEntries(dir.path()), entries);
        expectUnsaved();
    }
}

}  // namespace
}  // namespace dv
