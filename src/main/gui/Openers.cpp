#include "main/gui/Openers.h"

// Each window's owner includes its header here and fills its slot in InstallOpeners.

namespace dv {

// Report windows (reports/gui/frmPrint.cpp); declared here, as a window header's Qt macros
// would clash with this file's names.
void InstallReportOpeners(Openers& o);

Openers& openers()
{
    static Openers slots;
    return slots;
}

void InstallOpeners()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    [[maybe_unused]] Openers& o = openers();
    // One line per window, e.g.:  o.Plot = [] { ShowPlotWindow(); };
    InstallReportOpeners(o);
}

bool Open(const std::function<void()>& slot)
{
    if (!slot)
        return false;
    slot();
    return true;
}

}  // namespace dv
