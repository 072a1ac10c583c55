// A data view whose writes the working copy does not take (the program folder's disk full, a
// file size limit): the grid shows what the working copy holds, the box says what was not stored
// and why, and Done never closes over an edit that was not stored.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/GridClipboard.h"
#include "common/NotStored.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/forms/QtUi.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "setup/DataView.h"
#include "setup/gui/frmData.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

namespace dv {
namespace {

const Date First{32964};  // 4/1/1990
constexpr int Days = 12;

const QString Advice = "Make sure that the program's folder can be written (not read-only, not full)";

// A scripted person who, while onScreen holds, also sees each message box on the screen as the
// program shows it (a modal box, which takes the keyboard focus while it is up) and closes it
// with Return.
class OnScreenUi : public ScriptedUi {
public:
    bool onScreen = false;
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        const int answer = ScriptedUi::MsgBox(prompt, buttons, title);
        if (onScreen) {
            QObject context;
            QTimer::singleShot(0, &context, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    QTest::keyClick(box, Qt::Key_Return);
            });
            screen_.MsgBox(prompt, buttons, title);
        }
        return answer;
    }

private:
    QtUi screen_;
};

class DataViewNotStoredTest : public test::MainWindowFixture<OnScreenUi> {
protected:
    DataViewNotStoredTest() { splashOpener = [] {}; }
    void SetUp() override
    {
        // The program folder, with the working copy, on a small disk of its own.
        disk.emplace(dir.filePath("program"));
        if (!disk->made())
            GTEST_SKIP() << "no disk of its own can be mounted here";
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        test::SelectSyntheticSimulation(*form, First, days);
        form->Window()->show();
    }
    void TearDown() override
    {
        if (view().Loaded())
            view().Unload();
        MainWindowFixture::TearDown();
    }

public:
    ScriptedUi& person() { return ui; }
    frmNVK& mainWindow() { return *form; }
    frmData& view() { return frmData::Instance(); }
    Spread& grid() { return *view().grid; }
    void spaceBack() { ASSERT_TRUE(QFile::remove(disk->folder() + "/filler")); }
    QString workingCopy() const { return QFileInfo(g::WorkDB).canonicalFilePath(); }

    // The zone shown as the working copy holds it, in the texts the view loads.
    std::vector<std::string> stored()
    {
        db::Database d = db::Database::Open(g::WorkDB);
        GridModel cells;
        DataViewRows rows;
        rows.Load(d, view().Rows().Zone(), cells);
        return texts(cells);
    }
    std::vector<std::string> shown() { return texts(grid().Cells()); }
    static std::vector<std::string> texts(const GridModel& cells)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= cells.MaxRows; ++r)
            for (int c = 2; c <= cells.MaxCols; ++c)
                out.push_back(QString("%1,%2=%3").arg(r).arg(c).arg(cells.rawText(r, c)).toStdString());
        return out;
    }

    // The cell editor opened on the cell with the text typed; Return when `enter`.
    void typeInCell(int row, int col, const QString& text, bool enter = true)
    {
        Spread& g = grid();
        g.setFocus();
        g.SetActiveCell(col, row);
        g.edit(g.model()->index(row - 1, col - 1));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << "no editor on row " << row << " column " << col;
        editor->setText(text);
        if (!enter)
            return;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
        QApplication::processEvents();
    }
    void select(int col1, int row1, int col2, int row2)
    {
        grid().SetActiveCell(col1, row1);
        grid().Col = col1, grid().Row = row1, grid().Col2 = col2, grid().Row2 = row2;
        grid().Action(2);
    }
    void key(int qtKey)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(view().grid, &e);
    }
    // The cell editor still open in the grid, if any.
    QLineEdit* openEditor()
    {
        for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    int days = Days;  // of the basin, set in a derived fixture's constructor
    std::optional<test::FullDisk> disk;
};

// A basin whose zones' parameter rows lie on pages of their own.
class DataViewTransactionEndedTest : public DataViewNotStoredTest {
protected:
    DataViewTransactionEndedTest() { days = 200; }
};

