// The main window's state for a basin of equal zones and its selected simulation, as the
// engine reads it: basin name and reference elevation, the zone grid, the simulation grid's
// row 1 (metric units, average temperatures, every distribution by zone or basin-wide).
#pragma once

#include "common/MainState.h"

namespace dv::test {

inline void ShowSimulation(MainState& m, int zones, const QString& sim, bool byZone = true,
                           double zoneArea = 100, double elevation = 1000)
{
    m.Text[0] = QStringLiteral("Test basin");
    m.Text[1] = QString::number(zones);
    m.Text[2] = QString::number(elevation);
    m.ZoneGrid.MaxRows = zones;
    for (int z = 1; z <= zones; ++z) {
        m.ZoneGrid.setValue(z, 1, QString::number(z));
        m.ZoneGrid.setValue(z, 2, QString::number(zoneArea));
        m.ZoneGrid.setValue(z, 3, QString::number(elevation));
    }
    m.lblBasinArea = QString::number(zoneArea * zones);
    m.SimGrid.MaxRows = m.SimGrid.Row = 1;
    m.lblSimName = m.lblSimVisible = sim;
    m.SimGrid.setText(1, simcol::Name, sim);
    m.SimGrid.setValue(1, simcol::Units, "0");
    for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
        m.SimGrid.setValue(1, c, byZone ? "1" : "0");
    m.SimGrid.setValue(1, simcol::TempType, "0");
    m.SimGrid.setText(1, simcol::PrecipThreshold, "6");
}

}  // namespace dv::test
