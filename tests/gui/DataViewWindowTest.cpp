// The data-view window over the main window's working copy, offscreen: its edits stored at once
// and taken back by Cancel (the view's own values only: the main window stays as typed), zones,
// the grid's bound editing.
#include "ElidedCells.h"
#include "MainWindowFixture.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/InitGlobals.h"
#include "db/Schema.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "setup/DataView.h"
#include "main/BasinFiles.h"
#include "setup/DataViewSession.h"
#include "setup/gui/frmData.h"
#include "platform/db/DbTestSupport.h"
#include "platform/db/DbInternal.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr double Apr1 = 32964;  // 4/1/1990

class DataViewWindowTest : public test::MainWindowFixture<> {
protected:
    DataViewWindowTest() { splashOpener = [] {}; }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;

        g::NumZones = 2;
        db::Database d = db::Database::Open(g::WorkDB);
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < 10; ++i)
                d.Execute("INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation) "
                          "VALUES (?, ?, ?, 5, -1, 2, 0.5, 1, 0)",
                          {Variant(int16_t(z)), Variant(Date(Apr1 + i)), Variant(double(z * 100 + i))});
        MainState& s = main->State();
        s.Text[2] = "1500";
        s.ZoneGrid.setText(1, 2, "12.5");
        main->ShowState();
    }
    void TearDown() override
    {
        Screen::SetMousePointer(mp::Default);
        if (view().Loaded())
            view().Unload();
        MainWindowFixture::TearDown();
    }
    frmData& view() { return frmData::Instance(); }
    void open(int index = 0)
    {
        ASSERT_TRUE(PrepareVariablesView(index, main->State()));
        frmData::ShowDataTable(DataWindowTitle());
        ASSERT_TRUE(view().Loaded());
    }
    bool type(int row, int col, const QString& t)
    {
        QAbstractItemModel* m = view().grid->model();
        return m->setData(m->index(row - 1, col - 1), t, Qt::EditRole);
    }
    double stored(int zone, int day, const char* field = "Runoff")
    {
        db::Database d = db::Database::Open(g::WorkDB);
        return d.OpenRecordset(QString("SELECT %1 FROM PhysicalData WHERE Zone = ? AND Date = ?").arg(field),
                               {Variant(int16_t(zone)), Variant(Date(Apr1 + day))})
            .Value(0)
            .toDouble();
    }
    void key(int qtKey)
    {
        // A key that types a character carries it, as the keyboard's does.
        const QString text = qtKey >= 0x20 && qtKey < 0x7f ? QString(QChar(qtKey)) : QString();
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(view().grid, &e);
    }

    std::unique_ptr<frmNVK>& main = form;
};

