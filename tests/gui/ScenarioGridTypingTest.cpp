// Typing in the scenario grid as a person types: keys on a cell start its editor, Return ends
// the edit, and a double-click that follows at once (before the program has had its turn)
// opens the next cell's editor; what is typed there reaches the cell and the scenario table.
// On a full disk every change of the window the working copy cannot take (a cell, an Edit menu
// gesture, the comments, the winter end date, New, Delete) is told once with the "Value not
// stored" box, and the window shows what the working copy holds.
#include "climate/ScenarioGrid.h"
#include "common/NotStored.h"
#include "climate/gui/frmCC.h"
#include "gui/SyntheticMain.h"
#include "common/Globals.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "support/FullDisk.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace dv {
namespace {

class ScenarioGridTypingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString folder = dir.path();
        if (fullDisk) {
            // The program folder, with the working copy, on a small disk of its own.
            disk.emplace(dir.filePath("program"));
            if (!disk->made())
                GTEST_SKIP() << "no disk of its own can be mounted here";
            folder = disk->folder();
        }
        ASSERT_NO_FATAL_FAILURE(test::OpenSyntheticMain(main, folder, 2, first, 365, "Year"));
        g::SimPeriodStart = first;
        g::SimPeriodEnd = Date(first.serial + 364);
        ui.type("Plus10");  // the simulation has no scenario yet: its name is asked at once
        form = std::make_unique<frmCC>();
        form->Show(false);
        ASSERT_TRUE(form->Loaded());
        grid = form->vaSpread1;
        // A whole row: +10 % precipitation over the whole period.
        Type(1, 1, "Precipitation");
        Type(1, 2, "10/01/2003");
        Type(1, 3, "09/29/2004");
        Type(1, 4, "Multiply each");
        Type(1, 5, "1.1");
        Type(1, 6, "All");
        form->Window()->activateWindow();
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (form && form->Loaded())
            form->Command1[0]->click();
        form.reset();
        main.reset();
        Screen::Reset();
    }
    void Type(int row, int col, const QString& text)
    {
        grid->model()->setData(grid->model()->index(row - 1, col - 1), text, Qt::EditRole);
    }
    // Where a key goes: the focus, as the window system sends it.
    QWidget* KeyTarget() const
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w : grid;
    }
    void Key(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(KeyTarget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(KeyTarget(), &release);
    }
    void Keys(const QString& text)
    {
        for (const QChar ch : text)
            Key(ch == QLatin1Char('/')   ? Qt::Key_Slash
                : ch == QLatin1Char('.') ? Qt::Key_Period
                                         : Qt::Key_0 + (ch.unicode() - '0'),
                ch);
    }
    // The left button on a cell: a click, or a double-click as the window system sends it
    // (press, release, press, double-click, release).
    void Mouse(int row, int col, std::initializer_list<QEvent::Type> types)
    {
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
        for (const QEvent::Type t : types) {
            QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }
    void Click(int row, int col) { Mouse(row, col, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }
    void DoubleClick(int row, int col)
    {
        Mouse(row, col, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                         QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
    }
    // The cell editor open in the grid, if any.
    QLineEdit* OpenEditor() const
    {
        for (auto* line : grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (line->isVisible())
                return line;
        return nullptr;
    }
    // The two ways of closing the window that take no focus from the grid: its close box, and
    // Alt+F4, which the window manager turns into the same request to close.
    struct Closing {
        const char* how;
        std::function<void(QWidget*)> close;
    };
    static std::vector<Closing> Closings()
    {
        return {{"the close box", [](QWidget* w) { w->close(); }},
                {"Alt+F4", [](QWidget* w) { w->windowHandle()->close(); }}};
    }
    void Reopen()
    {
        if (form->Loaded())
            return;
        form = std::make_unique<frmCC>();
        form->Show(false);
        ASSERT_TRUE(form->Loaded());
        grid = form->vaSpread1;
        form->Window()->activateWindow();
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    // 4.75 typed in the first row's Edit Factor, which holds 1.1; no Return.
    void TypeFactor()
    {
        ASSERT_NO_FATAL_FAILURE(Reopen());
        Type(1, 5, "1.1");
        Click(1, 5);
        Keys("4.75");
        ASSERT_NE(OpenEditor(), nullptr);
    }
    // The window closed so, without a word, the typed factor stored.
    void ExpectClosedWithTheFactorStored(const Closing& closing)
    {
        ui.clear();
        closing.close(form->Window());
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_FALSE(form->Loaded());
        const std::vector<climate::ScenarioRow> rows = StoredRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FLOAT_EQ(float(rows[0][4].toDouble()), 4.75f);
    }
    std::vector<climate::ScenarioRow> StoredRows()
    {
        db::Database db = db::Database::Open(g::WorkDB);
        return climate::LoadScenarioRows(db, "Plus10");
    }

    const Date first = DateSerial(2003, 10, 1);
    QTemporaryDir dir;
    bool fullDisk = false;  // set in a derived fixture's constructor
    std::optional<test::FullDisk> disk;
    ScriptedUi ui;
    std::unique_ptr<frmNVK> main;
    std::unique_ptr<frmCC> form;
    Spread* grid = nullptr;
};

TEST_F(ScenarioGridTypingTest, KeysOnADateCellStartItsEditor)
{
    Click(1, 3);
    Keys("03/31/2004");
    ASSERT_NE(OpenEditor(), nullptr) << "the first key opened the editor";
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GridCells().text(1, 3).toStdString(), "03/31/2004");
    const std::vector<climate::ScenarioRow> rows = StoredRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2].toDate().serial, DateSerial(2004, 3, 31).serial);
}

// Return in Start Date, then a double-click on End Date, the date typed and Return: the row
// holds both typed dates, on the screen and in the table. An empty End Date is first filled
// with the period's last day by the double-click; the editor opens on it all the same.
TEST_F(ScenarioGridTypingTest, ADoubleClickAfterReturnOpensTheNextCellsEditor)
{
    // Qt's own warnings (an editor handed over twice) are faults of the grid.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtWarningMsg && m.contains(QLatin1String("editor")))
            warnings << m;
    });
    struct Case {
        const char* how;
        const char* endBefore;  // End Date before the double-click
        bool eventsBetween;     // the program has its turn between Return and the double-click
    };
    for (const Case c : {Case{"empty End Date, at once", "", false}, Case{"empty End Date, after a pause", "", true},
                         Case{"filled End Date, at once", "09/29/2004", false},
                         Case{"filled End Date, after a pause", "09/29/2004", true}}) {
        SCOPED_TRACE(c.how);
        Type(1, 2, "10/01/2003");
        Type(1, 3, c.endBefore);
        Click(1, 2);
        Keys("10/15/2003");
        Key(Qt::Key_Return);
        if (c.eventsBetween)
            QCoreApplication::processEvents();
        DoubleClick(1, 3);
        QCoreApplication::processEvents();
        QLineEdit* editor = OpenEditor();
        ASSERT_NE(editor, nullptr) << "the End Date editor is open";
        EXPECT_EQ(editor->text(), "09/29/2004");
        EXPECT_EQ(editor->selectedText(), "09/29/2004") << "the keys replace the date shown";
        Keys("03/31/2004");
        Key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->GridCells().text(1, 2).toStdString(), "10/15/2003");
        EXPECT_EQ(form->GridCells().text(1, 3).toStdString(), "03/31/2004");
        const std::vector<climate::ScenarioRow> rows = StoredRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][1].toDate().serial, DateSerial(2003, 10, 15).serial);
        EXPECT_EQ(rows[0][2].toDate().serial, DateSerial(2004, 3, 31).serial);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        warnings.clear();
    }
    qInstallMessageHandler(previous);
}

