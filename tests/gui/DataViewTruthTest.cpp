// The data views tell the truth: a question about unrecorded changes only when a value
// differs from the stored one (File > Exit, Done), its Cancel back in the view with the focus;
// and every value shown whole after typing, pasting and a fill, in each view.
#include "ElidedCells.h"
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "db/Schema.h"
#include "db/RunResults.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "setup/DataViewSession.h"
#include "setup/gui/frmData.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace dv {
namespace {

const Date First{32964};  // 4/1/1990
constexpr int Days = 12;

class DataViewTruthTest : public test::MainWindowFixture<> {
public:
    DataViewTruthTest() { splashOpener = [] {}; }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        test::SelectSyntheticSimulation(*form, First, Days);
        GridColWidths = {};
        GridColWidthsDragged = {};
        form->Window()->show();
    }
    void TearDown() override
    {
        if (view().Loaded())
            view().Unload();
        MainWindowFixture::TearDown();
    }

public:
    frmData& view() { return frmData::Instance(); }
    Spread& grid() { return *view().grid; }

    // The results of a run of Synth: one row per zone and day.
    void results()
    {
        db::Database d = db::Database::Open(g::WorkDB);
        if (!d.TableExists(schema::SimResults))
            d.CreateTable(schema::SimResults, schema::SimResultsFields());
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < Days; ++i)
                d.Execute("INSERT INTO SimResults (Zone, Date, ActualQ, TMax, Tmin, Tcrit, LagTime, RCA) "
                          "VALUES (?, ?, 1.5, 4, -2, 0.75, 6, 0)",
                          {Variant(int16_t(z)), Variant(Date(First.serial + i))});
        d.Close();
        RecordRunResults(g::WorkDB, "Synth", First, Date(First.serial + Days - 1));  // the run completed
    }

    // The cell editor: opened on the cell, the text typed, Return.
    void typeInCell(int row, int col, const QString& text)
    {
        Spread& g = grid();
        g.setFocus();
        g.SetActiveCell(col, row);
        const QModelIndex at = g.model()->index(row - 1, col - 1);
        g.edit(at);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;  // not one the view has let go of
        ASSERT_NE(editor, nullptr) << "no editor on row " << row << " column " << col;
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    }
    void key(int qtKey)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(view().grid, &e);
    }
    // Edit > Paste of text with its top left cell at row, col.
    void paste(int row, int col, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        grid().SetActiveCell(col, row);
        view().mnuEditItm_Click(3);
    }
    // The window and the keyboard focus are the data view's, once the window system has
    // told (a bounded number of event-loop turns).
    bool viewActiveWithFocus()
    {
        for (int i = 0; i < 50 && QApplication::activeWindow() != view().Window(); ++i)
            QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == view().Window() && view().Window()->isActiveWindow() && focus &&
               (focus == view().grid || view().grid->isAncestorOf(focus));
    }
    std::vector<std::string> cut() { return test::ElidedTexts(grid()); }
};

// What the user did in the daily view before File > Exit, and whether a value then differs
// from the stored one.
struct Gesture {
    const char* name;
    std::function<void(DataViewTruthTest&)> act;
    bool changed;
};

TEST_F(DataViewTruthTest, ExitAsksOnlyWhenAValueDiffers)
{
    // Values the view shows exactly (3 decimals) on the second day.
    db::Database::Open(g::WorkDB).Execute("UPDATE PhysicalData SET Tmax = 5.5, Tmin = -1.25 WHERE Zone = 1 AND Date = ?",
                                          {Variant(Date(First.serial + 1))});
    const std::vector<Gesture> gestures = {
        {"untouched", [](DataViewTruthTest&) {}, false},
        {"the same value typed back", [](DataViewTruthTest& t) { t.typeInCell(2, 3, "5.5"); }, false},
        {"a value typed, then the old one again",
         [](DataViewTruthTest& t) {
             t.typeInCell(2, 3, "7.25");
             t.typeInCell(2, 3, "5.500");
         },
         false},
        {"equal values pasted", [](DataViewTruthTest& t) { t.paste(2, 3, "5.5\t-1.250\r\n"); }, false},
        {"a value typed", [](DataViewTruthTest& t) { t.typeInCell(2, 3, "7.25"); }, true},
    };
    for (const Gesture& k : gestures) {
        SCOPED_TRACE(k.name);
        ui.clear();
        g::SavePending = false;
        form->mnuDataOptVar_Click(0);
        ASSERT_TRUE(view().Loaded());
        view().Window()->activateWindow();
        k.act(*this);
        EXPECT_EQ(view().DataChanged, k.changed);
        if (!k.changed) {
            // Nothing to record: no question about the view, which closes as with Done; the
            // basin's own question comes next, and its Cancel keeps the program.
            g::SavePending = true;
            ui.answer(mb::Cancel);
            form->mnuFileItem_Click(9);
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].title, SaveQuestionTitle);
            EXPECT_FALSE(view().Loaded());
            EXPECT_FALSE(db::InTransaction());
            EXPECT_FALSE(form->ProgramEnded());
            continue;
        }
        // File > Exit is chosen in the main window, which is then the active one.
        form->Window()->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != form->Window(); ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), form->Window());
        ui.answer(mb::Cancel);
        form->mnuFileItem_Click(9);
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Data view changes");
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "The data view has changes that are not recorded yet.  Record them before going on?\r\n\r\n"
                  "Yes records them, No drops them, Cancel returns to the data view.");
        EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel + mb::Question);
        EXPECT_FALSE(form->ProgramEnded());
        ASSERT_TRUE(view().Loaded());
        EXPECT_TRUE(viewActiveWithFocus()) << "Cancel returns to the data view";
        EXPECT_TRUE(dataview::ViewOpen());

        // No drops them, and the program ends (the basin was not changed).
        ui.clear();
        ui.answer(mb::No);
        form->mnuFileItem_Click(9);
        EXPECT_FALSE(view().Loaded());
        EXPECT_TRUE(form->ProgramEnded());
    }
}

// Done asks about the results of the last run only when a value differs: Delete on a blank
// cell, a cell typed and typed back, a paste of the values shown change nothing.
TEST_F(DataViewTruthTest, DoneAsksNothingWhenNoValueDiffers)
{
    db::Database::Open(g::WorkDB).Execute("UPDATE PhysicalData SET Precip = NULL WHERE Zone = 1 AND Date = ?",
                                          {Variant(Date(First.serial + 2))});
    // A value other than 0 on the fourth day: deleted and not left, Done makes it 0.
    db::Database::Open(g::WorkDB).Execute("UPDATE PhysicalData SET Precip = 2.5 WHERE Zone = 1 AND Date = ?",
                                          {Variant(Date(First.serial + 3))});
    const std::vector<Gesture> gestures = {
        {"Delete on a blank cell",
         [](DataViewTruthTest& t) {
             t.grid().SetActiveCell(7, 3);
             t.key(Qt::Key_Delete);
             t.grid().SetActiveCell(7, 4);
         },
         false},
        {"a block with a blank cell deleted",
         [](DataViewTruthTest& t) {
             t.grid().SetActiveCell(7, 2);
             t.grid().Col = 7, t.grid().Row = 2, t.grid().Col2 = 7, t.grid().Row2 = 3;
             t.grid().Action(2);
             t.key(Qt::Key_Delete);
         },
         true},
        {"Delete on a value", [](DataViewTruthTest& t) {
             t.grid().SetActiveCell(7, 4);
             t.key(Qt::Key_Delete);
         },
         true},
    };
    for (const Gesture& k : gestures) {
        SCOPED_TRACE(k.name);
        ui.clear();
        g::ResultsValid = true;
        form->mnuDataOptVar_Click(0);
        ASSERT_TRUE(view().Loaded());
        ASSERT_EQ(grid().CellText(3, 7), "");
        k.act(*this);
        EXPECT_EQ(view().DataChanged, k.changed);
        if (k.changed)
            ui.answer(mb::No);
        view().Command1_Click(0);  // Done
        EXPECT_EQ(ui.prompts().size(), k.changed ? 1u : 0u);
        EXPECT_FALSE(view().Loaded());
        EXPECT_TRUE(g::ResultsValid);
    }
}

