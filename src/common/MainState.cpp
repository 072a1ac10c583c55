#include "common/MainState.h"

namespace dv {

MainState::MainState()
{
    ZoneGrid.MaxCols = 11;
    SimGrid.MaxCols = 17;
    SimGrid.setListItems(simcol::Units, {"Metric", "English"});
    SimGrid.setListItems(simcol::TempType, {"Average", "Max/Min"});
    for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
        SimGrid.setListItems(c, {"Basinwide", "By Zone"});

    // Loaded and accepted data are written in blue on white.
    constexpr int32_t blue = 0xFF0000, white = 0xFFFFFF;
    for (GridModel* g : {&ZoneGrid, &SimGrid}) {
        g->setForeColor(CellBlock::Sheet(), blue);
        g->setBackColor(CellBlock::Sheet(), white);
    }

    // The zone number and the simulation name (it names the parameter table) are locked.
    // The cells keep the texts the program writes: the engine, the import and the reports read
    // those texts, so no number or date format rewrites them.
    ZoneGrid.setLock(CellBlock::Column(1), true);
    ZoneGrid.setMaxLength(CellBlock::Columns(4, 11), 60);
    SimGrid.setLock(CellBlock::Column(simcol::Name), true);
    SimGrid.setMaxLength(CellBlock::Columns(simcol::Name, simcol::RunNumber), 60);
    SimGrid.setMaxLength(CellBlock::Column(simcol::Comments), 255);
}

}  // namespace dv
