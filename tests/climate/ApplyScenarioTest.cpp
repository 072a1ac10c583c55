// Applying a scenario to the changed-climate columns, against values worked out by hand, and
// clearing the derived columns for a rerun.
#include "climate/ApplyScenario.h"
#include "climate/ScenarioCodes.h"
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/EngineFixture.h"

namespace dv {
namespace {

using namespace climate;
using test::SimRow;

struct Edit {
    Variant var, start, end, action, factor, zones;
};

class ApplyScenarioTest : public test::EngineTest {
protected:
    // Zones 1..zones, days 1..days of June 2001: TMax = 10 z + d, Tmin = z - d, TAvg = z + d / 10,
    // Precip = d for even days, else 0.
    void Fill(int zones, int days)
    {
        std::vector<double> areas(zones, 10), elev(zones, 1000);
        SetBasin(zones, areas, elev, 1000);
        std::vector<SimRow> rows;
        for (int z = 1; z <= zones; ++z)
            for (int d = 1; d <= days; ++d)
                rows.push_back({z, June(d),
                                {{"TMax", Variant(float(10 * z + d))},
                                 {"Tmin", Variant(float(z - d))},
                                 {"TAvg", Variant(float(z + d / 10.0f))},
                                 {"Precip", Variant(float(d % 2 == 0 ? d : 0))}}});
        AddRows(rows);
    }
    static Date June(int d) { return Day(2001, 6, d); }

