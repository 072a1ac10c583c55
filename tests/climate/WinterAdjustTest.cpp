// The winter adjustment on a two-zone summer worked out by hand: zone 1 a deficit covered on
// its third day (shift), zone 2 a surplus (stretch by g = 2); one zone of each kind through the
// first pass and its report block; the report's text; the replies to the change box; and the
// accumulated melt on the changed-climate curve.
#include "climate/WinterAdjust.h"
#include "climate/ZoneMelt.h"
#include "common/Utilities.h"
#include "engine/EngineFixture.h"
#include "platform/basic/Text.h"

#include <QFile>

namespace dv {
namespace {

using test::SimRow;

// Shared by the first five tests: a two-zone basin with one winter day (5/31) and four summer days
// per zone, all of zone 1's rows before zone 2's, and winter sums that give zone 1 a deficit and
// zone 2 a surplus.
class WinterAdjustTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The clock is fixed at noon of 6/15/2001, which is the date the report heading prints and
        // the date and 12:00:00 PM its footer prints.
        SetFixedNow(DateSerial(2001, 6, 15).serial + 0.5);
        g::AppPath = dir.path();
        // The basin path appears verbatim on the report's File line.
        g::BasinDB = "/data/Bow River.mdb";
        g::ScenarioName = "Warm";
        SetBasin(2, {10, 10}, {1000, 1200}, 1000);
        SetPeriod(Day(2001, 5, 1), Day(2001, 6, 4));
        g::StepStartDate = Day(2001, 6, 1);
        const float mdc[2][4] = {{1, 3, 6, 10}, {0.5f, 2, 4, 5}};
        const float sca[2][4] = {{1, 0.8f, 0.5f, 0.2f}, {1, 1, 0.6f, 0.3f}};
        const float newMelt[2][4] = {{0, 0.5f, 0, 0}, {0, 0, 0, 0}};
        const float sumAT[2][4] = {{2, 5, 7, 12}, {1, 3, 9, 10}};
        std::vector<SimRow> rows;
        for (int z = 1; z <= 2; ++z) {
            // Each zone's winter day comes before its summer days and must come out of the step
            // unchanged, checked below on zone 1's SCAclim.
            rows.push_back({z, Day(2001, 5, 31), {{"SCA", Variant(0.9f)}, {"MDCexcl", Variant(0.0f)}}});  // winter
            for (int d = 0; d < 4; ++d)
                rows.push_back({z, Day(2001, 6, d + 1),
                                {{"SCA", Variant(sca[z - 1][d])}, {"MDCexcl", Variant(mdc[z - 1][d])},
                                 {"NewMelt", Variant(newMelt[z - 1][d])}, {"SumAT", Variant(sumAT[z - 1][d])}}});
        }
        AddRows(rows);
        // Zone 1: dW = (6 - 7) + (8 - 10) = -3, g = (8 - 7)/(10 - 6) = .25; zone 2: dW = 3, g = 2.
        g::WinterPrecip[1][1] = 10;
        g::WinterPrecip[1][2] = 8;
        // Element 1 of each WinterInput row is the total input i. The report prints element 2 as
        // Sum M·S, element 4 as Sum M(1-S) and element 3 as Sum P_rain (3, 2, 1 for the present
        // winter here); element 0 is not printed.
        g::WinterInput[1][1] = {0, 6, 3, 1, 2};
        g::WinterInput[1][2] = {0, 7, 4, 2, 1};
        g::WinterPrecip[2][1] = 5;
        g::WinterPrecip[2][2] = 9;
        // Zone 2 sets only the totals, so its report prints 0 for each of the three sums.
        g::WinterInput[2][1][1] = 2;
        g::WinterInput[2][2][1] = 3;
    }
    void TearDown() override
    {
        // Clearing the fixed clock keeps the noon of 6/15/2001 out of tests that do not set it.
        SetFixedNow(std::nullopt);
        EngineTest::TearDown();
    }
    // Reads days 6/1 to 6/4 of one zone, narrowed to float so they compare with the float
    // expectations.
    std::vector<float> Column(int zone, const QString& field)
    {
        std::vector<float> out;
        for (int d = 1; d <= 4; ++d)
            out.push_back(static_cast<float>(D(zone, Day(2001, 6, d), field)));
        return out;
    }
    // EXPECT_FLOAT_EQ allows a few units in the last place, unlike the exact EXPECT_EQ of the
    // generated comparison.
    static void ExpectColumn(const std::vector<float>& got, const std::vector<float>& want, const char* what)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], want[i]) << what << " day " << i + 1;
    }
};

