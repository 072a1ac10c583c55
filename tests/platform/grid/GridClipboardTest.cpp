#include "common/GridClipboard.h"
#include "platform/grid/Spread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace dv {
namespace {

// A grid of 20 rows and 3 columns; cell (r, c) holds "r.c".
class GridClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipRowCount = 0;
        grid.SetMaxCols(3);
        grid.SetMaxRows(20);
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 3; ++c)
                grid.SetCellText(r, c, QString("%1.%2").arg(r).arg(c));
        grid.ChangeMade = false;
    }
    void select(int c1, int r1, int c2, int r2)
    {
        grid.SetActiveCell(c1, r1);
        grid.Col = c1, grid.Row = r1, grid.Col2 = c2, grid.Row2 = r2;
        grid.Action(2);
    }
    QString cell(int r, int c) const { return grid.CellText(r, c); }
    Spread grid;
    bool changed = false;
};

TEST_F(GridClipboardTest, CopyPutsTheBlockOnTheClipboardAndLeavesTheFlag)
{
    select(1, 2, 2, 3);
    Grid_Clipboard(grid, 1, changed, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2.1\t2.2\r\n3.1\t3.2\r\n");
    EXPECT_EQ(ClipRowCount, 2);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(grid.BlockMode);
}

TEST_F(GridClipboardTest, CutModes)
{
    // Mode 0: cut and zero-fill the block.
    select(2, 4, 3, 5);
    Grid_Clipboard(grid, 0, changed, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "4.2\t4.3\r\n5.2\t5.3\r\n");
    EXPECT_EQ(cell(4, 2), "0");
    EXPECT_EQ(cell(5, 3), "0");
    EXPECT_EQ(cell(4, 1), "4.1");
    EXPECT_EQ(ClipRowCount, 2);

    // Mode 1 on a single cell only cuts it; on a block it also zero-fills.
    grid.clearSelection();
    grid.SetActiveCell(1, 7);
    Grid_Clipboard(grid, 0, changed, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7.1\r\n");
    EXPECT_EQ(cell(7, 1), "");
    select(1, 8, 1, 9);
    Grid_Clipboard(grid, 0, changed, 1);
    EXPECT_EQ(cell(8, 1), "0");
    EXPECT_EQ(cell(9, 1), "0");

    // Mode 2 only writes 0: the clipboard keeps the earlier cut.
    grid.clearSelection();
    grid.SetActiveCell(3, 10);
    Grid_Clipboard(grid, 0, changed, 2);
    EXPECT_EQ(cell(10, 3), "0");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "8.1\r\n9.1\r\n");
}

TEST_F(GridClipboardTest, PasteRepeatsTheCopiedBlockDownTheSelection)
{
    int saves = 0;
    grid.BoundSave = [&] { ++saves; };
    select(1, 1, 1, 3);  // 3 rows copied
    Grid_Clipboard(grid, 1, changed, 0);

    // Into rows 11..20 (10 rows): pasted at rows 11, 14, 17 and 20 of the grid (1, 4, 7, 10
    // of the selection); the last copy runs past the selection as far as the grid goes.
    select(2, 11, 2, 20);
    Grid_Clipboard(grid, 3, changed, 0);
    EXPECT_TRUE(changed);
    for (int r : {11, 14, 17, 20})
        EXPECT_EQ(cell(r, 2), "1.1") << r;
    for (int r : {12, 15, 18})
        EXPECT_EQ(cell(r, 2), "2.1") << r;
    EXPECT_EQ(cell(13, 2), "3.1");
    EXPECT_EQ(cell(11, 3), "11.3");  // one column copied, one pasted
    EXPECT_EQ(saves, 1);             // saved once at the end
    EXPECT_TRUE(grid.DAutoSave);
    EXPECT_TRUE(grid.ReDraw());
    EXPECT_EQ(grid.ActiveRow(), 11);

    // Into a selection of 4 rows it pastes once, at the first 3.
    select(3, 5, 3, 8);
    Grid_Clipboard(grid, 3, changed, 0);
    EXPECT_EQ(cell(5, 3), "1.1");
    EXPECT_EQ(cell(7, 3), "3.1");
    EXPECT_EQ(cell(8, 3), "8.3");
    EXPECT_EQ(saves, 1);
}

TEST_F(GridClipboardTest, WholeColumnsRunFromRowOneToTheLastRow)
{
    // A selection of whole columns reads back as rows -1; the block is rows 1 to MaxRows,
    // and a paste with nothing copied yet repeats by the whole column.
    select(2, 1, 2, 20);
    grid.Action(18);
    EXPECT_EQ(grid.Row, -1);
    EXPECT_EQ(grid.Row2, -1);
    select(2, 1, 2, 20);
    Grid_Clipboard(grid, 0, changed, 2);
    EXPECT_EQ(cell(1, 2), "0");
    EXPECT_EQ(cell(20, 2), "0");
    EXPECT_EQ(ClipRowCount, 20);
}

TEST_F(GridClipboardTest, LockedCellsKeepTheirTextsThroughCutAndPaste)
{
    grid.SetLock(CellBlock::Column(1), true);  // as a Date column
    select(1, 2, 2, 3);
    Grid_Clipboard(grid, 0, changed, 0);
    EXPECT_EQ(cell(2, 1), "2.1");
    EXPECT_EQ(cell(3, 1), "3.1");
    EXPECT_EQ(cell(2, 2), "0");
    select(1, 5, 2, 5);
    Grid_Clipboard(grid, 3, changed, 0);
    EXPECT_EQ(cell(5, 1), "5.1");
    EXPECT_EQ(cell(5, 2), "2.2");
    EXPECT_EQ(cell(6, 2), "3.2");
}

TEST_F(GridClipboardTest, OtherOperationsDoNothing)
{
    select(1, 1, 1, 2);
    Grid_Clipboard(grid, 2, changed, 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(cell(1, 1), "1.1");
    EXPECT_EQ(ClipRowCount, 0);
}

}  // namespace
}  // namespace dv
