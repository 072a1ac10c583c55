// A value typed into a grid of the main window and not entered yet (no Return), then a command
// that saves, reloads or ends the window, chosen as the user chooses it: a click on the File
// menu and one on its item, the menu's keys, the close box. The value goes in first, as Return
// puts it in: it is saved, or asked about as any change is.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/MainState.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

class TypedNotEnteredTest : public test::MainWindowFixture<> {
protected:
    // A fresh basin file with two zones and the simulation "Synth", opened by File > Open, in
    // the active window.
    void openBasin()
    {
        if (!form->Loaded())
            form->Load();
        QFile::remove(basin);
        QFile::remove(copy);
        test::MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 30, "Synth");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Synth"));
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
        ASSERT_FALSE(g::SavePending);
        ui.clear();
        form->Window()->show();
        form->Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
    }
    // A click on the cell and the keys, as the user types them; no Return.
    void typeInto(Spread* grid, int row, int col, const QString& keys)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        for (const QChar ch : keys)  // the first key opens the cell's editor, which takes the rest
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "the cell's editor is open";
        ASSERT_EQ(static_cast<QLineEdit*>(QApplication::focusWidget())->text(), keys);
    }
    // An item of the File menu chosen with the mouse: a click on the menu, then on the item.
    void clickFileItem(int index)
    {
        QMenuBar* bar = form->menuBar;
        QMenu* menu = form->mnuFile;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the File menu dropped down";
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(form->mnuFileItem[size_t(index)]).center());
    }
    // The same item chosen with the menu's keys: Alt+F, then the item's access key.
    void pressFileItem(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activePopupWidget() == form->mnuFile; }, 5000));
        QTest::keyClick(QApplication::activePopupWidget(), key);
    }
    double stored(const QString& file, const QString& sql)
    {
        db::Database d = db::Database::Open(file);
        const Variant v = d.OpenRecordset(sql).Value(0);
        d.Close();
        return v.isNull() ? -1 : v.toString().toDouble();  // none: -1; an empty text: 0
    }

    QString basin = dir.filePath("Synth.mdb");
    QString copy = dir.filePath("Copy.mdb");
};

// Every command that saves, reloads or ends the window, with a value being typed in each kind of
// cell of both grids: Save and Save As write it into the file; Exit, the close box, Open and New
// ask the save question first, since the value is a change to save.
TEST_F(TypedNotEnteredTest, EveryCommandThatSavesReloadsOrEndsTakesTheValueBeingTyped)
{
    struct Cell {
        const char* name;
        bool zones;  // else the simulation grid
        int row, col;
        const char* keys;
        const char* sql;  // what the basin file holds there
        double value;
    };
    const Cell cells[] = {
        {"zone 2's mean elevation", true, 2, 3, "2066",
         "SELECT HypsometricElevation FROM ZoneDescription WHERE ZoneId = '2'", 2066},
        {"zone 2's area", true, 2, 2, "1.91", "SELECT ZoneArea FROM ZoneDescription WHERE ZoneId = '2'", 1.91},
        {"Synth's Run#", false, 1, simcol::RunNumber, "9",
         "SELECT SimRunNumber FROM SimulationIndex WHERE SimName = 'Synth'", 9},
    };
    struct Command {
        const char* name;
        std::function<void()> choose;
        bool asks;        // the save question comes first
        int answer;       // to it
        QString savedTo;  // the file that holds the value afterwards; empty: none
    };
    const Command commands[] = {
        {"File > Save by the mouse", [this] { clickFileItem(4); }, false, 0, basin},
        {"File > Save by its keys", [this] { pressFileItem(Qt::Key_S); }, false, 0, basin},
        {"File > Save As by the mouse",
         [this] {
             ui.chooseFile(copy);
             clickFileItem(5);
         },
         false, 0, copy},
        {"File > Exit by the mouse, Yes", [this] { clickFileItem(9); }, true, mb::Yes, basin},
        {"the close box, Yes", [this] { form->Window()->close(); }, true, mb::Yes, basin},
        {"File > Open by the mouse, Cancel", [this] { clickFileItem(1); }, true, mb::Cancel, {}},
        {"File > New by the mouse, Cancel", [this] { clickFileItem(0); }, true, mb::Cancel, {}},
    };
    for (const Command& command : commands) {
        for (const Cell& cell : cells) {
            SCOPED_TRACE(std::string(command.name) + ", " + cell.name);
            ASSERT_NO_FATAL_FAILURE(openBasin());
            const double before = stored(basin, cell.sql);
            ASSERT_NE(before, cell.value);
            ASSERT_NO_FATAL_FAILURE(typeInto(cell.zones ? form->vaSpread1 : form->DBGrid1, cell.row, cell.col, cell.keys));
            if (command.asks)
                ui.answer(command.answer);
            command.choose();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (command.asks) {
                ASSERT_FALSE(ui.prompts().empty()) << "the save question";
                EXPECT_EQ(ui.prompts()[0].title, "Save Data?");
                EXPECT_EQ(ui.prompts()[0].prompt, "Save changes to " + basin);
                EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel);
                EXPECT_EQ(ui.prompts().size(), 1u);
            } else {
                // Save As shows its file dialog; nothing else is asked or told.
                EXPECT_EQ(ui.prompts().size(), command.savedTo == copy ? 1u : 0u) << ui.prompts().front().title.toStdString();
            }
            if (command.savedTo.isEmpty()) {
                EXPECT_TRUE(form->Loaded());
                EXPECT_TRUE(g::SavePending) << "the value is a change still to save";
                EXPECT_EQ(stored(basin, cell.sql), before);
            } else {
                EXPECT_NEAR(stored(command.savedTo, cell.sql), cell.value, 1e-4);
            }
            ui.clear();
        }
    }
}

}  // namespace
}  // namespace dv
