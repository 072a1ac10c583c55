// Grid_Clipboard: cut, copy, paste and clear on the block selection of a spreadsheet grid,
// for the Edit menus and the Delete key of the grid windows.
//
//   operation 0 cut    sets the caller's changed flag; cut mode 0 cuts the block to the
//                      clipboard and writes 0 into its cells, cut mode 1 cuts a single cell
//                      (or cuts and zero-fills a block), cut mode 2 only writes 0
//   operation 1 copy   the block to the clipboard
//   operation 3 paste  sets the changed flag; pastes the clipboard at the block's first
//                      row, and repeats it down a selection taller than the copied block; a
//                      block reaching past the grid's last row or column is cut there, and
//                      the grid tells what it left out (platform/grid/Spread.h)
//   other              nothing
//
// The row count of the block last cut or copied is kept for the program run and shared by
// all grids: a copy in one grid followed by a paste in another repeats by the copy's rows.
//
// Works on any grid with the spreadsheet control's interface (platform/grid/Spread.h).
// A grid error passes to the caller.
#pragma once

#include <QString>
#include <cstdint>

namespace dv {

// Rows of the block last cut or copied; 0 before the first.
inline int32_t ClipRowCount = 0;

// While a block is pasted again and again down a selection, the grid neither draws nor saves
// to its bound table, and holds the refused cells to tell them as one paste's. However the
// pastes end, a failing one included, the grid gets its drawing, its automatic save and its
// refusals back: the refusals held so far are told then, unless told already.
template <class Grid>
class RepeatedPaste {
public:
    explicit RepeatedPaste(Grid& grid) : grid_(grid)
    {
        grid_.SetReDraw(false);
        grid_.DAutoSave = false;
        grid_.HoldRefusals(true);
    }
    ~RepeatedPaste()
    {
        grid_.DAutoSave = true;
        grid_.SetReDraw(true);
        // Telling the refusals runs the window's handler; nothing it throws may leave here.
        try {
            TellRefusals();
        } catch (...) {
        }
    }
    RepeatedPaste(const RepeatedPaste&) = delete;
    RepeatedPaste& operator=(const RepeatedPaste&) = delete;
    // Ends the hold: the refused cells of all the pastes are told now, once.
    void TellRefusals()
    {
        if (!holding_)
            return;
        holding_ = false;
        grid_.HoldRefusals(false);
    }

private:
    Grid& grid_;
    bool holding_ = true;
};

template <class Grid>
void Grid_Clipboard(Grid& grid, int16_t operation, bool& changed, int16_t cutMode)
{
    // The selection as a block: the user's block, or the active cell.
    if (grid.IsBlockSelected()) {
        grid.Action(18);
        grid.BlockMode = true;
        grid.MultiSelIndex = 0;
    } else {
        grid.Row = grid.Row2 = grid.ActiveRow();
        grid.Col = grid.Col2 = grid.ActiveCol();
    }
    // Whole columns run from row 1 to the grid's last row.
    if (grid.Row == -1 && grid.Row2 == -1) {
        grid.BlockMode = true;
        grid.Row = 1;
        grid.Row2 = grid.MaxRows();
        grid.Action(2);
        if (ClipRowCount == 0)
            ClipRowCount = grid.MaxRows();
    }

    switch (operation) {
    case 0: {  // cut
        changed = true;
        ClipRowCount = grid.Row2 - grid.Row + 1;
        if (cutMode < 2)
            grid.Action(23);
        if (cutMode == 1 && !grid.IsBlockSelected())
            break;
        // Whole rows: every column.
        const int c1 = grid.Col == -1 ? 1 : grid.Col;
        const int c2 = grid.Col2 == -1 ? grid.MaxCols() : grid.Col2;
        for (int r = grid.Row; r <= grid.Row2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (!grid.Lock(r, c))  // a locked cell keeps its text
                    grid.SetCellValue(r, c, QStringLiteral("0"));
        break;
    }
    case 1:  // copy
        ClipRowCount = grid.Row2 - grid.Row + 1;
        grid.Action(22);
        break;
    case 3: {  // paste
        changed = true;
        if (ClipRowCount == 0)
            ClipRowCount = 1;
        if (grid.Row + ClipRowCount >= grid.Row2) {
            grid.Row2 = grid.Row + ClipRowCount - 1;
            grid.Action(2);
            grid.BlockMode = true;
            grid.Action(24);
            grid.BlockMode = false;
            grid.Action(0);
        } else {
            // The copied block repeated down the selection, drawn and saved once at the end;
            // the cells refused are told once too, as one paste's.
            const int first = grid.Row;
            const int last = grid.Row2;
            {
                RepeatedPaste<Grid> hold(grid);
                for (int r = first; r <= last; r += ClipRowCount) {
                    grid.Row = r;
                    grid.Row2 = r + ClipRowCount - 1;
                    grid.Action(2);
                    grid.Action(24);
                }
                hold.TellRefusals();
                grid.Action(15);
            }
            grid.Row = first;
            grid.Row2 = first;
            grid.Action(0);
        }
        break;
    }
    default:
        break;
    }
    grid.BlockMode = false;
}

}  // namespace dv
