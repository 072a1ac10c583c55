// The runoff passes on a working database: both lag versions, forecast updating, the
// recession warning, the threshold, the column sets of the climate-change steps and the
// mended faults (days grouped by date, one first day, no working rows, lag bounds).
#include "EngineFixture.h"

namespace dv::test {
namespace {

using Values = std::map<QString, Variant>;

// a = 0.8 cm over 400 km2 a day = 0.008 m x 4e8 m2 / 86400 s = 37.037037 m3/s.
constexpr double a = 37.037037037;

class RunoffPass : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetBasin(2, {100, 300}, {1000, 1000}, 1000);
        SetPeriod(Day(2001, 6, 1), Day(2001, 6, 4));
        g::InitialRunoff = 10;
    }
    // Zone 1 (100 km2): melt 0.5 x 4(d+1) x 0.5 = d+1 cm; zone 2 (300 km2): 0.5 x 2(d+1) x 1
    // = d+1 cm; snow runoff coefficient 0.8: T(d) = (d+1) a. constant: T(d) = a.
    // k = 0.9 (x 0.9, y 0); measured runoff 20; lag 6 h.
    void Days(int n, bool constant = false, std::function<void(int, int, Values&)> adjust = {})
    {
        std::vector<SimRow> rows;
        for (int d = 0; d < n; ++d)
            for (int z = 1; z <= 2; ++z) {
                const float f = constant ? 1.0f : float(d + 1);
                Values v{{"ZoneDD", (z == 1 ? 4.0f : 2.0f) * f},
                         {"AN", 0.5f},
                         {"SCA", z == 1 ? 0.5f : 1.0f},
                         {"CS", 0.8f},
                         {"CR", 0.5f},
                         {"CPr", 0.0f},
                         {"M1S", 0.0f},
                         {"Precip", 0.0f},
                         {"Tcrit", 0.0f},
                         {"RCA", int16_t(1)},
                         {"Xcoeff", 0.9},
                         {"YCoeff", 0.0},
                         {"LagTime", 6.0f},
                         {"ActualQ", 20.0f}};
                if (adjust)
                    adjust(d, z, v);
                rows.push_back({z, Plus(Day(2001, 6, 1), d), v});
            }
        AddRows(rows);
    }
    double Q(int d, const QString& col = "DailyQ") { return D(1, Plus(Day(2001, 6, 1), d), col); }
    Variant Z2(int d, const QString& col) { return Get(2, Plus(Day(2001, 6, 1), d), col); }
};

TEST_F(RunoffPass, LagTimeSixHours)
{
    Days(4);
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);
    ASSERT_TRUE(status);
    // I = T0, then 0.5 T(d-1) + 0.5 T(d): a, 1.5a, 2.5a, 3.5a; Q = 0.1 I + 0.9 Q(d-1):
    // 0.1a + 9 = 12.703704; 0.15a + 11.433333 = 16.988889; 0.25a + 15.29 = 24.549259;
    // 0.35a + 22.094333 = 35.057296.
    EXPECT_NEAR(Q(0), 12.703704, 1e-4);
    EXPECT_NEAR(Q(1), 16.988889, 1e-4);
    EXPECT_NEAR(Q(2), 24.549259, 1e-4);
    EXPECT_NEAR(Q(3), 35.057296, 1e-4);
    // TotalMelt: the first date holds T0, then each date the day before's input.
    EXPECT_NEAR(Q(0, "TotalMelt"), a, 1e-4);
    EXPECT_NEAR(Q(1, "TotalMelt"), a, 1e-4);
    EXPECT_NEAR(Q(2, "TotalMelt"), 2 * a, 1e-4);
    EXPECT_NEAR(Q(3, "TotalMelt"), 3 * a, 1e-4);
    EXPECT_NEAR(Q(2, "ZonalMelt"), 3.0, 1e-6);
    EXPECT_NEAR(Z2(2, "ZonalMelt").toDouble(), 3.0, 1e-6);
    // Basin values go on the first row of a day only.
    EXPECT_TRUE(Z2(2, "DailyQ").isNull());
    EXPECT_TRUE(Z2(2, "TotalMelt").isNull());
    EXPECT_FLOAT_EQ(static_cast<float>(g::RunEndQ[0]), 35.057296f);
    // No working row is left behind.
    EXPECT_EQ(RowCount(), 8);
}