TEST_F(DataViewWindowTest, OpensOnZoneOneWithItsLayout)
{
    open();
    frmData& f = view();
    EXPECT_EQ(f.Caption(), "Edit basin variables");
    EXPECT_EQ(f.Frame1->title(), "Zone 1 of 2");
    EXPECT_EQ(f.grid->MaxRows(), 10);
    EXPECT_EQ(f.grid->MaxCols(), 8);
    EXPECT_EQ(f.grid->CellText(0, 6), "CDC");
    EXPECT_EQ(f.grid->CellText(1, 1), "4/1/1990");
    EXPECT_EQ(f.grid->CellText(2, 2), "101.000");
    EXPECT_TRUE(f.grid->Lock(1, 1));
    EXPECT_EQ(f.grid->toolTip(), "Basin variables for simulation --");
    EXPECT_FALSE(db::InTransaction()) << "what other windows write meanwhile is theirs";
    EXPECT_TRUE(dataview::ViewOpen());
    EXPECT_FALSE(QFile::exists(g::AppPath + "/tmpzns.ss2")) << "the main window's grid is not the view's";
    EXPECT_GT(GridColWidths[0][2], 0) << "the first view of a run sizes its columns";
    EXPECT_TRUE(f.QuickHelpText[0].startsWith("QuickHelp is on")) << "the daily view's own section";
    EXPECT_TRUE(f.QuickHelpText[16].startsWith("Done:"));

    // Another zone; a zone out of range keeps it.
    f.Text1->setText("2");
    EXPECT_EQ(f.Frame1->title(), "Zone 2 of 2");
    EXPECT_EQ(f.grid->CellText(1, 2), "200.000");
    f.Text1->setText("3");
    EXPECT_EQ(f.Frame1->title(), "Zone 2 of 2");
    EXPECT_EQ(f.grid->CellText(1, 2), "200.000");
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(DataViewWindowTest, DoneCommitsTheEdits)
{
    open();
    EXPECT_TRUE(type(3, 2, "55.5"));
    EXPECT_FALSE(type(3, 1, "1/1/1900")) << "dates are the rows' keys";
    EXPECT_TRUE(view().DataChanged);
    view().Command1_Click(0);
    EXPECT_FALSE(view().Loaded());
    EXPECT_FALSE(db::InTransaction());
    EXPECT_FALSE(dataview::ViewOpen());
    EXPECT_DOUBLE_EQ(stored(1, 2), 55.5);
    EXPECT_FALSE(QFile::exists(g::AppPath + "/tmpzns.ss2"));
    EXPECT_TRUE(ui.prompts().empty()) << "no results to lose: no question";
}

// Edits kept by Done, or by the File menu's Yes, are in the working copy only: the basin must
// count as unsaved so that Exit, Open or New still ask to save it.
TEST_F(DataViewWindowTest, KeptEditsMarkTheBasinUnsaved)
{
    struct Case {
        const char* name;
        const char* edit;  // the Tmax typed, none for no edit
        bool byFileMenu;
        bool unsaved;
    };
    const Case cases[] = {
        {"Done after an edit", "7.5", false, true},
        {"File menu's Yes after an edit", "8.5", true, true},
        {"Done without an edit", nullptr, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g::SavePending = g::ChangedSinceRun = false;
        open();
        if (k.edit) {
            ASSERT_TRUE(type(2, 3, k.edit));
        }
        if (k.byFileMenu) {
            ui.answer(mb::Yes);
            EXPECT_TRUE(SettlePendingEdits());
        } else {
            view().Command1_Click(0);
        }
        EXPECT_FALSE(view().Loaded());
        EXPECT_EQ(g::SavePending, k.unsaved);
        EXPECT_EQ(g::ChangedSinceRun, k.unsaved);
    }
    EXPECT_DOUBLE_EQ(stored(1, 1, "Tmax"), 8.5);
}

const QString StaysOpen = "\r\n\r\nThe window stays open and shows the values the working copy holds.  Make sure that "
                          "the program's folder can be written (not read-only, not full), then press Cancel again "
                          "to put them back, or Done to keep them.";

// Cancel whose values cannot be put back (another program reads the file): the user is told,
// and the view stays open with the value as stored; once the other program is done, Cancel
// takes it back and closes the view, with nothing to save.
TEST_F(DataViewWindowTest, ACancelThatCannotPutTheValuesBackIsReported)
{
    open();
    ASSERT_TRUE(type(1, 2, "77"));
    main->State().Text[2] = "2000";
    g::SavePending = false;
    g::ChangedSinceRun = false;
    {
        db::Database d = db::Database::Open(g::WorkDB);
        sqlite3_busy_timeout(d.connection()->handle(), 0);
        dbtest::Reader reader(g::WorkDB);
        view().Command1_Click(1);  // Cancel
    }
    ASSERT_TRUE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_EQ(ui.prompts()[0].title, "Edit basin variables");
    EXPECT_EQ(ui.prompts()[0].prompt, "Not every value changed in this view could be put back as it was: "
                                      "zone 1, 4/1/1990, Runoff: Could not update; currently locked." + StaysOpen);
    EXPECT_DOUBLE_EQ(stored(1, 0), 77);
    EXPECT_EQ(view().grid->CellText(1, 2), "77.000");
    EXPECT_TRUE(view().DataChanged);
    EXPECT_EQ(main->State().Text[2], "2000") << "the basin panel is not the view's: it stays as typed";

    view().Command1_Click(1);  // Cancel again
    EXPECT_FALSE(view().Loaded());
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_DOUBLE_EQ(stored(1, 0), 100);
    EXPECT_EQ(main->State().Text[2], "2000");
    EXPECT_FALSE(g::SavePending) << "nothing stayed changed";
    EXPECT_FALSE(g::ChangedSinceRun);
}

// A value that cannot be put back (a rule another program set on the table keeps it) is named
// by its zone, day and field, with the reason; the others are put back all the same.
TEST_F(DataViewWindowTest, AValueThatCannotBePutBackStopsNoOther)
{
    open();
    for (int row : {1, 2, 3})
        ASSERT_TRUE(type(row, 2, QString::number(70 + row)));  // Runoff
    for (int row : {3, 1})
        ASSERT_TRUE(type(row, 3, "12"));  // Tmax
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("CREATE TRIGGER Logged BEFORE UPDATE OF Runoff ON PhysicalData WHEN old.Date = 32965 "
                  "BEGIN SELECT RAISE(ABORT, 'the day is logged'); END");
        d.Execute("CREATE TRIGGER LoggedToo BEFORE UPDATE OF Tmax ON PhysicalData WHEN old.Date = 32966 "
                  "BEGIN SELECT RAISE(ABORT, 'the day is logged'); END");
    }
    g::SavePending = false;
    view().Command1_Click(1);  // Cancel
    ASSERT_TRUE(view().Loaded()) << "for another Cancel";
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_EQ(ui.prompts()[0].title, "Edit basin variables");
    const QString why = "One or more values are prohibited by the validation rule set for the table (the day is logged).";
    const QString notPutBack = "Not every value changed in this view could be put back as it was: zone 1, 4/2/1990, "
                               "Runoff: " + why + "\r\nzone 1, 4/3/1990, Tmax: " + why;
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), (notPutBack + StaysOpen).toStdString());
    const auto putBackAllTheSame = [&] {
        EXPECT_DOUBLE_EQ(stored(1, 0), 100);
        EXPECT_DOUBLE_EQ(stored(1, 1), 72);
        EXPECT_DOUBLE_EQ(stored(1, 2), 102);
        EXPECT_DOUBLE_EQ(stored(1, 0, "Tmax"), 5);
        EXPECT_DOUBLE_EQ(stored(1, 2, "Tmax"), 12);
    };
    putBackAllTheSame();
    EXPECT_EQ(view().grid->CellText(2, 2), "72.000") << "the grid shows what is stored";
    EXPECT_EQ(view().grid->CellText(1, 2), "100.000");
    EXPECT_FALSE(g::SavePending) << "the view's edits are still pending";

    // The program closes every window (the view cannot stay): told again, and the values that
    // stayed are a change to save.
    view().Unload();
    EXPECT_FALSE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt.toStdString(), notPutBack.toStdString());
    putBackAllTheSame();
    EXPECT_TRUE(g::SavePending) << "the values that stayed are a change to save";
}

