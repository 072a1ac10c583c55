// A small basin with a run done, for the plot tests: zones x days of synthetic daily data
// (SyntheticBasin.h) in a temporary working database, the main window's model as the main
// window would show it, SimResults built and the model run, the zone totals computed. A
// headless plot surface of the plot window's size, and a ScriptedUi that fails on any
// message a test did not expect.
#pragma once

#include "common/Globals.h"
#include "common/InitGlobals.h"
#include "common/MainState.h"
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/basic/DateTime.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "plot/Plot.h"
#include "support/SyntheticBasin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dv::test {

// The shared state as the program starts with no settings stored: the default line attributes.
inline void ResetPlotGlobals()
{
    g::ResetGlobals();
    g::ResetPlotState();
    g::LineAttributes[0][0] = -1;
    Init_Globals();
}

class PlotTest : public ::testing::Test {
public:
    static constexpr int Width = 800, Height = 560;  // the plot picture of the window

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        g::ResetPlotState();
        SetFixedNow(std::nullopt);
    }

    // A basin of `zones` zones, a run over `days` days from `first`.
    void MakeRun(int zones = 3, Date first = DateSerial(2003, 4, 1), int days = 183,
                 const QString& sim = QStringLiteral("Sim1"))
    {
        ResetPlotGlobals();
        g::AppPath = dir.path();
        g::WorkDB = dir.path() + QStringLiteral("/new.mdb");
        g::BasinDB = dir.path() + QStringLiteral("/basin.mdb");
        QFile::remove(g::WorkDB);
        MakeSyntheticBasin(g::WorkDB, zones, first, days, sim);
        g::NumZones = int16_t(zones);
        g::UnitSystem = 0;
        main.Text[0] = QStringLiteral("Synthetic");
        main.Text[1] = QString::number(zones);
        main.Text[2] = QStringLiteral("1500");
        main.Text[3] = QStringLiteral("46.5");
        main.ZoneGrid.MaxRows = zones;
        double area = 0;
        for (int z = 1; z <= zones; ++z) {
            main.ZoneGrid.setValue(z, 1, QString::number(z));
            main.ZoneGrid.setValue(z, 2, QString::number(100 + 10 * z));
            main.ZoneGrid.setValue(z, 3, QString::number(1500 + 200 * z));
            area += 100 + 10 * z;
        }
        main.lblBasinArea = QString::number(area);
        main.SimGrid.MaxRows = 1;
        main.SimGrid.Row = 1;
        main.lblSimName = main.lblSimVisible = sim;
        main.SimGrid.setText(1, simcol::Name, sim);
        main.SimGrid.setText(1, simcol::StartDate, ShortDate(first));
        main.SimGrid.setText(1, simcol::EndDate, ShortDate(Date(first.serial + days - 1)));
        main.SimGrid.setValue(1, simcol::Units, QStringLiteral("0"));
        for (int c = simcol::TempType; c <= simcol::RecessionDist; ++c)
            main.SimGrid.setValue(1, c, QStringLiteral("0"));
        main.SimGrid.setText(1, simcol::InitialRunoff, QStringLiteral("20"));
        main.SimGrid.setText(1, simcol::PrecipThreshold, QStringLiteral("6"));
        g::SimPeriodStart = g::StepStartDate = first;
        g::SimPeriodEnd = g::StepEndDate = Date(first.serial + days - 1);
        g::InitialRunoff = 20;
        g::RunTitle = QStringLiteral("Simulation, melt season");
        g::RunKind = 2;
        int16_t built = 1;
        Build_SimResults(main, built);
        ASSERT_EQ(built, 0);
        bool ok = true;
        Run_Model(main, {}, ok);
        ASSERT_TRUE(ok);
        g::ResultsValid = true;
        g::Last.statistics = true;  // the run made in this session
        g::LastRunSimulation = sim;
        plot::Compute_Zone_Totals();
        surface = std::make_unique<plot::HeadlessPlotSurface>(Width, Height, zones);
        SetFixedNow(DateSerial(2026, 12, 14).serial);
    }

    // Chooses a plot as the plot window does and draws it.
    void Draw(int type, int zone)
    {
        g::PlotType = int16_t(type);
        g::PlotZone = int16_t(zone);
        g::UserLimitsSet = false;
        surface->zoneListEnabled = zone > 0 && type != 1 && type != 18;
        plot::Draw_Plot(main, *surface);
    }
    int AllZones() const { return g::NumZones + 1; }

    // Rows of a query on the working database (for checking what a plot read).
    int Count(const QString& sql, const db::Params& params = {})
    {
        db::Database d = db::Database::Open(g::WorkDB);
        db::Recordset rs = d.OpenRecordset(sql, params);
        return rs.Value(0).toLong();
    }
    double Scalar(const QString& sql, const db::Params& params = {})
    {
        db::Database d = db::Database::Open(g::WorkDB);
        db::Recordset rs = d.OpenRecordset(sql, params);
        return rs.Value(0).toDouble();
    }

    QTemporaryDir dir;
    MainState main;
    ScriptedUi ui;
    std::unique_ptr<plot::HeadlessPlotSurface> surface;
};

// A run done and the screen as the program starts, for the tests of the plot window itself.
class PlotRunTest : public PlotTest {
public:
    void SetUp() override
    {
        PlotTest::SetUp();
        Screen::Reset();
        MakeRun();
    }
    void TearDown() override
    {
        Screen::Reset();
        PlotTest::TearDown();
    }
};

}  // namespace dv::test