TEST_F(WinterAdjustTest, ShiftsTheDeficitZoneStretchesTheSurplusZone)
{
    ui.type("-3");  // OK on the default
    ui.type("");    // Cancel keeps the computed change
    ASSERT_TRUE(Winter_CC_Adjust(main, Day(2001, 5, 31), "Warm"));
    // One change box per zone. The positive default carries a leading blank where the negative one
    // carries its minus sign.
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Click OK to accept the computed 'Change', or type a new value");
    EXPECT_EQ(ui.prompts()[0].title, "Winter Change for Zone:  1");
    EXPECT_EQ(ui.prompts()[0].defaultText, "-3");
    EXPECT_EQ(ui.prompts()[1].defaultText, " 3");

    // Zone 1 covered on day 3 (AZM 1, 2.6, 4.1 >= 3): day 1 takes day 4 less A = 6; days 2-4,
    // with no day 3 days later, hold day 1's shifted cover and curve.
    ExpectColumn(Column(1, "SCAclim"), {0.2f, 0.2f, 0.2f, 0.2f}, "SCAclim 1");
    ExpectColumn(Column(1, "MDCexclWA"), {4, 4, 4, 4}, "MDCexclWA 1");
    // MDCexclWAnew adds the running sum of NewMelt (0, .5, 0, 0) to MDCexclWA: 4 on day 1, then 4
    // + .5, held at 4.5 because no more new melt arrives.
    ExpectColumn(Column(1, "MDCexclWAnew"), {4, 4.5f, 4.5f, 4.5f}, "MDCexclWAnew 1");
    // Each day's MDCexclWAnew is walked along SumAT 2, 5, 7, 12. Day 1's 4 passes 2 and stops at
    // day 2's 5, and 4.5 on later days still stops there, so every offset is 2.
    ExpectColumn(Column(1, "MeltOffset"), {2, 2, 2, 2}, "MeltOffset 1");
    // A day receives a cover only the first time the walk reaches it: day 2 takes day 1's SCAclim
    // .2, and the other days keep their earlier 0.
    ExpectColumn(Column(1, "SCAclimWA"), {0, 0.2f, 0, 0}, "SCAclimWA 1");
    // Days whose SCAclimWA is 0 carry the last nonzero value forward, starting from day 1's
    // SCAclim .2, so the column is .2 throughout.
    ExpectColumn(Column(1, "SCAclimWAMA"), {0.2f, 0.2f, 0.2f, 0.2f}, "SCAclimWAMA 1");
    // Zone 2 stretched by 2 on all days but the last; the tail sets its last day to its SCA.
    ExpectColumn(Column(2, "SCAclim"), {1, 1, 0.6f, 0}, "SCAclim 2");
    ExpectColumn(Column(2, "MDCexclWA"), {1, 4, 8, 0}, "MDCexclWA 2");
    // With no new melt, MDCexclWAnew is 1, 4, 8, 0 against SumAT 1, 3, 9, 10. Day 1 stops at once
    // (offset 1), day 2's 4 passes 1 and 3 and stops at day 3 (offset 3), and days 3 and 4 stop
    // there too.
    ExpectColumn(Column(2, "MeltOffset"), {1, 3, 3, 3}, "MeltOffset 2");
    // Day 1 maps onto itself and day 2 onto day 3, each bringing an SCAclim of 1. Day 3's adjusted
    // cover of 1 exceeds the last day's SCA of .3, so the tail writes .3 on the day after it.
    ExpectColumn(Column(2, "SCAclimWA"), {1, 0, 1, 0.3f}, "SCAclimWA 2");
    ExpectColumn(Column(2, "SCAclimWAMA"), {1, 1, 1, 0.3f}, "SCAclimWAMA 2");
    EXPECT_FLOAT_EQ(D(1, Day(2001, 5, 31), "SCAclim"), 0) << "the winter is not touched";

    // The report: UTF-8 bytes (as the report file), CR LF lines, one page.
    QFile f(dir.path() + "/NVK_DfGN.out");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The middle dot is checked as raw bytes before any decoding, so the file's encoding is tested
    // and not only its text.
    EXPECT_TRUE(bytes.contains("     Sum M\xC2\xB7S     =  3 \r\n"));
    const QString rule(35, '=');
    // pad left-justifies to col - 1 characters, so the next piece starts at column col: "Page" at
    // 37, the page number at 43, the date at 70 and the time at 83.
    auto pad = [](QString s, int col) { return s.leftJustified(col - 1, ' '); };
    const QString footer = pad(pad(pad(pad("NVK, Version " + Version_String(""), 37) + "Page", 43) + " 1 ", 70) +
                               "6/15/2001", 83) + "12:00:00 PM";
    // After splitting on CR LF, the first "" is the report's opening blank line, "\f" ends the
    // page, and the last "" follows the final CR LF.
    const QStringList expected{
        "",
        "Date:             06-15-2001",
        "File:             /data/Bow River.mdb",
        "Units:             (cm)",
        "Climate Scenario: Warm",
        "",
        "",
        rule + " Zone 1  " + rule,
        "Total P, Winter       [P]  =  10 ",
        "Total P, Winter(clim) [P'] =  8 ",
        "Winter - Total Zonal Input [i], Zone  1  =  6 ",
        "     Sum M\u00B7S     =  3 ",
        "     Sum M(1-S)  =  2 ",
        "     Sum P_rain  =  1 ",
        "Winter(clim) - Total Zonal Input [i'], Zone  1  =  7 ",
        "     Sum M\u00B7S     =  4 ",
        "     Sum M(1-S)  =  1 ",
        "     Sum P_rain  =  2 ",
        "Winter Change (\u0394HW), Zone 1  = -3.",
        "",
        "Zone 1 ",
        "   Winter change (deficit) of -3  was equaled/exceeded by",
        "   accumulated zonal melt on 6/3/2001, a shift of  3  days",
        "   AZMexcl on 6/3/2001 =  4.1 ",
        "   Prior day's AZMexcl =  2.6 ",
        "",
        rule + " Zone 2  " + rule,
        "Total P, Winter       [P]  =  5 ",
        "Total P, Winter(clim) [P'] =  9 ",
        "Winter - Total Zonal Input [i], Zone  2  =  2 ",
        "     Sum M\u00B7S     =  0 ",
        "     Sum M(1-S)  =  0 ",
        "     Sum P_rain  =  0 ",
        "Winter(clim) - Total Zonal Input [i'], Zone  2  =  3 ",
        "     Sum M\u00B7S     =  0 ",
        "     Sum M(1-S)  =  0 ",
        "     Sum P_rain  =  0 ",
        "Gain(g) = (P' - i')/(P - i)",
        "     g  = ( 9 - 3 )/( 5 - 2 )",
        "Winter Change (\u0394HW), Zone 2  = 3.",
        "",
        "Zone 2 ",
        "   Winter change (surplus)  3  was accounted for by",
        "   stretching MDCs by a factor of 2 ",
        "",
        "",
        "",
        footer,
        "\f",
        "",
    };
    // Only zone 2 prints Gain(g) lines with the ratio's four terms. Zone 1's shift of 3 days to
    // 6/3, with AZMexcl 4.1 after 2.6, is the accumulation 1, 2.6, 4.1 traced above.
    EXPECT_EQ(QString::fromUtf8(bytes).split("\r\n"), expected);
}