// Cancel takes back what the view wrote, and nothing typed in the main window meanwhile.
TEST_F(DataViewWindowTest, CancelTakesBackTheViewsEditsOnly)
{
    open();
    type(1, 3, "9");
    // The basin panel and the zone grid changed while the view is open.
    main->State().Text[2] = "2000";
    main->State().ZoneGrid.setText(1, 2, "99");
    main->ShowState();
    g::SavePending = false;
    view().Command1_Click(1);
    EXPECT_FALSE(view().Loaded());
    EXPECT_DOUBLE_EQ(stored(1, 0, "Tmax"), 5);
    EXPECT_EQ(main->State().Text[2], "2000");
    EXPECT_EQ(main->State().ZoneGrid.text(1, 2), "99");
    EXPECT_FALSE(view().DataChanged);
    EXPECT_FALSE(g::SavePending);
}

// A daily data table that another program rebuilt without rowids (its rows kept by their zone
// and day) opens and runs: its view edits it by that key, and Cancel takes the edits back.
TEST_F(DataViewWindowTest, ATableWithoutRowidsIsEditedByItsKey)
{
    {
        db::Database d = db::Database::Open(g::WorkDB);
        QString definition = d.OpenRecordset("SELECT sql FROM sqlite_schema WHERE name = 'PhysicalData'",
                                             db::RecordsetType::Snapshot)
                                 .Value(0)
                                 .toString()
                                 .trimmed();
        ASSERT_TRUE(definition.endsWith(')'));
        definition.chop(1);
        d.Execute("ALTER TABLE PhysicalData RENAME TO Kept");
        d.Execute(definition + ", PRIMARY KEY (Zone, Date)) WITHOUT ROWID");
        d.Execute("INSERT INTO PhysicalData SELECT * FROM Kept");
        d.Execute("DROP TABLE Kept");
    }
    open();
    EXPECT_TRUE(type(3, 2, "55.5"));
    EXPECT_TRUE(type(1, 3, "9"));
    EXPECT_DOUBLE_EQ(stored(1, 2), 55.5);
    view().Command1_Click(1);
    EXPECT_TRUE(ui.prompts().empty()) << (ui.prompts().empty() ? "" : ui.prompts().front().prompt.toStdString());
    EXPECT_DOUBLE_EQ(stored(1, 2), 102);
    EXPECT_DOUBLE_EQ(stored(1, 0, "Tmax"), 5);

    open();
    EXPECT_TRUE(type(2, 2, "7.25"));
    view().Command1_Click(0);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_DOUBLE_EQ(stored(1, 1), 7.25);
}

