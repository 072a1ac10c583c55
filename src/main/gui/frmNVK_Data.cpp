// The main window's Data menu: the simulation definition, the climate-change scenarios and the
// data views (daily data, parameters, results), each after its checks.
#include "common/Globals.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "db/BasinDb.h"
#include "main/MainPanel.h"
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "setup/DataView.h"

namespace dv {

namespace {

// Appended to every menu help text shown here, so the pane says why the item did nothing.
const QString MenuHelpTail = QStringLiteral("  Menu items are disabled when 'QuickHelp' is on.");

}  // namespace

void frmNVK::mnuDataOpt_Click(int index)
{
    // Index 4 returns before any help is shown or any action taken.
    if (index == 4)
        return;
    // Help entry is 11 plus the index: index 2 shows entry 13 and index 7 shows entry 18.
    const size_t text = static_cast<size_t>(11 + index);
    // An entry past the table's end shows no help, but the item's action still runs.
    if (lblHelp && text < g::MainHelpOverflow.size())
        Show_QuickHelp(*lblHelp, g::MainHelpOverflow[text] + MenuHelpTail, PaneHeight, PaneWidth);
    // With QuickHelp on, the click only shows the help above.
    if (Screen::QuickHelpOn())
        return;
    switch (index) {
    case 0:  // the simulation definition, to edit the current simulation
        g::SqlOrderBy = QStringLiteral(" order by date;");
        g::DataReadOnly = false;
        g::ImportFields[0] = state_.lblSimName;
        g::SimEditMode = 1;
        Show_Or_Delete_Simulation(1, state_.lblSimName, state_);
        Panel().Repaint_Sim_Grid();
        break;
    case 2:
        g::SqlOrderBy = QStringLiteral(" order by date;");
        g::DataReadOnly = false;
        Open(openers().ClimateScenario);
        break;
    case 5:
    case 7:
        // Indexes 5 and 7 open the data view only when its preparation succeeds.
        if (PrepareDataOptView(index, state_))
            Open(openers().DataView);
        break;
    default:
        break;
    }
}

void frmNVK::mnuDataOptVar_Click(int index)
{
    // Every variable shares help entry 15, whatever the index.
    if (lblHelp && g::MainHelpOverflow.size() > 15)
        Show_QuickHelp(*lblHelp, g::MainHelpOverflow[15] + MenuHelpTail, PaneHeight, PaneWidth);
    if (Screen::QuickHelpOn())
        return;
    if (PrepareVariablesView(index, state_))
        Open(openers().DataView);
}

}  // namespace dv
