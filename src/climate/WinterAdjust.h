// The winter adjustment of a climate-change run (step 5) and its report NVK_DfGN.out.
//
// Per zone the winter change dW = (P' - P) + (i - i') compares the winter precipitation P and
// zonal input i of the present climate with those of the changed one (WinterPrecip,
// WinterInput). A gain g = (P' - i')/(P - i) of 1 or more stretches the zone's summer
// depletion curve by g; below 1 the summer snow cover is shifted earlier by the days of
// accumulated melt that cover the deficit -dW. The changed-climate snow cover columns
// (SCAclim, MDCexclWA, MDCexclWAnew, MeltOffset, SCAclimWA, SCAclimWAMA) of the summer rows
// are derived from that. Every zone of the basin takes part. The same write also holds the
// accumulated melt that step 6 shows (AZMincl, AZMexcl, AZMwork, AZMexclWA, ZoneMelt.h): it
// depends only on the curves of steps 3 and 5.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace dv {

// What the report says of one zone.
struct WinterZoneReport {
    int zone = 0;
    float P = 0, Pc = 0, i = 0, ic = 0;  // present and changed (c) climate
    float sumMS = 0, sumM1S = 0, sumRain = 0, sumMSc = 0, sumM1Sc = 0, sumRainc = 0;
    float gain = 0;
    float change = 0;       // dW as accepted
    int shift = 0;          // k: 0, the covering row's number (2 or more), or -1 not covered
    float priorAzm = 0, coverAzm = 0;
    Date coverDate;
};

// The report's text (CR LF lines) for the zones in order; pages of four zones.
QString WinterReportText(const std::vector<WinterZoneReport>& zones, const QString& unitsLabel,
                         const QString& scenarioName, const QString& continuedName);

// Runs the adjustment over the step period (StepStartDate..StepEndDate, the summer) and
// writes g::AppPath + "/NVK_DfGN.out" in the Western code page. Asks the winter change of
// each zone (Cancel or an empty reply keeps the computed change; a reply that is no number
// is asked again). False when it could not finish: a critical message has said why, and
// nothing of SimResults was changed. continuedName: the run window's scenario list text.
bool Winter_CC_Adjust(const MainState& main, Date winterEnd, const QString& continuedName);

}  // namespace dv