// A double-click that fills an empty date cell leaves that cell the active one: keys typed
// after the editor was closed again still start its editor.
TEST_F(ScenarioGridTypingTest, KeysAfterAFillingDoubleClickReachTheFilledCell)
{
    Type(1, 3, "");
    DoubleClick(1, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GridCells().text(1, 3).toStdString(), "09/29/2004");
    Key(Qt::Key_Escape);  // the editor closes, the date stays
    QCoreApplication::processEvents();
    ASSERT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(grid->ActiveRow(), 1);
    EXPECT_EQ(grid->ActiveCol(), 3);
    Keys("03/31/2004");
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GridCells().text(1, 3).toStdString(), "03/31/2004");
}

// A row the table refuses part way through the rows (here a trigger of the basin's, as any
// statement the engine refuses after the old rows were deleted): none of the rows is lost, the
// grid shows the two rows the table still holds, and the box says why.
TEST_F(ScenarioGridTypingTest, ARowRefusedPartWayLeavesEveryRowTheTableHeld)
{
    Type(2, 1, "Temperature");
    Type(2, 2, "10/01/2003");
    Type(2, 3, "09/29/2004");
    Type(2, 4, "Add to each");
    Type(2, 5, "2");
    Type(2, 6, "All");
    ASSERT_EQ(StoredRows().size(), 2u);
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Plus10 WHEN NEW.EditFactor = 99 "
                  "BEGIN SELECT RAISE(ABORT, 'factor 99 refused'); END");
        d.Close();
    }
    ui.clear();
    ui.answer(mb::OK);
    Type(2, 5, "99");
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
    EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("The change to the rows of the scenario Plus10 was not stored"))
        << ui.prompts()[0].prompt.toStdString();
    const std::vector<climate::ScenarioRow> rows = StoredRows();
    ASSERT_EQ(rows.size(), 2u) << "the rows the table held before the change";
    EXPECT_FLOAT_EQ(float(rows[1][4].toDouble()), 2.0f);
    EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(2, 5))), 2.0f) << "the grid shows the stored factor";
    EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(1, 5))), 1.1f);
}

