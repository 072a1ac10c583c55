#include "main/gui/Openers.h"

#include "db/BasinDb.h"
#include "setup/DataView.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "setup/gui/frmPopulate.h"
#include "climate/gui/frmCC.h"
#include "climate/gui/frmCtrlClim.h"
#include "setup/gui/frmTimeLagDist.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/DataView.h"
#include "setup/gui/frmData.h"
#include "plot/Plot.h"
#include "reports/gui/frmPrint.h"
#include "plot/gui/frmNVKPlot.h"

// Each window's owner includes its header here and fills its slot in InstallOpeners.

namespace dv {

Openers& openers()
{
    static Openers installed;  // not "slots": Qt defines that word once a window header is included
    return installed;
}

void InstallOpeners()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    [[maybe_unused]] Openers& o = openers();
    // One line per window, e.g.:  o.Plot = [] { ShowPlotWindow(); };
    SetSimOptionsOpener(ShowSimOptionsWindow);
    o.Populate = [] { return ShowPopulateWindow(); };
    o.ClimateScenario = [] { ShowScenarioWindow(); };
    o.ClimateRun = [] { ShowClimateRunWindow(); };
    o.TimeLag = [] { ShowTimeLagWindow(); };
    o.LongTermAverages = [] { ShowLongTermAvgWindow(); };
    o.DataView = [] { frmData::ShowDataTable(DataWindowTitle()); };
    o.ZoneTotals = [] { plot::Compute_Zone_Totals(); };
    InstallReportOpeners(o);
    o.Plot = [] { ShowPlotWindow(); };
}

bool Open(const std::function<void()>& slot)
{
    if (!slot)
        return false;
    slot();
    return true;
}

}  // namespace dv
