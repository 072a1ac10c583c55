// The winter adjustment of a climate-change run (step 5) and its report NVK_DfGN.out.
//
// Per zone the winter change dW = (P' - P) + (i - i') compares the winter precipitation P and
// zonal input i of the present climate with those of the changed one (WinterPrecip,
// WinterInput). The direction of the adjustment follows the sign of dW:
// - a gain (dW > 0) stretches the zone's summer depletion curve by g = (P' - i')/(P - i)
//   when the present winter stored water in the zone (P - i > 0); when it stored none
//   (P - i <= 0) the ratio means nothing and the curve is kept (a stretch by 1);
// - no change (dW = 0) keeps the curve (a stretch by 1);
// - a deficit (dW < 0) shifts the summer snow cover earlier by the days of accumulated melt
//   that cover -dW; the zone's last rows, which no later row can fill, hold its last shifted
//   cover and curve. A deficit that the whole summer's melt does not cover makes the zone's
//   snow cover disappear, unless the zone's accumulated melt stays 0 all summer (its cover
//   never recedes in the present climate): then nothing can measure the deficit and the
//   zone keeps its present cover and curve.
// The changed-climate snow cover columns (SCAclim, MDCexclWA, MDCexclWAnew, MeltOffset,
// SCAclimWA, SCAclimWAMA) of the summer rows are derived from that. Every zone of the basin
// takes part. The same write also holds the accumulated melt that step 6 shows (AZMincl,
// AZMexcl, AZMwork, AZMexclWA, ZoneMelt.h): it depends only on the curves of steps 3 and 5.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace dv {

// What the first pass made of a zone's winter change.
enum class WinterOutcome {
    NoChange,     // dW = 0: the curve kept
    Stretch,      // dW > 0: stretched by the gain (1 when P - i <= 0)
    Shift,        // dW < 0, covered by the summer's accumulated melt
    Disappears,   // dW < 0, more than the whole summer's melt
    NoRecession,  // dW < 0, but the zone's accumulated melt stays 0 all summer: cover kept
};

// What the report says of one zone.
struct WinterZoneReport {
    int zone = 0;
    float P = 0, Pc = 0, i = 0, ic = 0;  // present and changed (c) climate
    float sumMS = 0, sumM1S = 0, sumRain = 0, sumMSc = 0, sumM1Sc = 0, sumRainc = 0;
    float gain = 0;         // the stretch applied (Stretch, NoChange); 0 for a deficit
    float change = 0;       // dW as accepted
    WinterOutcome outcome = WinterOutcome::NoChange;
    int shift = 0;          // k: 0, the covering row's number (2 or more), or -1 not covered
    float priorAzm = 0, coverAzm = 0;
    Date coverDate;
};

// The report's text (CR LF lines) for the zones in order; pages of four zones.
QString WinterReportText(const std::vector<WinterZoneReport>& zones, const QString& unitsLabel,
                         const QString& scenarioName, const QString& continuedName);

// Runs the adjustment over the step period (StepStartDate..StepEndDate, the summer) and
// writes g::AppPath + "/NVK_DfGN.out" in UTF-8, as the report file. Asks the winter change of
// each zone (Cancel or an empty reply keeps the computed change; a reply that is no number
// is asked again). False when it could not finish: a critical message has said why, and
// nothing of SimResults was changed. continuedName: the run window's scenario list text.
bool Winter_CC_Adjust(const MainState& main, Date winterEnd, const QString& continuedName);

}  // namespace dv
