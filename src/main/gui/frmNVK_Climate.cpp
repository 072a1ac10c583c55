// The main window's Data menu item of the climate scenarios.
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"

namespace dv {

void frmNVK::mnuDataClimate_Click()
{
    if (menuQuickHelp(62))
        return;
    Open(openers().ClimateScenario);
}

}  // namespace dv