// A block pasted with Edit > Paste that reaches past the grid's last column puts in what fits,
// and once it is stored one box says how many columns were left out, with the cells refused.
TEST_F(ScenarioGridTypingTest, APasteThatDoesNotFitSaysWhatItLeftOut)
{
    struct Case {
        const char* name;
        const char* block;  // on the clipboard, pasted at the first row's Edit Action
        float factor;       // the first row's factor afterwards, shown and stored
        const char* box;
    };
    const Case cases[] = {
        {"four columns into the third last", "Add/subtract to each\t0.5\tAll\tnote\r\n", 0.5f,
         "Left out 1 of the 4 pasted columns, past the end of the grid"},
        {"with a refused factor", "Multiply each\tlots\tAll\tnote\r\n", 0.5f,
         "Left out 1 of the 4 pasted columns, past the end of the grid.  "
         "Refused 1 pasted cell, \"lots\": Not a number: lots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        QGuiApplication::clipboard()->setText(c.block);
        Click(1, 4);
        form->mnuEdItm[3]->trigger();  // Paste
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title.toStdString(), "Pasted in part");
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), c.box);
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Exclamation);
        EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(1, 5))), c.factor);
        const std::vector<climate::ScenarioRow> rows = StoredRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FLOAT_EQ(float(rows[0][4].toDouble()), c.factor);
    }
}

// The first row's Edit Factor typed and not entered (no Return), then the window closed by its
// close box or by Alt+F4: the factor is stored, as Done stores it.
TEST_F(ScenarioGridTypingTest, AFactorBeingTypedIsStoredWhenTheWindowIsClosed)
{
    for (const Closing& closing : Closings()) {
        SCOPED_TRACE(closing.how);
        ASSERT_NO_FATAL_FAILURE(TypeFactor());
        ExpectClosedWithTheFactorStored(closing);
    }
}

