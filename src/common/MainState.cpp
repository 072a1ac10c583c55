#include "common/MainState.h"

#include "platform/basic/DateTime.h"

namespace dv {

QString SimDatePairRefusal(const GridModel& grid, int row, int col, const QString& stored)
{
    if (col != simcol::StartDate && col != simcol::EndDate)
        return {};
    const bool startCol = col == simcol::StartDate;
    const auto typed = ParseDate(stored.trimmed());
    const auto other = ParseDate(grid.text(row, startCol ? simcol::EndDate : simcol::StartDate).trimmed());
    if (!typed || !other)
        return {};
    const Date start = startCol ? *typed : *other, end = startCol ? *other : *typed;
    const double days = end.serial - start.serial + 1;
    if (end > start && days <= 366)
        return {};
    return QStringLiteral("Date range error: a simulation ends after it starts and runs at most 366 days; "
                          "the cell keeps ") +
           grid.text(row, col);
}

int CurrentSimRow(const MainState& main)
{
    const GridModel& grid = main.SimGrid;
    for (int r = 1; r <= grid.MaxRows; ++r)
        if (grid.text(r, simcol::Name) == main.lblSimName)
            return r;
    return 0;
}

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
    // those texts, so no number or date format rewrites them. What the user types is checked
    // and kept as the grid shows it.
    ZoneGrid.setLock(CellBlock::Column(1), true);
    ZoneGrid.setMaxLength(CellBlock::Columns(4, 11), 60);
    SimGrid.setLock(CellBlock::Column(simcol::Name), true);
    SimGrid.setMaxLength(CellBlock::Columns(simcol::Name, simcol::RunNumber), 60);
    SimGrid.setMaxLength(CellBlock::Column(simcol::Comments), 255);
    // What the user types into the number columns must be a number in its range.
    ZoneGrid.setRange(CellBlock::Column(2), 0, 9999999.99);  // area, km² or mi²
    ZoneGrid.setRange(CellBlock::Column(3), 0, 99999.99);    // elevation, m or ft
    SimGrid.setRange(CellBlock::Column(simcol::InitialRunoff), 0, 999999.99);
    SimGrid.setRange(CellBlock::Column(simcol::PrecipThreshold), 0, 99.99);
    SimGrid.setRange(CellBlock::Column(simcol::X), 0, 1.99);
    SimGrid.setRange(CellBlock::Column(simcol::Y), 0, 0.999);
    // A number typed is kept with its column's decimals, the number the cell shows.
    ZoneGrid.setDecimals(CellBlock::Columns(2, 3), 2);
    SimGrid.setDecimals(CellBlock::Columns(simcol::InitialRunoff, simcol::PrecipThreshold), 2);
    SimGrid.setDecimals(CellBlock::Column(simcol::X), 4);
    SimGrid.setDecimals(CellBlock::Column(simcol::Y), 3);
    // The period's dates: typing must be a date from 01/01/1900 to 12/31/2300, and a
    // simulation always has both (an emptied date is refused, the cell keeps its date).
    const CellBlock dates = CellBlock::Columns(simcol::StartDate, simcol::EndDate);
    SimGrid.setCellType(dates, CellType::Date);
    SimGrid.setRequired(dates, true);
    SimGrid.setDateMin(dates, QDate(1900, 1, 1));
    SimGrid.setDateMax(dates, QDate(2300, 12, 31));
    // A date that would make the pair run backwards, or longer than 366 days, is refused as it
    // is typed: the cell keeps its date, and the period is never one a run cannot use.
    SimGrid.rowCheck = SimDatePairRefusal;
}

}  // namespace dv
