// The run statistics and their windows' models, and a whole run of a small basin checked
// against a hand computation at its key rows.
#include "EngineFixture.h"
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "support/BasinFixture.h"

#include <QDate>

namespace dv::test {
namespace {

using Values = std::map<QString, Variant>;

class Statistics : public EngineTest {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetBasin(2, {100, 300}, {1000, 1000}, 1000);
        SetPeriod(Day(2001, 6, 1), Day(2001, 6, 3));
    }
    // Zone 1 carries the basin's runoff; zone 2's values must not count.
    void Series(std::vector<Variant> measured, std::vector<Variant> computed, const QString& mcol = "ActualQ",
                const QString& ccol = "DailyQ")
    {
        std::vector<SimRow> rows;
        for (size_t d = 0; d < measured.size(); ++d) {
            rows.push_back({1, Plus(Day(2001, 6, 1), int(d)), {{mcol, measured[d]}, {ccol, computed[d]}}});
            rows.push_back({2, Plus(Day(2001, 6, 1), int(d)), {{mcol, 100.0f}, {ccol, 50.0}}});
        }
        AddRows(rows);
    }
};

TEST_F(Statistics, OrdinaryRunFillsAndShowsTheResultsWindow)
{
    Series({1.0f, 2.0f, 3.0f}, {1.0, 2.0, 3.0});
    ResultsModel results;
    bool shown = false;
    results.onShow = [&] { shown = true; };
    Compute_Run_Statistics(main, {&results, nullptr});
    // 1 + 2 + 3 = 6 m3/s-days: 6 x 86400 / 1e6 = 0.5184 million m3; mean 2.
    EXPECT_FLOAT_EQ(g::StatVolMeas, 0.5184f);
    EXPECT_FLOAT_EQ(g::StatAvgMeas, 2.0f);
    EXPECT_FLOAT_EQ(g::StatVolComp, 0.5184f);
    EXPECT_FLOAT_EQ(g::StatAvgComp, 2.0f);
    EXPECT_FLOAT_EQ(*g::StatVolDiff, 0.0f);
    EXPECT_FLOAT_EQ(*g::StatR2, 1.0f);
    EXPECT_TRUE(results.Visible);
    EXPECT_TRUE(shown);
    EXPECT_EQ(results.Lbl[7], "Test basin");
    EXPECT_EQ(results.Lbl[8], "Sim1");
    EXPECT_EQ(results.Lbl[9], QDate::currentDate().toString("M/d/yyyy"));
    EXPECT_EQ(results.Comments, "test run");
    const GridModel& g = results.SpdStat;
    EXPECT_EQ(g.value(1, 2), "0.5184");
    EXPECT_EQ(g.value(2, 2), "2");
    EXPECT_EQ(g.value(4, 2), "0.5184");
    EXPECT_EQ(g.value(5, 2), "2");
    EXPECT_EQ(g.value(7, 2), "0");
    EXPECT_EQ(g.value(8, 2), "1");
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(Statistics, ValuesThatCannotBeComputedAreEmptyNotStale)
{
    struct Case {
        std::vector<Variant> measured;
        std::vector<Variant> computed;
        bool diff, r2;
        const char* why;
    } cases[] = {
        // Constant measured runoff: SStot = 0, no R2; volumes equal: difference 0.
        {{5.0f, 5.0f, 5.0f}, {4.0, 5.0, 6.0}, true, false, "constant measured runoff"},
        // Measured volume 0: neither.
        {{0.0f, 0.0f, 0.0f}, {1.0, 2.0, 3.0}, false, false, "no measured volume"},
    };
    for (const Case& c : cases) {
        SetUp();
        Series(c.measured, c.computed);
        g::StatVolDiff = 12.5f;  // an earlier run's values
        g::StatR2 = 0.75f;
        ResultsModel results;
        results.SpdStat.setValue(8, 2, "0.75");
        Compute_Run_Statistics(main, {&results, nullptr});
        EXPECT_EQ(g::StatVolDiff.has_value(), c.diff) << c.why;
        EXPECT_EQ(g::StatR2.has_value(), c.r2) << c.why;
        EXPECT_EQ(results.SpdStat.value(7, 2), c.diff ? "0" : "") << c.why;
        EXPECT_EQ(results.SpdStat.value(8, 2), "") << c.why;
        EXPECT_TRUE(results.Visible) << c.why;
        TearDown();
    }
}

TEST_F(Statistics, AMissingDayStopsTheStatisticsWithTheirMessage)
{
    Series({1.0f, 2.0f, 3.0f}, {1.0, Variant::Null(), 3.0});
    ui.acceptAll();
    ResultsModel results;
    Compute_Run_Statistics(main, {&results, nullptr});
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, VbErrorText(err::InvalidUseOfNull));
    EXPECT_EQ(ui.prompts()[0].title, "Run statistics failed, probably caused by missing/invalid data");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_TRUE(results.Loaded);
    EXPECT_FALSE(results.Visible);
    EXPECT_FALSE(g::StatR2.has_value());
}

// Step 6 measures the changed climate against the present climate's computed runoff, a
// Double column: its deviations from the mean are taken in double precision. Measured
// 1000.001, 1000.002, 1000.004 against 1000.000, 1000.003, 1000.004: R2 = 1 - 2 / 4.667 =
// 4/7 (0.5715 after the Single mean); in single precision the deviations, smaller than the
// Single's step at 1000, would give 0.5848.
TEST_F(Statistics, StepSixTakesThePresentClimateInDoublePrecision)
{
    Series({1000.001, 1000.002, 1000.004}, {1000.0, 1000.003, 1000.004}, "DailyQPresent", "DailyQ");
    g::ClimateStep = 6;
    Compute_Run_Statistics(main, {});
    ASSERT_TRUE(g::StatR2.has_value());
    EXPECT_NEAR(*g::StatR2, 4.0 / 7, 1e-4);
}

TEST_F(Statistics, ClimateChangeStepsFillTheirColumns)
{
    ClimateRunModel clim;
    clim.SpdStatLeft = 100;
    clim.ClimFormMargin = 200;

    Series({1.0f, 2.0f, 3.0f}, {1.0, 2.0, 3.0});
    g::ClimateStep = 1;
    Compute_Run_Statistics(main, {nullptr, &clim});
    EXPECT_EQ(clim.vaSpread1.value(1, 1), "0.5184");
    EXPECT_EQ(clim.vaSpread1.value(2, 1), "0.5184");
    EXPECT_EQ(clim.SpdStat.text(0, 2), "Step 1");
    EXPECT_FALSE(clim.SpdStat.colHidden(2));
    EXPECT_EQ(clim.SpdStatDecimals[std::make_pair(5, 2)], 3);
    EXPECT_EQ(clim.SpdStat.value(7, 2), "0");
    EXPECT_EQ(clim.SpdStat.value(8, 2), "1");
    EXPECT_EQ(clim.SpdStatWidth, 2880 + 1200);
    EXPECT_EQ(clim.Width, 100 + 4080 + 200);

    // Step 6 compares the changed climate (DailyQ 2, 2, 2) with the present (DailyQPresent
    // 1, 2, 3): column 5, no difference or R2 rows, but the variables are set
    // (R2 = 1 - 2 / 2 = 0).
    SetUp();
    Series({1.0, 2.0, 3.0}, {2.0, 2.0, 2.0}, "DailyQPresent", "DailyQ");
    g::ClimateStep = 6;
    Compute_Run_Statistics(main, {nullptr, &clim});
    EXPECT_EQ(clim.SpdStat.text(0, 5), "Step 6");
    EXPECT_EQ(clim.SpdStat.value(4, 5), "0.5184");
    EXPECT_EQ(clim.SpdStat.value(7, 5), "");
    EXPECT_EQ(clim.SpdStat.value(8, 5), "");
    EXPECT_EQ(clim.vaSpread1.value(3, 2), "0.5184");
    EXPECT_FLOAT_EQ(*g::StatR2, 0.0f);
    EXPECT_EQ(clim.SpdStatWidth, 2880 + 1200 + 1200);
    EXPECT_EQ(clim.Width, 100 + 5280 + 200);
}

// A whole ordinary run of a two-zone basin over June 2001, with the numbers worked out by
// hand. Zone 1: 100 km2 at the reference elevation 1000 m, cover 0.5; zone 2: 300 km2 at
// 1500 m, cover 0.8; 6 deg C at zone 1, lapse 0.65 / 100 m, a 0.4, Cs 0.9, Cr 0.6,
// Tcrit 3, lag 6 h, k 0.9 (x 0.9, y 0); measured 40 m3/s, 50 on 10 June, when 2 cm of
// precipitation fall. Everything basin-wide, threshold blank (6 cm written).
TEST(GoldenRun, TwoZonesOverJune)
{
    TempBasin basin(2);
    ScriptedUi ui;
    basin.makeSimulation("June");
    for (int z = 1; z <= 2; ++z)
        for (int d = 1; d <= 30; ++d) {
            DayValues v;
            v.runoff = d == 10 ? 50.0f : 40.0f;
            v.tavg = 6.0f;
            v.sca = z == 1 ? 0.5f : 0.8f;
            v.precip = d == 10 ? 2.0f : 0.0f;
            ParamValues p;
            p.tcrit = 3.0f;
            p.an = 0.4f;
            p.cr = 0.6f;
            p.rca = int16_t(1);
            p.x = 0.9;
            p.y = 0.0;
            basin.addDay(z, DateSerial(2001, 6, d), v);
            basin.addParams("June", z, DateSerial(2001, 6, d), p);
        }
    basin.setPeriod(DateSerial(2001, 6, 1), DateSerial(2001, 6, 30));
    g::InitialRunoff = 40;
    g::UnitSystem = 0;
    MainState& m = basin.main;
    m.Text[0] = "Golden";
    m.Text[2] = "1000";
    m.ZoneGrid.setValue(1, 2, "100");
    m.ZoneGrid.setValue(1, 3, "1000");
    m.ZoneGrid.setValue(2, 2, "300");
    m.ZoneGrid.setValue(2, 3, "1500");
    m.lblBasinArea = "400";
    m.SimGrid.MaxRows = 1;
    m.SimGrid.Row = 1;
    m.SimGrid.setText(1, simcol::Name, m.lblSimName);
    for (int c = simcol::Units; c <= simcol::RecessionDist; ++c)
        m.SimGrid.setValue(1, c, "0");

    int16_t built = -1;
    Build_SimResults(m, built);
    ASSERT_EQ(built, 0);
    ResultsModel results;
    bool status = true;
    Run_Model(m, {&results, nullptr}, status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(m.SimGrid.text(1, simcol::PrecipThreshold), "6");

    db::Database d = basin.open();
    auto at = [&](int zone, int day, const char* field) {
        db::Recordset rs = d.OpenRecordset(
            QStringLiteral("SELECT %1 FROM SimResults WHERE Zone = ? AND Date = ?").arg(field),
            {Variant(int16_t(zone)), Variant(DateSerial(2001, 6, day))});
        return rs.Value(0).toDouble();
    };
    // Zone pass: zone 2 lies 500 m higher: 6 - 5 x 0.65 = 2.75 degree days.
    EXPECT_DOUBLE_EQ(at(2, 1, "TAvg"), 6.0);
    EXPECT_DOUBLE_EQ(at(2, 1, "ZoneDD"), 2.75);
    EXPECT_DOUBLE_EQ(at(1, 1, "ZoneDD"), 6.0);
    // Snow pass: aT = 2.75 x 0.4 = 1.1 a day. On the 10th zone 2 (2.75 < 3) gets 2 cm of
    // snow, melts 1.1 of it (M1S 1.1 x 0.2 = 0.22) and the rest 0.9 on the 11th (0.18).
    // Zone 1 (6 >= 3) gets rain: CPr 2.
    EXPECT_NEAR(at(2, 10, "SumAT"), 11.0, 1e-5);
    EXPECT_NEAR(at(2, 10, "SnowOnStore"), 2.0, 1e-6);
    EXPECT_NEAR(at(2, 10, "NewMelt"), 1.1, 1e-6);
    EXPECT_NEAR(at(2, 10, "M1S"), 0.22, 1e-6);
    EXPECT_NEAR(at(2, 11, "SnowOnStore"), 0.9, 1e-6);
    EXPECT_NEAR(at(2, 11, "M1S"), 0.18, 1e-6);
    EXPECT_NEAR(at(1, 10, "CPr"), 2.0, 1e-6);
    EXPECT_NEAR(at(2, 10, "MDCincl"), 11.0, 1e-5);
    EXPECT_NEAR(at(2, 10, "MDCexcl"), 9.9, 1e-5);   // 11 - 1.1
    EXPECT_NEAR(at(2, 11, "MDCexcl"), 10.1, 1e-5);  // 12.1 - 2.0
    EXPECT_NEAR(at(1, 30, "MDCincl"), 72.0, 1e-4);  // 30 x 2.4
    // Runoff: zone 1 0.9 x 0.4 x 6 x 0.5 = 1.08 cm over 100 km2 = 12.5 m3/s; zone 2
    // 0.9 x 0.88 = 0.792 cm over 300 km2 = 27.5: T = 40 on an ordinary day.
    // 10th: + 0.6 x 2 on zone 1 and 0.6 x 0.22 on zone 2: 26.388889 + 32.083333 = 58.472222.
    // 11th: zone 2 + 0.6 x 0.18: 12.5 + 31.25 = 43.75.
    EXPECT_NEAR(at(2, 1, "ZonalMelt"), 0.88, 1e-6);
    EXPECT_NEAR(at(1, 11, "TotalMelt"), 58.472222, 1e-4);  // the day before's input
    EXPECT_NEAR(at(1, 12, "TotalMelt"), 43.75, 1e-4);
    // Lag 6 h: I = half of the day before's input and half of the day's own:
    // I10 = 49.236111, I11 = 51.111111, I12 = 41.875, else 40. With k = 0.9 from 40:
    // Q10 = 4.923611 + 36 = 40.923611; Q11 = 5.111111 + 36.83125 = 41.942361;
    // Q12 = 4.1875 + 37.748125 = 41.935625.
    EXPECT_NEAR(at(1, 9, "DailyQ"), 40.0, 1e-4);
    EXPECT_NEAR(at(1, 10, "DailyQ"), 40.923611, 1e-4);
    EXPECT_NEAR(at(1, 11, "DailyQ"), 41.942361, 1e-4);
    EXPECT_NEAR(at(1, 12, "DailyQ"), 41.935625, 1e-4);
    // Volumes add up: the extra input 22.222222 leaves by the 30th all but 9 x E30, where
    // E30 = 1.935625 x 0.9^18 = 0.290527: computed sum 1200 + 22.222222 - 2.614743 =
    // 1219.607479, volume x 0.0864 = 105.37409; measured 1210 x 0.0864 = 104.544.
    EXPECT_NEAR(g::StatVolMeas, 104.544, 1e-3);
    EXPECT_NEAR(g::StatVolComp, 105.37409, 1e-3);
    EXPECT_NEAR(g::StatAvgMeas, 40.333333, 1e-4);
    // (104.544 - 105.37409) / 104.544 x 100 = -0.79401 %
    EXPECT_NEAR(*g::StatVolDiff, -0.79401, 1e-3);
    // SStot = 29 x 0.333333^2 + 9.666667^2 = 96.666667; SSres = 9.076389^2 (10th)
    // + 1.942361^2 (11th) + 1.935625^2 x (1 + 0.81 + ... + 0.81^18 = 5.167118) (12th to
    // 30th) = 82.38083 + 3.772766 + 19.35936 = 105.51295: R2 = 1 - 105.51295 / 96.666667
    // = -0.091513.
    EXPECT_NEAR(*g::StatR2, -0.091513, 1e-4);
    EXPECT_TRUE(results.Visible);
    EXPECT_FLOAT_EQ(static_cast<float>(g::RunEndQ[0]),
                    static_cast<float>(at(1, 30, "DailyQ")));
}

}  // namespace
}  // namespace dv::test