class ScenarioGridFullDiskTest : public ScenarioGridTypingTest {
protected:
    ScenarioGridFullDiskTest() { fullDisk = true; }
};

// A factor typed while the program folder's disk is full: the scenario table cannot take the
// row; the box says so and why, and the grid shows the row as the table holds it.
TEST_F(ScenarioGridFullDiskTest, AFactorTheFullDiskRefusesIsNotShownAsStored)
{
    disk->Fill();
    ui.clear();
    Click(1, 5);
    Keys("12");
    ASSERT_NE(OpenEditor(), nullptr);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
              ("The change to the rows of the scenario Plus10 was not stored in the program's working copy of the "
               "basin:\r\n" +
               QFileInfo(g::WorkDB).canonicalFilePath() +
               ": No space left on device\r\n\r\nThe window shows the values the working copy holds.  Make sure "
               "that the program's folder can be written (not read-only, not full), then enter the value again.")
                  .toStdString());
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    const std::vector<climate::ScenarioRow> rows = StoredRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FLOAT_EQ(float(rows[0][4].toDouble()), float(Val(form->GridCells().text(1, 5))))
        << "the grid shows the stored factor";
    EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(1, 5))), 1.1f);
    ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
}

// The box that says a change of the scenario window was not stored, as the user reads it.
QString NotStoredBox(const QString& what, const QString& shown = {})
{
    return what + " was not stored in the program's working copy of the basin:\r\n" +
           QFileInfo(g::WorkDB).canonicalFilePath() + ": No space left on device\r\n\r\n" +
           (shown.isEmpty() ? QStringLiteral("The window shows the values the working copy holds.  Make sure that "
                                             "the program's folder can be written (not read-only, not full), then "
                                             "enter the value again.")
                            : shown);
}

// The first row's Edit Factor typed and not entered, then the window closed by its close box or
// by Alt+F4 while the program folder's disk is full: the "Value not stored" box says so and why,
// and the window stays open showing the stored factor; once there is room the factor typed
// again goes in as the window closes.
TEST_F(ScenarioGridFullDiskTest, AFactorBeingTypedThatTheFullDiskRefusesKeepsTheWindowOpen)
{
    for (const Closing& closing : Closings()) {
        SCOPED_TRACE(closing.how);
        ASSERT_NO_FATAL_FAILURE(TypeFactor());
        disk->Fill();
        ui.clear();
        ui.acceptAll();
        closing.close(form->Window());
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, NotStoredTitle());
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                  NotStoredBox("The change to the rows of the scenario Plus10").toStdString());
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        EXPECT_TRUE(form->Loaded()) << "the window stays open over the value it could not store";
        EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(1, 5))), 1.1f) << "the grid shows the stored factor";
        const std::vector<climate::ScenarioRow> rows = StoredRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FLOAT_EQ(float(rows[0][4].toDouble()), 1.1f);

        ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
        ui.acceptAll(false);
        ASSERT_NO_FATAL_FAILURE(TypeFactor());
        ExpectClosedWithTheFactorStored(closing);
    }
}

