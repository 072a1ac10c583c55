// The system's own reason for a failure beneath the database, as the user meets it in the
// window, offscreen: File > Open whose check copy the program folder cannot take (full, or a
// file size limit), File > Save and Save As whose copy the target's disk cannot take, and a run
// whose working copy meets a file size limit. Each message names the file and says "No space
// left on device" or "File too large"; a sound basin is never said to have an unrecognized
// format, and every file stays as it was.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "support/FileDigest.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/IoErrors.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <optional>

namespace dv {
namespace {

using test::FileDigest;

const QString NotSaved = QStringLiteral("Your changes are still in the program; choose Save As to save them to another file.");

class SystemReasonTest : public test::MainWindowFixture<> {
protected:
    void SetUp() override
    {
        // The program folder on a small disk of its own, where the test may mount one.
        if (fullProgramFolder) {
            programDisk.emplace(dir.filePath("program"));
            if (!programDisk->made())
                GTEST_SKIP() << "no disk of its own can be mounted here";
        }
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        basin = dir.filePath("basin.mdb");
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 60, "Synth");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Synth"));
    }
    // File > Open of the basin, then a change of its name in its box.
    void openAndEdit()
    {
        ui.clear();
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
        ui.clear();
        form->Text[0]->setText("Edited");
        ASSERT_TRUE(g::SavePending);
    }
    // File > Open of the basin that the check's copy could not take: the reason and the copy
    // named, the basin that was open still open. Where it is the basin itself that cannot be
    // read (failed: the basin), the basin is named and the advice is its own.
    void expectOpenRefused(const QString& reason, const QString& failed = {})
    {
        const QString failure = (failed.isEmpty() ? program + "/open-check.tmp" : failed) + ": " + reason;
        const QString advice = failed.isEmpty()
                                   ? QString("Make sure that the program's folder can be written (not read-only, not "
                                             "full) and that no file size limit keeps a copy of this size from being "
                                             "made there, then try again.")
                                   : QString("The file itself could not be read (a fault of its disk or network); try "
                                             "again once it can be, or open a backup copy of it.");
        const QString before = g::BasinDB;
        const QByteArray digest = FileDigest(basin);
        ui.clear();
        ui.chooseFile(basin).answer(mb::OK);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(ui.prompts().size(), 2u) << "the file dialog, then the message";
        EXPECT_EQ(ui.prompts()[1].title, "Error encountered while reading this basin database");
        EXPECT_EQ(ui.prompts()[1].prompt, "The file you have selected, " + basin + ", could not be copied to be read:\r\n" +
                                              failure + "\r\n\r\nThe basin you were working on is still open, with all its "
                                              "changes.  " + advice);
        EXPECT_FALSE(ui.prompts()[1].prompt.contains("unrecognized"));
        EXPECT_EQ(g::BasinDB, before);
        EXPECT_EQ(FileDigest(basin), digest);
        EXPECT_FALSE(QFileInfo::exists(program + "/open-check.tmp"));
    }

