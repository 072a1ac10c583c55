// The zone pass: basin-wide settings, average temperature and degree days of every zone
// and day.
//
// SimResults columns, base or CC set as the climate step says (StepColumns.h):
//   reads   Date, Zone, TMax|TMaxCC, Tmin|TminCC (max/min simulations)
//   reads and writes  TAvg|TAvgCC, LR|LRCC
//   reads on zone 1, writes on the other zones  Precip|PrecipCC, Tcrit|TcritCC, CS|CSCC,
//           CR|CRCC, Xcoeff|XcoeffCC, YCoeff|YCoeffCC
//   writes  ZoneDD|ZoneDDCC (degree days, deg C day or deg F day above 32 F)
// Zone 1 carries the basin: its values of a day go to the other zones of that day where the
// simulation says "Basinwide".
#pragma once

#include "common/RunInputs.h"
#include "engine/PassSupport.h"

#include <vector>

namespace dv::zone {

using engine::NDouble;
using engine::NSingle;

// The simulation's settings, read once per pass.
struct Settings {
    bool maxMin = false;             // maximum and minimum temperatures (else averages)
    bool tempBasinwide = false;
    bool precipBasinwide = false;
    bool lapseBasinwide = false;
    bool recessionBasinwide = false;
    float baseTemp = 0;              // 0 deg C, or 32 deg F
    float lapseElevUnit = 100;       // per 100 m, or per 1000 ft
    std::vector<float> elevDiff;     // [z - 1]: reference elevation - elevation of zone z
    // Runoff coefficients and critical temperature "Basinwide": a setting that is not a number
    // fails when a zone 2..N row first needs it.
    Checked<bool> coeffBasinwide;
    Checked<bool> tcritBasinwide;
};

// Reads the settings of the run's simulation and the elevation differences of its basin
// (reference elevation minus zone elevation). Throws VbError: temperature type or
// reference elevation not a number. out.lapseElevUnit is set as soon as the units are known.
Settings ReadSettings(const RunInputs& in, RunOutputs& out);

// One row of the pass. The carried values hold the latest zone-1 row's.
struct Row {
    Date date;
    std::optional<int> zone;
    NSingle maxTemp, minTemp, avgTemp, lapse, degreeDays, precip, tcrit, cs, cr;
    NDouble x, y;
};
struct Carry {
    float temp = 0, lapse = 0, precip = 0, tcrit = 0, cs = 0, cr = 0;
    double x = 0, y = 0;
};

// A missing value met where the pass needs a number: phase 0 a daily basin variable
// (temperatures, precipitation), phase 1 a simulation parameter.
struct MissingData {
    int phase;
};

// Degree days with a basin-wide temperature: the temperature at the reference elevation
// carried to the zone's elevation by the lapse rate, rounded to 5 decimals. Single
// precision throughout; a missing lapse rate gives missing degree days.
NSingle BasinwideDegreeDays(float avgTemp, float elevDiff, float lapseElevUnit, NSingle lapse,
                            float baseTemp);

// Applies the pass to one row in place. Throws MissingData or VbError.
void ApplyRow(const Settings& s, Carry& carry, Row& row);

}  // namespace dv::zone