// The comments or the winter end date edited while the program folder's disk is full, the edit
// ended by leaving the box, by Done or by the close box: one "Value not stored" box says so
// and why, the window stays open and shows again what the working copy holds, and once there
// is room Done closes without a word over that same value: nothing shown is lost unsaid.
TEST_F(ScenarioGridFullDiskTest, ACommentOrWinterEndTheFullDiskRefusesIsToldAndShownAsStored)
{
    enum class End { LeaveTheBox, Done, CloseBox };
    struct Case {
        const char* how;
        bool comments;  // else the winter end date
        QString keys;   // typed at the end of the comments, over the whole date
        End end;
    };
    const Case cases[] = {
        {"comments, left", true, " Edited.", End::LeaveTheBox},
        {"comments, Done", true, " Edited.", End::Done},
        {"comments, close box", true, " Edited.", End::CloseBox},
        {"winter end, left", false, "03152004", End::LeaveTheBox},
        {"winter end, Done", false, "03152004", End::Done},
        {"winter end, close box", false, "03152004", End::CloseBox},
    };
    const auto stored = [] {
        db::Database db = db::Database::Open(g::WorkDB);
        db::Recordset rs = db.OpenRecordset("SELECT Comments, WinterEndDate FROM ClimateScenarioIndex "
                                            "WHERE ScenarioFile = 'Plus10'",
                                            db::RecordsetType::Snapshot);
        return std::pair{rs.Value(0).toString(), Format(rs.Value(1), "mm/dd/yyyy")};
    };
    const auto [comments, winterEnd] = stored();
    ASSERT_EQ(comments.toStdString(), "Place your comments here!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (!form->Loaded()) {
            form = std::make_unique<frmCC>();
            form->Show(false);
            ASSERT_TRUE(form->Loaded());
            grid = form->vaSpread1;
        }
        QLineEdit* box = c.comments ? form->txtComments : form->MaskEdBox2;
        const QString before = c.comments ? comments : winterEnd;
        // Whether the window's edits change the last run's inputs, before this edit.
        const bool changedBefore = form->Logic().ScenarioChanged;
        form->Window()->activateWindow();
        box->setFocus();
        QCoreApplication::processEvents();
        box->setCursorPosition(box->text().size());
        if (!c.comments)
            box->selectAll();
        for (const QChar ch : c.keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        const QString typed = box->text();
        ASSERT_NE(typed, before);
        g::ChangedSinceRun = false;
        disk->Fill();
        ui.clear();
        ui.acceptAll();  // a box too many is counted, not thrown
        switch (c.end) {
        case End::LeaveTheBox:
            grid->setFocus();
            QCoreApplication::processEvents();
            break;
        case End::Done:
            form->Command1[1]->click();
            break;
        case End::CloseBox:
            form->Window()->close();
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title.toStdString(), "Value not stored");
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                  NotStoredBox(c.comments ? "The change to the comments of the scenario Plus10"
                                          : "The winter end date " + typed + " of the scenario Plus10")
                      .toStdString());
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        EXPECT_TRUE(form->Loaded()) << "the window stays open over the edit it could not store";
        EXPECT_EQ(box->text().toStdString(), before.toStdString()) << "the box shows the stored value";
        EXPECT_EQ(stored(), std::pair(comments, winterEnd));
        EXPECT_EQ(form->Logic().ScenarioChanged, changedBefore) << "an edit not stored changes nothing";
        EXPECT_FALSE(db::InTransaction());

        // Room again: Done stores nothing more and closes without a word; the last run is out
        // of date only where the window changed something before.
        ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
        ui.clear();
        form->Command1[1]->click();
        QCoreApplication::processEvents();
        for (const Prompt& p : ui.prompts())
            ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
        EXPECT_FALSE(form->Loaded());
        EXPECT_EQ(stored(), std::pair(comments, winterEnd));
        EXPECT_EQ(g::ChangedSinceRun, changedBefore);
    }
}

// The Edit menu's gestures on a full disk: each is one change of the scenario's rows, told once
// however many cells it changed, and the grid shows again the rows the working copy holds.
TEST_F(ScenarioGridFullDiskTest, AnEditMenuGestureTheFullDiskRefusesIsToldOnce)
{
    struct Case {
        const char* how;
        int item;    // 0 Delete Line, 3 Paste
        int row;     // the row selected for it
    };
    for (const Case c : {Case{"Paste of row 1 into row 2", 3, 2}, Case{"Delete Line of row 1", 0, 1}}) {
        SCOPED_TRACE(c.how);
        grid->selectRow(0);
        form->mnuEdItm[1]->trigger();  // Copy row 1
        grid->selectRow(c.row - 1);
        disk->Fill();
        ui.clear();
        ui.acceptAll();
        form->mnuEdItm[c.item]->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title.toStdString(), "Value not stored");
        EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                  NotStoredBox("The change to the rows of the scenario Plus10").toStdString());
        const std::vector<climate::ScenarioRow> rows = StoredRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(form->GridCells().text(1, 1).toStdString(), "Precipitation");
        EXPECT_FLOAT_EQ(float(Val(form->GridCells().text(1, 5))), 1.1f);
        EXPECT_EQ(form->GridCells().text(2, 1).toStdString(), "") << "row 2 as stored: none";
        ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
    }
}

