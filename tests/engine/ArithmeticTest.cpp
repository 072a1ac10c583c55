// The arithmetic of the passes on plain values: expected numbers worked out by hand beside
// each case.
#include "engine/RunStatistics.h"
#include "engine/Runoff.h"
#include "engine/SnowPass.h"
#include "engine/ZoneVariables.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

// ---- Degree days ----

TEST(ZoneArithmetic, BasinwideDegreeDaysCarryTheTemperatureByTheLapseRate)
{
    struct Case {
        float avg, elevDiff, unit, lapse, base, expected;
        const char* why;
    } cases[] = {
        // 5 + (-500 / 100) x 0.65 - 0 = 5 - 3.25 = 1.75
        {5.0f, -500, 100, 0.65f, 0, 1.75f, "metric zone 500 m above the reference"},
        // 40 + (-2000 / 1000) x 3.5 - 32 = 40 - 7 - 32 = 1
        {40.0f, -2000, 1000, 3.5f, 32, 1.0f, "English zone 2000 ft above"},
        // 2 + (300 / 100) x 0.5 = 3.5: a zone below the reference gets more
        {2.0f, 300, 100, 0.5f, 0, 3.5f, "zone below the reference"},
        // 0.123456 rounded to 5 decimals: 0.12346
        {0.123456f, 0, 100, 0.65f, 0, 0.12346f, "rounded to five decimals"},
    };
    for (const Case& c : cases) {
        const auto dd = zone::BasinwideDegreeDays(c.avg, c.elevDiff, c.unit, c.lapse, c.base);
        ASSERT_TRUE(dd.has_value()) << c.why;
        EXPECT_FLOAT_EQ(*dd, c.expected) << c.why;
    }
    EXPECT_FALSE(zone::BasinwideDegreeDays(5, 0, 100, std::nullopt, 0)) << "missing lapse rate";
}

zone::Settings Basinwide(std::vector<float> elevDiff)
{
    zone::Settings s;
    s.tempBasinwide = s.precipBasinwide = s.lapseBasinwide = s.recessionBasinwide = true;
    s.elevDiff = std::move(elevDiff);
    s.coeffBasinwide = true;
    s.tcritBasinwide = true;
    return s;
}

TEST(ZoneArithmetic, ZoneOneCarriesTheBasinToTheOtherZones)
{
    zone::Settings s = Basinwide({0, -500});
    zone::Carry carry;
    zone::Row z1{Date(37000), 1, {}, {}, 5.0f, 0.65f, {}, 1.2f, 1.0f, 0.8f, 0.6f, 1.05, 0.02};
    zone::Row z2{Date(37000), 2, {}, {}, 99.0f, 9.0f, {}, 9.0f, 9.0f, 9.0f, 9.0f, 9.0, 9.0};
    zone::ApplyRow(s, carry, z1);
    zone::ApplyRow(s, carry, z2);
    EXPECT_FLOAT_EQ(*z1.degreeDays, 5.0f);   // at the reference elevation
    EXPECT_FLOAT_EQ(*z2.avgTemp, 5.0f);
    EXPECT_FLOAT_EQ(*z2.lapse, 0.65f);
    EXPECT_FLOAT_EQ(*z2.degreeDays, 1.75f);  // 5 - 5 x 0.65
    EXPECT_FLOAT_EQ(*z2.precip, 1.2f);
    EXPECT_FLOAT_EQ(*z2.tcrit, 1.0f);
    EXPECT_FLOAT_EQ(*z2.cs, 0.8f);
    EXPECT_FLOAT_EQ(*z2.cr, 0.6f);
    EXPECT_DOUBLE_EQ(*z2.x, 1.05);
    EXPECT_DOUBLE_EQ(*z2.y, 0.02);

    // By zone: the zone keeps its own values; degree days are its temperature, unrounded.
    zone::Settings own;
    own.elevDiff = {0, -500};
    own.coeffBasinwide = false;
    own.tcritBasinwide = false;
    zone::Carry c2;
    zone::Row a{Date(37000), 1, {}, {}, 5.0f, 0.65f, {}, 1.2f, 1.0f, 0.8f, 0.6f, 1.05, 0.02};
    zone::Row b{Date(37000), 2, {}, {}, 0.123456f, 9.0f, {}, 9.0f, 9.0f, 9.0f, 9.0f, 9.0, 9.0};
    zone::ApplyRow(own, c2, a);
    zone::ApplyRow(own, c2, b);
    EXPECT_FLOAT_EQ(*b.degreeDays, 0.123456f);
    EXPECT_FLOAT_EQ(*b.precip, 9.0f);
    EXPECT_FLOAT_EQ(*b.tcrit, 9.0f);
    EXPECT_DOUBLE_EQ(*b.x, 9.0);

    // A zone 2..N row before any zone-1 row takes zeros; negative degree days count as 0.
    zone::Carry fresh;
    zone::Row early{Date(37000), 2, {}, {}, 9.0f, 9.0f, {}, 9.0f, 9.0f, 9.0f, 9.0f, 9.0, 9.0};
    zone::ApplyRow(s, fresh, early);
    EXPECT_FLOAT_EQ(*early.avgTemp, 0.0f);
    EXPECT_FLOAT_EQ(*early.degreeDays, 0.0f);  // 0 + (-5) x 0 = 0
    EXPECT_FLOAT_EQ(*early.precip, 0.0f);
}