    bool fullProgramFolder = false;  // set in a derived fixture's constructor
    std::optional<test::FullDisk> programDisk;
    QString basin;
};

class FullProgramFolderTest : public SystemReasonTest {
protected:
    FullProgramFolderTest() { fullProgramFolder = true; }
};

// With reads and writes the disk fails (the library loaded into the test program by its own
// test entry; skipped elsewhere).
class SystemReasonWithIoErrorsTest : public SystemReasonTest {
protected:
    void SetUp() override
    {
        if (!test::IoErrorsLoaded())
            GTEST_SKIP() << "read and write errors are made where the test program is started with them";
        SystemReasonTest::SetUp();
    }
};

TEST_F(SystemReasonTest, OpenUnderAFileSizeLimitNamesTheCopyAndTheLimit)
{
    const test::FileSizeLimit limit(QFileInfo(basin).size() / 2);
    expectOpenRefused("File too large");
}

TEST_F(FullProgramFolderTest, OpenIntoAFullProgramFolderNamesTheCopyAndTheDisk)
{
    programDisk->Fill();
    expectOpenRefused("No space left on device");
}

// File > Save with the program folder's disk full: the changes cannot be written into the
// working copy (SQLite ends the transaction itself), and that failure is the one told, the
// working copy and "No space left on device", never a savepoint the rollback no longer finds.
// The basin file stays as it was, the changes in the program.
TEST_F(FullProgramFolderTest, SaveIntoAFullProgramFolderNamesTheWorkingCopyAndTheDisk)
{
    ASSERT_NO_FATAL_FAILURE(openAndEdit());
    const QByteArray digest = FileDigest(basin);
    programDisk->Fill();
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The basin could not be saved: its changes could not be written into the program's working copy of "
              "it:\r\n" +
                  QFileInfo(g::WorkDB).canonicalFilePath() +
                  ": No space left on device\r\n\r\nNothing was saved, and your changes are still in the program.  "
                  "Make sure that the program's folder can be written (not read-only, not full) and that no file size "
                  "limit keeps the working copy from growing, then save again.");
    EXPECT_EQ(FileDigest(basin), digest);
    EXPECT_EQ(g::BasinDB, basin);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Edited");
}

// File > Save under a file size limit that the copy beside the basin meets, and File > Save As
// onto a full disk: the file and the system's reason; the old file as it was, nothing made on
// the full disk, the changes still in the program.
TEST_F(SystemReasonTest, SaveNamesTheSystemsReason)
{
    ASSERT_NO_FATAL_FAILURE(openAndEdit());
    const QByteArray digest = FileDigest(basin);
    {
        const test::FileSizeLimit limit(QFileInfo(basin).size() / 2);
        ui.answer(mb::OK);
        form->mnuFileItem_Click(4);
    }
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[0].prompt, "The basin could not be saved to " + basin +
                                          ":\r\nFile too large\r\n\r\nThe file was left as it was.  " + NotSaved);
    EXPECT_EQ(FileDigest(basin), digest);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Edited");

    test::FullDisk disk(dir.filePath("full"));
    if (!disk.made())
        GTEST_SKIP() << "no disk of its own can be mounted here";
    disk.Fill();
    const QString target = disk.folder() + "/saved.mdb";
    ui.clear();
    ui.chooseFile(target).answer(mb::OK);
    form->mnuFileItem_Click(5);
    ASSERT_EQ(ui.prompts().size(), 2u) << "the file dialog, then the message";
    EXPECT_EQ(ui.prompts()[1].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[1].prompt,
              "The basin could not be saved to " + target + ":\r\nNo space left on device\r\n\r\n" + NotSaved);
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    EXPECT_EQ(g::BasinDB, basin);
    EXPECT_TRUE(g::SavePending);
}

// Run > Simulation whose results the working copy cannot take under a file size limit: the
// run stops with the working copy named and "File too large", whether the limit is met as the
// set-up makes the results table or as a pass stores its results.
TEST_F(SystemReasonTest, ARunWhoseWorkingCopyMeetsAFileSizeLimitNamesIt)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    ui.acceptAll();
    {
        const test::FileSizeLimit limit(QFileInfo(g::WorkDB).size() + 8192);
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
    }
    const QString workingCopy = QFileInfo(g::WorkDB).canonicalFilePath();
    bool said = false;
    for (const Prompt& p : ui.prompts()) {
        EXPECT_FALSE(p.prompt.contains("Disk or network error")) << p.prompt.toStdString();
        if (p.title == "Run aborting") {
            EXPECT_EQ(p.prompt, "The results of this pass could not be stored in the working database: " +
                                    workingCopy + ": File too large");
            said = true;
        } else if (p.prompt == "Unexpected error!  Simulation aborted.") {
            EXPECT_EQ(p.title, " 3043 " + workingCopy + ": File too large");
            said = true;
        }
    }
    EXPECT_TRUE(said);
    EXPECT_FALSE(g::ResultsValid);
}