TEST_F(WinterAdjustTest, TypedChangeReplacesTheComputedOneAndNonNumbersAreAskedAgain)
{
    // "abc" is refused with the "Please enter a number" box, the second prompt, which the OK below
    // dismisses. "-5" then goes to zone 1 and the empty reply to zone 2.
    ui.type("abc");
    ui.answer(mb::OK);
    ui.type("-5");  // D = 5 exceeds the zone's whole melt 4.9: not covered
    ui.type("");
    ASSERT_TRUE(Winter_CC_Adjust(main, Day(2001, 5, 31), "Warm"));
    EXPECT_EQ(ui.prompts()[1].prompt, "Please enter a number");
    QFile f(dir.path() + "/NVK_DfGN.out");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The change is named with a capital delta in UTF-8 (no control character, which a viewer
    // draws as a box).
    EXPECT_TRUE(bytes.contains(QByteArray("Winter Change (\xCE\x94HW), Zone 1  = -5.\r\n"))) << bytes.toStdString();
    // The ch >= 0 test leaves out the high bytes of UTF-8 sequences, which are negative where char
    // is signed. Below 32, only CR, LF and the form feed may appear.
    for (const char ch : bytes)
        EXPECT_FALSE(ch >= 0 && ch < 32 && ch != '\r' && ch != '\n' && ch != '\f') << int(ch);
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains("Winter Change (\u0394HW), Zone 1  = -5.\r\n"));
    // Zone 1's whole summer melt is 4.1 + .2 × (10 - 6) = 4.9, less than D = 5, so the report
    // names that total.
    EXPECT_TRUE(text.contains("   Winter change (deficit) of -5  is greater than\r\n"
                              "   accumulated zonal melt of  4.9 .  Snow coverage for\r\n"
                              "   this zone will disappear after the climate change\r\n"));
    // Zone 1's rows keep the 0 they held before the step.
    ExpectColumn(Column(1, "MDCexclWA"), {0, 0, 0, 0}, "an uncovered zone keeps its curve");
}