TEST(ZoneArithmetic, MaxMinTemperaturesGiveEveryZoneZoneOnesMean)
{
    zone::Settings s;
    s.maxMin = true;  // temperature "By Zone": no lapse term
    s.baseTemp = 32;
    s.elevDiff = {0, -2000};
    s.coeffBasinwide = s.tcritBasinwide = false;
    zone::Carry carry;
    zone::Row z1{Date(37000), 1, 50.0f, 40.0f, 0.0f, 3.5f, {}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0, 0.1};
    zone::Row z2{Date(37000), 2, 70.0f, 60.0f, 65.0f, 3.5f, {}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0, 0.1};
    zone::ApplyRow(s, carry, z1);
    zone::ApplyRow(s, carry, z2);
    EXPECT_FLOAT_EQ(*z1.avgTemp, 45.0f);     // (50 + 40) / 2
    EXPECT_FLOAT_EQ(*z2.avgTemp, 45.0f);     // zone 1's, though by zone
    EXPECT_FLOAT_EQ(*z2.degreeDays, 13.0f);  // 45 - 32

    // A missing maximum: the zone-1 mean is missing and fails when carried (phase 0).
    zone::Row bad{Date(37000), 1, std::nullopt, 40.0f, 0.0f, 3.5f, {}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0, 0.1};
    try {
        zone::ApplyRow(s, carry, bad);
        FAIL() << "no failure";
    } catch (const zone::MissingData& m) {
        EXPECT_EQ(m.phase, 0);
    }
    // A missing zone-1 lapse rate fails in phase 1; a missing zone-2 temperature by zone
    // gives missing degree days and no failure.
    zone::Settings avg;
    avg.elevDiff = {0, 0};
    avg.coeffBasinwide = avg.tcritBasinwide = false;
    zone::Row noLapse{Date(37000), 1, {}, {}, 3.0f, std::nullopt, {}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0, 0.1};
    try {
        zone::ApplyRow(avg, carry, noLapse);
        FAIL() << "no failure";
    } catch (const zone::MissingData& m) {
        EXPECT_EQ(m.phase, 1);
    }
    zone::Row noTemp{Date(37000), 2, {}, {}, std::nullopt, 1.0f, {}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0, 0.1};
    zone::ApplyRow(avg, carry, noTemp);
    EXPECT_FALSE(noTemp.degreeDays.has_value());
}

// ---- Snow ----

snow::Day SnowDay(int month, float dd, float p, float tcrit, float ddf, float cdc, float rca = 1)
{
    snow::Day d;
    d.month = month;
    d.degreeDays = dd;
    d.precip = p;
    d.tcrit = tcrit;
    d.ddf = ddf;
    d.cdc = cdc;
    d.rca = rca;
    return d;
}