TEST_F(RunoffPass, LagDistributionOfThreeDays)
{
    Days(4);
    g::TimeLagDist = {3, 0.5f, 0.3f, 0.2f, 0, 0, 0, 0};
    bool status = true;
    Compute_Runoff_Lag_Distribution(main, status);
    ASSERT_TRUE(status);
    // I = a; 0.5 x 2a + 0.5a = 1.5a; 1.5a + 0.6a + 0.2a = 2.3a; 2a + 0.9a + 0.4a = 3.3a.
    // Q: 12.703704; 0.15a + 11.433333 = 16.988889; 0.23a + 15.29 = 23.808519;
    // 0.33a + 21.427667 = 33.649889.
    EXPECT_NEAR(Q(0), 12.703704, 1e-4);
    EXPECT_NEAR(Q(1), 16.988889, 1e-4);
    EXPECT_NEAR(Q(2), 23.808519, 1e-4);
    EXPECT_NEAR(Q(3), 33.649889, 1e-4);
    // TotalMelt holds each day's own input.
    EXPECT_NEAR(Q(0, "TotalMelt"), a, 1e-4);
    EXPECT_NEAR(Q(3, "TotalMelt"), 4 * a, 1e-4);
}

TEST_F(RunoffPass, ForecastUpdating)
{
    // No lag (one day, fraction 1): I = T = (d+1)a; measured runoff 20.
    struct Case {
        int16_t interval;
        double q[4];
    } cases[] = {
        // interval 0: 12.703704; 0.2a + 11.433333 = 18.840741; 0.3a + 16.956667 = 28.067778;
        // 0.4a + 25.261 = 40.075815
        {0, {12.703704, 18.840741, 28.067778, 40.075815}},
        // interval 1: every next day starts from 20: 0.2a + 18, 0.3a + 18, 0.4a + 18
        {1, {12.703704, 25.407407, 29.111111, 32.814815}},
        // interval 3: days 1-3 as without updating; day 4 from 20: 0.4a + 18
        {3, {12.703704, 18.840741, 28.067778, 32.814815}},
    };
    for (const Case& c : cases) {
        SetUp();
        Days(4);
        g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
        g::ForecastInterval = c.interval;
        bool status = true;
        Compute_Runoff_Lag_Distribution(main, status);
        ASSERT_TRUE(status);
        for (int d = 0; d < 4; ++d)
            EXPECT_NEAR(Q(d), c.q[d], 1e-4) << "interval " << c.interval << ", day " << d;
        TearDown();
    }
}

const QString kWarning =
    " Present x, y recession coefficient values result in k => 1 which was replaced by the "
    "limit k = 0.99 in order to avoid impossible results.  The user is advised to select new "
    "x and y values to keep k < 1. ";

TEST_F(RunoffPass, RecessionWarningOnceAndCancel)
{
    Days(2, true, [](int, int, Values& v) { v["Xcoeff"] = 1.2; });
    ui.answer(mb::OK);
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);
    ASSERT_TRUE(status);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, kWarning);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKCancel);
    EXPECT_TRUE(ui.prompts()[0].title.isEmpty());
    // k = 0.99: 0.01a + 9.9 = 10.270370; 0.01a + 0.99 x 10.270370 = 10.538037
    EXPECT_NEAR(Q(0), 10.270370, 1e-4);
    EXPECT_NEAR(Q(1), 10.538037, 1e-4);

    // Cancel at the warning, reached on the last day: the run stops, that day keeps no
    // runoff, RunEndQ keeps its value, and no working row stays in the table.
    SetUp();
    Days(4, true, [](int d, int, Values& v) { v["Xcoeff"] = d == 3 ? 1.2 : 0.9; });
    g::RunEndQ[0] = 123;
    ui.clear();
    ui.answer(mb::Cancel);
    status = true;
    Compute_Runoff_Lag_Time(main, status);
    EXPECT_FALSE(status);
    // Days 1 to 3 stay computed: 12.703704; 0.1a + 11.433333 = 15.137037;
    // 0.1a + 13.623333 = 17.327037.
    EXPECT_NEAR(Q(2), 17.327037, 1e-4);
    EXPECT_TRUE(Get(1, Day(2001, 6, 4), "DailyQ").isNull());
    EXPECT_FLOAT_EQ(g::RunEndQ[0], 123.0f);
    EXPECT_EQ(RowCount(), 8);
    db::Recordset stray = db.OpenRecordset(
        QStringLiteral("SELECT Zone FROM SimResults WHERE Zone IS NULL OR Date > ?"),
        db::RecordsetType::Snapshot, {Variant(g::SimPeriodEnd)});
    EXPECT_TRUE(stray.Eof());
}

