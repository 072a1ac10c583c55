// QuickHelp mode of the main window: the switch on its toolbar.
#include "main/gui/frmNVK.h"

#include "common/Globals.h"
#include "common/gui/WindowServices.h"
#include "main/gui/Twips.h"
#include "platform/basic/Convert.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <map>

namespace dv {

void frmNVK::btnHelp_ButtonClick()
{
    if (!Loaded())
        return;
    QAction* button = btnHelp->actions().first();
    bool on = false;
    if (Screen::MousePointer() == mp::Default) {
        Screen::SetMousePointer(mp::ArrowQuestion);
        button->setChecked(true);
        Show_QuickHelp(*lblHelp, QuickHelpText[0], PaneHeight, PaneWidth);
        paneRoom_.Grow(*this, Height() + PaneDesignHeight + twips::Height(NVKStatus));
        button->setToolTip(QStringLiteral("Hide 'QuickHelp'"));
        on = true;
    } else {
        Screen::SetMousePointer(mp::Default);
        button->setChecked(false);
        const FrameWidths frame = Frame();
        paneRoom_.GiveBack(*this, NormalHeight + frame.top + frame.bottom);
        button->setToolTip(QStringLiteral("View 'QuickHelp'"));
    }
    // A zone count not confirmed yet (empty box) leaves the basin's count as it is.
    const double zones = Val(Text[1]->text());
    if (zones >= 1 && zones <= 16)
        g::NumZones = static_cast<int16_t>(zones);
    lblHelp->setVisible(on);
    for (QLineEdit* box : Text)
        box->setEnabled(!on);
    lockCellsForQuickHelp(on);
    Text[0]->setFocus();
    Form_Resize();
}

}  // namespace dv

namespace dv {

// While QuickHelp is on every data cell of both grids is locked; off, each cell gets back
// the lock it had (the zone number and the simulation name stay locked).
void frmNVK::lockCellsForQuickHelp(bool on)
{
    const int zones = std::clamp<int>(g::NumZones, 0, MainState::TotalAreaRow - 1);
    for (size_t i = 0; i < 2; ++i) {
        GridModel* grid = i == 0 ? &state_.ZoneGrid : &state_.SimGrid;
        auto& locks = quickHelpLocks_[i];
        if (on) {
            if (!locks.empty())
                continue;  // already on (the pointer was reset in between)
            const int rows = grid == &state_.ZoneGrid ? zones : grid->MaxRows;
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= grid->MaxCols; ++c) {
                    locks[{r, c}] = grid->locked(r, c);
                    grid->setLock(CellBlock::Cell(r, c), true);
                }
        } else {
            for (const auto& [cell, lock] : locks)
                grid->setLock(CellBlock::Cell(cell.first, cell.second), lock);
            locks.clear();
        }
    }
    ShowState();
}

}  // namespace dv