TEST(SnowArithmetic, AWinterAndTheSwitchToTheMeltSeason)
{
    snow::Context c;  // ordinary run, northern, starting in October: winter
    c.startMonth = 10;
    snow::ZoneState z;
    snow::StartZone(c, z);
    ASSERT_TRUE(z.winter);

    // Oct: dd 2 < tcrit 3: snow 1.0 on a zone 40 % covered: the store takes 1.0 x 0.6 = 0.6;
    // aT = 2 x 0.5 = 1.0 melts all 0.6 of it; M1S in winter = the whole melt 0.6.
    // Curve starts at the day before's SumAT (0): MDCincl 1.0, MDCexcl 1.0 - 0.6 = 0.4.
    snow::Result r = snow::Step(c, z, SnowDay(10, 2, 1.0f, 3, 0.5f, 0.4f));
    EXPECT_FLOAT_EQ(r.aT, 1.0f);
    EXPECT_FLOAT_EQ(r.sumAT, 1.0f);
    EXPECT_FLOAT_EQ(r.snowOnStore, 0.6f);
    EXPECT_FLOAT_EQ(r.newMelt, 0.6f);
    EXPECT_FLOAT_EQ(r.m1s, 0.6f);
    EXPECT_FLOAT_EQ(r.cpr, 0.0f);
    EXPECT_TRUE(r.onCurve);
    EXPECT_FLOAT_EQ(r.mdcIncl, 1.0f);
    EXPECT_NEAR(r.mdcExcl, 0.4f, 1e-6);

    // Oct: dd 4 >= tcrit 3: rain 2 with RCA 0 on 50 % cover counts 2 x 0.5 = 1.0;
    // aT 2, SumAT 3; MDCincl 3, MDCexcl 3 - 0.6 = 2.4.
    r = snow::Step(c, z, SnowDay(10, 4, 2.0f, 3, 0.5f, 0.5f, 0));
    EXPECT_FLOAT_EQ(r.cpr, 1.0f);
    EXPECT_FLOAT_EQ(r.sumAT, 3.0f);
    EXPECT_FLOAT_EQ(r.newMelt, 0.0f);
    EXPECT_FLOAT_EQ(r.mdcIncl, 3.0f);
    EXPECT_NEAR(r.mdcExcl, 2.4f, 1e-6);

    // April: the switch (store emptied); snow 0.3 at dd 0 < tcrit 1 enters the store in full
    // and does not melt (dd 0); cover 0 ends the curve on this day.
    r = snow::Step(c, z, SnowDay(4, 0, 0.3f, 1, 0.5f, 0));
    EXPECT_TRUE(r.seasonSwitch);
    EXPECT_FALSE(z.winter);
    EXPECT_FLOAT_EQ(r.snowOnStore, 0.3f);
    EXPECT_FLOAT_EQ(r.newMelt, 0.0f);
    EXPECT_TRUE(r.onCurve);
    EXPECT_FLOAT_EQ(r.mdcIncl, 3.0f);
    EXPECT_FLOAT_EQ(z.curveStart, -2.0f);

    // April: aT 0.5 melts the whole store 0.3; M1S 0.3 x (1 - 0); off the curve.
    r = snow::Step(c, z, SnowDay(4, 1, 0, 1, 0.5f, 0));
    EXPECT_FLOAT_EQ(r.newMelt, 0.3f);
    EXPECT_FLOAT_EQ(r.m1s, 0.3f);
    EXPECT_FLOAT_EQ(z.store, 0.0f);
    EXPECT_FALSE(r.onCurve);
    EXPECT_FALSE(r.seasonSwitch);
}

