// The runoff passes: every zone's melt and rain of a day, weighted by the runoff
// coefficients and the zone areas, give the basin's runoff input of the day; a time lag
// delays it and the recession coefficient mixes it with the previous day's runoff.
// Compute_Runoff_Lag_Distribution spreads a day's input over up to six days with the custom
// distribution TimeLagDist; Compute_Runoff_Lag_Time shifts it by the day's lag in hours.
//
// SimResults columns, base or CC set, snow cover and runoff columns as the climate step says
// (StepColumns.h):
//   reads   Date, Zone, ZoneDD|ZoneDDCC, Precip|PrecipCC, Tcrit|TcritCC, AN|ANCC, CR|CRCC,
//           CS|CSCC, RCA|RCACC, Xcoeff|XcoeffCC, YCoeff|YCoeffCC, LagTime|LagTimeCC (lag-time
//           pass), CPr, M1S; the step's snow cover and measured runoff
//   writes  ZonalMelt (every row); TotalMelt and the step's computed runoff on each day's
//           first row (the lowest zone's)
// A day is the rows of one date; its first row carries the basin's recession coefficients,
// lag and measured runoff. Runoff in m3/s or ft3/s; depths in cm or in; areas km2 or mi2.
// Outputs: the winter input totals (every zone, the steps with a slot for them) and the
// runoff of the last day.
#pragma once

#include "engine/PassSupport.h"

#include <vector>

namespace dv::runoff {

using engine::NDouble;
using engine::NSingle;

// Converts a depth over an area per day into a flow: cm over km2 to m3/s, or in over mi2
// to ft3/s (the English depth factor is 0.0833 ft per inch, as the model always had it).
struct UnitFactors {
    double area = 1000000.0;
    double depth = 0.01 / 86400;
};
UnitFactors Factors(bool english);

// Melt on the snow-covered part of the zone: a * degree days * snow cover (single precision).
NSingle ZonalMelt(NSingle ddf, NSingle degreeDays, NSingle cdc);

// The zone's share of the day's runoff input, in m3/s or ft3/s: the runoff-weighted depth
// (single precision) times area and unit factors (double precision). Missing when any
// operand is.
NDouble ZoneInput(NSingle cs, NSingle zonalMelt, NSingle cr, NSingle cpr, NSingle m1s,
                  float area, const UnitFactors& f);

// The day's rain over the basin for the rain-event test: the precipitation of the zones where
// it rains (degree days at or above the critical temperature), weighted by the contributing
// area (the snow-free part when RCA is 0), as a depth over the basin.
struct RainZone {
    NSingle degreeDays, tcrit, precip, rca, cdc;
    float area = 0;
};
double RainDepth(const std::vector<RainZone>& zones, double basinArea);

// The recession coefficient of the day. rainDays counts down the days of a rain event (5 at
// the event), on which the coefficient is taken at four times the previous runoff. A k of 1
// or more is replaced by 0.99 and `limited` is set.
double RecessionK(double x, double y, double prevQ, int& rainDays, bool& limited);

// The day's runoff: the delayed input mixed with the previous day's runoff.
inline double DayRunoff(double input, double k, double prevQ) { return input * (1 - k) + k * prevQ; }

// Lag-time release. L in hours; S of the day's first row and of the day before's (single
// precision, as stored); T the day's own input. Returns the day's delayed input.
struct LagTimeState {
    double r1 = 0, r2 = 0, r3 = 0;  // rests of the inputs of two days before, one, today
};
struct LagDay {
    double input = 0;           // T(d)
    float stored = 0;           // S(d)
    float storedBefore = 0;     // S(d-1); on the pass's first day S(d)
    double lag = 0;             // L, hours
    std::optional<double> nextLag;  // NL: the lag of the next day, when known
    bool firstDay = false;
};
double LagTimeInput(LagTimeState& s, const LagDay& d);

// Lag-distribution release: memory L(0..N-1) of the latest inputs, weights w(1..N) in
// w[0..N-1]. Takes the day's input and returns the delayed input.
double LagDistributionInput(std::vector<double>& memory, const std::vector<double>& w,
                            double input);

}  // namespace dv::runoff