// Data > Parameters on a full disk: each way of changing values at once, the box that says
// what was not stored and why, the grid showing what the working copy holds; Done once there
// is room again closes with nothing to record, and the view opened again shows what the grid
// showed.
TEST_F(DataViewNotStoredTest, AValueTheFullDiskRefusesIsNotShownAsStored)
{
    struct Gesture {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> act;
        QString what;  // names what was not stored
        // Done before the disk is full: what it stores is a change that stays.
        std::function<void(DataViewNotStoredTest&)> before = {};
    };
    const std::vector<Gesture> gestures = {
        {"a value typed and Return",
         [](DataViewNotStoredTest& t) { t.typeInCell(1, 3, "2.3"); },
         "The value 2.3 of Tcrit on 4/1/1990 in zone 1"},
        {"a value typed, its editor ended by the click on Done",
         [](DataViewNotStoredTest& t) {
             t.typeInCell(2, 3, "2.3", false);
             QTest::mouseClick(t.view().Command1[0], Qt::LeftButton);
             EXPECT_TRUE(t.view().Loaded()) << "Done does not close over the edit not stored";
         },
         "The value 2.3 of Tcrit on 4/2/1990 in zone 1"},
        {"an emptied cell left (it becomes 0)",
         [](DataViewNotStoredTest& t) { t.key(Qt::Key_Down); },
         "The value 0 of An on 4/3/1990 in zone 1",
         [](DataViewNotStoredTest& t) {
             t.grid().SetActiveCell(4, 3);
             t.key(Qt::Key_Delete);  // the cell cut and left empty
             ASSERT_EQ(t.grid().CellText(3, 4), "");
         }},
        {"a block pasted",
         [](DataViewNotStoredTest& t) {
             QGuiApplication::clipboard()->setText("2.5\t3.5\r\n4.5\t5.5\r\n");
             t.grid().SetActiveCell(3, 5);
             t.view().mnuEditItm_Click(3);
         },
         "The paste into Tcrit to An from 4/5/1990 to 4/6/1990 in zone 1"},
        {"a block cut",
         [](DataViewNotStoredTest& t) {
             t.select(3, 7, 3, 9);
             t.view().mnuEditItm_Click(0);
         },
         "The cut of Tcrit from 4/7/1990 to 4/9/1990 in zone 1"},
        {"a block deleted",
         [](DataViewNotStoredTest& t) {
             t.select(4, 10, 4, 10);
             t.key(Qt::Key_Delete);
         },
         "The deletion of An on 4/10/1990 in zone 1"},
        {"the mass edit on a column",
         [](DataViewNotStoredTest& t) {
             t.select(3, 1, 3, Days);
             t.person().type("1.5");
             t.view().mnuEditItmAct_Click(0);
         },
         "The change of each value of Tcrit from 4/1/1990 to 4/12/1990 in zone 1"},
    };
    for (const Gesture& k : gestures) {
        SCOPED_TRACE(k.name);
        ui.clear();
        g::ResultsValid = true;
        form->mnuDataOpt_Click(5);  // Data > Parameters
        ASSERT_TRUE(view().Loaded());
        if (k.before)
            k.before(*this);
        const bool changedBefore = view().DataChanged;
        const std::vector<std::string> before = stored();
        disk->Fill();
        k.act(*this);
        const auto boxes = ui.prompts();
        ASSERT_GE(boxes.size(), 1u);
        const auto& box = boxes.back();
        EXPECT_EQ(box.title, NotStoredTitle());
        EXPECT_EQ(box.prompt.toStdString(),
                  (k.what + " was not stored in the program's working copy of the basin:\r\n" + workingCopy() +
                   ": No space left on device\r\n\r\nThe window shows the values the working copy holds.  " + Advice +
                   ", then enter the value again.")
                      .toStdString());
        EXPECT_EQ(box.buttons, mb::Critical);
        EXPECT_EQ(ui.unanswered(), 0);
        EXPECT_EQ(shown(), stored()) << "the grid shows what the working copy holds";
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(view().DataChanged, changedBefore);

        // Room again: Done has nothing more to record (and asks only about what was stored).
        ASSERT_NO_FATAL_FAILURE(spaceBack());
        const std::vector<std::string> seen = shown();
        ASSERT_TRUE(view().Loaded());
        if (changedBefore)
            ui.answer(mb::Yes);
        view().Command1_Click(0);
        EXPECT_FALSE(view().Loaded());
        EXPECT_EQ(ui.prompts().size(), boxes.size() + (changedBefore ? 1 : 0));
        EXPECT_EQ(g::ResultsValid, !changedBefore);
        form->mnuDataOpt_Click(5);
        ASSERT_TRUE(view().Loaded());
        EXPECT_EQ(shown(), seen) << "opened again: what the grid showed";
        view().Command1_Click(1);
    }
}