// The title bar's close box (and Alt+F4, which closes the same way) with a value changed asks
// what File > Exit asks: Yes records as Done does (with Done's question while the results of a
// run are valid), No drops the edits as Cancel does and marks the basin unsaved, Cancel keeps
// the view open with its edits. Without a change it closes at once.
TEST_F(DataViewWindowTest, TheCloseBoxAsksBeforeAnEditIsDropped)
{
    struct Case {
        const char* name;
        const char* edit;     // the runoff typed on the first day, none for no edit
        bool resultsValid;
        std::vector<int> answers;
        bool open;            // the view still open
        bool recorded;        // the edit is in the working copy once the view is closed
        bool unsaved;
    };
    const Case cases[] = {
        {"Yes records", "1", false, {mb::Yes}, false, true, true},
        {"No drops", "2", false, {mb::No}, false, false, true},
        {"Cancel keeps the view", "3", false, {mb::Cancel}, true, false, false},
        {"Yes, and Yes to Done's question", "4", true, {mb::Yes, mb::Yes}, false, true, true},
        {"Yes, and No to Done's question", "5", true, {mb::Yes, mb::No}, false, false, false},
        {"no edit", nullptr, false, {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::SavePending = false;
        g::ResultsValid = c.resultsValid;
        const double before = stored(1, 0);
        ui.clear();
        open();
        if (c.edit) {
            ASSERT_TRUE(type(1, 2, c.edit));
        }
        for (int a : c.answers)
            ui.answer(a);
        view().Window()->close();
        ASSERT_EQ(ui.prompts().size(), c.answers.size());
        if (!c.answers.empty()) {
            EXPECT_EQ(ui.prompts()[0].title, "Data view changes");
            EXPECT_EQ(ui.prompts()[0].prompt,
                      "The data view has changes that are not recorded yet.  Record them before going on?\r\n\r\n"
                      "Yes records them, No drops them, Cancel returns to the data view.");
            EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel + mb::Question);
        }
        if (c.answers.size() > 1) {
            EXPECT_EQ(ui.prompts()[1].title,
                      "Database changes disable all model output (plots, reports) that utilize computed values");
        }
        EXPECT_EQ(view().Loaded(), c.open);
        EXPECT_EQ(dataview::ViewOpen(), c.open);
        EXPECT_EQ(g::SavePending, c.unsaved);
        if (c.open) {
            EXPECT_TRUE(view().DataChanged);
            EXPECT_EQ(view().grid->CellText(1, 2), "3.000");
            view().Command1_Click(1);  // Cancel, for the next case
            ASSERT_FALSE(view().Loaded());
        }
        EXPECT_DOUBLE_EQ(stored(1, 0), c.recorded ? QString(c.edit).toDouble() : before);
    }
    g::ResultsValid = false;
}

// A value typed into a cell whose editor is still open (no Return, no other cell) is an edit
// too: the close box asks about it as about a value already entered. Yes records it; Cancel
// keeps the view open with the value in its cell.
TEST_F(DataViewWindowTest, TheCloseBoxAsksAboutAValueStillInItsEditor)
{
    struct Case {
        int answer;
        int key;
        const char* typed;
    };
    for (const Case& c : {Case{mb::Yes, Qt::Key_7, "7"}, Case{mb::Cancel, Qt::Key_9, "9"}}) {
        SCOPED_TRACE(c.typed);
        g::ResultsValid = false;
        ui.clear();
        open();
        Spread& grid = *view().grid;
        grid.SetActiveCell(2, 1);
        key(c.key);  // typed on the first day's runoff: the cell's editor opens with it
        const QLineEdit* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor && editor->isVisible());
        ASSERT_EQ(editor->text(), c.typed);
        ui.answer(c.answer);
        view().Window()->close();
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Data view changes");
        if (c.answer == mb::Yes) {
            EXPECT_FALSE(view().Loaded());
            EXPECT_DOUBLE_EQ(stored(1, 0), 7);
        } else {
            ASSERT_TRUE(view().Loaded());
            EXPECT_TRUE(view().DataChanged);
            EXPECT_EQ(grid.CellText(1, 2), "9.000");
            view().Command1_Click(1);  // Cancel
            EXPECT_DOUBLE_EQ(stored(1, 0), 7) << "recorded by the Yes before";
        }
    }
    // File > Exit in the main window asks about it too; Cancel returns to the view.
    ui.clear();
    open();
    view().grid->SetActiveCell(2, 1);
    key(Qt::Key_8);
    ui.answer(mb::Cancel);
    main->mnuFileItem_Click(9);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Data view changes");
    EXPECT_TRUE(view().Loaded());
    EXPECT_EQ(view().grid->CellText(1, 2), "8.000");
}

// The view enables the main window's Edit menu while it is open; however it closes, the menu
// is back as it was before (Cut, Copy, Paste, Insert and Delete usable again on the list).
TEST_F(DataViewWindowTest, TheMainEditMenuComesBackAsItWasWhenTheViewCloses)
{
    enum class Close { Done, Cancel, CloseBox };
    struct Case {
        const char* name;
        Close how;
        bool enabledBefore;
    };
    const Case cases[] = {
        {"Done", Close::Done, true},          {"Cancel", Close::Cancel, true},
        {"close box", Close::CloseBox, true}, {"Done, menu off before", Close::Done, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        main->mnuEdit->setEnabled(k.enabledBefore);
        open();
        EXPECT_TRUE(main->mnuEdit->isEnabled()) << "enabled while the view is open";
        switch (k.how) {
        case Close::Done: view().Command1_Click(0); break;
        case Close::Cancel: view().Command1_Click(1); break;
        case Close::CloseBox: view().Window()->close(); break;
        }
        ASSERT_FALSE(view().Loaded());
        EXPECT_EQ(main->mnuEdit->isEnabled(), k.enabledBefore);
        if (k.enabledBefore) {
            EXPECT_TRUE(main->mnuEditItem[1]->isEnabled()) << "Copy";
        }
    }
    main->mnuEdit->setEnabled(true);
}

TEST_F(DataViewWindowTest, DoneWithValidResultsAsksAndNoRollsBack)
{
    g::ResultsValid = true;
    open();
    type(1, 2, "1");
    ui.answer(mb::No);
    view().Command1_Click(0);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Database changes disable all model output (plots, reports) that utilize computed values");
    EXPECT_EQ(ui.prompts()[0].prompt, "After these changes to your database are recorded, plots and reports using computed "
                                      "values\r\nwill be disabled pending another successful model 'run'.  Save changes?");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo);
    EXPECT_DOUBLE_EQ(stored(1, 0), 100);
    EXPECT_TRUE(g::ResultsValid);

    // Yes keeps them and the results are out of date.
    open();
    type(1, 2, "1");
    ui.answer(mb::Yes);
    view().Command1_Click(0);
    EXPECT_DOUBLE_EQ(stored(1, 0), 1);
    EXPECT_FALSE(g::ResultsValid);

    // A view opened again and closed without edits asks nothing.
    g::ResultsValid = true;
    open();
    view().Command1_Click(0);
    EXPECT_EQ(ui.prompts().size(), 2u);
}

