// What the main window shows, as plain state: the basin panel's boxes and labels, the zone
// grid and the simulation grid. The main window displays this model; the engine, the import
// and the naming code read and write it, and tests build it directly.
#pragma once

#include "platform/ui/GridModel.h"

#include <QString>
#include <array>

namespace dv {

// Columns of the simulation grid (DBGrid1); column n is field n - 1 of SimulationIndex.
namespace simcol {
constexpr int Name = 1, RunNumber = 2, StartDate = 3, EndDate = 4, Units = 5, TempType = 6,
              TempDist = 7, PrecipDist = 8, LapseDist = 9, CoeffDist = 10, TcritDist = 11,
              RecessionDist = 12, InitialRunoff = 13, PrecipThreshold = 14, X = 15, Y = 16,
              Comments = 17;
}

// The simulation grid's design headers (the typos are the design's and what users see).
inline const char* const SimColumnHeadings[17] = {"Simulation Title ",
                                                  "Run#",
                                                  "Starting Date",
                                                  "Ending Date",
                                                  "Units",
                                                  "Temperature  Values",
                                                  "Temperature Distribution",
                                                  "Precipitation Distribution",
                                                  "Lapse Rate Distribution",
                                                  "Runoff Coefficient Distribution",
                                                  "Critical Temp Distribution",
                                                  "X/Y Recession Coefficient Distribution",
                                                  "Initial Runoff",
                                                  "Precipitation Threshold",
                                                  "X Recession Coefficient",
                                                  "Y Recession Coefficient",
                                                  "Comments"};

// The fields of SimulationIndex, the simulation list as a basin stores it: column n of the grid
// is field n - 1. Their order is the file's; the names of fields 11 to 15 do not describe their
// contents, which follow the column.
inline const char* const SimColumnFields[17] = {"SimName",
                                                "SimRunNumber",
                                                "SimStartDate",
                                                "SimEndDate",
                                                "SimUnits",
                                                "SimTempType",
                                                "SimTemp_Distribution",
                                                "SimP_Distribution",
                                                "SimLR_Distribution",
                                                "SimCoeff_Distribution",
                                                "SimTcrit_Distribution",
                                                "SimInitialRunoff",
                                                "SimPrecipThreshold",
                                                "SimX",
                                                "SimY",
                                                "SimAlt1X",
                                                "SimComments"};

// Why a date typed into a row's Starting or Ending Date is refused ("" when it is taken): the
// pair must be a period that ends after it starts and runs at most 366 days. stored is the
// date the cell would keep; a pair with a cell that holds no date is left to the save's check.
QString SimDatePairRefusal(const GridModel& grid, int row, int col, const QString& stored);

struct MainState {
    MainState();

    // Basin text boxes Text(0..5): name, zones, reference elevation, latitude, description,
    // longitude.
    std::array<QString, 6> Text;
    bool ZonesBoxEnabled = true;  // Text(1)'s on/off state

    QString lblSimName;        // the current simulation's name = its parameter table's name
    QString lblSimVisible;     // the same for display ("&" doubled)
    QString lblBasinArea = "--";
    QString lblUnits;
    QString lblZones;
    bool lblZonesEnabled = false;

    QStringList UnitsList{"Metric", "English"};  // Combo1's list, index = UnitSystem
    QString UnitsText;
    bool UnitsEnabled = true;

    GridModel ZoneGrid;  // vaSpread1: row z = zone z, column n + 1 = field n of ZoneDescription
    GridModel SimGrid;   // DBGrid1: one row per simulation, 17 columns

    // Row 51, column 2 of the zone grid: the basin's total area.
    static constexpr int TotalAreaRow = 51;
};

// The row of the current simulation: the row lblSimName names, 0 while it names none. The Run
// menu, the runs and the simulation window read the current simulation's columns from this
// row, never from a cursor a button, a paste or a reload may have moved, so the simulation
// shown as current is always the one they read.
int CurrentSimRow(const MainState& main);

}  // namespace dv