// Cancel with a value still in a cell's editor drops that value: on a full disk nothing is
// written and nothing is said of it, and the working copy keeps what it held.
TEST_F(DataViewNotStoredTest, CancelDropsAValueStillInItsEditorUnsaid)
{
    form->mnuDataOpt_Click(5);  // Data > Parameters
    ASSERT_TRUE(view().Loaded());
    const std::vector<std::string> before = stored();
    typeInCell(2, 3, "2.3", false);
    disk->Fill();
    QTest::mouseClick(view().Command1[1], Qt::LeftButton);  // Cancel
    for (const auto& p : ui.prompts())
        ADD_FAILURE() << "a box on Cancel: " << p.title.toStdString() << ": " << p.prompt.toStdString();
    EXPECT_FALSE(view().Loaded());
    EXPECT_EQ(stored(), before) << "the working copy keeps its values";
    EXPECT_FALSE(view().DataChanged);
}

// Edit > Paste, Edit > Cut, the Delete key and the mass edit with a value still in a cell's
// editor: the edit is ended first, as Return ends it. With room it is stored and the gesture
// works on it; on a full disk its box tells the value typed and the gesture is not made. No
// editor is left over the cells, and Done keeps what the grid shows.
TEST_F(DataViewNotStoredTest, AGestureEndsTheEditStillOpenFirst)
{
    struct Gesture {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> act;
        // With room: Tcrit on 4/3 and 4/4 (the block selected) afterwards, from the value on 4/4
        // before, and the clipboard ("%4": the value on 4/4 before).
        QString day3;
        std::function<QString(const QString&)> day4;
        QString clipboard;
        QString input = {};  // the mass edit's answer
    };
    const QString pasted = "7.5\r\n8.5\r\n";  // two rows, as copied in another program
    const auto is = [](const char* v) { return [v](const QString&) { return QString(v); }; };
    const std::vector<Gesture> gestures = {
        {"Edit > Paste", [](DataViewNotStoredTest& t) { t.view().mnuEditItm[3]->trigger(); }, "7.500", is("8.500"),
         pasted},
        {"Edit > Cut", [](DataViewNotStoredTest& t) { t.view().mnuEditItm[0]->trigger(); }, "0.000", is("0.000"),
         "2.300\r\n%4\r\n"},
        {"the Delete key", [](DataViewNotStoredTest& t) { t.key(Qt::Key_Delete); }, "0.000", is("0.000"),
         "2.300\r\n%4\r\n"},
        {"Edit > Edit multiple days > Add to each day",
         [](DataViewNotStoredTest& t) { t.view().mnuEditItmAct[0]->trigger(); }, "3.800",
         [](const QString& v) { return QString::number(v.toDouble() + 1.5, 'f', 3); }, pasted, "1.5"},
    };
    for (const bool full : {false, true})
        for (const Gesture& k : gestures) {
            SCOPED_TRACE(std::string(k.name) + (full ? ", disk full" : ", with room"));
            ui.clear();
            g::ResultsValid = false;
            form->mnuDataOpt_Click(5);  // Data > Parameters
            ASSERT_TRUE(view().Loaded());
            const std::vector<std::string> before = stored();
            const QString day4 = grid().CellText(4, 3);
            QGuiApplication::clipboard()->setText(pasted);
            ClipRowCount = 2;
            typeInCell(3, 3, "2.3", false);
            select(3, 3, 3, 4);
            ASSERT_TRUE(openEditor() && openEditor()->text() == "2.3");
            if (full)
                disk->Fill();
            else if (!k.input.isEmpty())
                ui.type(k.input);
            k.act(*this);

            EXPECT_EQ(openEditor(), nullptr) << "no editor left open over the cells";
            EXPECT_EQ(shown(), stored()) << "the grid shows what the working copy holds";
            if (full) {
                ASSERT_EQ(ui.prompts().size(), 1u) << "the typed value told, the gesture not made";
                EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
                EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                          ("The value 2.3 of Tcrit on 4/3/1990 in zone 1 was not stored in the program's working "
                           "copy of the basin:\r\n" +
                           workingCopy() + ": No space left on device\r\n\r\nThe window shows the values the "
                                           "working copy holds.  " +
                           Advice + ", then enter the value again.")
                              .toStdString());
                EXPECT_EQ(stored(), before);
                EXPECT_EQ(QGuiApplication::clipboard()->text(), pasted);
                EXPECT_FALSE(view().DataChanged);
                ASSERT_NO_FATAL_FAILURE(spaceBack());
            } else {
                EXPECT_EQ(ui.prompts().size(), k.input.isEmpty() ? 0u : 1u);
                EXPECT_EQ(ui.unanswered(), 0);
                EXPECT_EQ(grid().CellText(3, 3), k.day3);
                EXPECT_EQ(grid().CellText(4, 3), k.day4(day4));
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(k.clipboard).replace("%4", day4));
                EXPECT_EQ(view().DataChanged, stored() != before);
            }
            // Done keeps what the grid shows: opened again, the view shows it.
            const std::vector<std::string> seen = shown();
            view().Command1_Click(0);
            EXPECT_FALSE(view().Loaded());
            form->mnuDataOpt_Click(5);
            ASSERT_TRUE(view().Loaded());
            EXPECT_EQ(shown(), seen);
            view().Command1_Click(1);
        }
}