TEST_F(DataViewWindowTest, DeleteKeyAndLeavingAnEmptiedCellWriteZeros)
{
    open();
    Spread& grid = *view().grid;
    grid.SetActiveCell(1, 4);
    grid.Col = 1, grid.Row = 4, grid.Col2 = 3, grid.Row2 = 5;
    grid.Action(2);  // the block takes in the Date column
    key(Qt::Key_Delete);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "4/4/1990\t103.000\t5.000\r\n4/5/1990\t104.000\t5.000\r\n");
    EXPECT_EQ(grid.CellText(4, 1), "4/4/1990");
    EXPECT_DOUBLE_EQ(stored(1, 3), 0);
    EXPECT_DOUBLE_EQ(stored(1, 4, "Tmax"), 0);
    EXPECT_TRUE(view().DataChanged);

    // An emptied cell becomes 0 when it is left.
    type(7, 2, "");
    grid.SetActiveCell(2, 7);
    grid.selectionModel()->setCurrentIndex(grid.model()->index(7, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(grid.CellText(7, 2), "0.000");
    EXPECT_DOUBLE_EQ(stored(1, 6), 0);
}

// Keys that only move the cursor change no cell: a blank cell the cursor passes over stays
// blank (it was not emptied by the user), and Done has no changes to ask about.
TEST_F(DataViewWindowTest, CursorKeysOverBlankCellsChangeNothing)
{
    db::Database::Open(g::WorkDB).Execute("UPDATE PhysicalData SET Tmax = NULL, Precip = NULL WHERE Zone = 1 AND Date = ?",
                                          {Variant(Date(Apr1 + 1))});
    g::ResultsValid = true;
    g::SavePending = false;
    open();
    Spread& grid = *view().grid;
    ASSERT_EQ(grid.CellText(2, 3), "");
    ASSERT_EQ(grid.CellText(2, 7), "");
    struct Case {
        int col;  // the blank cell of row 2 the cursor starts on
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {3, Qt::Key_End, Qt::NoModifier},      {7, Qt::Key_Home, Qt::NoModifier},
        {3, Qt::Key_End, Qt::ControlModifier}, {7, Qt::Key_Home, Qt::ControlModifier},
        {3, Qt::Key_Down, Qt::NoModifier},     {7, Qt::Key_Up, Qt::NoModifier},
        {3, Qt::Key_Right, Qt::NoModifier},    {7, Qt::Key_Left, Qt::NoModifier},
        {3, Qt::Key_PageDown, Qt::NoModifier}, {7, Qt::Key_PageUp, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        grid.SetActiveCell(c.col, 2);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&grid, &press);
        EXPECT_NE(grid.currentIndex(), grid.model()->index(1, c.col - 1)) << "the cursor moved";
        EXPECT_EQ(grid.CellText(2, 3), "");
        EXPECT_EQ(grid.CellText(2, 7), "");
        EXPECT_FALSE(view().DataChanged);
    }
    // Leaving the window's grid changes nothing either.
    grid.SetActiveCell(3, 2);
    emit grid.LostFocus();
    EXPECT_EQ(grid.CellText(2, 3), "");

    view().Command1_Click(0);  // Done
    EXPECT_TRUE(ui.prompts().empty()) << "nothing to record";
    EXPECT_FALSE(view().Loaded());
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_FALSE(g::SavePending);
    db::Database d = db::Database::Open(g::WorkDB);
    EXPECT_TRUE(d.OpenRecordset("SELECT Tmax FROM PhysicalData WHERE Zone = 1 AND Date = ?", {Variant(Date(Apr1 + 1))})
                    .Value(0)
                    .isNull());
}

TEST_F(DataViewWindowTest, ReadOnlyViewRefusesEditsAndTheMassEdit)
{
    g::ClimateStep = 2;
    open();
    EXPECT_TRUE(view().Caption().endsWith(" (Read-only during climate change processing)"));
    Spread& grid = *view().grid;
    const QString why = "This view is read-only during climate change processing";
    EXPECT_FALSE(type(1, 2, "7"));
    EXPECT_EQ(view().StatusBar1->currentMessage(), why) << "said in the status bar";
    view().StatusBar1->clearMessage();
    grid.SetActiveCell(2, 1);
    key(Qt::Key_7);  // typed on the cell
    EXPECT_EQ(view().StatusBar1->currentMessage(), why);
    view().StatusBar1->clearMessage();
    key(Qt::Key_Delete);
    EXPECT_EQ(view().StatusBar1->currentMessage(), why);
    view().mnuEditItmAct_Click(0);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_DOUBLE_EQ(stored(1, 0), 100);
    EXPECT_FALSE(view().DataChanged);
}

// A refused entry of an editable view says why in the status bar; an accepted one clears it.
TEST_F(DataViewWindowTest, RefusedEntriesSayWhy)
{
    open();
    Spread& grid = *view().grid;
    EXPECT_FALSE(type(1, 2, "abc"));
    EXPECT_EQ(view().StatusBar1->currentMessage(), "Not a number: abc");
    EXPECT_TRUE(type(1, 2, "12"));
    EXPECT_EQ(view().StatusBar1->currentMessage(), "");
    grid.SetActiveCell(1, 3);
    key(Qt::Key_4);  // on a date
    EXPECT_EQ(view().StatusBar1->currentMessage(), "The dates are the rows' keys: they cannot be changed");
    EXPECT_EQ(grid.CellText(3, 1), "4/3/1990");

    // A pasted block: the cells taken are in; the status bar counts the refused and names the
    // first.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("abc\t12\r\n13\txyz\r\n");
    grid.SetActiveCell(2, 1);
    view().mnuEditItm_Click(3);
    EXPECT_DOUBLE_EQ(stored(1, 0), 12) << "typed before";
    EXPECT_DOUBLE_EQ(stored(1, 0, "Tmax"), 12);
    EXPECT_DOUBLE_EQ(stored(1, 1), 13);
    EXPECT_DOUBLE_EQ(stored(1, 1, "Tmax"), 5);
    EXPECT_EQ(view().StatusBar1->currentMessage(), "Refused 2 pasted cells; the first, \"abc\": Not a number: abc");
    // One cell copied and pasted down four: the four pastes count as one.
    grid.SetActiveCell(2, 1);
    view().mnuEditItm_Click(1);
    clipboard->setText("x");
    grid.Col = 2, grid.Row = 3, grid.Col2 = 2, grid.Row2 = 6;
    grid.Action(2);
    view().mnuEditItm_Click(3);
    EXPECT_EQ(view().StatusBar1->currentMessage(), "Refused 4 pasted cells; the first, \"x\": Not a number: x");
}

// A paste repeated down a selection that fails midway (here the grid's row check throws, as a
// failing read would) gives the grid back: it draws again, saves as it is edited, and the
// next paste tells its refused cells. A long refused value is shortened so that the reason
// shows.
TEST_F(DataViewWindowTest, APasteThatFailsMidwayGivesTheGridBack)
{
    open();
    Spread& grid = *view().grid;
    QClipboard* clipboard = QGuiApplication::clipboard();
    grid.SetActiveCell(2, 1);
    view().mnuEditItm[1]->trigger();  // copy one cell: pastes repeat by one row
    clipboard->setText("7");
    grid.Cells().rowCheck = [](const GridModel&, int row, int, const QString&) -> QString {
        if (row == 5)
            throw VbError(3021, "No current record.");
        return {};
    };
    grid.Col = 2, grid.Row = 3, grid.Col2 = 2, grid.Row2 = 8;
    grid.Action(2);
    view().mnuEditItm[3]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(ui.prompts()[0].prompt.contains("No current record.")) << ui.prompts()[0].prompt.toStdString();
    ui.clear();
    grid.Cells().rowCheck = nullptr;
    EXPECT_TRUE(grid.ReDraw());
    EXPECT_TRUE(grid.DAutoSave);
    // The grid shows what is stored: the cells pasted before the failure are written, the rest
    // kept as they were.
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid.CellText(row, 2), QString::number(row == 3 || row == 4 ? 7 : 100 + row - 1) + ".000");
        EXPECT_DOUBLE_EQ(stored(1, row - 1), row == 3 || row == 4 ? 7 : 100 + row - 1);
    }
    EXPECT_TRUE(view().DataChanged);

    const QString lorem = QString("Lorem ipsum dolor sit amet, consectetur adipiscing elit ").repeated(4).left(200);
    ASSERT_EQ(lorem.size(), 200);
    clipboard->setText(lorem);
    grid.SetActiveCell(2, 9);
    view().mnuEditItm[3]->trigger();
    const QString shown = "Lorem ipsum dolor sit amet, c" + QString(QChar(0x2026));
    EXPECT_EQ(view().StatusBar1->currentMessage(),
              "Refused 1 pasted cell, \"" + shown + "\": Not a number: " + shown);
    // Typed, the same.
    EXPECT_FALSE(type(9, 2, lorem));
    EXPECT_EQ(view().StatusBar1->currentMessage(), "Not a number: " + shown);
}

