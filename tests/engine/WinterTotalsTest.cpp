// The winter totals of a climate-change run cover every zone of the basin, also zones 10 to
// 16: a basin of 12 zones through the steps that total them, checked by hand.
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "MainWindowState.h"

namespace dv::test {
namespace {

Date D(int y, int m, int d) { return DateSerial(y, m, d); }

// Twelve zones, 1 to 5 February (winter), everything by zone. Every zone has degree days 0.5
// on the first day and 2 on the others (average temperatures, base 0), critical temperature
// 1, degree-day factor 0.5, snow cover 0.5, rain on the snow-free part only (RCA 0), and a
// daily precipitation of zone / 4 cm. The climate scenario changes nothing, so the changed
// climate's totals equal the present one's.
class WinterTotals : public ::testing::Test {
protected:
    void SetUp() override
    {
        basin = std::make_unique<TempBasin>(kZones);
        basin->makeSimulation("Winter");
        for (int z = 1; z <= kZones; ++z)
            for (int d = 1; d <= 5; ++d) {
                DayValues v;
                v.tavg = d == 1 ? 0.5f : 2.0f;
                v.sca = 0.5f;
                v.precip = float(z) / 4;
                basin->addDay(z, D(2005, 2, d), v);
                ParamValues p;
                p.tcrit = 1.0f;
                p.an = 0.5f;
                basin->addParams("Winter", z, D(2005, 2, d), p);
            }
        ShowSimulation(basin->main, kZones, "Winter", true, 10);
        g::SimPeriodStart = D(2005, 2, 1);
        g::SimPeriodEnd = D(2005, 2, 5);
        g::InitialRunoff = 10.0f;
        ui.acceptAll();
    }

    static constexpr int kZones = 12;
    std::unique_ptr<TempBasin> basin;
    ScriptedUi ui;
};

TEST_F(WinterTotals, EveryZoneIsTotalledAtTheWinterSteps)
{
    // Steps 1 and 2 run the winter, 1 to 3 February; step 3 the rest, 4 and 5 February.
    ClimateRunModel climate;
    for (int16_t step = 1; step <= 3; ++step) {
        g::ClimateStep = step;
        g::StepStartDate = step < 3 ? D(2005, 2, 1) : D(2005, 2, 4);
        g::StepEndDate = step < 3 ? D(2005, 2, 3) : D(2005, 2, 5);
        if (step == 1) {
            int16_t built = -1;
            Build_SimResults(basin->main, built);
            ASSERT_EQ(built, 0);
        }
        bool status = true;
        Run_Model(basin->main, {nullptr, &climate}, status);
        ASSERT_TRUE(status) << "step " << step;
    }

    // By hand, for zone z with precipitation P = z/4 a day:
    //  day 1 (degree days 0.5, below the critical 1): snow. The snow-free half stores P/2; the
    //   potential melt 0.5 x 0.5 = 0.25 melts up to that much of it (M1S: in winter all of the
    //   melt); no rain. Melt of the snow cover 0.5 x 0.5 x 0.5 = 0.125.
    //  days 2 and 3 (degree days 2): rain on the snow-free half, P/2 a day; the store melts
    //   up to 1 a day; melt of the snow cover 0.5 x 2 x 0.5 = 0.5 a day.
    //  So over the winter: precipitation 3P; snow-cover melt 1.125; rain P; new-snow melt
    //  P/2 (all of the store: P/2 - 0.25 is at most 2 x 1); input 1.125 + 1.5P.
    //  Step 3 (4 and 5 February, a new pass, no store): rain P, snow-cover melt 1, no new
    //  snow; input 1 + P.
    for (int z = 1; z <= kZones; ++z) {
        SCOPED_TRACE(z);
        const float p = float(z) / 4;
        for (int step : {1, 2}) {
            EXPECT_FLOAT_EQ(g::WinterPrecip[size_t(z)][size_t(step)], 3 * p);
            const auto& w = g::WinterInput[size_t(z)][size_t(step)];
            EXPECT_FLOAT_EQ(w[1], 1.125f + 1.5f * p);
            EXPECT_FLOAT_EQ(w[2], 1.125f);
            EXPECT_FLOAT_EQ(w[3], p);
            EXPECT_FLOAT_EQ(w[4], p / 2);
        }
        EXPECT_EQ(g::WinterPrecip[size_t(z)][3], 0.0f);  // the snow pass totals steps 1 and 2 only
        const auto& summer = g::WinterInput[size_t(z)][3];
        EXPECT_FLOAT_EQ(summer[1], 1 + p);
        EXPECT_FLOAT_EQ(summer[2], 1.0f);
        EXPECT_FLOAT_EQ(summer[3], p);
        EXPECT_FLOAT_EQ(summer[4], 0.0f);
    }
    // Zones 10 to 12 in figures: precipitation 7.5, 8.25, 9; input 4.875, 5.25, 5.625.
    EXPECT_FLOAT_EQ(g::WinterPrecip[10][1], 7.5f);
    EXPECT_FLOAT_EQ(g::WinterPrecip[12][2], 9.0f);
    EXPECT_FLOAT_EQ(g::WinterInput[11][1][1], 5.25f);
    EXPECT_FLOAT_EQ(g::WinterInput[12][2][1], 5.625f);
    // No zone beyond the basin's.
    EXPECT_EQ(g::WinterPrecip[13][1], 0.0f);
}

}  // namespace
}  // namespace dv::test