// A cell emptied (0 to be stored when it is left) whose 0 the full disk refused keeps that mark
// until 0 is stored: once there is room, left again by the cursor (after a change of zone and
// back, too), it stores 0.
TEST_F(DataViewNotStoredTest, AnEmptiedCellWhoseZeroWasRefusedStoresItWhenLeftAgain)
{
    struct Way {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> leave;  // from the cell below it
    };
    const auto upAndDown = [](DataViewNotStoredTest& t) {
        t.key(Qt::Key_Up);
        ASSERT_EQ(t.grid().ActiveRow(), 3);
        t.key(Qt::Key_Down);
    };
    const std::vector<Way> ways = {
        {"the cursor up and down again", upAndDown},
        {"zone 2 and back by the up-down, the cursor up and down again",
         [&](DataViewNotStoredTest& t) {
             QTest::mouseClick(t.view().UpDown1[0], Qt::LeftButton);
             ASSERT_EQ(t.view().Rows().Zone(), 2);
             QTest::mouseClick(t.view().UpDown1[1], Qt::LeftButton);
             ASSERT_EQ(t.view().Rows().Zone(), 1);
             upAndDown(t);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        ui.clear();
        g::ResultsValid = false;
        form->mnuDataOpt_Click(5);  // Data > Parameters
        ASSERT_TRUE(view().Loaded());
        grid().setFocus();
        grid().SetActiveCell(4, 3);
        key(Qt::Key_Delete);  // the cell cut and left empty
        ASSERT_EQ(grid().CellText(3, 4), "");
        disk->Fill();
        key(Qt::Key_Down);  // its 0 refused
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
        EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("The value 0 of An on 4/3/1990 in zone 1 was not stored"));
        ASSERT_EQ(grid().CellText(3, 4), "");
        ASSERT_EQ(grid().ActiveRow(), 4);

        ASSERT_NO_FATAL_FAILURE(spaceBack());
        ASSERT_NO_FATAL_FAILURE(w.leave(*this));
        EXPECT_EQ(ui.prompts().size(), 1u);
        const std::vector<std::string> now = stored();
        EXPECT_NE(std::find(now.begin(), now.end(), "3,4=0"), now.end()) << "0 stored";
        EXPECT_EQ(grid().CellText(3, 4), "0.000");
        EXPECT_EQ(shown(), now);
        view().Command1_Click(1);  // the cell's value back for the next way
    }
}

// A cell emptied by the Delete key and not left becomes 0 when the window closes by Done or by
// its close box, as when the grid loses the focus (a click on a button leaves the focus in the
// grid). On a full disk that 0 is told by its box and the window stays open; once there is
// room the same gesture stores it and closes. Cancel drops it with the view's other edits.
TEST_F(DataViewNotStoredTest, DoneAndTheCloseBoxStoreTheZeroOfAnEmptiedCellNotLeft)
{
    struct Way {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> close;
        std::vector<int> answers;  // to what the closing asks once the 0 is stored
        bool keeps;                // the view's edits kept (the 0 stored), or put back
    };
    const std::vector<Way> ways = {
        {"Done", [](DataViewNotStoredTest& t) { QTest::mouseClick(t.view().Command1[0], Qt::LeftButton); }, {},
         true},
        {"the close box, Yes to record the changes", [](DataViewNotStoredTest& t) { t.view().Window()->close(); },
         {mb::Yes}, true},
        {"Cancel", [](DataViewNotStoredTest& t) { QTest::mouseClick(t.view().Command1[1], Qt::LeftButton); }, {},
         false},
    };
    int row = 2;  // a cell of its own for each case, holding a value other than 0
    for (const bool full : {false, true})
        for (const Way& w : ways) {
            if (full && !w.keeps)
                continue;  // Cancel writes no 0 to be refused
            SCOPED_TRACE(std::string(w.name) + (full ? ", disk full" : ", with room"));
            ++row;
            ui.clear();
            g::ResultsValid = false;
            form->mnuDataOpt_Click(5);  // Data > Parameters
            ASSERT_TRUE(view().Loaded());
            const std::vector<std::string> before = stored();
            const QString was = grid().CellText(row, 4);
            ASSERT_NE(Val(was), 0.0);
            grid().setFocus();
            grid().SetActiveCell(4, row);
            key(Qt::Key_Delete);  // the cell cut and left empty, the cursor still on it
            ASSERT_EQ(grid().CellText(row, 4), "");
            ASSERT_EQ(ui.prompts().size(), 0u);
            if (full) {
                disk->Fill();
                w.close(*this);
                ASSERT_EQ(ui.prompts().size(), 1u) << "the 0 told, nothing asked";
                EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
                EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                          ("The value 0 of An on " + ShortDate(Date(First.serial + row - 1)) +
                           " in zone 1 was not stored in the program's working copy of the basin:\r\n" +
                           workingCopy() + ": No space left on device\r\n\r\nThe window shows the values the "
                                           "working copy holds.  " +
                           Advice + ", then enter the value again.")
                              .toStdString());
                ASSERT_TRUE(view().Loaded()) << "the window stays open";
                EXPECT_EQ(grid().CellText(row, 4), "");
                EXPECT_EQ(shown(), stored());
                ASSERT_NO_FATAL_FAILURE(spaceBack());
                ui.clear();
            }
            for (const int a : w.answers)
                ui.answer(a);
            w.close(*this);
            EXPECT_FALSE(view().Loaded());
            EXPECT_EQ(ui.prompts().size(), w.answers.size());
            EXPECT_EQ(ui.unanswered(), 0);
            const std::vector<std::string> now = stored();
            if (w.keeps)
                EXPECT_NE(std::find(now.begin(), now.end(), QString("%1,4=0").arg(row).toStdString()), now.end()) << "0 stored";
            else
                EXPECT_EQ(now, before);
            form->mnuDataOpt_Click(5);
            ASSERT_TRUE(view().Loaded());
            EXPECT_EQ(grid().CellText(row, 4), w.keeps ? "0.000" : was);
            view().Command1_Click(1);
        }
}