TEST_F(DataViewWindowTest, MassEditFromTheMenuAndItsRollback)
{
    open();
    Spread& grid = *view().grid;
    grid.SetActiveCell(3, 2);
    grid.Col = 3, grid.Row = 2, grid.Col2 = 3, grid.Row2 = 4;
    grid.Action(2);
    ui.type("-1.5");
    view().mnuEditItmAct_Click(0);
    EXPECT_DOUBLE_EQ(stored(1, 2, "Tmax"), 3.5);
    EXPECT_DOUBLE_EQ(stored(1, 4, "Tmax"), 5);
    EXPECT_EQ(grid.CellText(3, 3), "3.500") << "the grid shows the rows again";
    EXPECT_TRUE(view().DataChanged);
    view().Command1_Click(1);
    EXPECT_DOUBLE_EQ(stored(1, 2, "Tmax"), 5);
}

TEST_F(DataViewWindowTest, TheFileMenuSettlesThePendingEdits)
{
    open();
    type(1, 2, "42");
    g::ResultsValid = true;
    ui.answer(mb::Yes);
    EXPECT_TRUE(SettlePendingEdits());
    ASSERT_EQ(ui.prompts().size(), 1u) << "only the File menu's question, not Done's";
    EXPECT_EQ(ui.prompts()[0].title, PendingEditsTitle);
    EXPECT_FALSE(view().Loaded());
    EXPECT_FALSE(dataview::ViewOpen());
    EXPECT_DOUBLE_EQ(stored(1, 0), 42);
    EXPECT_FALSE(g::ResultsValid);

    open();
    type(1, 2, "43");
    ui.answer(mb::Cancel);
    EXPECT_FALSE(SettlePendingEdits());
    EXPECT_TRUE(view().Loaded()) << "Cancel returns to the data view";
    ui.answer(mb::No);
    EXPECT_TRUE(SettlePendingEdits());
    EXPECT_FALSE(view().Loaded());
    EXPECT_DOUBLE_EQ(stored(1, 0), 42);
    EXPECT_TRUE(SettlePendingEdits()) << "nothing pending: nothing asked";
    EXPECT_EQ(ui.prompts().size(), 3u);
}

