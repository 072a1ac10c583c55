// The main window's menus and keys through real key events, offscreen: keys in an open menu
// whatever the program does meanwhile (a message of the Run menu's checks, the statistics and
// climate-change windows locking and unlocking the menus, Save and Open building the window
// anew), the menus' access keys, Alt with a letter in a box, and Ctrl+C / Ctrl+V in the grids.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "main/MainPanel.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/grid/Spread.h"
#include "reports/gui/Results.h"
#include "setup/DataView.h"
#include "setup/gui/frmData.h"
#include "support/WatchingUi.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace dv {
namespace {

class MenuKeysTest : public test::MainWindowFixture<test::WatchingUi> {
protected:
    MenuKeysTest()
    {
        modalShower = [](Form& f) { f.Unload(); };
    }
    void TearDown() override
    {
        ui.watch = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (Form* f : Form::LoadedForms())
            if (f != form.get())
                f->Unload();
        MainWindowFixture::TearDown();
    }

    QWidget* window() { return form->Window(); }
    void activate()
    {
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    // A key as the user presses it: to the open menu, else to the control with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = window();
        QTest::keyClick(target, key, modifiers);
    }
    QWidget* openMenu() const { return QApplication::activePopupWidget(); }
    // Waits until the event loop has done what was asked of it.
    bool settled(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    void runSimulation(int item)
    {
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[size_t(item)]->trigger();
    }
};

// The Run menu's checks have a message when it opens (no reference elevation). It was shown
// while Qt was still dropping the menu down, and a key that reached the menu bar meanwhile
// took the menu away under Qt's feet: the program ended at the next step of Qt's key handling.
// The message now comes once the key is handled, and the menu drops down after it.
TEST_F(MenuKeysTest, KeysReachingTheMenuBarWhileTheRunMenuSpeakAreSafe)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    form->State().Text[2] = " ";
    form->ShowState();
    ASSERT_NO_FATAL_FAILURE(activate());
    ui.answer(mb::OK).answer(mb::OK);
    // Keys typed ahead reach the menu bar while the message is up.
    ui.watch = [this] { QTest::keyClick(form->menuBar, Qt::Key_Escape); };

    press(Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(openMenu(), form->mnuOpt);
    press(Qt::Key_Left);  // to the Run menu
    ASSERT_TRUE(settled([this] { return ui.prompts().size() == 1 && openMenu() == form->mnuRun; }));
    EXPECT_EQ(ui.prompts()[0].prompt, "Please provide a basin reference elevation before continuing");
    EXPECT_EQ(ui.prompts()[0].title, "Missing a required value");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);

    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right})
        press(key);
    EXPECT_EQ(openMenu(), form->mnuOpt);
    press(Qt::Key_Left);  // the Run menu again: its checks speak again
    ASSERT_TRUE(settled([this] { return ui.prompts().size() == 2 && openMenu() == form->mnuRun; }));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape})
        press(key);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(ui.prompts().size(), 2u);
}

// Keys in an open menu while the program locks and unlocks the menu bar's items (a run's
// statistics window, the climate-change run window) and builds the main window anew (Save As,
// Save, Open): the open menu is closed, and the keys go on safely.
TEST_F(MenuKeysTest, KeysInAnOpenMenuWhileTheProgramChangesTheMenus)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    const QString basin = dir.filePath("Menus.mdb");
    auto closeClimateWindow = [] {
        for (Form* f : Form::LoadedForms())
            if (f->Name() == "frmCtrlClim")
                f->Unload();
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a run's statistics window appears", [this] { runSimulation(1); }},
        {"the statistics window closes", [] { ResultsWindow().Command1[0]->click(); }},
        {"the climate-change run window opens", [this] { form->mnuRunClim->trigger(); }},
        {"the climate-change run window closes", closeClimateWindow},
        {"Save As builds the window anew", [&] {
             ui.chooseFile(basin);
             form->mnuFileItem[5]->trigger();
         }},
        {"Save builds the window anew", [this] { form->mnuFileItem[4]->trigger(); }},
        {"Open builds the window anew", [&] {
             if (g::SavePending)
                 ui.answer(mb::No);
             ui.chooseFile(basin);
             form->mnuFileItem[1]->trigger();
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(activate());
        press(Qt::Key_H, Qt::AltModifier);
        ASSERT_EQ(openMenu(), form->mnuHelp);
        press(Qt::Key_Down);
        step();
        ASSERT_TRUE(form->Loaded());
        ASSERT_TRUE(settled([this] { return openMenu() == nullptr; }));
        // The keys that were meant for the menu reach its menu bar.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape, Qt::Key_Escape})
            QTest::keyClick(openMenu() ? openMenu() : static_cast<QWidget*>(form->menuBar), key);
        // The menus work on from the keyboard, locked items passed over.
        ASSERT_NO_FATAL_FAILURE(activate());
        press(Qt::Key_H, Qt::AltModifier);
        ASSERT_EQ(openMenu(), form->mnuHelp);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape,
                            Qt::Key_Escape})
            press(key);
        EXPECT_EQ(openMenu(), nullptr);
    }
    EXPECT_FALSE(ResultsWindow().Loaded());
    EXPECT_EQ(g::BasinDB, basin);
    for (QMenu* m : {form->mnuFile, form->mnuOpt, form->mnuRun, form->mnuTools})
        EXPECT_TRUE(m->menuAction()->isEnabled()) << m->objectName().toStdString();
}