TEST(SnowArithmetic, EdgesOfRainSnowAndStore)
{
    snow::Context summer;
    summer.startMonth = 6;
    snow::Context winter;
    winter.startMonth = 1;
    struct Case {
        const snow::Context* c;
        snow::Day day;
        float store;                 // store before the day
        float cpr, snowOnStore, storeAfter;
        const char* why;
    } cases[] = {
        // 0.00001 in single precision lies below the double 0.00001: no precipitation.
        {&summer, SnowDay(6, 5, 0.00001f, 5, 0, 0), 0, 0, 0, 0, "0.00001 is none"},
        {&summer, SnowDay(6, 5, 0.00002f, 5, 0, 0), 0, 0.00002f, 0, 0, "0.00002 counts"},
        {&summer, SnowDay(6, 2, 1, 2, 0, 0), 0, 1, 0, 0, "degree days = tcrit: rain"},
        {&summer, SnowDay(6, 1, 1, 2, 0, 0.5f), 0, 0, 1, 1, "melt season snow enters in full"},
        {&winter, SnowDay(1, 1, 1, 2, 0, 1), 0, 0, 0, 0, "winter, fully covered: nothing stored"},
        // Winter cover 0.999 (just above in single precision) empties the store after
        // SnowOnStore: 0.5 + 1 x 0.001 = 0.501 written, then 0.
        {&winter, SnowDay(1, 0, 1, 2, 0, 0.999f), 0.5f, 0, 0.501f, 0, "cover 0.999 empties"},
        // A store 0.3 with aT 0.5 (dd 1 x a 0.5) melts 0.3.
        {&summer, SnowDay(6, 1, 0, 2, 0.5f, 0), 0.3f, 0, 0.3f, 0, "store melts out"},
        {&summer, SnowDay(6, 0, 0, 2, 0.5f, 0), 0.3f, 0, 0.3f, 0.3f, "no degree days, no melt"},
        // RCA 0: the rain 2 counts on the snow-free 25 % only.
        {&summer, SnowDay(6, 5, 2, 1, 0, 0.75f, 0), 0, 0.5f, 0, 0, "RCA 0"},
    };
    for (const Case& k : cases) {
        snow::ZoneState z;
        snow::StartZone(*k.c, z);
        z.store = k.store;
        const snow::Result r = snow::Step(*k.c, z, k.day);
        EXPECT_NEAR(r.cpr, k.cpr, 1e-7) << k.why;
        EXPECT_NEAR(r.snowOnStore, k.snowOnStore, 1e-6) << k.why;
        EXPECT_NEAR(z.store, k.storeAfter, 1e-6) << k.why;
    }
}

TEST(SnowArithmetic, SeasonsAndNoSnowMode)
{
    EXPECT_TRUE(snow::InMeltSeason(4, false));
    EXPECT_TRUE(snow::InMeltSeason(9, false));
    EXPECT_FALSE(snow::InMeltSeason(10, false));
    EXPECT_FALSE(snow::InMeltSeason(4, true));
    EXPECT_TRUE(snow::InMeltSeason(3, true));
    EXPECT_TRUE(snow::InMeltSeason(10, true));

    // Ordinary run in no-snow mode: winter snow enters the store in full (cover 0) and the
    // store survives the switch to April.
    snow::Context c;
    c.startMonth = 3;
    c.noSnowMode = true;
    snow::ZoneState z;
    snow::StartZone(c, z);
    snow::Step(c, z, SnowDay(3, 0, 1.5f, 1, 0.5f, 0));
    const snow::Result r = snow::Step(c, z, SnowDay(4, 0, 0, 1, 0.5f, 0));
    EXPECT_TRUE(r.seasonSwitch);
    EXPECT_FLOAT_EQ(r.snowOnStore, 1.5f);
    EXPECT_FALSE(r.onCurve);  // no cover: no curve point

    // At climate-change step 1 the same store is dropped at the switch.
    c.step = engine::ColumnsOf(1);
    snow::StartZone(c, z);
    snow::Step(c, z, SnowDay(3, 0, 1.5f, 1, 0.5f, 0));
    EXPECT_FLOAT_EQ(snow::Step(c, z, SnowDay(4, 0, 0, 1, 0.5f, 0)).snowOnStore, 0.0f);
}

TEST(SnowArithmetic, NoSnowCoverMeltsNothingFromTheCover)
{
    // Invariant: with cover 0 the zonal melt is 0 whatever the degree days.
    for (float dd : {0.0f, 1.0f, 7.5f, 30.0f})
        for (float a : {0.1f, 0.45f, 1.0f})
            EXPECT_EQ(*runoff::ZonalMelt(a, dd, 0.0f), 0.0f);
    // Melt = a x degree days x cover: 0.5 x 4 x 0.5 = 1.
    EXPECT_FLOAT_EQ(*runoff::ZonalMelt(0.5f, 4.0f, 0.5f), 1.0f);
    EXPECT_FALSE(runoff::ZonalMelt(0.5f, std::nullopt, 0.5f));
}

// ---- Runoff ----