// File > Open whose check copy, or whose chosen file, the disk fails to read: the file that
// failed and "Input/output error", with the advice that fits it, never an unrecognized format
// or a damaged file.
TEST_F(SystemReasonWithIoErrorsTest, OpenNamesTheFileTheDiskFailedToRead)
{
    const qint64 middle = QFileInfo(basin).size() / 2;
    {
        SCOPED_TRACE("the check copy");
        const test::ReadWriteErrors errors({"open-check.tmp", "", middle});
        expectOpenRefused("Input/output error");
    }
    {
        SCOPED_TRACE("the chosen file");
        const test::ReadWriteErrors errors({basin, "", middle});
        expectOpenRefused("Input/output error", basin);
    }
}

// A run whose working copy met a file size limit, then one whose working copy's journal the
// disk fails to write: the second is told with its own reason, never the first one's.
TEST_F(SystemReasonWithIoErrorsTest, ALaterFailureIsNotGivenAnEarlierOnesReason)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    ui.acceptAll();
    const auto run = [&] {
        ui.clear();
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
        QStringList said;
        for (const Prompt& p : ui.prompts())
            said << "[" + p.title + "] " + p.prompt;
        return said;
    };
    {
        // Met as the set-up makes the results table or as a pass stores its results.
        const test::FileSizeLimit limit(QFileInfo(g::WorkDB).size() + 8192);
        const QStringList said = run();
        ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
        EXPECT_TRUE(said[0].contains(QFileInfo(g::WorkDB).canonicalFilePath() + ": File too large"))
            << said[0].toStdString();
    }
    const test::ReadWriteErrors errors({"", QFileInfo(g::WorkDB).fileName() + "-journal", 0});
    const QStringList said = run();
    ASSERT_FALSE(said.isEmpty());
    for (const QString& p : said)
        EXPECT_FALSE(p.contains("File too large")) << p.toStdString();
    EXPECT_FALSE(said.filter(g::WorkDB + ": Input/output error").isEmpty()) << said.join("\n").toStdString();
    EXPECT_FALSE(g::ResultsValid);
}

// File > Open of a basin whose record of its last run does not fit (it holds two rows), where
// the working copy's journal cannot be written: SQLite ends the transaction that puts a record
// in its place, and that failure is the one told, the working copy and "Input/output error",
// never a savepoint the rollback no longer finds.
TEST_F(SystemReasonWithIoErrorsTest, OpenTellsWhyTheWorkingCopyCouldNotKeepTheRecord)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    ui.acceptAll();
    emit form->mnuRun->aboutToShow();
    emit form->mnuRunSim->menu()->aboutToShow();
    form->mnuRunSimVar[0]->trigger();
    ASSERT_TRUE(g::ResultsValid);
    const QString saved = dir.filePath("saved.mdb");
    ui.clear();
    ui.chooseFile(saved);
    ui.acceptAll();
    form->mnuFileItem_Click(5);
    ASSERT_EQ(g::BasinDB, saved);
    {
        db::Database d = db::Database::Open(saved);
        d.Execute("INSERT INTO \"SimResults.Run\" SELECT * FROM \"SimResults.Run\"");
        d.Close();
    }
    ui.clear();
    QStringList said;
    {
        const test::ReadWriteErrors errors({"", "new.mdb-journal", 0});
        ui.chooseFile(saved);
        ui.acceptAll();
        form->mnuFileItem_Click(1);
    }
    for (const Prompt& p : ui.prompts())
        if (p.kind != Prompt::Kind::FileDialog)
            said << "[" + p.title + "] " + p.prompt;
    ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
    EXPECT_TRUE(said[0].startsWith("[Results out of date] The record of the last run in " + saved +
                                   " does not fit the basin: it holds 2 rows, and it is kept of one run."))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("The working copy could not keep this (" + QFileInfo(g::WorkDB).canonicalFilePath() +
                                 ": Input/output error)"))
        << said[0].toStdString();
    EXPECT_FALSE(said[0].contains("savepoint")) << said[0].toStdString();
}

}  // namespace
}  // namespace dv