// After a "Value not stored" box the keyboard focus is back in the grid, on the cell where the
// user was: the next digit typed goes into that cell, not into the zone box.
TEST_F(DataViewNotStoredTest, AfterItsBoxTheGridHasTheFocusBack)
{
    struct Gesture {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> act;
        int row, col;  // the cell where the user is afterwards
        std::function<void(DataViewNotStoredTest&)> before = {};  // with room
    };
    const std::vector<Gesture> gestures = {
        {"a value typed and Return", [](DataViewNotStoredTest& t) { t.typeInCell(2, 3, "2.3"); }, 2, 3},
        {"a value typed and the cursor down",
         [](DataViewNotStoredTest& t) {
             t.typeInCell(2, 3, "2.3", false);
             QTest::keyClick(t.openEditor(), Qt::Key_Down);
         },
         3, 3},
        {"a value typed and Edit > Paste",
         [](DataViewNotStoredTest& t) {
             QGuiApplication::clipboard()->setText("2.5\r\n");
             t.typeInCell(4, 3, "2.3", false);
             t.view().mnuEditItm[3]->trigger();
         },
         4, 3},
        {"an emptied cell left by the cursor", [](DataViewNotStoredTest& t) { t.key(Qt::Key_Down); }, 4, 4,
         [](DataViewNotStoredTest& t) {
             t.grid().SetActiveCell(4, 3);
             t.key(Qt::Key_Delete);
         }},
        {"Edit > Paste",
         [](DataViewNotStoredTest& t) {
             QGuiApplication::clipboard()->setText("2.5\t3.5\r\n");
             t.grid().SetActiveCell(3, 5);
             t.view().mnuEditItm[3]->trigger();
         },
         5, 3},
        {"the mass edit",
         [](DataViewNotStoredTest& t) {
             t.select(3, 6, 3, 8);
             t.person().type("1.5");
             t.view().mnuEditItmAct[0]->trigger();
         },
         6, 3},
    };
    for (const Gesture& k : gestures) {
        SCOPED_TRACE(k.name);
        ui.clear();
        form->mnuDataOpt_Click(5);  // Data > Parameters
        ASSERT_TRUE(view().Loaded());
        grid().setFocus();
        for (int i = 0; i < 50 && QApplication::activeWindow() != view().Window(); ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), view().grid);
        if (k.before)
            k.before(*this);
        disk->Fill();
        ui.onScreen = true;
        k.act(*this);
        ui.onScreen = false;
        ASSERT_FALSE(ui.prompts().empty());
        EXPECT_EQ(ui.prompts().back().title, NotStoredTitle());
        EXPECT_EQ(ui.unanswered(), 0);
        // The box gone, the window system makes the view the active window again.
        view().Window()->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != view().Window(); ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), view().Window());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_7);
        EXPECT_EQ(view().Text1->text(), "1") << "the zone box unchanged";
        EXPECT_EQ(view().Rows().Zone(), 1);
        EXPECT_EQ(grid().ActiveRow(), k.row);
        EXPECT_EQ(grid().ActiveCol(), k.col);
        if (QLineEdit* editor = openEditor()) {
            EXPECT_EQ(editor->text(), "7");
            QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            ADD_FAILURE() << "no cell editor: the digit went to " << focus->objectName().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(spaceBack());
        view().Command1_Click(1);
    }
}

