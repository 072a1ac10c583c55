// The basin panel's values that go into the working copy at once (the units, the number of
// zones) when the working copy cannot take them (a file size limit, a full disk, a write
// error), driven through the main window offscreen: the box says the value was not stored,
// with the file and the system's words; the panel then shows what the working copy holds; the
// marks say only what did change, and File > Save and a reopen find the stored values.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/NotStored.h"
#include "db/RunResults.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/IoErrors.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace dv {
namespace {

// The panel's value written at once.
enum class Value { Units, ZoneCount };

const char* nameOf(Value v) { return v == Value::Units ? "the units" : "the number of zones"; }

class PanelNotStoredTest : public test::MainWindowFixture<> {
protected:
    PanelNotStoredTest()
    {
        // The populate window, opened once a zone count is stored, is counted and closed.
        modalShower = [this](Form& f) {
            ++modalShown;
            if (f.Loaded())
                f.Unload();
        };
    }
    void SetUp() override
    {
        if (fullProgramFolder) {
            programDisk.emplace(dir.filePath("program"));
            if (!programDisk->made())
                GTEST_SKIP() << "no disk of its own can be mounted here";
        }
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
    }
    // The boxes and the list are left as the user leaves them: the focus moves on, in the
    // active window (File > Open loads the window again).
    void activate()
    {
        form->Window()->show();
        form->Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
    }

    // A basin file whose units (unitsGiven) or whose zone count is still to be given, with a
    // simulation, opened by File > Open.
    void openUndefinedBasin(bool unitsGiven)
    {
        basin = dir.filePath("basin.mdb");
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 30, "Synth");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Synth"));
        {
            db::Database d = db::Database::Open(basin);
            d.Execute("DELETE FROM ZoneDescription");
            if (d.TableExists("BasinAverages"))
                d.Execute("DELETE FROM BasinAverages");
            d.Execute("UPDATE BasinDescription SET Zones = NULL, Units = ?", {Variant(int16_t(unitsGiven ? 0 : -1))});
            d.Close();
        }
        ui.clear();
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
        ASSERT_EQ(form->Combo1->isVisibleTo(form->Window()), !unitsGiven);
        ASSERT_EQ(form->Text[1]->isVisibleTo(form->Window()), unitsGiven);
        ASSERT_FALSE(g::SavePending);
        ASSERT_NO_FATAL_FAILURE(activate());
        ui.clear();
    }