    void Scenario(const QString& name, const std::vector<Edit>& edits)
    {
        db.CreateTable(name, schema::ScenarioTableFields());
        for (const Edit& e : edits)
            db.Execute("INSERT INTO " + db::QuoteName(name) + " VALUES (?, ?, ?, ?, ?, ?)",
                       {e.var, e.start, e.end, e.action, e.factor, e.zones});
    }
    static Edit Row(int var, int from, int to, int act, float f, int zones)
    {
        return {Variant(int32_t(var)), Variant(June(from)), Variant(June(to)), Variant(int32_t(act)),
                Variant(f), Variant(int32_t(zones))};
    }
    int16_t Apply(const QString& name) { return Apply_CC_Scenario(db, name); }
};

TEST_F(ApplyScenarioTest, ArithmeticEditsStartFromThePresentColumnOnTheirDaysAndZones)
{
    Fill(5, 6);
    Scenario("Warm 'n wet [2]", {Row(var::MaxMinTemp, 2, 4, action::Add, 1.5f, 3),
                                 Row(var::AvgTemp, 1, 6, action::Add, -1, AllZones),
                                 Row(var::AvgTemp, 1, 6, action::Add, 2, AllZones),  // replaces -1
                                 Row(var::Precipitation, 3, 6, action::Multiply, 1.2f, 2)});
    ASSERT_EQ(Apply("Warm 'n wet [2]"), 0);
    EXPECT_TRUE(ui.prompts().empty());
    for (int z = 1; z <= 5; ++z)
        for (int d = 1; d <= 6; ++d) {
            SCOPED_TRACE(testing::Message() << "zone " << z << " day " << d);
            const bool maxMin = z == 3 && d >= 2 && d <= 4;
            EXPECT_FLOAT_EQ(D(z, June(d), "TMaxCC"), 10 * z + d + (maxMin ? 1.5f : 0));
            EXPECT_FLOAT_EQ(D(z, June(d), "TminCC"), z - d + (maxMin ? 1.5f : 0));
            EXPECT_FLOAT_EQ(D(z, June(d), "TAvgCC"), float(z + d / 10.0f) + 2);
            const float p = d % 2 == 0 ? d : 0;
            EXPECT_FLOAT_EQ(D(z, June(d), "PrecipCC"), z == 2 && d >= 3 ? float(p * 1.2) : p);
            EXPECT_FLOAT_EQ(D(z, June(d), "Precip"), p);  // present columns untouched
        }
}

TEST_F(ApplyScenarioTest, FactorsEnterAsTheirDecimalTextAndResultsAreStoredAsSingles)
{
    // 1.1 + 0.3 and 1.1 x 0.7 in double from the factors' text, then rounded to a Single, differ
    // by one step of a Single from the same sums taken with the factors' binary Single values.
    Fill(1, 1);
    db.Execute("UPDATE SimResults SET TMax = ?, Precip = ?", {Variant(1.1f), Variant(1.1f)});
    Scenario("Exact", {Row(var::MaxMinTemp, 1, 1, action::Add, 0.3f, 0),
                       Row(var::Precipitation, 1, 1, action::Multiply, 0.7f, 0)});
    ASSERT_EQ(Apply("Exact"), 0);
    EXPECT_EQ(float(D(1, June(1), "TMaxCC")), float(double(1.1f) + 0.3));
    EXPECT_EQ(float(D(1, June(1), "PrecipCC")), float(double(1.1f) * 0.7));
    EXPECT_NE(float(double(1.1f) + 0.3), float(double(1.1f) + double(0.3f))) << "the case tells them apart";
}

TEST_F(ApplyScenarioTest, ShiftMovesLaterValuesEarlierToTheZonesEndIgnoringTheEndDate)
{
    Fill(2, 8);
    Scenario("Early", {Row(var::Precipitation, 3, 4, action::ShiftBackward, 2, 1),
                       Row(var::Precipitation, 1, 8, action::ShiftForward, 0, 2)});
    ASSERT_EQ(Apply("Early"), 0);
    // Zone 1: day d >= 3 takes day d + 2, the last two days take day 8 (8 mm).
    const float expected1[] = {0, 2, 0, 6, 0, 8, 8, 8};
    for (int d = 1; d <= 8; ++d) {
        EXPECT_FLOAT_EQ(D(1, June(d), "PrecipCC"), expected1[d - 1]) << "day " << d;
        EXPECT_FLOAT_EQ(D(2, June(d), "PrecipCC"), d % 2 == 0 ? d : 0) << "a shift of 0 changes nothing";
    }
}

TEST_F(ApplyScenarioTest, TemperatureShiftMovesItsChangedTemperatures)
{
    Fill(1, 4);
    Scenario("T", {Row(var::MaxMinTemp, 1, 4, action::ShiftBackward, 1, 1)});
    ASSERT_EQ(Apply("T"), 0);
    const float tmax[] = {12, 13, 14, 14};
    for (int d = 1; d <= 4; ++d) {
        EXPECT_FLOAT_EQ(D(1, June(d), "TMaxCC"), tmax[d - 1]);
        EXPECT_FLOAT_EQ(D(1, June(d), "TminCC"), 1 - std::min(d + 1, 4));
        EXPECT_FLOAT_EQ(D(1, June(d), "TAvgCC"), D(1, June(d), "TAvg"));
    }
}

TEST_F(ApplyScenarioTest, ShiftsThatNoRowCanServeAreRefused)
{
    struct Case {
        int from;
        float days;
    } cases[] = {{3, 6}, {3, -1}, {3, 1.5f}, {0, 1}};  // past the end, negative, fractional, before the period
    for (const Case& c : cases) {
        SetUp();
        Fill(1, 8);
        Scenario("S", {Row(var::Precipitation, c.from, 8, action::ShiftBackward, c.days, 1)});
        ui.answer(mb::OK);
        EXPECT_EQ(Apply("S"), 1) << c.from << " " << c.days;
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Error in climate change definition");
        EXPECT_FLOAT_EQ(D(1, June(4), "PrecipCC"), 4) << "nothing shifted";
        ui.clear();
    }
}

class NormalizeTest : public ApplyScenarioTest {
protected:
    // One row per month (the 15th of 2001) for zones 1 and 2: TAvg = month, Precip = 0 in odd
    // months of zone 2, else 2 x month. BasinAverages: TAvgN = month + 3 (zone 2: + 5), PrecipN = 1.
    void FillYear(bool dryJanuary = false)
    {
        SetBasin(2, {10, 10}, {1000, 1100}, 1000);
        std::vector<SimRow> rows;
        for (int z = 1; z <= 2; ++z)
            for (int m = 1; m <= 12; ++m) {
                float p = (z == 2 && m % 2 == 1) ? 0 : 2.0f * m;
                if (dryJanuary && m == 1)
                    p = 0;
                rows.push_back({z, Day(2001, m, 15), {{"TAvg", Variant(float(m))}, {"Precip", Variant(p)}}});
            }
        AddRows(rows);
        db.CreateTable(schema::BasinAverages, schema::BasinAveragesFields());
        for (int z = 1; z <= 2; ++z)
            for (int m = 1; m <= 12; ++m)
                db.Execute("INSERT INTO BasinAverages (Zone, Month, TAvgN, PrecipN) VALUES (?, ?, ?, ?)",
                           {Variant(int16_t(z)), Variant(g::MonthNames[m]), Variant(float(m + (z == 2 ? 5 : 3))),
                            Variant(1.0f)});
    }
    static Edit Norm(int var, int zones)
    {
        return {Variant(int32_t(var)), Variant(Day(2001, 3, 1)), Variant(Day(2001, 3, 2)),
                Variant(int32_t(action::Normalize)), Variant(0.0f), Variant(int32_t(zones))};
    }
};

TEST_F(NormalizeTest, MovesEachMonthToTheZonesOwnNormalsWholeMonthsAndWetDaysOnly)
{
    FillYear();
    Scenario("N", {Norm(var::AvgTemp, 2), Norm(var::Precipitation, AllZones), Norm(var::MaxMinTemp, 1)});
    ui.acceptAll();  // zone 2's six dry months have a zero mean
    ASSERT_EQ(Apply("N"), 0);
    EXPECT_EQ(ui.prompts().size(), 6u);
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const Date day = Day(2001, m, 15);
        EXPECT_FLOAT_EQ(D(1, day, "TAvgCC"), m) << "zone 1 not in the temperature row";
        EXPECT_FLOAT_EQ(D(2, day, "TAvgCC"), m + 5) << "zone 2's own normals";
        // Zone 1: every month wet: 2m + (1 - 2m) = 1. Zone 2: even months the same, odd months dry.
        EXPECT_FLOAT_EQ(D(1, day, "PrecipCC"), 1);
        EXPECT_FLOAT_EQ(D(2, day, "PrecipCC"), m % 2 == 0 ? 1 : 0);
    }
}

TEST_F(NormalizeTest, NormalizingNeedsNoFactor)
{
    FillYear();
    Edit row = Norm(var::AvgTemp, 1);
    row.factor = Variant::Null();  // the grid leaves it empty until the action cell is left
    Scenario("N", {row});
    ASSERT_EQ(Apply("N"), 0);
    EXPECT_TRUE(ui.prompts().empty());
    for (int m = 1; m <= 12; ++m)
        EXPECT_FLOAT_EQ(D(1, Day(2001, m, 15), "TAvgCC"), m + 3) << m;
}

TEST_F(NormalizeTest, NegativeChangedPrecipitationBecomesZero)
{
    FillYear();
    // An earlier row leaves March 15 of zone 2 (a dry day) at 0 - 10; normalising moves no dry
    // day but sets what is below 0 to 0. Zone 2's dry months ask the zero-mean question (OK).
    const Date mar15 = Day(2001, 3, 15);
    Scenario("N", {{Variant(int32_t(var::Precipitation)), Variant(mar15), Variant(mar15),
                    Variant(int32_t(action::Add)), Variant(-10.0f), Variant(int32_t(2))},
                   Norm(var::Precipitation, 2)});
    ui.acceptAll();
    ASSERT_EQ(Apply("N"), 0);
    EXPECT_EQ(ui.prompts().size(), 6u);
    EXPECT_FLOAT_EQ(D(2, mar15, "PrecipCC"), 0);
    EXPECT_FLOAT_EQ(D(2, Day(2001, 4, 15), "PrecipCC"), 1);
}

TEST_F(NormalizeTest, ZeroMonthlyMeanAsksAndCancelStops)
{
    for (int answer : {mb::OK, mb::Cancel}) {
        SetUp();
        FillYear(true);
        Scenario("N", {Norm(var::Precipitation, 1)});
        ui.answer(answer);
        EXPECT_EQ(Apply("N"), answer == mb::OK ? 0 : 1);
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "The simulation's average monthly precipitation for Jan, Zone# 1 is zero.  This often occurs "
                  "when no valid precipitation data has been provided.\r\nIf these data are valid, click 'Ok' to "
                  "continue the process of normalization, 'Cancel' to abort the climate change run.");
        EXPECT_EQ(ui.prompts()[0].title, "Possible missing precipitation data");
        // January is dry: only wet days move, so it stays 0 either way; February is done only after OK.
        EXPECT_FLOAT_EQ(D(1, Day(2001, 2, 15), "PrecipCC"), answer == mb::OK ? 1 : 4);
        ui.clear();
    }
}

