/*
 * Tests for the Spread grid widget, driving it both ways it is used: by calls from code
 * (SetCellText, Row/Col, Action, SetGridModel) and through the Qt item model and selection model,
 * as the view's editor, mouse and keyboard do. Events connects to the grid's Change, LeaveCell,
 * KeyDown and ColWidthChange signals and logs each as a string, so a test can compare the exact
 * order of what was raised. Its two flags let a test cancel a move or swallow a key from inside
 * the handler. SpreadTest gives every test a fresh grid of 4 columns and 10 rows; its helpers take
 * 1-based rows and columns and convert them to the model's 0-based indices.
 */
#include "platform/forms/Colors.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

// What the grid reports, in order.
struct Events {
    // Each log line puts the column before the row, as the signals pass them: a change at row 1,
    // column 2 logs "change 2,1".
    explicit Events(Spread& g)
    {
        QObject::connect(&g, &Spread::Change, [this](int c, int r) { log << QString("change %1,%2").arg(c).arg(r); });
        // The arguments are the current column and row, then the new column and row. Writing
        // cancel on every call means a test only has to set cancelLeave to keep the grid on its
        // cell.
        QObject::connect(&g, &Spread::LeaveCell, [this](int c, int r, int nc, int nr, bool& cancel) {
            log << QString("leave %1,%2 to %3,%4").arg(c).arg(r).arg(nc).arg(nr);
            cancel = cancelLeave;
        });
        // The key arrives by reference, so setting it to 0 keeps the grid from acting on it. The
        // shift argument holds modifier bits: Shift with Control logs 3.
        QObject::connect(&g, &Spread::KeyDown, [this](int& key, int shift) {
            log << QString("key %1 %2").arg(key).arg(shift);
            if (swallowKeys)
                key = 0;
        });
        QObject::connect(&g, &Spread::ColWidthChange, [this](int c1, int c2) { log << QString("width %1,%2").arg(c1).arg(c2); });
    }
    // Returns the log so far and empties it, so each expectation sees only what happened since the
    // previous take.
    QStringList take() { return std::exchange(log, {}); }
    QStringList log;
    bool cancelLeave = false;
    bool swallowKeys = false;
};

class SpreadTest : public ::testing::Test {
protected:
    SpreadTest()
    {
        grid.SetMaxCols(4);
        grid.SetMaxRows(10);
    }
    // A user's typing, as the view's editor commits it.
    bool type(int row, int col, const QString& t)
    {
        // Row 1, column 2 is model index (0, 1). The result is setData's answer, which is false
        // when the grid refuses the text.
        return grid.model()->setData(grid.model()->index(row - 1, col - 1), t, Qt::EditRole);
    }
    QModelIndex at(int row, int col) const { return grid.model()->index(row - 1, col - 1); }
    Spread grid;
    Events events{grid};
};

TEST_F(SpreadTest, ChangeIsRaisedByTheUserNeverByCode)
{
    grid.SetCellText(1, 1, "code");
    grid.SetCellValue(2, 1, "code");
    // The comma operator sets both, so SetText writes row 3, column 1.
    grid.Row = 3, grid.Col = 1;
    grid.SetText("code");
    EXPECT_TRUE(events.take().isEmpty());
    EXPECT_FALSE(grid.ChangeMade);

    EXPECT_TRUE(type(1, 2, "typed"));
    EXPECT_EQ(events.take(), QStringList{"change 2,1"});
    EXPECT_TRUE(grid.ChangeMade);
    EXPECT_EQ(grid.CellText(1, 2), "typed");

    // Committing the text the cell already shows is no change.
    EXPECT_TRUE(type(1, 2, "typed"));
    EXPECT_TRUE(events.take().isEmpty());
}

