#include "main/gui/Openers.h"

#include "setup/DataView.h"
#include "setup/gui/frmData.h"

// Each window's owner includes its header here and fills its slot in InstallOpeners.

namespace dv {

Openers& openers()
{
    static Openers all;  // not "slots": a Qt keyword once a Qt header is in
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
    o.DataView = [] { frmData::ShowDataTable(DataWindowTitle()); };
}

bool Open(const std::function<void()>& slot)
{
    if (!slot)
        return false;
    slot();
    return true;
}

}  // namespace dv