TEST_F(WinterAdjustTest, TailStopsAtTheLastRowOfTheTable)
{
    // Zone 2's walk now maps its third day onto its last day, the last row of the table, whose
    // adjusted snow cover (.6) exceeds the day's own (.3): the tail has no row after it to write.
    db.Execute("UPDATE SimResults SET SumAT = 5 WHERE Zone = 2 AND Date = ?", {Variant(Day(2001, 6, 3))});
    ui.type("");
    ui.type("");
    ASSERT_TRUE(Winter_CC_Adjust(main, Day(2001, 5, 31), "Warm"));
    // With day 3's SumAT at 5, day 3's MDCexclWAnew of 8 passes 5 and stops at day 4's 10. That
    // gives offset 4, and day 4, reached for the first time, takes day 3's SCAclim .6. Day 4's own
    // 0 also stops at day 4.
    ExpectColumn(Column(2, "MeltOffset"), {1, 3, 4, 4}, "MeltOffset 2");
    // The tail finds .6 above the last day's SCA .3, but there is no later row to write, so .6
    // stays.
    ExpectColumn(Column(2, "SCAclimWA"), {1, 0, 1, 0.6f}, "SCAclimWA 2");
    ExpectColumn(Column(2, "SCAclimWAMA"), {1, 1, 1, 0.6f}, "SCAclimWAMA 2");
}

TEST_F(WinterAdjustTest, AFailureStopsTheStepWithItsMessageAndChangesNothing)
{
    // The report cannot be written into a folder that does not exist, and that is the failure this
    // test provokes.
    g::AppPath = dir.path() + "/no such folder";
    ui.type("");
    ui.type("");
    // Both change boxes are answered before the failure. The OK dismisses the critical message,
    // the third prompt.
    ui.answer(mb::OK);
    EXPECT_FALSE(Winter_CC_Adjust(main, Day(2001, 5, 31), "Warm"));
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_TRUE(ui.prompts()[2].prompt.startsWith("The winter adjustment stopped: The winter report "));
    EXPECT_EQ(ui.prompts()[2].title, "Climate change, step 5");
    EXPECT_EQ(ui.prompts()[2].buttons, mb::Critical);
    // A successful run would give zone 2 the stretched 1, 4, 8, 0. The zeros show that no adjusted
    // value reached SimResults.
    ExpectColumn(Column(2, "MDCexclWA"), {0, 0, 0, 0}, "SimResults as it was");
}