// k = x when y is 0: a k of exactly 1 is already too much (the runoff would never recede);
// just below 1 it stands.
TEST_F(RunoffPass, ARecessionCoefficientOfOneIsLimited)
{
    struct Case {
        double x;
        bool warned;
        double q0;  // T(0) = a: (1 - k) a + k x 10
    } cases[] = {
        {1.0, true, 0.01 * a + 0.99 * 10},
        {0.999, false, 0.001 * a + 0.999 * 10},
    };
    for (const Case& c : cases) {
        SetUp();
        Days(1, true, [&](int, int, Values& v) { v["Xcoeff"] = c.x; });
        ui.clear();
        ui.answer(mb::OK);
        bool status = true;
        Compute_Runoff_Lag_Time(main, status);
        ASSERT_TRUE(status);
        ASSERT_EQ(ui.prompts().size(), c.warned ? 1u : 0u) << "x " << c.x;
        if (c.warned) {
            EXPECT_EQ(ui.prompts()[0].prompt, kWarning);
        }
        EXPECT_NEAR(Q(0), c.q0, 1e-6) << "x " << c.x;
        TearDown();
    }
}

TEST_F(RunoffPass, RainEventGates)
{
    // One day without input (no melt), Q0 = 4, x 1, y 0.5: k = 4^-0.5 = 0.5, Q = 2; with a
    // rain event k = (4 x 4)^-0.5 = 0.25, Q = 1. Only zone 2 (300 km2) rains 8 cm at or above
    // its critical temperature: 8 x 300 / 400 = 6 cm, the threshold.
    g::InitialRunoff = 4;
    auto rainOnZoneTwo = [](int, int z, Values& v) {
        v["AN"] = 0.0f;
        v["Xcoeff"] = 1.0;
        v["YCoeff"] = 0.5;
        v["Precip"] = z == 2 ? 8.0f : 0.0f;
    };
    SetPeriod(Day(2001, 6, 1), Day(2001, 6, 1));
    Days(1, true, rainOnZoneTwo);
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);  // any zone opens the gate
    EXPECT_NEAR(Q(0), 1.0, 1e-12);

    SetUp();
    SetPeriod(Day(2001, 6, 1), Day(2001, 6, 1));
    g::InitialRunoff = 4;
    Days(1, true, rainOnZoneTwo);
    g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
    Compute_Runoff_Lag_Distribution(main, status);  // only the lowest zone opens it
    EXPECT_NEAR(Q(0), 2.0, 1e-12);
}

TEST_F(RunoffPass, ThresholdDefaultsAndRefusal)
{
    struct Case {
        QString cell;
        int16_t units;
        QString written;
    } cases[] = {{"", 0, "6"}, {"", -1, "2.36"}, {"", 1, "2.36"}};
    for (const Case& c : cases) {
        SetUp();
        Days(1);
        main.SimGrid.setText(1, simcol::PrecipThreshold, c.cell);
        g::UnitSystem = c.units;
        bool status = true;
        Compute_Runoff_Lag_Time(main, status);
        EXPECT_TRUE(status);
        EXPECT_EQ(main.SimGrid.text(1, simcol::PrecipThreshold), c.written);
        EXPECT_TRUE(g::SavePending);
        EXPECT_TRUE(g::ChangedSinceRun);
        TearDown();
    }

    // A threshold that is not a number stops the run before anything is written.
    SetUp();
    Days(2);
    main.SimGrid.setText(1, simcol::PrecipThreshold, "six");
    ui.acceptAll();
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);
    EXPECT_FALSE(status);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The precipitation threshold of this simulation, 'six', is not a number.  Enter "
              "the threshold in cm (metric units) or in inches (English units) in the "
              "simulation's definition and run the simulation again.");
    EXPECT_EQ(ui.prompts()[0].title, "Invalid precipitation threshold");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_TRUE(Get(1, Day(2001, 6, 1), "ZonalMelt").isNull());
    EXPECT_FALSE(g::SavePending);
}

TEST_F(RunoffPass, LagTimesOutsideMinusSixToFortyTwoHoursAreRefused)
{
    Days(4, false, [](int d, int z, Values& v) {
        if (z == 1 && d == 2)
            v["LagTime"] = 43.0f;
    });
    ui.acceptAll();
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);
    EXPECT_FALSE(status);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The time lag of 43 hours in Zone 1 on 6/3/2001 lies outside the range the model "
              "can use (-6 to 42 hours).  Correct the simulation's time lag for that day and "
              "run the simulation again.");
    EXPECT_EQ(ui.prompts()[0].title, "Time lag out of range");
    EXPECT_TRUE(Get(1, Day(2001, 6, 1), "DailyQ").isNull());

    // The ends of the range run.
    for (float lag : {-6.0f, 42.0f}) {
        SetUp();
        Days(3, true, [lag](int, int, Values& v) { v["LagTime"] = lag; });
        status = true;
        Compute_Runoff_Lag_Time(main, status);
        EXPECT_TRUE(status) << lag;
        // Constant input passes through whatever the lag: Q = 0.1a + 9 on day 1.
        EXPECT_NEAR(Q(0), 12.703704, 1e-4) << lag;
        TearDown();
    }
}