TEST(RunoffArithmetic, ZoneInputInFlowUnits)
{
    // 0.8 x 1.0 + 0.5 x (1.0 + 0.6) = 1.6 cm over 100 km2 a day:
    // 0.016 m x 1e8 m2 / 86400 s = 18.518519 m3/s.
    const auto metric = runoff::ZoneInput(0.8f, 1.0f, 0.5f, 1.0f, 0.6f, 100, runoff::Factors(false));
    EXPECT_NEAR(*metric, 18.518519, 1e-5);
    // 1 in over 1 mi2: 27878400 ft2 x 0.0833 ft / 86400 s = 26.878133 ft3/s.
    const auto english = runoff::ZoneInput(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, runoff::Factors(true));
    EXPECT_NEAR(*english, 26.878133, 1e-5);
    EXPECT_FALSE(runoff::ZoneInput(0.8f, std::nullopt, 0.5f, 1.0f, 0.6f, 100, runoff::Factors(false)));
}

TEST(RunoffArithmetic, RainDepthOverTheBasin)
{
    // Zone 1 rains 2 on 100 km2 (RCA 1): 200. Zone 2 too cold: nothing. Zone 3 rains 1 on
    // the snow-free 75 % of 200 km2 (RCA 0): 150. (200 + 150) / 400 = 0.875 cm.
    std::vector<runoff::RainZone> zones{
        {5.0f, 1.0f, 2.0f, 1.0f, 0.5f, 100},
        {0.0f, 1.0f, 9.0f, 1.0f, 0.0f, 100},
        {3.0f, 1.0f, 1.0f, 0.0f, 0.25f, 200},
    };
    EXPECT_DOUBLE_EQ(runoff::RainDepth(zones, 400), 0.875);
}

TEST(RunoffArithmetic, RecessionCoefficient)
{
    int rain = 0;
    bool limited = false;
    // k = 1.0 x 10^-0.1 = 0.7943282
    EXPECT_NEAR(runoff::RecessionK(1.0, 0.1, 10, rain, limited), 0.7943282, 1e-7);
    EXPECT_FALSE(limited);
    // During a rain event at four times the previous runoff: 40^-0.1 = e^-0.3688879 = 0.6915029.
    rain = 2;
    EXPECT_NEAR(runoff::RecessionK(1.0, 0.1, 10, rain, limited), 0.6915029, 1e-7);
    EXPECT_EQ(rain, 1);
    // k >= 1 becomes 0.99.
    EXPECT_DOUBLE_EQ(runoff::RecessionK(1.2, 0, 10, rain, limited), 0.99);
    EXPECT_TRUE(limited);
    // Q = 0.01 x 50 + 0.99 x 10 = 10.4
    EXPECT_DOUBLE_EQ(runoff::DayRunoff(50, 0.99, 10), 0.01 * 50 + 0.99 * 10);
}

std::vector<double> LagTimeSeries(const std::vector<double>& t, const std::vector<double>& lags)
{
    // Drives the release the way the pass does: S(0) = T(0), S(d) = T(d-1); NL the lag of
    // the next day, from day 1 on.
    runoff::LagTimeState s;
    std::vector<double> out;
    std::optional<double> next;
    for (size_t d = 0; d < t.size(); ++d) {
        runoff::LagDay day;
        day.input = t[d];
        day.stored = static_cast<float>(d == 0 ? t[0] : t[d - 1]);
        day.storedBefore = static_cast<float>(d == 0 ? t[0] : d == 1 ? t[0] : t[d - 2]);
        day.lag = lags[d];
        day.nextLag = next;
        day.firstDay = d == 0;
        out.push_back(runoff::LagTimeInput(s, day));
        if (d + 2 < t.size() && lags[d + 2] > 0)
            next = lags[d + 2];
    }
    return out;
}