TEST_F(WinterAdjustTest, ReportPagesHoldFourZones)
{
    // Five zones with only their numbers set: four fill the first page and zone 5 opens a second.
    std::vector<WinterZoneReport> zones(5);
    for (int z = 1; z <= 5; ++z)
        zones[z - 1].zone = z;
    const QStringList lines = WinterReportText(zones, " (in)", "Heading name", "List name").split("\r\n");
    // Each page, including the last, ends with its own form-feed line.
    EXPECT_EQ(lines.count("\f"), 2);
    const int cont = lines.indexOf("Climate Scenario: List name (continued)");
    ASSERT_GT(cont, 0);
    EXPECT_EQ(lines[cont - 1], "\f");
    EXPECT_TRUE(lines[cont - 2].contains("Page   1 ")) << lines[cont - 2].toStdString();
    // Zone 5's rule sits three lines below the continued heading, as the first zone's rule does on
    // page one.
    EXPECT_EQ(lines[cont + 3], QString(35, '=') + " Zone 5  " + QString(35, '='));
    EXPECT_EQ(lines[4], "Climate Scenario: Heading name");
    EXPECT_FALSE(lines.join("\n").contains("Total P, Winter")) << "P' of 0 prints no totals";
}

TEST(ChangedClimateMelt, MapsTheChangedCurveOntoThePresentOne)
{
    struct Case {
        const char* what;
        std::vector<float> mdcWA, scaClim, mdcExcl, work, exclWA;
    } cases[] = {
        {"first day without depth maps nothing", {0, 2, 4}, {1, 1, 1}, {1, 2, 4}, {0, 2, 4}, {0, 0, 0}},
        {"equal curves land on their own days", {1, 2, 4}, {1, .5f, .5f}, {1, 2, 4}, {1, 1.5f, 2.5f},
         {1, 1.5f, 2.5f}},
        {"a stretched curve lands later, gaps carried", {2, 4, 6, 8}, {1, 1, 1, 1}, {1, 2, 3, 8},
         {2, 4, 6, 8}, {0, 2, 2, 8}},
        {"a curve that falls while snow lies takes no melt back: held at 0, not -1.5", {2, .5f, 1}, {0, 1, 1},
         {2, 3, 4}, {0, 0, .5f}, {.5f, .5f, .5f}},
    };
    for (const Case& c : cases) {
        const ChangedClimateMelt m = MapChangedClimateMelt(c.mdcWA, c.scaClim, c.mdcExcl);
        // work is the melt accumulated on the changed curve, weighted by scaClim and never below
        // 0. In the last case this gives 0 × 2 = 0, then 0 + 1 × (.5 - 2) held at 0, then .5.
        EXPECT_EQ(m.work, c.work) << c.what;
        // exclWA puts each changed day's value on the first present day whose mdcExcl reaches that
        // day's mdcWA, and empty days carry the last value. In the third case 2 lands on day 2, 4,
        // 6 and 8 land in turn on day 4, ending at 8, and day 3 carries 2.
        EXPECT_EQ(m.exclWA, c.exclWA) << c.what;
    }
    // The present curves of step 6: MDCexcl 2, 5, 9 with SCA 1, .8, .5 give 2, 4.4, 6.4.
    const std::vector<float> azm = Accumulate_Zonal_Melt({2, 5, 9}, {1, .8f, .5f});
    EXPECT_FLOAT_EQ(azm[1], 4.4f);
    EXPECT_FLOAT_EQ(azm[2], 6.4f);
}