// Every value of the simulation's parameter table, zone by zone and day by day.
std::vector<std::string> parameterTable()
{
    db::Database d = db::Database::Open(g::WorkDB);
    std::vector<std::string> out;
    db::Recordset rs = d.OpenRecordset("SELECT * FROM Synth ORDER BY Zone, Date", db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << rs.Value(i).toString();
        out.push_back(row.join(',').toStdString());
    }
    return out;
}

// Cancel, the close box and File > Exit's No to the view's changes, on a full disk that keeps
// Cancel from putting back the values the view stored: the view stays open, its grid showing
// what is stored, and the box says what was not put back and that Cancel may be pressed again.
// Once there is room the same gesture takes all back (the basin's values as before the view
// opened) and closes the view. What is typed in the main window meanwhile stays as typed.
TEST_F(DataViewNotStoredTest, ACancelThatCannotPutBackKeepsTheViewOpenUntilItCan)
{
    struct Way {
        const char* name;
        std::function<void(DataViewNotStoredTest&)> close;
        std::vector<int> answers;  // to what the closing asks before it takes back
    };
    const std::vector<Way> ways = {
        {"Cancel", [](DataViewNotStoredTest& t) { QTest::mouseClick(t.view().Command1[1], Qt::LeftButton); }, {}},
        {"the close box, No to recording the changes", [](DataViewNotStoredTest& t) { t.view().Window()->close(); },
         {mb::No}},
        {"File > Exit, No to recording the changes",
         [](DataViewNotStoredTest& t) {
             g::SavePending = true;  // the basin's own question comes next, its Cancel keeps the program
             t.mainWindow().mnuFileItem_Click(9);
         },
         {mb::No, mb::Cancel}},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        ui.clear();
        const std::vector<std::string> before = parameterTable();
        form->mnuDataOpt_Click(5);  // Data > Parameters
        ASSERT_TRUE(view().Loaded());
        typeInCell(1, 3, "2.3");
        typeInCell(2, 3, "2.4");
        view().Text1->setText("2");
        typeInCell(1, 3, "3.3");
        view().Text1->setText("1");
        form->State().ZoneGrid.setText(1, 2, "99");  // typed in the main window meanwhile
        ASSERT_TRUE(ui.prompts().empty());
        const std::vector<std::string> edited = parameterTable();
        ASSERT_NE(edited, before);

        disk->Fill();
        for (const int a : w.answers)
            ui.answer(a);
        w.close(*this);
        ASSERT_TRUE(view().Loaded()) << "the view stays open";
        const auto boxes = ui.prompts();
        ASSERT_EQ(boxes.size(), w.answers.empty() ? 1u : 2u);
        const auto& box = boxes.back();
        EXPECT_EQ(box.title, view().Caption());
        EXPECT_EQ(box.buttons, mb::Critical);
        const QString why = workingCopy() + ": No space left on device";
        EXPECT_EQ(box.prompt.toStdString(),
                  ("Not every value changed in this view could be put back as it was: zone 1, 4/1/1990, Tcrit: " + why +
                   "\r\nzone 1, 4/2/1990, Tcrit: " + why + "\r\nzone 2, 4/1/1990, Tcrit: " + why +
                   "\r\n\r\nThe window stays open and shows the values the working copy holds.  " + Advice +
                   ", then press Cancel again to put them back, or Done to keep them.")
                      .toStdString());
        EXPECT_EQ(parameterTable(), edited);
        EXPECT_EQ(shown(), stored()) << "the grid shows what is stored";
        EXPECT_EQ(grid().CellText(1, 3), "2.300");
        EXPECT_TRUE(view().DataChanged);
        EXPECT_FALSE(form->ProgramEnded());

        ASSERT_NO_FATAL_FAILURE(spaceBack());
        ui.clear();
        for (const int a : w.answers)
            ui.answer(a);
        w.close(*this);
        EXPECT_FALSE(view().Loaded());
        EXPECT_EQ(ui.prompts().size(), w.answers.size()) << "nothing more to tell";
        EXPECT_EQ(ui.unanswered(), 0);
        EXPECT_EQ(parameterTable(), before) << "all taken back";
        EXPECT_FALSE(form->ProgramEnded());
        EXPECT_EQ(form->State().ZoneGrid.text(1, 2), "99") << "the main window stays as typed";
        g::SavePending = false;
    }
}