// Alt with a menu's access key opens that menu, also where a button's caption has the same
// access key ("&Delete Simulation", "&Edit Simulation"): the focus stays where it was. A
// button whose access key no menu has keeps it.
TEST_F(MenuKeysTest, AMenusAccessKeyOpensItsMenu)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    form->Panel().Repaint_Sim_Grid();  // a basin with a simulation: every button is offered
    ASSERT_NO_FATAL_FAILURE(activate());
    form->Text[0]->setFocus();
    for (QPushButton* b : form->Command1)
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    const std::pair<Qt::Key, QMenu*> keys[] = {
        {Qt::Key_D, form->mnuData}, {Qt::Key_E, form->mnuEdit}, {Qt::Key_F, form->mnuFile}, {Qt::Key_H, form->mnuHelp}};
    for (const auto& [key, menu] : keys) {
        SCOPED_TRACE(menu->objectName().toStdString());
        QTest::keyClick(window(), key, Qt::AltModifier);
        EXPECT_EQ(openMenu(), menu);
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), nullptr);
        EXPECT_EQ(window()->focusWidget(), form->Text[0]);
    }
    EXPECT_EQ(form->Command1[0]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
}

// Alt with a letter that no menu or button takes types nothing into a box: the data view's
// Zone box (its menu bar has no File menu) and the main window's basin name.
TEST_F(MenuKeysTest, AltWithALetterNeverTypesIntoABox)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    ASSERT_NO_FATAL_FAILURE(activate());
    form->Text[0]->setFocus();
    QTest::keyClick(form->Text[0], Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(form->Text[0]->text(), "Synthetic");

    ASSERT_TRUE(PrepareVariablesView(0, form->State()));
    frmData::ShowDataTable(DataWindowTitle());
    frmData& view = frmData::Instance();
    ASSERT_TRUE(view.Loaded());
    view.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.Window()));
    view.Text1->setFocus();
    view.Text1->setCursorPosition(1);
    QTest::keyClick(view.Text1, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(view.Text1->text(), "1");
    QTest::keyClick(view.Text1, Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.Text1->text(), "1");
    view.Command1[1]->click();  // Cancel
    EXPECT_FALSE(view.Loaded());
}

// Ctrl+X, Ctrl+C and Ctrl+V in the simulation list and in the zone grid do what Edit > Cut,
// Copy and Paste do, on that grid; a pasted cell that is refused says so in the status bar,
// also when the other cell of the pasted pair is taken.
TEST_F(MenuKeysTest, CtrlCAndCtrlVInTheGridsCopyAndPaste)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    ASSERT_NO_FATAL_FAILURE(activate());
    QClipboard* clipboard = QGuiApplication::clipboard();
    GridModel& sims = form->State().SimGrid;
    GridModel& zones = form->State().ZoneGrid;
    Spread* simGrid = form->DBGrid1;
    Spread* zoneGrid = form->vaSpread1;
    // A click on a cell: it alone is selected.
    auto at = [](Spread* grid, int row, int col) {
        grid->setFocus();
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row - 1, col - 1),
                                                QItemSelectionModel::ClearAndSelect);
    };

    // The simulation list: Ctrl+C copies as Edit > Copy does.
    at(simGrid, 1, 1);
    clipboard->clear();
    form->mnuEditItem[1]->trigger();
    const QString copiedByMenu = clipboard->text();
    ASSERT_FALSE(copiedByMenu.isEmpty());
    clipboard->clear();
    QTest::keyClick(simGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), copiedByMenu);
    // Ctrl+V pastes an end date.
    clipboard->setText("06/30/2001");
    at(simGrid, 1, 4);
    QTest::keyClick(simGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sims.text(1, 4), "06/30/2001");
    // A pasted pair whose start is refused (after the end pasted with it): the end is taken,
    // and the status bar says why the start kept its date.
    form->ShowStatusMessage(QString());
    clipboard->setText("08/01/2001\t07/01/2001");
    at(simGrid, 1, 3);
    QTest::keyClick(simGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sims.text(1, 3), "4/1/2001");
    EXPECT_EQ(sims.text(1, 4), "07/01/2001");
    EXPECT_TRUE(form->StatusMessage().startsWith("Refused 1 pasted cell, \"08/01/2001\": Date range error: "))
        << qPrintable(form->StatusMessage());

    // The zone grid: zone 1's area copied onto zone 2's; the basin area follows.
    at(zoneGrid, 1, 2);
    clipboard->clear();
    QTest::keyClick(zoneGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().trimmed(), zones.text(1, 2));
    at(zoneGrid, 2, 2);
    QTest::keyClick(zoneGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(zones.text(2, 2).toDouble(), zones.text(1, 2).toDouble());
    EXPECT_EQ(form->lblBasinArea->text().toDouble(), 2 * zones.text(1, 2).toDouble());
    // Ctrl+X cuts as Edit > Cut does: to the clipboard, and the zone's area becomes 0.
    clipboard->clear();
    QTest::keyClick(zoneGrid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().trimmed().toDouble(), zones.text(1, 2).toDouble());
    EXPECT_EQ(zones.text(2, 2), "0");
    EXPECT_EQ(form->lblBasinArea->text().toDouble(), zones.text(1, 2).toDouble());
    // A zone's number is not pasted over, and the status bar says so.
    clipboard->setText("7");
    at(zoneGrid, 2, 1);
    QTest::keyClick(zoneGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(zones.text(2, 1), "2");
    EXPECT_EQ(form->StatusMessage(), "Refused 1 pasted cell, \"7\": A zone's number cannot be changed");
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv
