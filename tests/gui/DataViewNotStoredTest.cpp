// A data view whose writes the working copy does not take (the program folder's disk full, a
// file size limit): the grid shows what the working copy holds, the box says what was not stored
// and why, and Done never closes over an edit that was not stored.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/NotStored.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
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
#include <gtest/gtest.h>
#include <optional>

namespace dv {
namespace {

const Date First{32964};  // 4/1/1990
constexpr int Days = 12;

const QString Advice = "Make sure that the program's folder can be written (not read-only, not full)";

class DataViewNotStoredTest : public test::MainWindowFixture<> {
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
