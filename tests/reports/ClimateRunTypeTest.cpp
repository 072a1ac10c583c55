// The run description of a climate-change step: its steps are simulations (of the changed
// climate in steps 2, 4, 5 and 6), never a forecast "updated every 0 days", whatever the Run
// menu left behind; and the output dialog's offer after the sixth step.
#include "ReportBasin.h"

#include "common/Globals.h"

#include <gtest/gtest.h>

namespace dv {
namespace {
using test::ReportBasin;
using test::ReportBasinPlan;

TEST(ClimateRunType, AClimateStepIsASimulationOfItsClimate)
{
    ReportBasinPlan p;
    p.zones = 1;
    p.first = DateSerial(2004, 4, 1);
    p.days = 30;
    ReportBasin basin(p);
    ASSERT_TRUE(basin.run());
    // What the Climate Change item leaves: kind 0, the title of the last Run menu run, no
    // forecast interval.
    basin.context.runKind = 0;
    basin.context.runTitle = QStringLiteral("Melt Season Simulation");
    g::ForecastInterval = 0;
    struct Case {
        int16_t step;
        const char* runType;
    };
    for (const Case c : {Case{1, "Run Type: SIMULATION"}, Case{2, "Run Type: SIMULATION (CHANGED CLIMATE)"},
                         Case{3, "Run Type: SIMULATION"}, Case{6, "Run Type: SIMULATION (CHANGED CLIMATE)"}}) {
        SCOPED_TRACE(c.step);
        g::ClimateStep = c.step;
        const QStringList l = basin.write({7}).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(l.contains(QString::fromLatin1(c.runType))) << l.filter("Run Type").join('|').toStdString();
        EXPECT_TRUE(l.filter(QStringLiteral("Run Type: ")).size() == 1);
        EXPECT_TRUE(l.filter(QStringLiteral("every")).isEmpty()) << l.filter("every").join('|').toStdString();
        EXPECT_TRUE(l.filter(QStringLiteral("Mode    : ")).isEmpty());
    }
    // An ordinary run keeps its own description.
    g::ClimateStep = 0;
    basin.context.runKind = 2;
    const QStringList l = basin.write({7}).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(l.contains(QStringLiteral("Run Type: Melt Season Simulation")));
    EXPECT_TRUE(l.contains(QStringLiteral("Mode    : Normal")));
}

TEST(ClimateRunType, OutputDialogOffersTheWinterReportAfterTheSixthStepOnly)
{
    MainState main;
    main.lblSimName = QStringLiteral("Sim1");
    ReportContext context;
    context.main = &main;
    g::ResetGlobals();
    g::LastRunSimulation = QStringLiteral("Sim1");
    g::ResultsValid = true;
    g::Last.statistics = true;  // the run made in this session
    g::ChangedSinceRun = false;
    struct Case {
        int16_t step;
        bool current;
        const char* offered;  // boxes 0 to 11
        const char* title6;
    };
    for (const Case c : {Case{0, true, "011111110000", "Measured vs Computed Snowmelt Runoff"},
                         Case{3, true, "011111110000", "Measured vs Computed Snowmelt Runoff"},
                         Case{6, true, "011111111000", "Simulated Runoff - Present vs. Changed Climate"},
                         Case{6, false, "011110000000", "Simulated Runoff - Present vs. Changed Climate"}}) {
        SCOPED_TRACE(c.step);
        g::ClimateStep = c.step;
        g::ChangedSinceRun = !c.current;
        const ReportOffer offer = OfferedReports(context);
        QString boxes;
        for (const bool on : offer.offered)
            boxes += on ? '1' : '0';
        EXPECT_EQ(boxes.toStdString(), c.offered);
        EXPECT_EQ(offer.titles[6].toStdString(), c.title6);
    }
}

}  // namespace
}  // namespace dv