// The index rows of the basin as "simulation's scenario|comments", and its tables.
QString ScenarioIndex()
{
    db::Database db = db::Database::Open(g::WorkDB);
    QStringList out;
    db::Recordset rs =
        db.OpenRecordset("SELECT ScenarioFile, ifnull(Comments, '') FROM ClimateScenarioIndex ORDER BY _rowid_",
                         db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.Value(0).toString() + "|" + rs.Value(1).toString();
    QStringList tables = db.TableNames();
    tables.sort();
    return out.join(",") + " tables " + tables.join(",");
}

// The scenario list of the window, the scenario it shows first.
QStringList ListShown(const frmCC& form)
{
    QStringList out;
    for (int i = 0; i < form.DBCombo1->count(); ++i)
        out << form.DBCombo1->itemText(i);
    return out;
}

// New and Delete on a full disk, one after another: each refused whole with the same box, the
// workspace transaction ended; the list, the boxes and the grid show the scenarios the working
// copy holds, and it holds what it held. Once there is room the same command goes in.
TEST_F(ScenarioGridFullDiskTest, NewAndDeleteTheFullDiskRefusesLeaveTheScenariosAsTheyWere)
{
    const QString shown = "The window shows the scenarios the working copy holds.  Make sure that the program's "
                          "folder can be written (not read-only, not full), then try again.";
    struct Case {
        const char* how;
        int command;  // 1 New, 2 Delete (of the scenario shown)
        QString what;
        QStringList listBefore, listAfter;
        QString commentsBefore;  // of the scenario shown before
    };
    const Case cases[] = {
        {"New", 1, "The new scenario Dry", {"Plus10"}, {"Plus10", "Dry"}, "Place your comments here!"},
        {"Delete of one of several", 2, "The deletion of the scenario Dry", {"Plus10", "Dry"}, {"Plus10"},
         "Place your comments here!"},
        {"Delete of the last", 2, "The deletion of the scenario Plus10", {"Plus10"}, {"None"},
         "Place your comments here!"},
        {"New from None", 1, "The new scenario Dry", {"None"}, {"Dry"}, "No climate change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(ListShown(*form), c.listBefore);
        const QString current = form->DBCombo1->currentText();
        const QString before = ScenarioIndex();
        const auto command = [&] {
            if (c.command == 1)
                ui.type("Dry");
            else
                ui.answer(mb::Yes);
            form->Command2[c.command]->click();
            QCoreApplication::processEvents();
        };
        disk->Fill();
        ui.clear();
        ui.acceptAll();
        command();
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].title.toStdString(), "Value not stored");
        EXPECT_EQ(ui.prompts()[1].prompt.toStdString(), NotStoredBox(c.what, shown).toStdString());
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        EXPECT_FALSE(db::InTransaction());
        EXPECT_EQ(ScenarioIndex().toStdString(), before.toStdString());
        EXPECT_EQ(ListShown(*form), c.listBefore);
        EXPECT_EQ(form->DBCombo1->currentText(), current);
        EXPECT_EQ(form->txtComments->text().toStdString(), c.commentsBefore.toStdString());
        EXPECT_EQ(form->txtComments->isEnabled(), current != "None");
        EXPECT_EQ(form->GridCells().text(1, 1).toStdString(), current == "Plus10" ? "Precipitation" : "");

        // Room again: the same command goes in.
        ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
        ui.clear();
        command();
        ASSERT_EQ(ui.prompts().size(), 1u) << ui.prompts().back().prompt.toStdString();
        EXPECT_EQ(ListShown(*form), c.listAfter);
        EXPECT_FALSE(db::InTransaction());
        db::Database db = db::Database::Open(g::WorkDB);
        EXPECT_EQ(db.TableExists("Dry"), c.listAfter.contains("Dry"));
        EXPECT_EQ(db.TableExists("None"), c.listAfter.contains("None"));
    }
}