TEST(RunoffArithmetic, LagTimeShares)
{
    struct Case {
        std::vector<double> t, lags, expected;
        const char* why;
    } cases[] = {
        // Constant input, any lag: the input passes through.
        {{10, 10, 10}, {0, 0, 0}, {10, 10, 10}, "lag 0, constant"},
        {{10, 10, 10}, {18, 18, 18}, {10, 10, 10}, "lag 18, constant"},
        // Lag 6, F = 0.5: I(0) = T0 = 4; then 0.5 T(d-1) + 0.5 T(d): 6, 10.
        {{4, 8, 12}, {6, 6, 6}, {4, 6, 10}, "lag 6"},
        // Lag 30, F - 1 = 0.5: T(-1) counts as T0: 4, 4, then 0.5 T(d-2) + 0.5 T(d-1): 6, 10.
        {{4, 8, 12, 16}, {30, 30, 30, 30}, {4, 4, 6, 10}, "lag 30"},
        // Lag 18, F = 1: nothing of the day's own input; from day 1 the day before's: 4.
        {{4, 8}, {18, 18}, {4, 4}, "lag 18"},
        // Day 0 lag 12 (F 0.75): 3 + 1 = 4, rest 3 of T0. Day 1 lag 0 (F 0.25) with a long
        // lag next: keeps 2 of the rest for day 2: 1 + 0.75 x 8 = 7. Day 2 lag 30: the kept
        // rest 2 of T0 plus the rest 2 of T1 (0.5 x 8 = 4 is more than the rest): 4.
        {{4, 8, 12}, {12, 0, 30}, {4, 7, 4}, "short lag before a long one"},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = LagTimeSeries(c.t, c.lags);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t d = 0; d < got.size(); ++d)
            EXPECT_NEAR(got[d], c.expected[d], 1e-9) << c.why << ", day " << d;
    }
}

TEST(RunoffArithmetic, LagDistribution)
{
    // w = 0.5, 0.3, 0.2 over T = 10, 20, 30 (days before the first count as T0 = 10):
    // 10; 0.5 x 20 + 0.3 x 10 + 0.2 x 10 = 15; 0.5 x 30 + 0.3 x 20 + 0.2 x 10 = 23.
    std::vector<double> memory(3, 10.0);
    const std::vector<double> w{0.5, 0.3, 0.2};
    EXPECT_NEAR(runoff::LagDistributionInput(memory, w, 10), 10, 1e-12);
    EXPECT_NEAR(runoff::LagDistributionInput(memory, w, 20), 15, 1e-12);
    EXPECT_NEAR(runoff::LagDistributionInput(memory, w, 30), 23, 1e-12);
    // One day with the fraction 1: no lag.
    std::vector<double> one(1, 7.0);
    EXPECT_DOUBLE_EQ(runoff::LagDistributionInput(one, {1.0}, 42), 42);
}

// ---- Statistics ----

TEST(StatisticsArithmetic, VolumesDifferenceAndR2)
{
    // 10 m3/s on 30 days: 300 x 86400 / 1e6 = 25.92 million m3.
    EXPECT_FLOAT_EQ(stats::Volume(300), 25.92f);
    EXPECT_FLOAT_EQ(*stats::VolumeDifference(10, 9), 10.0f);  // (10 - 9) / 10 x 100
    EXPECT_FALSE(stats::VolumeDifference(0, 1));
    EXPECT_FALSE(stats::VolumeDifference(-1, 1));

    using P = stats::DayPair;
    // Measured 1, 2, 3 (mean 2): SStot = 1 + 0 + 1 = 2.
    EXPECT_FLOAT_EQ(*stats::R2({P{1.0, 1.0}, P{2.0, 2.0}, P{3.0, 3.0}}, 2, true), 1.0f);
    // Computed at the mean: SSres 2: R2 = 0.
    EXPECT_FLOAT_EQ(*stats::R2({P{1.0, 2.0}, P{2.0, 2.0}, P{3.0, 2.0}}, 2, true), 0.0f);
    // Reversed: SSres = 4 + 0 + 4 = 8: 1 - 8 / 2 = -3.
    EXPECT_FLOAT_EQ(*stats::R2({P{1.0, 3.0}, P{2.0, 2.0}, P{3.0, 1.0}}, 2, true), -3.0f);
    // No variation in the measured runoff: not computed.
    EXPECT_FALSE(stats::R2({P{5.0, 1.0}, P{5.0, 2.0}}, 5, true));
    // A missing value cannot be summed.
    EXPECT_THROW(stats::R2({P{1.0, 1.0}, P{std::nullopt, 2.0}}, 1, true), VbError);
}

}  // namespace
}  // namespace dv