// One zone through the first pass and its report block: five summer days with the depletion
// curve 1, 3, 6, 10, 12 and the snow cover 1, .75, .5, .25, .125, so the accumulated melt is
// 1, 2.5, 4, 5, 5.25 (exact in single precision). The direction follows the sign of the winter
// change dW = (i - i') + (P' - P): a gain stretches by g = (P' - i')/(P - i) only while the
// present winter stored water (P - i > 0), else by 1; a deficit shifts.
class WinterAdjustCaseTest : public test::EngineTest {};

TEST_F(WinterAdjustCaseTest, EachKindOfZoneThroughTheFirstPassAndItsReport)
{
    const std::vector<float> curve{1, 3, 6, 10, 12}, cover{1, .75f, .5f, .25f, .125f};
    // A cover of 1 on every day with a curve of 0 keeps the accumulated melt at 0 all summer,
    // which is the case in which a deficit is not applied.
    const std::vector<float> allSnow{1, 1, 1, 1, 1}, noCurve{0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        float P, i, Pc, ic;
        std::vector<float> mdc, sca;
        std::vector<float> scaClim, mdcWA;  // after the first pass
        QStringList sentences;             // the block after "Zone 1 "
        // True only where the stretch uses the ratio, that is a gain with P - i > 0.
        bool gainLines;
    } cases[] = {
        {"P - i > 0, a gain: g = (12 - 6)/(10 - 6) = 1.5, every row but the last",
         10, 6, 12, 6, curve, cover, {1, .75f, .5f, .25f, 0}, {1.5f, 4.5f, 9, 15, 0},
         {"   Winter change (surplus)  2  was accounted for by", "   stretching MDCs by a factor of 1.5 "}, true},
        {"P - i > 0, a deficit of 3: covered on day 3 (melt 4), k = 3, A = 6; days 3-5 hold day 2's",
         10, 6, 8, 7, curve, cover, {.25f, .125f, .125f, .125f, .125f}, {4, 6, 6, 6, 6},
         {"   Winter change (deficit) of -3  was equaled/exceeded by",
          "   accumulated zonal melt on 6/3/2001, a shift of  3  days", "   AZMexcl on 6/3/2001 =  4 ",
          "   Prior day's AZMexcl =  2.5 "},
         false},
        {"P - i < 0, a deficit of 3: the ratio (-4)/(-1) = 4 is not a gain; shifted as above",
         4, 5, 3, 7, curve, cover, {.25f, .125f, .125f, .125f, .125f}, {4, 6, 6, 6, 6},
         {"   Winter change (deficit) of -3  was equaled/exceeded by",
          "   accumulated zonal melt on 6/3/2001, a shift of  3  days", "   AZMexcl on 6/3/2001 =  4 ",
          "   Prior day's AZMexcl =  2.5 "},
         false},
        {"P - i < 0, a gain of 2: the ratio 1/(-1) is not a deficit; kept (a stretch by 1)",
         4, 5, 6, 5, curve, cover, {1, .75f, .5f, .25f, 0}, {1, 3, 6, 10, 0},
         {"   Winter change (surplus)  2  was accounted for by", "   stretching MDCs by a factor of 1 ",
          "   (the present winter stored no water in this zone, P - i <= 0:", "   its MDCs are kept as they are)"},
         false},
        {"P - i = 0, a deficit of 2: g = 0, covered on day 2 (melt 2.5), A = 3; days 4-5 hold day 3's",
         5, 5, 4, 6, curve, cover, {.5f, .25f, .125f, .125f, .125f}, {3, 7, 9, 9, 9},
         {"   Winter change (deficit) of -2  was equaled/exceeded by",
          "   accumulated zonal melt on 6/2/2001, a shift of  2  days", "   AZMexcl on 6/2/2001 =  2.5 ",
          "   Prior day's AZMexcl =  1 "},
         false},
        {"P - i = 0, a gain of 2: kept (a stretch by 1)", 5, 5, 7, 5, curve, cover, {1, .75f, .5f, .25f, 0},
         {1, 3, 6, 10, 0},
         {"   Winter change (surplus)  2  was accounted for by", "   stretching MDCs by a factor of 1 ",
          "   (the present winter stored no water in this zone, P - i <= 0:", "   its MDCs are kept as they are)"},
         false},
        {"no change: kept", 10, 6, 10, 6, curve, cover, {1, .75f, .5f, .25f, 0}, {1, 3, 6, 10, 0},
         {"   No winter change: MDCs are kept as they are (a factor of 1 )"}, false},
        {"snow-covered all summer, a deficit of 3: melt stays 0, cover and curve kept on every day",
         10, 6, 8, 7, noCurve, allSnow, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
         {"   Winter change (deficit) of -3  was not applied:",
          "   the snow cover of this zone does not recede in the present",
          "   climate (its accumulated zonal melt stays 0 all summer),",
          "   so its snow cover and MDCs are kept as they are"},
         false},
        {"a deficit of 6 beyond the summer's melt 5.25: the snow cover disappears, nothing written",
         10, 6, 8, 10, curve, cover, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
         {"   Winter change (deficit) of -6  is greater than",
          "   accumulated zonal melt of  5.25 .  Snow coverage for",
          "   this zone will disappear after the climate change"},
         false},
    };
    for (const Case& c : cases) {
        // Each case reruns the fixture's SetUp before loading its own rows and winter sums.
        SetUp();
        SCOPED_TRACE(c.what);
        SetFixedNow(DateSerial(2001, 6, 15).serial + 0.5);
        g::AppPath = dir.path();
        g::ScenarioName = "Warm";
        SetPeriod(Day(2001, 5, 31), Day(2001, 6, 5));
        g::StepStartDate = Day(2001, 6, 1);
        g::StepEndDate = Day(2001, 6, 5);
        std::vector<test::SimRow> rows{{1, Day(2001, 5, 31), {{"SCA", Variant(1.0f)}}}};
        for (int d = 0; d < 5; ++d)
            rows.push_back({1, Day(2001, 6, d + 1),
                            {{"SCA", Variant(c.sca[size_t(d)])}, {"MDCexcl", Variant(c.mdc[size_t(d)])},
                             {"NewMelt", Variant(0.0f)}, {"SumAT", Variant(float(20 * (d + 1)))}}});
        AddRows(rows);
        g::WinterPrecip[1][1] = c.P;
        g::WinterPrecip[1][2] = c.Pc;
        g::WinterInput[1][1][1] = c.i;
        g::WinterInput[1][2][1] = c.ic;
        // There is one zone, so there is one reply; the empty one keeps the computed change.
        ui.type("");
        ASSERT_TRUE(Winter_CC_Adjust(main, Day(2001, 5, 31), "Warm")) << ui.prompts().back().prompt.toStdString();
        // The clock is released right after the run, since only the report reads it.
        SetFixedNow(std::nullopt);
        for (int d = 0; d < 5; ++d) {
            EXPECT_EQ(Get(1, Day(2001, 6, d + 1), "SCAclim").toSingle(), c.scaClim[size_t(d)]) << "day " << d + 1;
            EXPECT_EQ(Get(1, Day(2001, 6, d + 1), "MDCexclWA").toSingle(), c.mdcWA[size_t(d)]) << "day " << d + 1;
        }
        QFile f(dir.path() + "/NVK_DfGN.out");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        const int at = lines.indexOf("Zone 1 ");
        ASSERT_GT(at, 0);
        // The sentences must follow "Zone 1 " directly and be closed by exactly one blank line.
        EXPECT_EQ(lines.mid(at + 1, c.sentences.size() + 1), c.sentences + QStringList{""});
        // The Gain(g) line's presence is checked both ways, so it must be absent in every case but
        // the ratio stretch.
        EXPECT_EQ(lines.contains("Gain(g) = (P' - i')/(P - i)"), c.gainLines);
    }
}

}  // namespace
}  // namespace dv
