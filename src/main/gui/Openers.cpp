#include "main/gui/Openers.h"

#include "climate/gui/frmCC.h"
#include "climate/gui/frmCtrlClim.h"

// Each window's owner includes its header here and fills its slot in InstallOpeners.

namespace dv {

Openers& openers()
{
    static Openers all;
    return all;
}

void InstallOpeners()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    [[maybe_unused]] Openers& o = openers();
    // One line per window, e.g.:  o.Plot = [] { ShowPlotWindow(); };
    o.ClimateScenario = [] { ShowScenarioWindow(); };
    o.ClimateRun = [] { ShowClimateRunWindow(); };
}

bool Open(const std::function<void()>& slot)
{
    if (!slot)
        return false;
    slot();
    return true;
}

}  // namespace dv