TEST_F(DataViewWindowTest, QuickHelpLocksEveryCellAndGivesTheViewsLocksBack)
{
    open();
    view().btnHelp_Click();
    EXPECT_TRUE(Screen::QuickHelpOn());
    EXPECT_TRUE(view().grid->Lock(1, 2));
    EXPECT_FALSE(view().Text1->isEnabled());
    view().Window()->close();
    EXPECT_TRUE(view().Loaded()) << "the window stays while QuickHelp is on";
    view().btnHelp_Click();
    EXPECT_FALSE(view().grid->Lock(1, 2));
    EXPECT_TRUE(view().grid->Lock(1, 1));
}

// A column sized by the program fits the texts shown, also when a mass edit, a typed value or
// another zone brings wider ones; a width the user dragged stays as dragged.
TEST_F(DataViewWindowTest, ColumnsFitWiderTextsButKeepDraggedWidths)
{
    GridColWidths = {};
    GridColWidthsDragged = {};
    open();
    Spread& grid = *view().grid;
    auto& itemView = static_cast<QAbstractItemView&>(grid);
    auto fits = [&](int col) {
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            if (grid.columnWidth(col - 1) < itemView.sizeHintForIndex(grid.model()->index(r, col - 1)).width())
                return false;
        return true;
    };
    grid.horizontalHeader()->resizeSection(3, 20);  // the user narrows Tmin (column 4)
    const int dragged = grid.columnWidth(3);

    struct Case {
        const char* what;
        std::function<void()> widen;
    };
    const Case cases[] = {
        {"mass edit", [&] {
             grid.SetActiveCell(2, 1);
             grid.Col = 2, grid.Row = 1, grid.Col2 = 2, grid.Row2 = 10;
             grid.Action(2);
             ui.type("100000");
             view().mnuEditItmAct_Click(0);
         }},
        {"another zone", [&] {
             db::Database::Open(g::WorkDB).Execute("UPDATE PhysicalData SET Tmax = -12345.25 WHERE Zone = 2");
             view().Text1->setText("2");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.widen();
        for (int c = 2; c <= 3; ++c)
            EXPECT_TRUE(fits(c)) << "column " << c << ": " << grid.CellText(1, c).toStdString();
        EXPECT_EQ(grid.columnWidth(3), dragged) << "the dragged Tmin width";
    }
}

// Every column is as wide as its header and its widest value in the view's format: values of
// 10 and more are shown whole, not cut to "19.2...", in every zone.
TEST_F(DataViewWindowTest, NoValueOrHeaderIsShownCut)
{
    GridColWidths = {};
    GridColWidthsDragged = {};
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("UPDATE PhysicalData SET Tmax = 19.234, Tmin = -12.5, Tavg = 54321.5, SCA = 10, "
                  "Precip = 88.25, NetRadiation = -345.678 WHERE Zone = 1 AND Date = ?",
                  {Variant(Date(Apr1 + 2))});
        d.Execute("UPDATE PhysicalData SET Runoff = 9876.5, NetRadiation = 1000000 WHERE Zone = 2");
    }
    open();
    Spread& grid = *view().grid;
    ASSERT_EQ(grid.CellText(3, 3), "19.234");
    ASSERT_EQ(grid.CellText(3, 5), "54321.500");
    EXPECT_EQ(test::ElidedTexts(grid), std::vector<std::string>{});
    view().Text1->setText("2");
    ASSERT_EQ(grid.CellText(1, 2), "9876.500");
    EXPECT_EQ(test::ElidedTexts(grid), std::vector<std::string>{}) << "zone 2";
    // The row numbers too.
    EXPECT_GE(grid.verticalHeader()->width(),
              grid.verticalHeader()->fontMetrics().horizontalAdvance(QString::number(grid.MaxRows())));
}

class DataMenuTest : public DataViewWindowTest {
protected:
    // The simulation "Sim" over 4/1/1990 to the given day, its parameters for every day.
    void simulation(int lastDay, int daysWithParameters)
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.CreateTable("Sim", schema::ParameterTableFields());
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < daysWithParameters; ++i)
                d.Execute("INSERT INTO Sim (Zone, Date, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                          "VALUES (?, ?, 0.75, 6, 0.65, 0.45, 0.9, 0.8, 0, 1.05, 0.02)",
                          {Variant(int16_t(z)), Variant(Date(Apr1 + i))});
        MainState& s = main->State();
        s.SimGrid.MaxRows = 1;
        s.SimGrid.setText(1, simcol::Name, "Sim");
        s.SimGrid.setText(1, simcol::StartDate, ShortDate(Date(Apr1)));
        s.SimGrid.setText(1, simcol::EndDate, ShortDate(Date(Apr1 + lastDay)));
        s.lblSimName = s.lblSimVisible = "Sim";
        main->ShowState();
    }
};