// Opening the window where it must first take a row out of the index (a simulation's lone
// "None", left by the deletion of its last scenario, or a row whose table is gone) while the
// program folder's disk is full: the box says the row was not deleted and why, and the window
// closes without showing anything; the working copy holds what it held. Once there is room
// the window opens as it does.
TEST_F(ScenarioGridFullDiskTest, AnOpeningWhoseRepairTheFullDiskRefusesClosesTheWindow)
{
    const QString shown = "The window closes.  Make sure that the program's folder can be written (not read-only, "
                          "not full), then open it again.";
    QString simulation;
    {
        db::Database db = db::Database::Open(g::WorkDB);
        simulation = db.OpenRecordset("SELECT SimulationFile FROM ClimateScenarioIndex", db::RecordsetType::Snapshot)
                         .Value(0)
                         .toString();
    }
    struct Case {
        const char* how;
        std::function<void()> prepare;  // with room, the window closed
        QStringList prompts;            // the titles of the boxes on a full disk
        QString what;
        QString typed;                  // the new scenario's name asked for once there is room
        QStringList listAfter;
    };
    const Case cases[] = {
        {"a row whose table is gone",
         [&] {
             db::Database db = db::Database::Open(g::WorkDB);
             db.Execute("INSERT INTO ClimateScenarioIndex (SimulationFile, ScenarioFile) VALUES (?, 'Gone')",
                        {Variant(simulation)});
         },
         {"Missing climate change scenario for Simulation '" + simulation + "'", "Value not stored"},
         "The deletion of the reference to the scenario Gone", "", {"Plus10"}},
        {"a lone None",
         [&] {
             form = std::make_unique<frmCC>();
             form->Show(false);
             ui.answer(mb::Yes);
             form->Command2[2]->click();  // Delete of the last scenario
             form->Command1[1]->click();
         },
         {"Value not stored"}, "The deletion of the placeholder scenario None", "Dry", {"Dry"}},
    };
    form->Command1[1]->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form->Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.clear();
        c.prepare();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form->Loaded());
        const QString before = ScenarioIndex();
        g::ChangedSinceRun = false;
        disk->Fill();
        ui.clear();
        ui.acceptAll();
        form = std::make_unique<frmCC>();
        form->Show(false);
        QCoreApplication::processEvents();
        QStringList titles;
        for (const Prompt& p : ui.prompts())
            titles << p.title;
        ASSERT_EQ(titles, c.prompts);
        EXPECT_EQ(ui.prompts().back().prompt.toStdString(), NotStoredBox(c.what, shown).toStdString());
        EXPECT_EQ(ui.prompts().back().buttons, mb::Critical);
        EXPECT_FALSE(form->Loaded()) << "the window closed";
        EXPECT_FALSE(db::InTransaction());
        EXPECT_EQ(ScenarioIndex().toStdString(), before.toStdString());
        EXPECT_FALSE(g::ChangedSinceRun) << "nothing was removed";

        // Room again: the window opens.
        ASSERT_TRUE(QFile::remove(disk->folder() + "/filler"));
        ui.clear();
        ui.acceptAll();
        if (!c.typed.isEmpty())
            ui.type(c.typed);
        form = std::make_unique<frmCC>();
        form->Show(false);
        QCoreApplication::processEvents();
        ASSERT_TRUE(form->Loaded());
        EXPECT_EQ(ListShown(*form), c.listAfter);
        EXPECT_FALSE(ScenarioIndex().contains(c.typed.isEmpty() ? "Gone" : "None|"));
        form->Command1[1]->click();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace dv