TEST_F(ApplyScenarioTest, StopsWithItsMessage)
{
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        QString prompt, title;
    } cases[] = {
        {"empty", {}, "The selected CC scenario, 'X', contains no climate change specifications",
         "The current scenario is empty"},
        {"empty field",
         {{Variant(int32_t(0)), Variant(June(1)), Variant::Null(), Variant(int32_t(0)), Variant(1.0f),
           Variant(int32_t(0))}},
         "The climate change scenario, 'X', contains missing value(s).  Please correct before continuing",
         "Missing/invalid data in climate change scenario"},
        {"month without rows", {{Variant(int32_t(1)), Variant(June(1)), Variant(June(2)), Variant(int32_t(4)),
                                 Variant(0.0f), Variant(int32_t(1))}},
         "The climate change scenario, 'X', contains missing value(s).  Please correct before continuing",
         "Missing/invalid data in climate change scenario"},
    };
    for (const Case& c : cases) {
        SetUp();
        Fill(1, 3);
        db.CreateTable(schema::BasinAverages, schema::BasinAveragesFields());
        Scenario("X", c.edits);
        ui.answer(mb::OK);
        EXPECT_EQ(Apply("X"), 1) << c.what;
        ASSERT_EQ(ui.prompts().size(), 1u) << c.what;
        EXPECT_EQ(ui.prompts()[0].prompt, c.prompt) << c.what;
        EXPECT_EQ(ui.prompts()[0].title, c.title) << c.what;
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical) << c.what;
        ui.clear();
    }
    // A missing table is the engine's error, under the definition-error title.
    ui.answer(mb::OK);
    EXPECT_EQ(Apply("Nowhere"), 1);
    EXPECT_EQ(ui.prompts().back().title, "Error in climate change definition");
}

