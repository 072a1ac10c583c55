// The snow pass (Precip): rain or snow, the store of new snow and its melt, and the
// modified depletion curves, zone by zone and day by day.
//
// SimResults columns, base or CC set and snow cover as the climate step says (StepColumns.h):
//   reads   Date, Zone, ZoneDD|ZoneDDCC, Precip|PrecipCC, Tcrit|TcritCC, AN|ANCC, RCA|RCACC,
//           the step's snow cover (SCA, SCACC or SCAclimWAMA)
//   writes  CPr, NewMelt, aT, SumAT, SnowOnStore, M1S (every step);
//           MDCincl, MDCexcl (the steps that write the curves, days on the depletion curve)
// Every depth is in the unit of the precipitation (cm or in); all arithmetic is single
// precision. Module variables: SnowStore, WinterEnd (set at the switch to the melt season),
// WinterPrecip (every zone, steps 1 and 2).
#pragma once

#include "engine/StepColumns.h"

#include <cstdint>

namespace dv::snow {

// The melt season: April to September in the northern hemisphere, October to March in the
// southern.
bool InMeltSeason(int month, bool southern);
inline int FirstMeltMonth(bool southern) { return southern ? 10 : 4; }

struct Context {
    engine::StepColumns step = engine::kStepColumns[0];  // the climate step's row
    bool noSnowMode = false;
    bool southern = false;  // latitude below 0
    int startMonth = 1;     // month of the pass's first day
    // In an ordinary run in no-snow mode the store of new snow is never dropped.
    bool keepsStore() const { return step.keepsStoreNoSnow && noSnowMode; }
    bool writesCurve() const { return step.writesCurves; }
};

// What the pass keeps for the zone in hand.
struct ZoneState {
    float sumAT = 0;         // running potential melt
    bool winter = false;
    float curveStart = -1;   // -1 curve not begun, -2 ended, else SumAT before its first day
    float newMeltOnCurve = 0;
    float prevSumAT = 0;
    float store = 0;         // new snow in store, water equivalent
};

// Resets the state for a new zone.
void StartZone(const Context& c, ZoneState& z);

struct Day {
    int month = 1;
    float degreeDays = 0, precip = 0, tcrit = 0, ddf = 0, cdc = 0;
    float rca = 0;           // 0: rain counts only on the snow-free part of the zone
};

struct Result {
    float cpr = 0, newMelt = 0, aT = 0, sumAT = 0, snowOnStore = 0, m1s = 0;
    bool onCurve = false;    // MDCincl/MDCexcl written
    float mdcIncl = 0, mdcExcl = 0;
    bool seasonSwitch = false;  // the first melt-season day after winter
};

// One day of a zone.
Result Step(const Context& c, ZoneState& z, const Day& d);

}  // namespace dv::snow