TEST_F(RunoffPass, TheFirstDayIsTheFirstDateOfThePass)
{
    // The pass period starts a day before the first rows. With lag 0 the first day's input
    // is T0, not T0 counted again from the rests: Q = 0.1a + 9.
    SetPeriod(Day(2001, 5, 31), Day(2001, 6, 4));
    Days(2, true, [](int, int, Values& v) { v["LagTime"] = 0.0f; });
    bool status = true;
    Compute_Runoff_Lag_Time(main, status);
    ASSERT_TRUE(status);
    EXPECT_NEAR(Q(0), 12.703704, 1e-4);
    EXPECT_NEAR(Q(1), 0.1 * a + 0.9 * 12.703704, 1e-4);  // 15.137037
}

TEST_F(RunoffPass, DaysAreGroupedByDate)
{
    // Day 2 lacks its zone-2 row: the basin's runoff still lands on the zone-1 row of each
    // date. Day 2's input is zone 1's alone: 0.8 x 2 cm over 100 km2 = 18.518519.
    Days(3);
    db.Execute(QStringLiteral("DELETE FROM SimResults WHERE Zone = 2 AND Date = ?"),
               {Variant(Day(2001, 6, 2))});
    g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
    bool status = true;
    Compute_Runoff_Lag_Distribution(main, status);
    ASSERT_TRUE(status);
    for (int d = 0; d < 3; ++d) {
        EXPECT_FALSE(Get(1, Plus(Day(2001, 6, 1), d), "DailyQ").isNull()) << d;
        const Variant z2 = Z2(d, "DailyQ");
        EXPECT_TRUE(z2.isNull() || z2.isEmpty()) << d;  // empty: day 2 has no zone-2 row
    }
    EXPECT_NEAR(Q(1, "TotalMelt"), 18.518519, 1e-4);
}

TEST_F(RunoffPass, ClimateChangeStepsUseTheirColumns)
{
    // Step 2: changed-climate columns (AN 1 instead of 0.5, SCACC 0.5) and the winter totals.
    Days(2, true, [](int, int, Values& v) {
        v["ZoneDDCC"] = v["ZoneDD"];
        v["ANCC"] = 1.0f;
        v["SCACC"] = 0.5f;
        v["CPr"] = 0.5f;
        v["M1S"] = 0.25f;
    });
    g::ClimateStep = 2;
    g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
    bool status = true;
    Compute_Runoff_Lag_Distribution(main, status);
    ASSERT_TRUE(status);
    // Zone 1: 1 x 4 x 0.5 = 2 cm; zone 2: 1 x 2 x 0.5 = 1 cm.
    EXPECT_NEAR(Q(0, "ZonalMelt"), 2.0, 1e-6);
    // Winter input of zone 1 over 2 days: melt 4, rain 1, new-snow melt 0.5, total 5.5.
    EXPECT_FLOAT_EQ(g::WinterInput[1][2][1], 5.5f);
    EXPECT_FLOAT_EQ(g::WinterInput[1][2][2], 4.0f);
    EXPECT_FLOAT_EQ(g::WinterInput[1][2][3], 1.0f);
    EXPECT_FLOAT_EQ(g::WinterInput[1][2][4], 0.5f);
    EXPECT_FLOAT_EQ(g::WinterInput[2][2][2], 2.0f);

    // Step 3 writes the present-climate runoff into DailyQPresent.
    SetUp();
    Days(1, true);
    g::ClimateStep = 3;
    g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
    Compute_Runoff_Lag_Distribution(main, status);
    EXPECT_NEAR(Q(0, "DailyQPresent"), 12.703704, 1e-4);
    EXPECT_TRUE(Get(1, Day(2001, 6, 1), "DailyQ").isNull());
    EXPECT_FLOAT_EQ(static_cast<float>(g::RunEndQ[3]), 12.703704f);

    // Step 6 measures against DailyQPresent (50) and melts on SCAclimWAMA (0 here: no
    // input): Q1 = 0.9 x 10 = 9; with updating every day Q2 = 0.9 x 50 = 45.
    SetUp();
    Days(2, true, [](int, int, Values& v) {
        v["ZoneDDCC"] = v["ZoneDD"];
        v["DailyQPresent"] = 50.0;
        v["SCAclimWAMA"] = 0.0f;
    });
    g::ClimateStep = 6;
    g::ForecastInterval = 1;
    g::TimeLagDist = {1, 1, 0, 0, 0, 0, 0, 0};
    Compute_Runoff_Lag_Distribution(main, status);
    EXPECT_NEAR(Q(0), 9.0, 1e-9);
    EXPECT_NEAR(Q(1), 45.0, 1e-9);
}

}  // namespace
}  // namespace dv::test