// Each view: a wide value typed, a block of values pasted, a fill by the mass edit; every
// value and header is shown whole after each, also after the cell is left.
TEST_F(DataViewTruthTest, EveryValueIsShownWholeAfterTypingPastingAndFilling)
{
    results();
    struct View {
        const char* name;
        std::function<void()> open;
        int col;  // a column that takes 12345.678
    };
    const View views[] = {
        {"Variables (Runoff)", [&] { form->mnuDataOptVar_Click(0); }, 2},
        {"Variables of the simulation (Runoff)", [&] { form->mnuDataOptVar_Click(1); }, 2},
        {"Parameters (Tcrit)", [&] { form->mnuDataOpt_Click(5); }, 3},
        {"Results (ActualQ)", [&] { form->mnuDataOpt_Click(7); }, 2},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        v.open();
        ASSERT_TRUE(view().Loaded());
        EXPECT_EQ(cut(), std::vector<std::string>{}) << "as opened";

        typeInCell(1, v.col, "12345.678");
        EXPECT_EQ(grid().CellText(1, v.col), "12345.678");
        EXPECT_EQ(cut(), std::vector<std::string>{}) << "typed";
        grid().SetActiveCell(v.col, 3);
        EXPECT_EQ(cut(), std::vector<std::string>{}) << "the cell left";

        // A block of negatives.
        QString block;
        for (int r = 0; r < 4; ++r)
            block += QString("-4000%1.7\t-1.2%1\r\n").arg(r + 1);
        paste(4, v.col, block);
        EXPECT_EQ(grid().CellText(4, v.col), "-40001.700");
        EXPECT_EQ(cut(), std::vector<std::string>{}) << "pasted";

        // The mass edit over the column: every day times 1000.
        grid().SetActiveCell(v.col + 1, 1);
        grid().Col = v.col + 1, grid().Row = 1, grid().Col2 = v.col + 1, grid().Row2 = Days;
        grid().Action(2);
        ui.type("1000");
        view().mnuEditItmAct_Click(1);
        EXPECT_EQ(grid().CellText(4, v.col + 1), "-1210.000");
        EXPECT_EQ(cut(), std::vector<std::string>{}) << "filled";

        view().Command1_Click(1);  // Cancel
        EXPECT_FALSE(view().Loaded());
    }
}