// A write whose journal meets a file size limit ends the transaction it is in, and SQLite undoes
// every write made in it. The view holds no transaction of its own; where one is open over its
// edits (held elsewhere in the program), the grid shows the earlier edit undone too, and the box
// says so.
TEST_F(DataViewTransactionEndedTest, AFailureThatEndsTheTransactionShowsTheEarlierEditsUndone)
{
    form->mnuDataOpt_Click(5);  // Data > Parameters
    ASSERT_TRUE(view().Loaded());
    const std::vector<std::string> before = stored();
    db::BeginTrans();
    ui.clear();
    typeInCell(1, 3, "2.3");
    ASSERT_EQ(ui.prompts().size(), 0u);
    ASSERT_TRUE(view().DataChanged);
    view().Text1->setText("2");  // zone 2, whose rows lie on another page
    const std::vector<std::string> zone2 = stored();
    {
        // The journal holds the page of the first edit already: it may not grow by another.
        const test::FileSizeLimit limit(4096);
        typeInCell(1, 3, "3.4");
    }
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
              ("The value 3.4 of Tcrit on 4/1/1990 in zone 2 was not stored in the program's working copy of the "
               "basin:\r\n" +
               workingCopy() +
               ": File too large\r\n\r\nThe window shows the values the working copy holds: the earlier changes made "
               "in this window were undone as well.  " +
               Advice + ", then enter them again.")
                  .toStdString());
    EXPECT_EQ(shown(), stored());
    EXPECT_EQ(shown(), zone2);
    EXPECT_FALSE(view().DataChanged) << "nothing the view changed is stored";
    db::Rollback();
    view().Text1->setText("1");
    EXPECT_EQ(shown(), before) << "zone 1 as it was: the first edit undone";

    // Done records nothing and asks nothing; the view opened again shows the values as before.
    g::ResultsValid = true;
    view().Command1_Click(0);
    EXPECT_FALSE(view().Loaded());
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(g::ResultsValid);
    form->mnuDataOpt_Click(5);
    ASSERT_TRUE(view().Loaded());
    EXPECT_EQ(shown(), before);
}

}  // namespace
}  // namespace dv