TEST_F(DataMenuTest, ParametersOpenTheParameterView)
{
    simulation(9, 10);
    main->mnuDataOpt_Click(5);
    ASSERT_TRUE(view().Loaded());
    EXPECT_EQ(view().Caption(), "Edit simulation parameters");
    EXPECT_EQ(view().grid->MaxCols(), 10);
    EXPECT_EQ(view().grid->MaxRows(), 10);
    EXPECT_EQ(view().grid->Cells().cellType(1, 8), CellType::Integer) << "RCA";
    EXPECT_EQ(view().grid->CellText(1, 9), "1.0500");
    EXPECT_EQ(view().grid->toolTip(), "Parameter table for simulation Sim");
    EXPECT_TRUE(ui.prompts().empty());
}

// The view works on the request it was opened with: another window rewriting the shared
// request meanwhile (a Data-menu view whose missing-days offer is declined, the simulation
// definition setting its populate mode) changes neither the table it writes nor its layout.
TEST_F(DataMenuTest, AnOpenViewKeepsItsOwnRequest)
{
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"daily view declined", [&] {
             g::SimPeriodStart = Date(Apr1);
             g::SimPeriodEnd = Date(Apr1 + 20);  // days without daily rows
             ui.answer(mb::No);
             main->mnuDataOptVar_Click(1);
         }},
        {"populate mode", [] { g::DataEntryMode = 0; }},
    };
    simulation(9, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        main->mnuDataOpt_Click(5);
        ASSERT_TRUE(view().Loaded());
        k.meanwhile();
        ASSERT_TRUE(view().Loaded());
        EXPECT_TRUE(type(2, 3, "1.25")) << "Tcrit";
        view().Text1->setText("2");
        EXPECT_EQ(view().grid->Cells().cellType(1, 8), CellType::Integer) << "RCA still whole numbers";
        EXPECT_EQ(view().grid->CellText(1, 9), "1.0500");
        view().Command1_Click(0);
        EXPECT_NEAR(db::Database::Open(g::WorkDB)
                        .OpenRecordset("SELECT Tcrit FROM Sim WHERE Zone = 1 AND Date = ?", {Variant(Date(Apr1 + 1))})
                        .Value(0)
                        .toDouble(),
                    1.25, 1e-6);
        db::Database::Open(g::WorkDB).Execute("UPDATE Sim SET Tcrit = 0.75");
    }
}

// The Data menu opening a view while another is shown: the window shows zone 1 of the new view,
// and says so, so that an edit goes where the user sees it.
TEST_F(DataMenuTest, AViewOpenedOverAnotherStartsAtZoneOne)
{
    simulation(9, 10);
    main->mnuDataOptVar_Click(0);
    ASSERT_TRUE(view().Loaded());
    view().Text1->setText("2");
    ASSERT_EQ(view().Frame1->title(), "Zone 2 of 2");
    main->mnuDataOpt_Click(5);
    EXPECT_EQ(view().Caption(), "Edit simulation parameters");
    EXPECT_EQ(view().Text1->text(), "1");
    EXPECT_EQ(view().Frame1->title(), "Zone 1 of 2");
    EXPECT_EQ(view().Rows().Zone(), 1);
    EXPECT_EQ(view().Label1[3]->text(), "Sim");
    view().UpDown1[0]->click();
    EXPECT_EQ(view().Rows().Zone(), 2) << "the arrows step on from the zone shown";
}

TEST_F(DataMenuTest, RefusalsOpenNothing)
{
    simulation(366, 10);  // 367 days
    main->mnuDataOpt_Click(5);
    EXPECT_FALSE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Date range error!  366 ");

    // Rows a set-up left (no computed runoff), of another period than the simulation's: no
    // results, and no window.
    main->State().SimGrid.setText(1, simcol::EndDate, ShortDate(Date(Apr1 + 9)));
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.CreateTable("SimResults", schema::SimResultsFields());
        d.Execute("INSERT INTO SimResults (Zone, Date) VALUES (1, ?)", {Variant(Date(Apr1 - 400))});
    }
    main->mnuDataOpt_Click(7);
    EXPECT_FALSE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].title, "No results yet");

    // Results whose runoff zone holds no rows: the mismatch message, no window.
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("UPDATE SimResults SET Zone = 2, DailyQ = 5");
    }
    main->mnuDataOpt_Click(7);
    EXPECT_FALSE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(ui.prompts()[2].prompt, "Simulation results table does not match the current simulation.  "
                                      "Please run the current simulation/climate change again.");
}

TEST_F(DataMenuTest, InQuickHelpModeTheItemsOnlyShowTheirTexts)
{
    simulation(9, 10);
    Screen::SetMousePointer(mp::ArrowQuestion);
    main->mnuDataOpt_Click(5);
    main->mnuDataOptVar_Click(1);
    EXPECT_FALSE(view().Loaded());
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv
