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
#include <cmath>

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
        SetHeight(Height() + twips::Height(lblHelp) + twips::Height(NVKStatus));
        button->setToolTip(QStringLiteral("Hide 'QuickHelp'"));
        on = true;
    } else {
        Screen::SetMousePointer(mp::Default);
        button->setChecked(false);
        SetHeight(NormalHeight);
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

// While QuickHelp is on no cell of either grid takes typing; off, each takes it as before.
void frmNVK::lockCellsForQuickHelp(bool on)
{
    for (Spread* grid : {vaSpread1, DBGrid1}) {
        if (on) {
            if (grid->editTriggers() != QAbstractItemView::NoEditTriggers)
                grid->setProperty("dvEditTriggers", static_cast<int>(grid->editTriggers()));
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else if (grid->property("dvEditTriggers").isValid()) {
            grid->setEditTriggers(QAbstractItemView::EditTriggers(grid->property("dvEditTriggers").toInt()));
        }
    }
}

}  // namespace dv