// A paste that does not fit below or right of the cell it starts at puts in what fits and says
// in the status bar how many of its rows and columns were left out, with its refused cells in
// the same message. A block repeated down a selection that ends on the last day fills the
// selection: nothing is left out.
TEST_F(DataViewTruthTest, APasteThatDoesNotFitSaysWhatItLeftOut)
{
    struct Case {
        const char* name;
        std::function<void(DataViewTruthTest&)> paste;
        std::vector<std::tuple<int, int, double>> after;  // row, column, value shown and stored
        QString status;
    };
    const std::vector<Case> cases = {
        {"five days into the third last",
         [](DataViewTruthTest& t) { t.paste(Days - 2, 2, "1\r\n2\r\n3\r\n4\r\n5\r\n"); },
         {{Days - 2, 2, 1}, {Days - 1, 2, 2}, {Days, 2, 3}},
         "Left out 2 of the 5 pasted rows, past the end of the grid"},
        {"four variables into the third last column",
         [](DataViewTruthTest& t) { t.paste(1, 6, "0.25\t2\t3\t4\r\n"); },
         {{1, 6, 0.25}, {1, 7, 2}, {1, 8, 3}},
         "Left out 1 of the 4 pasted columns, past the end of the grid"},
        {"three by three into the second last day and column, with a refused cell",
         [](DataViewTruthTest& t) { t.paste(Days - 1, 7, "x\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n"); },
         {{Days - 1, 8, 2}, {Days, 7, 4}, {Days, 8, 5}},
         "Left out 1 of the 3 pasted rows and 1 of the 3 pasted columns, past the end of the grid.  "
         "Refused 1 pasted cell, \"x\": Not a number: x"},
        {"two days copied, pasted down the last five",
         [](DataViewTruthTest& t) {
             t.paste(1, 2, "6\r\n7\r\n");
             t.grid().SetActiveCell(2, 1);
             t.grid().Col = 2, t.grid().Row = 1, t.grid().Col2 = 2, t.grid().Row2 = 2;
             t.grid().Action(2);
             t.view().mnuEditItm[1]->trigger();  // Copy
             t.view().StatusBar1->clearMessage();
             t.grid().SetActiveCell(2, Days - 4);
             t.grid().Col = 2, t.grid().Row = Days - 4, t.grid().Col2 = 2, t.grid().Row2 = Days;
             t.grid().Action(2);
             t.view().mnuEditItm[3]->trigger();  // Paste
         },
         {{Days - 4, 2, 6}, {Days - 3, 2, 7}, {Days - 2, 2, 6}, {Days - 1, 2, 7}, {Days, 2, 6}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        form->mnuDataOptVar_Click(0);  // Data > Variables
        ASSERT_TRUE(view().Loaded());
        ASSERT_EQ(grid().MaxRows(), Days);
        ASSERT_EQ(grid().MaxCols(), 8);
        c.paste(*this);
        EXPECT_EQ(view().StatusBar1->currentMessage().toStdString(), c.status.toStdString());
        EXPECT_TRUE(ui.prompts().empty());
        db::Database d = db::Database::Open(g::WorkDB);
        for (const auto& [row, col, value] : c.after) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            EXPECT_EQ(grid().CellText(row, col), QString::number(value, 'f', 3));
            EXPECT_DOUBLE_EQ(d.OpenRecordset(QString("SELECT %1 FROM PhysicalData WHERE Zone = 1 AND Date = ?")
                                                 .arg(view().Rows().Field(col)),
                                             {Variant(Date(First.serial + row - 1))})
                                 .Value(0)
                                 .toDouble(),
                             value);
        }
        d.Close();
        view().Command1_Click(1);  // Cancel
        EXPECT_FALSE(view().Loaded());
    }
}

// Days the parameter table lacks, added by the populate on opening, take the wide values of
// their nearest day; they are shown whole, as are the values typed over them.
TEST_F(DataViewTruthTest, PopulatedDaysAreShownWhole)
{
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("DELETE FROM Synth WHERE Date > ?", {Variant(Date(First.serial + 5))});
        d.Execute("UPDATE Synth SET Tcrit = -12345.5, An = 98765.5");
    }
    ui.answer(mb::Yes);  // "... is missing data.  Add the additional daily records?"
    form->mnuDataOpt_Click(5);
    ASSERT_TRUE(view().Loaded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Incomplete parameter table");
    ASSERT_EQ(grid().MaxRows(), Days);
    EXPECT_EQ(grid().CellText(Days, 3), "-12345.500") << "a populated day";
    EXPECT_EQ(cut(), std::vector<std::string>{});
    typeInCell(Days, 4, "-987654.25");
    EXPECT_EQ(cut(), std::vector<std::string>{});
}

// The zero fill of an emptied cell and a value typed in another zone are shown whole too;
// a width the user dragged stays as dragged whatever is typed.
TEST_F(DataViewTruthTest, ADraggedWidthStaysAndOtherColumnsGrow)
{
    form->mnuDataOptVar_Click(0);
    ASSERT_TRUE(view().Loaded());
    grid().horizontalHeader()->resizeSection(3, 20);  // the user narrows Tmin
    const int dragged = grid().columnWidth(3);
    typeInCell(2, 4, "-12345.5");
    EXPECT_EQ(grid().columnWidth(3), dragged);
    view().Text1->setText("2");
    typeInCell(1, 5, "-99999.125");
    const std::vector<std::string> shownCut = cut();
    ASSERT_FALSE(shownCut.empty());
    for (const std::string& c : shownCut)
        EXPECT_NE(c.find("column 4:"), std::string::npos) << c << ": only the dragged column shows cut";
}

}  // namespace
}  // namespace dv
