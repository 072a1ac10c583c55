// A cut or a Delete in the main window's grids that changes no cell changes nothing: the basin
// needs no saving, and the last run's results stay offered. One that changes cells marks the
// basin changed.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "platform/db/Database.h"
#include "main/gui/frmNVK.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmPrint.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace dv {
namespace {

struct Gesture {
    const char* what;
    std::function<void()> act;
};

class CutThatChangesNothingTest : public test::MainWindowFixture<> {
protected:
    CutThatChangesNothingTest()
    {
        // Reports > All: which reports the dialog offers; nothing is written.
        modalShower = [this](Form& f) {
            if (auto* dialog = dynamic_cast<frmPrint*>(&f)) {
                dialog->Load();
                dialog->Command1_Click(2);
                offered.clear();
                for (QCheckBox* box : dialog->Check1)
                    offered << (box && box->isChecked() ? "x" : "-");
            }
            if (f.Loaded())
                f.Unload();
        };
    }
    void TearDown() override
    {
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        MainWindowFixture::TearDown();
    }

    // A basin file of two zones and a melt season with the simulation "Rhone", opened, chosen,
    // run (Run > Simulation > melt season) and saved.
    void openAndRun()
    {
        basin = dir.filePath("Rhone.mdb");
        if (!QFile::exists(basin)) {
            test::MakeSyntheticBasin(basin, 2, DateSerial(2002, 4, 1), 183, "Rhone");
            ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Rhone"));
            // Zone 1's share of north-east slopes is 0.
            db::Database d = db::Database::Open(basin);
            d.Execute("UPDATE ZoneDescription SET AspectNEPercent = '0' WHERE ZoneId = '1'");
            d.Close();
        }
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(basin);
        form->mnuFileItem[1]->trigger();
        ASSERT_EQ(g::BasinDB, basin);
        emit form->DBGrid1->Click(1, 1);
        ui.clear();
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
        ui.acceptAll(false);
        ASSERT_TRUE(g::ResultsValid);
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        // The run sets what the simulation left open (the precipitation threshold): saved, the
        // basin needs no saving.
        ui.clear();
        form->mnuFileItem[4]->trigger();
        ASSERT_TRUE(ui.prompts().empty()) << ui.prompts()[0].prompt.toStdString();
        ASSERT_FALSE(g::SavePending);
        ui.clear();
    }
    // The reports Reports > All chooses, "x" for each box checked.
    QString reportsOffered()
    {
        offered.clear();
        ui.acceptAll();
        if (form->mnuReports->isEnabled())
            form->mnuReports->trigger();
        ui.acceptAll(false);
        ui.clear();
        return offered.join("");
    }
    void select(Spread* grid, int row, int col)
    {
        grid->setFocus();
        grid->SetActiveCell(col, row);
    }

    QString basin;
    QStringList offered;
};

TEST_F(CutThatChangesNothingTest, ACutOfLockedCellsAfterARunLeavesTheRunsResults)
{
    ASSERT_NO_FATAL_FAILURE(openAndRun());
    const QString afterRun = reportsOffered();
    ASSERT_EQ(afterRun.toStdString(), "-xxxxxxx----");  // reports 1 to 7
    ASSERT_TRUE(form->mnuDataOpt[7]->isEnabled());  // Data > Results

    Spread* zones = form->vaSpread1;
    Spread* sims = form->DBGrid1;
    const GridModel& zoneCells = form->State().ZoneGrid;
    const Gesture cases[] = {
        {"Ctrl+X on zone 1's Zone ID", [&] {
             select(zones, 1, 1);
             QTest::keyClick(zones, Qt::Key_X, Qt::ControlModifier);
         }},
        {"Edit > Cut on zone 2's Zone ID", [&] {
             select(zones, 2, 1);
             form->mnuEditItem[0]->trigger();
         }},
        {"Delete on zone 1's Zone ID", [&] {
             select(zones, 1, 1);
             QTest::keyClick(zones, Qt::Key_Delete);
         }},
        {"Edit > Cut on the Zone ID column's block", [&] {
             select(zones, 1, 1);
             zones->Row = 1, zones->Col = 1, zones->Row2 = 2, zones->Col2 = 1;
             zones->Action(2);
             form->mnuEditItem[0]->trigger();
         }},
        {"Ctrl+X on the simulation's name", [&] {
             select(sims, 1, 1);
             QTest::keyClick(sims, Qt::Key_X, Qt::ControlModifier);
         }},
        {"Edit > Cut on the simulation's name", [&] {
             select(sims, 1, 1);
             form->mnuEditItem[0]->trigger();
         }},
        {"Delete on zone 1's NE share, which is 0", [&] {
             select(zones, 1, 4);
             QTest::keyClick(zones, Qt::Key_Delete);
         }},
        {"Delete on the simulation's name", [&] {
             select(sims, 1, 1);
             QTest::keyClick(sims, Qt::Key_Delete);
         }},
    };
    for (const Gesture& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(zoneCells.text(1, 1), "1");
        EXPECT_EQ(zoneCells.text(2, 1), "2");
        EXPECT_EQ(zoneCells.text(1, 4), "0");
        EXPECT_EQ(form->State().SimGrid.text(1, 1), "Rhone");
        EXPECT_FALSE(g::SavePending);
        EXPECT_FALSE(g::ChangedSinceRun);
        EXPECT_TRUE(g::ResultsValid);
        EXPECT_EQ(reportsOffered().toStdString(), afterRun.toStdString());
        EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());
    }
    // File > Open asks nothing about saving.
    ui.chooseFile(basin);
    form->mnuFileItem[1]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::FileDialog);
}

TEST_F(CutThatChangesNothingTest, ACutThatChangesACellMarksTheBasinChanged)
{
    // Open loads the window anew: its grids are the ones of the time.
    const GridModel& zoneCells = form->State().ZoneGrid;
    const Gesture cases[] = {
        {"Ctrl+X", [&] { QTest::keyClick(form->vaSpread1, Qt::Key_X, Qt::ControlModifier); }},
        {"Edit > Cut", [&] { form->mnuEditItem[0]->trigger(); }},
        {"Delete", [&] { QTest::keyClick(form->vaSpread1, Qt::Key_Delete); }},
    };
    for (const Gesture& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openAndRun());
        const QString area = zoneCells.text(1, 2);
        ASSERT_EQ(area, "110.00");
        select(form->vaSpread1, 1, 2);
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(zoneCells.text(1, 2), "0");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), area + "\r\n");
        EXPECT_TRUE(g::SavePending);
        EXPECT_TRUE(g::ChangedSinceRun);
        EXPECT_EQ(reportsOffered().toStdString(), "-xxxx-------");  // the results are out of date
        // Open asks to save the changes.
        ui.answer(mb::No).chooseFile(basin);
        form->mnuFileItem[1]->trigger();
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[0].title, "Save Data?");
        ui.clear();
    }
}

}  // namespace
}  // namespace dv