TEST_F(SpreadTest, RefusedTypingLeavesTheCellAndRaisesNothing)
{
    // Column 2 takes numbers from 0 to 42 only, so "43" is refused. A number cell shows two
    // decimals unless set otherwise, which is why "5" reads "5.00".
    grid.SetCellType(CellBlock::Column(2), CellType::Number);
    grid.SetRange(CellBlock::Column(2), 0, 42);
    grid.SetLock(CellBlock::Column(1), true);
    grid.SetCellText(1, 1, "01/01/1990");
    grid.SetCellText(1, 2, "5");
    EXPECT_FALSE(type(1, 1, "x"));
    EXPECT_FALSE(type(1, 2, "43"));
    EXPECT_EQ(grid.CellText(1, 1), "01/01/1990");
    EXPECT_EQ(grid.CellText(1, 2), "5.00");
    EXPECT_TRUE(events.take().isEmpty());
    EXPECT_FALSE(grid.model()->flags(at(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(at(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.Lock(1, 1));
}

TEST_F(SpreadTest, LeaveCellOnTheUsersMovesWithCancelKeepingTheCell)
{
    grid.SetActiveCell(1, 1);
    EXPECT_TRUE(events.take().isEmpty()) << "a move by code is no leaving";

    // A current-index change through the selection model stands for the user's click or arrow key.
    // The log reads "leave 1,1 to 3,2": from column 1 row 1 to column 3 row 2.
    grid.selectionModel()->setCurrentIndex(at(2, 3), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(events.take(), QStringList{"leave 1,1 to 3,2"});
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(grid.ActiveCol(), 3);

    events.cancelLeave = true;
    // The handler still sees the attempted move, but the cancel keeps the active cell at row 2,
    // column 3.
    grid.selectionModel()->setCurrentIndex(at(5, 4), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(events.take(), QStringList{"leave 3,2 to 4,5"});
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(grid.ActiveCol(), 3);
}

TEST_F(SpreadTest, TextTypedIntoACellIsStoredBeforeItsLeaveHandlerRefreshesTheGrid)
{
    // Leave handlers refresh the grid (the scenario and zone grids do); the cell's open editor
    // must not go down with its text.
    QObject::connect(&grid, &Spread::LeaveCell, [this](int, int, int, int, bool&) { grid.Refresh(); });
    // SetActiveCell takes the column first: (2, 1) is row 1, column 2, the same cell the editor
    // opens on through at(1, 2).
    grid.SetActiveCell(2, 1);
    grid.edit(at(1, 2));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("42");
    grid.selectionModel()->setCurrentIndex(at(3, 3), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(grid.Cells().text(1, 2), "42");
    // The change is logged before the leave, so the editor's text is stored before the handler's
    // Refresh could drop the editor.
    EXPECT_EQ(events.take().join('|').toStdString(), "change 2,1|leave 2,1 to 3,3");
}

TEST_F(SpreadTest, KeyDownPassesKeyCodesAndCanSwallowTheKey)
{
    grid.SetActiveCell(1, 1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&grid, &del);
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(&grid, &ins);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&grid, &down);
    // Down moves from column 1 row 1 to column 1 row 2, so a leave follows the three keys.
    EXPECT_EQ(events.take(), (QStringList{"key 46 0", "key 45 3", "key 40 0", "leave 1,1 to 1,2"}));

    events.swallowKeys = true;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&grid, &up);
    EXPECT_EQ(events.take(), QStringList{"key 38 0"});
    // The swallowed Up never moves the grid, so the active row stays 2.
    EXPECT_EQ(grid.ActiveRow(), 2);
}

TEST_F(SpreadTest, CutAndPasteRespectLocksAndRaiseChange)
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            grid.SetCellText(r, c, QString("%1.%2").arg(r).arg(c));
    grid.SetLock(CellBlock::Column(1), true);
    grid.Row = 1, grid.Col = 1, grid.Row2 = 2, grid.Col2 = 2;
    grid.BlockMode = true;
    // In block mode the block is rows 1–2, columns 1–2. The clipboard receives all four cells,
    // tab-separated with CRLF rows, but only the unlocked column 2 is cleared and raises a change.
    grid.Action(23);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.1\t1.2\r\n2.1\t2.2\r\n");
    EXPECT_EQ(grid.CellText(1, 1), "1.1");
    EXPECT_EQ(grid.CellText(1, 2), "");
    EXPECT_EQ(events.take(), (QStringList{"change 2,1", "change 2,2"}));

    grid.SetCellType(CellBlock::Column(3), CellType::Number);
    grid.SetDecimals(CellBlock::Column(3), 1);
    QGuiApplication::clipboard()->setText("a\tb\t7\r\nc\td\tx\r\n");
    grid.Row = 2, grid.Col = 1;
    grid.BlockMode = false;
    // Without block mode the clipboard's 2 x 3 block lands from row 2, column 1. Locked column 1
    // keeps its text, and column 3 takes "7" as "7.0" but refuses "x". Changes are logged column
    // by column.
    grid.Action(24);
    EXPECT_EQ(grid.CellText(2, 1), "2.1") << "locked";
    EXPECT_EQ(grid.CellText(2, 2), "b");
    EXPECT_EQ(grid.CellText(2, 3), "7.0");
    EXPECT_EQ(grid.CellText(3, 3), "3.3") << "not a number";
    EXPECT_EQ(events.take(), (QStringList{"change 2,2", "change 3,2", "change 2,3"}));
}

TEST_F(SpreadTest, ShowsTheProgramsModelWithoutACopy)
{
    GridModel zones;
    // GridModel rows and columns are 1-based with row 0 as the header, so setText(0, 2) is header
    // section 1, and hiding row 51 hides view row 50.
    zones.MaxRows = 51;
    zones.MaxCols = 11;
    zones.setText(0, 2, "Zone Area (Km\u00B2)");
    zones.setText(1, 2, "100");
    zones.setLock(CellBlock::Column(1), true);
    zones.setBackColor(CellBlock::Cell(1, 2), 0x8080FF);
    zones.setRowHidden(51, true);
    zones.setColHidden(5, true);
    // The grid shows this model in place of its own cells; the writes to zones below are read back
    // through the grid.
    grid.SetGridModel(&zones);
    EXPECT_EQ(grid.model()->rowCount({}), 51);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Zone Area (Km\u00B2)");
    EXPECT_EQ(grid.model()->data(at(1, 2)).toString(), "100");
    EXPECT_EQ(grid.model()->data(at(1, 2), Qt::BackgroundRole).value<QColor>(), ToQColor(0x8080FF));
    EXPECT_TRUE(grid.isRowHidden(50));
    EXPECT_TRUE(grid.isColumnHidden(4));

    // The user's typing lands in the program's model; the program's writes show on Refresh.
    EXPECT_TRUE(type(1, 2, "120"));
    EXPECT_EQ(zones.text(1, 2), "120");
    zones.MaxRows = 52;
    zones.setText(52, 1, "z");
    zones.setRowHidden(51, false);
    zones.setColHidden(5, false);
    zones.setRowHidden(2, true);
    // Refresh picks up the program's new row count, hidden rows and hidden columns.
    grid.Refresh();
    EXPECT_EQ(grid.model()->data(at(52, 1)).toString(), "z");
    EXPECT_FALSE(grid.isRowHidden(50));
    EXPECT_FALSE(grid.isColumnHidden(4));
    EXPECT_TRUE(grid.isRowHidden(1));
    // Rows and columns the program shows again show on Refresh.
    zones.setRowHidden(51, false);
    zones.setColHidden(5, false);
    grid.Refresh();
    EXPECT_FALSE(grid.isRowHidden(50));
    EXPECT_FALSE(grid.isColumnHidden(4));

    // Back to the grid's own cells, which were kept.
    grid.SetGridModel(nullptr);
    // The grid's own cells kept the fixture's 10 rows while the program's model was shown.
    EXPECT_EQ(grid.MaxRows(), 10);
    EXPECT_EQ(&grid.Cells() != &zones, true);
}

TEST_F(SpreadTest, ActionsClearInsertAndDeleteRows)
{
    for (int r = 1; r <= 10; ++r)
        grid.SetCellText(r, 1, QString::number(r));
    grid.Row = 3;
    // Row 3 is deleted, so the rows below move up: row 3 now holds "4" and the count drops to 9.
    grid.Action(5);
    EXPECT_EQ(grid.MaxRows(), 9);
    EXPECT_EQ(grid.CellText(3, 1), "4");
    grid.Row = 10;
    // At row 10 this adds a row at the end, which comes back empty.
    grid.Action(7);  // appends, as the scenario grid keeps its row count after a delete
    EXPECT_EQ(grid.MaxRows(), 10);
    EXPECT_EQ(grid.CellText(10, 1), "");
    grid.SetCellText(0, 1, "Header");
    grid.Row = grid.Col = grid.Row2 = grid.Col2 = -1;
    // With no selection (all -1) every data cell is cleared but header row 0 is kept, and the
    // actions raise no Change.
    grid.Action(3);
    EXPECT_EQ(grid.CellText(1, 1), "");
    EXPECT_EQ(grid.CellText(0, 1), "Header");
    EXPECT_TRUE(events.take().isEmpty());
}

TEST_F(SpreadTest, ColumnWidthsInTwipsAndCharactersAndTheUsersDrag)
{
    grid.SetColWidthTwips(2, 1500);
    // The view holds widths in pixels, so reading back can differ by up to one pixel's worth of
    // twips. The model keeps the exact twips.
    EXPECT_NEAR(grid.ColWidthTwips(2), 1500, Screen::TwipsPerPixelX());
    EXPECT_EQ(grid.Cells().colWidthTwips(2), 1500);
    grid.SetColWidth(3, 12);
    EXPECT_NEAR(grid.ColWidth(3), 12, 0.5);
    EXPECT_TRUE(events.take().isEmpty()) << "widths set by code raise nothing";

    grid.SetCellText(1, 4, "x");
    grid.SetCellText(2, 4, "a much longer text");
    grid.SetCellText(0, 4, "an even longer header text");
    // Measured in characters from the data cells only: the longest data text is 18 characters and
    // the header 26, so w falls between 10 and 26.
    const double w = grid.MaxTextColWidth(4);
    EXPECT_GT(w, 10);
    EXPECT_LT(w, 26) << "the header is not measured";

    // Section 0 is column 1. The drag logs the range 1..1, and the model stores 77 pixels
    // converted to twips.
    grid.horizontalHeader()->resizeSection(0, 77);  // as a drag does
    EXPECT_EQ(events.take(), QStringList{"width 1,1"});
    EXPECT_NEAR(grid.Cells().colWidthTwips(1), 77 * Screen::TwipsPerPixelX(), 1);
}

// The column header is as high as its labels need, wrapped at their columns' widths, and as
// high as designed at the least: a column dragged narrower, or a longer label, makes it taller;
// the grid keeps its own size.
TEST_F(SpreadTest, HeaderIsAsHighAsItsWrappedLabelsNeed)
{
    QHeaderView* header = grid.horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // The designed height is two lines of the grid's font plus 6 pixels.
    const int designed = grid.fontMetrics().lineSpacing() * 2 + 6;
    header->setMinimumHeight(designed);
    grid.resize(400, 200);
    grid.show();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const auto needed = [&](int col) {
        // Wraps the bold header label inside the column's width less the style's header margins on
        // both sides.
        const QRect room(0, 0, grid.columnWidth(col - 1) - 2 * margin, 10000);
        return fm.boundingRect(room, static_cast<int>(header->defaultAlignment()), grid.CellText(0, col)).height() +
               2 * margin;
    };
    grid.SetCellText(0, 2, "Runoff Coefficient Distribution");
    grid.SetColWidthTwips(2, static_cast<int>(400 * Screen::TwipsPerPixelX()));
    EXPECT_EQ(header->height(), designed) << "one line: as designed";

    // Just wide enough for the longest word, so "Runoff Coefficient Distribution" wraps to three
    // lines.
    const int wide = fm.horizontalAdvance("Distribution") + 2 * margin + 4;
    header->resizeSection(1, wide);  // as a drag does: three lines
    ASSERT_GT(needed(2), designed);
    EXPECT_GE(header->height(), needed(2));
    EXPECT_EQ(grid.height(), 200);

    header->resizeSection(1, 400);
    EXPECT_EQ(header->height(), designed) << "back to the designed height";

    grid.SetColWidthTwips(3, static_cast<int>(wide * Screen::TwipsPerPixelX()));
    grid.SetCellText(0, 3, "X/Y Recession Coefficient Distribution");  // a label set by code
    ASSERT_GT(needed(3), designed);
    EXPECT_GE(header->height(), needed(3));
    // Hiding column 3 drops its label from the measurement, so the header shrinks back to the
    // designed height.
    grid.SetColHidden(3, true);
    EXPECT_EQ(header->height(), designed) << "a hidden column's label needs no room";
    grid.SetColHidden(3, false);
    EXPECT_GE(header->height(), needed(3)) << "shown again";
}

TEST_F(SpreadTest, LoadFromFileShowsTheLayout)
{
    QTemporaryDir dir;
    GridModel layout;
    layout.MaxRows = 500;
    layout.MaxCols = 6;
    layout.setText(0, 1, "Variable/Parameter");
    layout.setItems(CellBlock::Column(1), {"Tavg", "Precip"});
    layout.setColWidthTwips(1, 2400);
    layout.RowHeadersShow = false;
    // The layout is written to a file and read back by the grid, with its size, header, list
    // items, column width and hidden row headers.
    ASSERT_TRUE(layout.SaveToFile(dir.filePath("climate_1.SS2")));

    ASSERT_TRUE(grid.LoadFromFile(dir.filePath("climate_1.SS2")));
    EXPECT_EQ(grid.MaxRows(), 500);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Variable/Parameter");
    EXPECT_NEAR(grid.ColWidthTwips(1), 2400, Screen::TwipsPerPixelX());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    grid.Row = 1, grid.Col = 1;
    // Column 1 is a list, and value "1" picks its second item.
    grid.SetValue("1");
    EXPECT_EQ(grid.Text(), "Precip");

    // A file that cannot be loaded leaves the loaded layout in place, still 500 rows.
    EXPECT_FALSE(grid.LoadFromFile(dir.filePath("none.ss2")));
    EXPECT_EQ(grid.MaxRows(), 500);
    ASSERT_TRUE(grid.SaveToFile(dir.filePath("tmpzns.ss2")));
}

}  // namespace
}  // namespace dv
