// Accumulated zonal melt of one zone's rows in date order: along the present-climate depletion
// curves (AZMincl, AZMexcl), and along the winter-adjusted changed-climate curve carried over
// to the days of the present curve (AZMwork, AZMexclWA). The climate-change run writes them at
// step 6; the climate plots draw and recompute them.
#pragma once

#include "platform/db/Database.h"

#include <vector>

namespace dv {

// One day added to a running sum of accumulated melt: sca x the day's increment of the curve
// (single precision). A curve that falls while snow lies (a snow cover that comes back after
// its curve has ended, a shifted curve running out) would take melt back: the sum is held at
// 0 rather than going below it, since accumulated melt is never negative.
float AddMelt(float sum, float increment, float sca);

// The running sum of sca x the daily increment of the curve mdc (AddMelt, from 0).
std::vector<float> Accumulate_Zonal_Melt(const std::vector<float>& mdc, const std::vector<float>& sca);

// The two series of the changed-climate curve. work: the running sum of scaClim x the
// increment of mdcWA on the changed curve's own days. exclWA: each day's sum carried to the
// first day, at or after the day reached before, on which the present curve mdcExcl reaches
// the changed curve's depth; days between take the sum of the day before; 0 before the first.
// Mapping stops at the first day whose changed curve is not above 0.
struct ChangedClimateMelt {
    std::vector<float> work;
    std::vector<float> exclWA;
};
ChangedClimateMelt MapChangedClimateMelt(const std::vector<float>& mdcWA, const std::vector<float>& scaClim,
                                         const std::vector<float>& mdcExcl);

// On an updatable recordset of one zone's SimResults rows in date order (MDCexclWA, SCAclim,
// MDCexcl read; AZMwork, AZMexclWA written): writes the series above. An empty value reads
// as 0. The recordset's position is left at its first row.
void Map_AZM_Clim(db::Recordset& rs);

// Writes AZMincl and AZMexcl (from MDCincl, MDCexcl and SCA) on the same kind of recordset.
void Write_Present_AZM(db::Recordset& rs);

}  // namespace dv