    // The user gives the value: Metric chosen in the list and confirmed as the list is left, or
    // 3 typed in the zone box, Enter, and the zone definition confirmed.
    void give(Value v, const std::function<void()>& whileWriting = {})
    {
        ui.answer(mb::Yes);  // the question that confirms the value
        ui.answer(mb::OK);   // the box that says it was not stored
        if (v == Value::Units) {
            form->Combo1->setFocus();
            emit form->Combo1->activated(0);
            if (whileWriting)
                whileWriting();
            else
                form->Text[0]->setFocus();
        } else {
            form->Text[1]->setFocus();
            QTest::keyClicks(form->Text[1], "3");
            if (whileWriting)
                whileWriting();
            else
                QTest::keyClick(form->Text[1], Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    // The same, while the working copy cannot grow: a file size limit.
    void giveUnderFileSizeLimit(Value v)
    {
        give(v, [this, v] {
            const test::FileSizeLimit limit(4096);
            if (v == Value::Units)
                form->Text[0]->setFocus();
            else
                QTest::keyClick(form->Text[1], Qt::Key_Return);
        });
    }

    // After the failure: the box, and the panel as the working copy holds it.
    void expectNotStored(Value v, const QString& reason)
    {
        SCOPED_TRACE(nameOf(v));
        ASSERT_EQ(ui.prompts().size(), 2u) << "the question, then the box";
        const Prompt& box = ui.prompts()[1];
        EXPECT_EQ(box.title.toStdString(), "Value not stored");
        EXPECT_EQ(box.buttons & mb::Critical, mb::Critical);
        const QString what = v == Value::Units ? "The choice of units, Metric," : "The number of zones, 3,";
        EXPECT_EQ(box.prompt.toStdString(),
                  (what + " was not stored in the program's working copy of the basin:\r\n" +
                   QFileInfo(g::WorkDB).canonicalFilePath() + ": " + reason +
                   "\r\n\r\nThe window shows the values the working copy holds.  Make sure that the program's folder "
                   "can be written (not read-only, not full), then enter the value again.")
                      .toStdString());
        expectAsStored(v);
        EXPECT_EQ(form->StatusMessage().toStdString(), statusWarning(v));
        EXPECT_EQ(modalShown, 0) << "no populate window for zones that are not there";
    }
    // What the status bar says while the value is still to be given again.
    static std::string statusWarning(Value v)
    {
        return v == Value::Units ? "The units were not stored: choose them again"
                                 : "The number of zones was not stored: the basin has no zones yet";
    }
    // The panel and the working copy: the value still to be given.
    void expectAsStored(Value v)
    {
        QWidget* w = form->Window();
        db::Database d = db::Database::Open(g::WorkDB);
        db::Recordset basinRow = d.OpenRecordset("BasinDescription");
        if (v == Value::Units) {
            EXPECT_EQ(basinRow.Value("Units").toInteger(), -1);
            EXPECT_TRUE(form->Combo1->isVisibleTo(w));
            EXPECT_EQ(form->Combo1->currentIndex(), -1);
            EXPECT_EQ(form->lblUnits->text(), "");
            EXPECT_FALSE(form->Text[1]->isVisibleTo(w));
            EXPECT_EQ(g::UnitSystem, -1);
        } else {
            EXPECT_TRUE(basinRow.Value("Zones").isNull());
            EXPECT_EQ(d.OpenRecordset("SELECT * FROM ZoneDescription WHERE ZoneId > 1").RecordCount(), 0);
            EXPECT_EQ(d.OpenRecordset("SELECT * FROM BasinAverages").RecordCount(), 0);
            EXPECT_TRUE(form->Text[1]->isVisibleTo(w));
            EXPECT_EQ(form->Text[1]->text(), "");
            // (the first row is shown by the load, as for every basin)
            for (int r = 2; r <= 3; ++r)
                EXPECT_TRUE(form->vaSpread1->isRowHidden(r - 1)) << r;
            EXPECT_NE(form->lblZones->text(), "3");
        }
        d.Close();
    }

    bool fullProgramFolder = false;  // set in a derived fixture's constructor
    std::optional<test::FullDisk> programDisk;
    QString basin;
    int modalShown = 0;
};

class PanelValueNotStoredTest : public PanelNotStoredTest, public ::testing::WithParamInterface<Value> {};

// Under a file size limit: the box with the working copy and "File too large"; the panel shows
// the value still to be given, as the working copy holds it, and nothing is marked changed. A
// change that was made (the name) keeps its mark through a second failure, and File > Save,
// which takes no basin without zones, leaves it. With room the value goes in, the status bar's
// warning clears, and File > Save and a reopen find it (and no zone twice).
TEST_P(PanelValueNotStoredTest, UnderAFileSizeLimitTheBoxSaysSoAndThePanelShowsWhatIsStored)
{
    const Value v = GetParam();
    ASSERT_NO_FATAL_FAILURE(openUndefinedBasin(v == Value::ZoneCount));

    giveUnderFileSizeLimit(v);
    expectNotStored(v, "File too large");
    EXPECT_FALSE(g::SavePending) << "nothing changed";
    EXPECT_FALSE(g::ChangedSinceRun);

    form->Text[0]->setText("Edited");
    ASSERT_TRUE(g::SavePending);
    ui.clear();
    giveUnderFileSizeLimit(v);
    expectNotStored(v, "File too large");
    EXPECT_TRUE(g::SavePending) << "the name was changed";
    EXPECT_TRUE(g::ChangedSinceRun);

    // File > Save refuses a basin without zones: the name's change stays unsaved.
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "A basin database cannot be created until the number of zones has been specified");
    EXPECT_TRUE(g::SavePending);
    expectAsStored(v);

    // With room: the value is stored and shown, and the status bar's warning is gone; saved
    // and opened again, the basin holds it.
    ui.clear();
    give(v);
    ASSERT_EQ(ui.prompts().size(), 1u) << "the question only";
    EXPECT_EQ(form->StatusMessage().toStdString(), "") << "was: " << statusWarning(v);
    if (v == Value::Units) {
        EXPECT_EQ(form->lblUnits->text(), "Metric");
        ui.clear();
        give(Value::ZoneCount);
    }
    EXPECT_EQ(form->lblZones->text(), "3");
    EXPECT_EQ(modalShown, 1) << "the populate window";
    ui.clear();
    ui.acceptAll();
    form->mnuFileItem_Click(4);  // File > Save
    EXPECT_FALSE(g::SavePending);
    ui.clear();
    ui.chooseFile(basin);
    form->mnuFileItem_Click(1);  // File > Open of the saved basin
    EXPECT_EQ(form->Text[0]->text(), "Edited");
    EXPECT_EQ(form->lblUnits->text(), "Metric");
    EXPECT_EQ(form->lblZones->text(), "3");
    db::Database d = db::Database::Open(g::WorkDB);
    EXPECT_EQ(d.OpenRecordset("BasinDescription").Value("Units").toInteger(), 0);
    EXPECT_EQ(d.OpenRecordset("BasinDescription").Value("Zones").toInteger(), 3);
    EXPECT_EQ(d.OpenRecordset("SELECT * FROM ZoneDescription").RecordCount(), 3);
    EXPECT_EQ(d.OpenRecordset("SELECT * FROM BasinAverages").RecordCount(), 36);
    d.Close();
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelValueNotStoredTest, ::testing::Values(Value::Units, Value::ZoneCount),
                         [](const auto& info) { return info.param == Value::Units ? "Units" : "ZoneCount"; });

// A zone area typed after a run while the working copy cannot grow: the value is held in the
// window, and the mark that the run is out of date could not go into the working copy as it
// was typed. File > Save As, once there is room, stores both: opened again, the basin says its
// results are out of date.
TEST_F(PanelNotStoredTest, TheMarkOfAChangeTheWorkingCopyCouldNotTakeIsSavedWithTheValue)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 60);
    ui.acceptAll();
    emit form->mnuRun->aboutToShow();
    emit form->mnuRunSim->menu()->aboutToShow();
    form->mnuRunSimVar[0]->trigger();
    ASSERT_FALSE(g::ChangedSinceRun);
    ASSERT_TRUE(RunResultsOf(g::WorkDB).completed);
    ASSERT_FALSE(RunResultsOf(g::WorkDB).outOfDate);

