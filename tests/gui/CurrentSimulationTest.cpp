// The current simulation is the one "Current Simulation Name" shows: the Run menu checks it and
// the run reads its row after Edit Simulation's Cancel, a data view closed, Save (done or
// refused), Save As and a reload, and wherever the list's cursor was left.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/gui/Results.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dv {
namespace {

class CurrentSimulationTest : public test::MainWindowFixture<> {
protected:
    CurrentSimulationTest()
    {
        // The simulation window is answered with Cancel, as the user closes it unchanged; it
        // records the simulation it showed.
        modalShower = [this](Form& f) {
            if (auto* w = dynamic_cast<SimOptions*>(&f)) {
                w->Load();
                shownInWindow = w->lblSimName->text();
                w->Command1[1]->click();
            }
            if (f.Loaded())
                f.Unload();
        };
    }
    void TearDown() override
    {
        if (frmData::Instance().Loaded())
            frmData::Instance().Unload();
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        MainWindowFixture::TearDown();
    }

    // A two-zone basin of 60 days from 10/01/2003 with two simulations: "Bow" (its initial
    // runoff the first day's measured runoff) and "Elk" with 17.5.
    QString makeBasin()
    {
        const QString path = dir.filePath("Two.mdb");
        test::MakeSyntheticBasin(path, 2, first, 60, "Bow");
        db::Database d = db::Database::Open(path);
        d.Execute("UPDATE BasinDescription SET BasinName = 'Twin', RefElev = 1500, Latitude = 46");
        d.Close();
        EXPECT_TRUE(test::ListSyntheticSimulation(path, "Bow"));
        d = db::Database::Open(path);
        d.Execute("CREATE TABLE Elk AS SELECT * FROM Bow");
        d.Execute("INSERT INTO SimulationIndex SELECT * FROM SimulationIndex WHERE SimName = 'Bow'");
        // Field 12 (SimPrecipThreshold by its name) holds the initial runoff.
        d.Execute("UPDATE SimulationIndex SET SimName = 'Elk', SimPrecipThreshold = '17.5' "
                  "WHERE _rowid_ = (SELECT max(_rowid_) FROM SimulationIndex)");
        d.Close();
        return path;
    }
    // File > Open; a run's unsaved threshold is not kept.
    void open(const QString& path)
    {
        const bool asks = g::SavePending;
        if (asks)
            ui.answer(mb::No);
        ui.chooseFile(path);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, path);
        ASSERT_EQ(ui.prompts().size(), asks ? 2u : 1u);
        EXPECT_EQ(ui.prompts().back().kind, Prompt::Kind::FileDialog);
        ui.clear();
    }
    // A mouse click on the row's name cell, as the user selects a simulation.
    void click(int row)
    {
        Spread& grid = *form->DBGrid1;
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, simcol::Name - 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(form->lblSimVisible->text(), form->State().SimGrid.text(row, simcol::Name));
    }
    void editThenCancel()
    {
        shownInWindow.clear();
        form->Command1[2]->click();
        EXPECT_EQ(shownInWindow.toStdString(), form->lblSimVisible->text().toStdString())
            << "the simulation window opens on the current simulation";
        for (const Prompt& p : ui.prompts())
            ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
        ui.clear();
    }
    // Run > Simulation > Year round Simulation, every question scripted: none is expected.
    void runSimulation()
    {
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[1]->trigger();
    }
    // Data > Parameters: a value changed, then Exit, save changes, whose question is answered No.
    void dataViewExitQuestionNo()
    {
        form->mnuDataOpt[5]->trigger();
        frmData& view = frmData::Instance();
        ASSERT_TRUE(view.Loaded());
        QAbstractItemModel* m = view.grid->model();
        ASSERT_TRUE(m->setData(m->index(0, 1), "0.5", Qt::EditRole));
        ui.answer(mb::No);
        view.Command1[0]->click();
        ASSERT_FALSE(view.Loaded());
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title,
                  "Database changes disable all model output (plots, reports) that utilize computed values");
        ui.clear();
    }

    const Date first = DateSerial(2003, 10, 1);
    QString shownInWindow;
};