TEST_F(ApplyScenarioTest, RunSetUpAppliesTheChosenScenarioAtStepOne)
{
    Fill(1, 2);
    Scenario("Hot", {Row(var::AvgTemp, 1, 2, action::Add, 4, 0)});
    InstallScenarioApplication();
    g::ScenarioChoice = "Hot";
    EXPECT_EQ(dv::Apply_CC_Scenario(db), 0);
    EXPECT_FLOAT_EQ(D(1, June(2), "TAvgCC"), 1.2f + 4);
    SetScenarioHook({});
}

TEST_F(ApplyScenarioTest, ClearingZeroesTheDerivedColumnsOnly)
{
    Fill(1, 2);
    const schema::Fields& f = schema::SimResultsFields();
    QStringList all;
    for (size_t i = 11; i < f.size(); ++i)
        if (f[i].name != "RCA" && f[i].name != "RCACC")
            all << f[i].name + " = 7";
    db.Execute("UPDATE SimResults SET " + all.join(", "));
    ASSERT_TRUE(Clear_CC_Results());
    const std::set<int> cleared{13, 14, 15, 16, 17, 39, 40, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54};
    for (size_t i = 11; i < f.size(); ++i) {
        if (f[i].name == "RCA" || f[i].name == "RCACC")
            continue;
        EXPECT_EQ(D(1, June(1), f[i].name), cleared.count(int(i)) ? 0 : 7) << f[i].name.toStdString();
    }
    db.DeleteTable("SimResults");
    ui.answer(mb::OK);
    EXPECT_FALSE(Clear_CC_Results());
    EXPECT_EQ(ui.prompts().back().title, "Error initializing SimResults table");
}

}  // namespace
}  // namespace dv