    {
        const test::FileSizeLimit limit(4096);
        form->vaSpread1->SetActiveCell(2, 1);
        form->vaSpread1->model()->setData(form->vaSpread1->model()->index(0, 1), "150");
    }
    ASSERT_EQ(form->State().ZoneGrid.text(1, 2), "150.00");
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_TRUE(g::SavePending);

    const QString saved = dir.filePath("saved.mdb");
    ui.clear();
    ui.acceptAll();
    ui.chooseFile(saved);
    form->mnuFileItem_Click(5);  // File > Save As
    ASSERT_EQ(g::BasinDB, saved);
    ui.clear();
    ui.acceptAll();
    ui.chooseFile(saved);
    form->mnuFileItem_Click(1);  // File > Open
    EXPECT_EQ(form->State().ZoneGrid.text(1, 2), "150.00");
    EXPECT_TRUE(RunResultsOf(g::WorkDB).outOfDate);
}

// A count refused as out of range leaves no marks of its own behind: the name changed after it
// keeps its mark when the next count is not stored, and File > Exit would still ask.
TEST_F(PanelNotStoredTest, ACountRefusedBeforeLeavesTheMarksOfLaterChanges)
{
    ASSERT_NO_FATAL_FAILURE(openUndefinedBasin(true));
    ui.answer(mb::OK);  // "out of range"
    form->Text[1]->setFocus();
    QTest::keyClicks(form->Text[1], "99");
    QTest::keyClick(form->Text[1], Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(ui.prompts().size(), 1u);
    ASSERT_EQ(form->Text[1]->text(), "");
    form->Text[0]->setText("Edited");
    ASSERT_TRUE(g::SavePending);
    ui.clear();
    giveUnderFileSizeLimit(Value::ZoneCount);
    expectNotStored(Value::ZoneCount, "File too large");
    EXPECT_TRUE(g::SavePending) << "the name was changed";
    EXPECT_TRUE(g::ChangedSinceRun);
}

// The program folder's disk full: "No space left on device", each value.
class PanelFullDiskTest : public PanelNotStoredTest {
protected:
    PanelFullDiskTest() { fullProgramFolder = true; }
};

TEST_F(PanelFullDiskTest, OnAFullDiskTheBoxSaysSoAndThePanelShowsWhatIsStored)
{
    for (Value v : {Value::Units, Value::ZoneCount}) {
        SCOPED_TRACE(nameOf(v));
        ASSERT_NO_FATAL_FAILURE(openUndefinedBasin(v == Value::ZoneCount));
        programDisk->Fill();
        give(v);
        expectNotStored(v, "No space left on device");
        EXPECT_FALSE(g::SavePending);
        QFile::remove(programDisk->folder() + "/filler");
    }
}

// Writes of the working copy that the disk fails (the library loaded into the test program by
// its own test entry; skipped elsewhere): "Input/output error", each value.
class PanelNotStoredWithIoErrorsTest : public PanelNotStoredTest {
protected:
    void SetUp() override
    {
        if (!test::IoErrorsLoaded())
            GTEST_SKIP() << "read and write errors are made where the test program is started with them";
        PanelNotStoredTest::SetUp();
    }
};

TEST_F(PanelNotStoredWithIoErrorsTest, AWriteErrorIsToldAndThePanelShowsWhatIsStored)
{
    for (Value v : {Value::Units, Value::ZoneCount}) {
        SCOPED_TRACE(nameOf(v));
        ASSERT_NO_FATAL_FAILURE(openUndefinedBasin(v == Value::ZoneCount));
        {
            const test::ReadWriteErrors errors({QString(), "new.mdb", 0});
            give(v);
        }
        expectNotStored(v, "Input/output error");
        EXPECT_FALSE(g::SavePending);
    }
}

}  // namespace
}  // namespace dv