// After each path the Run menu opens without a message and the run is the named simulation's,
// with its own initial runoff.
TEST_F(CurrentSimulationTest, TheRunMenuRunsTheSimulationTheWindowNames)
{
    const QString basin = makeBasin();
    const float bowRunoff = [&] {
        open(basin);
        return static_cast<float>(Val(form->State().SimGrid.text(1, simcol::InitialRunoff)));
    }();
    ASSERT_GT(bowRunoff, 0.f);
    ASSERT_NE(bowRunoff, 17.5f);

    struct Case {
        const char* name;
        std::function<void()> steps;
        const char* named;
        float initialRunoff;
    };
    const Case cases[] = {
        {"Open, Edit Simulation, Cancel", [&] { editThenCancel(); }, "Bow", bowRunoff},
        {"the other row clicked, Edit Simulation, Cancel",
         [&] {
             click(2);
             editThenCancel();
         },
         "Elk", 17.5f},
        {"Save, Edit Simulation, Cancel",
         [&] {
             click(2);
             form->Text[0]->setText("Twin basin");
             form->mnuFileItem[4]->trigger();
             EXPECT_TRUE(ui.prompts().empty());
             editThenCancel();
         },
         "Elk", 17.5f},
        {"a Save the file refuses, Edit Simulation, Cancel",
         [&] {
             click(2);
             form->Text[0]->setText("Twin basin");
             ASSERT_EQ(::chmod(QFile::encodeName(basin).constData(), 0444), 0);
             form->mnuFileItem[4]->trigger();
             ASSERT_EQ(::chmod(QFile::encodeName(basin).constData(), 0644), 0);
             ASSERT_EQ(ui.prompts().size(), 1u);
             EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
             EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                       SaveFailedText(basin, "the file is read-only: you may not write it").toStdString());
             ui.clear();
             editThenCancel();
         },
         "Elk", 17.5f},
        {"Save As, Edit Simulation, Cancel",
         [&] {
             click(2);
             ui.chooseFile(dir.filePath("Twin2.mdb"));
             form->mnuFileItem[5]->trigger();
             ui.clear();
             editThenCancel();
         },
         "Elk", 17.5f},
        {"a run, a data view's Exit question answered No",
         [&] {
             click(2);
             runSimulation();
             ASSERT_TRUE(ui.prompts().empty());
             ASSERT_TRUE(g::ResultsValid);
             ResultsWindow().Unload();
             dataViewExitQuestionNo();
             editThenCancel();
         },
         "Elk", 17.5f},
        {"the cursor moved off the current row, Edit Simulation, Cancel",
         [&] {
             click(2);
             form->DBGrid1->SetActiveCell(simcol::Comments, 1);  // as Tab or Home leave it
             editThenCancel();
         },
         "Elk", 17.5f},
        {"reload, Edit Simulation, Cancel",
         [&] {
             click(2);
             open(basin);
             editThenCancel();
         },
         "Bow", bowRunoff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(basin);
        c.steps();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(form->lblSimVisible->text().toStdString(), c.named);
        ui.clear();
        g::ResultsValid = false;
        runSimulation();
        for (const Prompt& p : ui.prompts())
            ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
        EXPECT_TRUE(g::ResultsValid);
        EXPECT_EQ(g::LastRunSimulation.toStdString(), c.named);
        EXPECT_FLOAT_EQ(g::InitialRunoff, c.initialRunoff);
        EXPECT_EQ(form->lblSimVisible->text().toStdString(), c.named);
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        ui.clear();
    }
}

// With no simulation current (after a delete the labels read "--"), Edit Simulation opens the
// row under the list's cursor, the one the user sees marked, not whatever row the list's end is.
TEST_F(CurrentSimulationTest, EditWithNoCurrentSimulationOpensTheRowUnderTheCursor)
{
    const QString basin = makeBasin();
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("CREATE TABLE Fox AS SELECT * FROM Bow");
        d.Execute("INSERT INTO SimulationIndex SELECT * FROM SimulationIndex WHERE SimName = 'Bow'");
        d.Execute("UPDATE SimulationIndex SET SimName = 'Fox' WHERE _rowid_ = (SELECT max(_rowid_) FROM SimulationIndex)");
    }
    open(basin);
    click(1);
    ui.answer(mb::Yes);
    form->Command1[1]->click();  // Delete Simulation: Bow
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Delete a simulation");
    ui.clear();
    ASSERT_EQ(form->lblSimVisible->text(), "--");
    ASSERT_EQ(form->State().SimGrid.MaxRows, 2);
    const int cursor = form->DBGrid1->ActiveRow();
    ASSERT_TRUE(cursor == 1 || cursor == 2);
    ASSERT_NE(form->State().SimGrid.text(cursor, simcol::Name), form->State().SimGrid.text(2, simcol::Name))
        << "the cursor is on a row other than the last, where the fault shows";
    shownInWindow.clear();
    form->Command1[2]->click();
    EXPECT_EQ(shownInWindow, form->State().SimGrid.text(cursor, simcol::Name));
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv
