// Each plot type drawn headless on a fixture run: what it read, its series and their names,
// its limits, title and legend; the faults mended in the engine; zone totals and
// accumulated melt; the statistics frame.
#include "plot/PlotFixture.h"

#include "platform/basic/Colors.h"
#include "platform/basic/Format.h"

namespace dv::test {
namespace {

const QString SqlPeriod = QStringLiteral(" (Date >= ? AND Date <= ?)");

// Shared helpers for the engine tests: Agg computes the value a plot's limits should equal,
// straight from the tables; Names gives the series names without their value suffix; LegendRows
// counts the legend entries that are shown.
class EngineTest : public PlotTest {
public:
    // Bound in this order to the two placeholders of SqlPeriod, so both ends of the step period
    // are inclusive.
    db::Params Period() const { return {Variant(g::StepStartDate), Variant(g::StepEndDate)}; }
    // Builds and runs one aggregate query over the step period, e.g. Agg("Max(SCA)",
    // "PhysicalData", 2) runs "SELECT Max(SCA) FROM PhysicalData WHERE Zone = ? AND (Date >= ? AND
    // Date <= ?)" with zone 2, start, end; a zone of 0 or below drops the zone filter and
    // aggregates every zone.
    double Agg(const QString& expr, const QString& table, int zone = 0)
    {
        db::Params p = Period();
        QString where = QStringLiteral(" WHERE") + SqlPeriod;
        if (zone > 0) {
            where = QStringLiteral(" WHERE Zone = ? AND") + SqlPeriod;
            // The zone goes first because its placeholder comes before the two date placeholders
            // in the text.
            p.insert(p.begin(), Variant(int16_t(zone)));
        }
        return Scalar(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM ") + table + where, p);
    }
    // Labels from index 5 on are the series names; the part before " (" is kept, so "Zone A (1.23
    // cm) " gives "Zone A", and a label without " (" is kept whole.
    QStringList Names() const
    {
        QStringList n;
        for (size_t i = 5; i < g::PlotLabels.size(); ++i)
            n << g::PlotLabels[i].section(QStringLiteral(" ("), 0, 0);
        return n;
    }
    int LegendRows() const
    {
        // Each visible row adds 1 through the bool-to-int conversion.
        int n = 0;
        for (const plot::LegendRow& r : surface->legend.rows)
            n += r.visible;
        return n;
    }
};

// A plain test with no fixture: PlotListText is checked without any run loaded.
TEST(PlotMenuTest, CaptionsAreSpeltAsTheSeriesTheyName)
{
    const std::pair<int, const char*> cases[] = {
        {3, "Max/Min Temperature (Tmax/Tmin)"},
        {18, "Simulated Runoff - Present vs. Changed Climate"},
        {21, "Accumulated Zonal Melt (Changed climate)"},
        {23, "Comparison of Areal Water Equivalent"},
    };
    for (const auto& [type, caption] : cases)
        EXPECT_EQ(plot::PlotListText(type), caption) << type;
}

// Each catalogue type is drawn for all zones or for zone 2 alone, then checked against the
// database: titles, series names, one legend row per series, point counts and limits.
TEST_F(EngineTest, CatalogueTypesReadTheirRowsAndNameTheirSeries)
{
    MakeRun();
    const double first = g::StepStartDate.serial, last = g::StepEndDate.serial;
    struct Case {
        int type;
        bool all;
        // When expr is non-empty, the y limits must equal the Min and Max of that column over the
        // period, taken from table.
        const char* expr;   // the y range of the statistics (min, max) or "" for fixed ranges
        const char* table;
        QStringList names;
        float yMin, yMax;   // fixed ranges when expr is empty
    } cases[] = {
        {2, true, "SCA", "PhysicalData", {"Zone A", "Zone B", "Zone C"}, 0, 0},
        {4, true, "ZoneDD", "SimResults", {"Zone A", "Zone B", "Zone C"}, 0, 0},
        {5, false, "Precip", "PhysicalData", {"Zone B"}, 0, 0},
        {7, true, "", "Sim1", {"Zone A", "Zone B", "Zone C"}, 0, 50},
        {9, false, "", "Sim1", {"Zone B"}, 0, 1},
        {12, true, "", "Sim1", {"Zone A", "Zone B", "Zone C"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Single-zone cases use zone 2, which is why their one series is named "Zone B".
        const int zone = c.all ? AllZones() : 2;
        Draw(c.type, zone);
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_EQ(g::PlotLabels[0], plot::PlotListText(c.type));
        EXPECT_EQ(g::PlotLabels[1], QStringLiteral("Sim1 (") + g::BasinDB + QStringLiteral(")"));
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(LegendRows(), c.names.size());
        // PlotX has one row more than there are series.
        EXPECT_EQ(g::PlotX.rows, c.names.size() + 1);
        // Column 0 of each series row holds its point count: 183 days from April 1 to September
        // 30.
        for (int s = 0; s < c.names.size(); ++s)
            EXPECT_EQ(g::PlotX(s, 0), 183.0f);
        EXPECT_FLOAT_EQ(g::PlotLimits[0], float(first));
        // For these types the x axis ends one day after the last day; type 15 below ends on the
        // last day itself.
        EXPECT_FLOAT_EQ(g::PlotLimits[1], float(last + 1));
        const QString table = QString::fromLatin1(c.table);
        // An empty expr selects the fixed range given in the case.
        if (*c.expr) {
            const QString f = QString::fromLatin1(c.expr);
            // All-zone cases pass zone 0, so the expected limit covers every zone's rows.
            EXPECT_FLOAT_EQ(g::PlotLimits[2], float(Agg("Min(" + f + ")", table, c.all ? 0 : 2)));
            EXPECT_FLOAT_EQ(g::PlotLimits[3], float(Agg("Max(" + f + ")", table, c.all ? 0 : 2)));
        } else {
            EXPECT_FLOAT_EQ(g::PlotLimits[2], c.yMin);
            EXPECT_FLOAT_EQ(g::PlotLimits[3], c.yMax);
        }
        EXPECT_FALSE(surface->stats.visible);
    }
}

TEST_F(EngineTest, ConstantSeriesIsALevelLineOnAnAxisPaddedAroundIt)
{
    // The fixture's critical temperature is 0.75 and its lapse rate 0.65 on every day.
    MakeRun();
    struct Case {
        int type;
        double level, yMin, yMax;
    } cases[] = {{6, 0.75, 0.25, 1.25}, {8, 0.65, 0.15, 1.15}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // Recording makes Ops() return this draw's canvas operations, so lines can be counted by
        // colour and position.
        surface->picture.StartRecording();
        Draw(k.type, 1);
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_FLOAT_EQ(g::PlotLimits[2], float(k.yMin));
        EXPECT_FLOAT_EQ(g::PlotLimits[3], float(k.yMax));
        int ticks = 0;
        double levelFrom = 1e300, levelTo = -1e300;
        for (const CanvasOp& op : surface->picture.Ops()) {
            // Lines in QBColor(6) are counted; at least five are required.
            ticks += op.kind == CanvasOp::Line && op.color == QBColor(6);
            // Only segments in series 0's colour that lie exactly on the level count; the smallest
            // x1 and largest x2 give how far the level line reaches.
            if (op.kind == CanvasOp::Line && op.color == g::LineAttributes[0][1] && op.y1 == float(k.level) &&
                op.y2 == float(k.level)) {
                levelFrom = std::min(levelFrom, op.x1);
                levelTo = std::max(levelTo, op.x2);
            }
        }
        EXPECT_GE(ticks, 5);
        // The level line runs over the whole period.
        EXPECT_DOUBLE_EQ(levelFrom, g::StepStartDate.serial);
        EXPECT_DOUBLE_EQ(levelTo, g::StepEndDate.serial);
        EXPECT_TRUE(surface->legend.rows[0].visible);
    }
}

TEST_F(EngineTest, RunoffPlotIsBasinWideWithStatisticsAndTheLargerPeak)
{
    MakeRun();
    Draw(1, 2);
    EXPECT_TRUE(ui.prompts().empty());
    // Asking for zone 2 still yields a basin-wide plot, marked by PlotZone -1.
    EXPECT_EQ(g::PlotZone, -1);
    EXPECT_EQ(Names(), (QStringList{"Measured Runoff", "Computed Runoff"}));
    // The expected peaks come from zone 1's rows, where both runoff columns are read.
    const double measured = Agg("Max(ActualQ)", "SimResults", 1), computed = Agg("Max(DailyQ)", "SimResults", 1);
    EXPECT_FLOAT_EQ(g::PlotLimits[2], 0);
    // The y axis starts at 0 and reaches the larger of the measured and computed peaks.
    EXPECT_FLOAT_EQ(g::PlotLimits[3], float(std::max(measured, computed)));
    EXPECT_TRUE(surface->stats.visible);
    EXPECT_EQ(g::PlotX(0, 0), 183.0f);
    // Points are indexed from 1, so index 183 is the last day of the computed series (series 1).
    EXPECT_FLOAT_EQ(g::PlotY(1, 183), float(Scalar("SELECT DailyQ FROM SimResults WHERE Zone = 1 AND Date = ?",
                                                   {Variant(g::StepEndDate)})));
    // Climate step 2 names the computed series after the changed climate; step 3 plots the
    // present climate's computed runoff.
    g::ClimateStep = 2;
    Draw(1, 1);
    EXPECT_EQ(Names().value(1), QStringLiteral("CompClim Runoff"));
    g::ClimateStep = 3;
    // With ClimateStep 3, series 1 is read from DailyQPresent instead of DailyQ.
    Draw(1, 1);
    EXPECT_FLOAT_EQ(g::PlotY(1, 1), float(Scalar("SELECT DailyQPresent FROM SimResults WHERE Zone = 1 AND Date = ?",
                                                 {Variant(g::StepStartDate)})));
}

TEST_F(EngineTest, TemperaturePlotsByTheListItemText)
{
    MakeRun();
    Draw(3, 1);  // maximum and minimum
    // Named with the unit title; the legend keeps the name before " (" (it has no value).
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Maximum Daily T"));
    EXPECT_EQ(g::PlotLabels[6], QStringLiteral("Minimum Daily T"));
    EXPECT_EQ(g::AxisTitleY, QStringLiteral(" (\u00B0C)"));
    EXPECT_EQ(surface->caption, QStringLiteral("Maximum/Minimum Temperature"));
    // The fixture's maximum is 10 above its minimum on the first day.
    EXPECT_FLOAT_EQ(g::PlotY(0, 1) - g::PlotY(1, 1), 10);  // synthetic Tmax - Tmin
    // With the default item, choosing all zones still plots only zone 1: two series, so three
    // rows.
    Draw(3, AllZones());  // all zones chosen: the first zone's maximum and minimum
    EXPECT_EQ(g::PlotZone, 1);
    EXPECT_EQ(g::PlotX.rows, 3);
    // Changing the list item's text to the average temperature switches the plot to one series per
    // zone, even though the type number stays 3.
    surface->plotItems[2] = QStringLiteral("Average Temperature (Tavg)");
    Draw(3, AllZones());
    EXPECT_EQ(Names(), (QStringList{"Zone A", "Zone B", "Zone C"}));
    Draw(3, 1);
    // With the zone list disabled the average is basin-wide: a single series, so PlotX has two
    // rows.
    surface->zoneListEnabled = false;  // basin-wide temperatures
    plot::Draw_Plot(main, *surface);
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Average Daily T"));
    EXPECT_EQ(g::PlotX.rows, 2);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(EngineTest, MeltDepthPlotsStartAtZeroAndShowFinalValues)
{
    MakeRun();
    Draw(13, AllZones());
    EXPECT_FLOAT_EQ(g::PlotLimits[2], 0);
    const double finalA = Scalar("SELECT SumAT FROM SimResults WHERE Zone = 1 AND Date = ?", {Variant(g::StepEndDate)});
    // The legend label carries zone A's final SumAT, formatted with "##.##", in cm.
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Zone A (") + Format(Variant(finalA), "##.##") + QStringLiteral(" cm) "));

    Draw(15, 1);
    const double melt = Agg("Sum(ZonalMelt)", "SimResults", 1);
    // The y maximum is the period's total zonal melt plus 5 %.
    EXPECT_NEAR(g::PlotLimits[3], melt * 1.05, 1e-3);
    EXPECT_FLOAT_EQ(g::PlotLimits[1], float(g::StepEndDate.serial));  // the last day itself
    EXPECT_EQ(g::PlotX(0, 0), 183.0f);  // every row read is counted (and exported)
    EXPECT_NEAR(g::PlotY(0, 183), melt, 1e-3);
    EXPECT_EQ(Names(), (QStringList{"AZM_incl", "AZM_excl"}));
}

TEST_F(EngineTest, TitlesEndOnTheLastPlottedDay)
{
    MakeRun();
    surface->picture.StartRecording();
    const QString period = QStringLiteral("04/01/2003 to 09/30/2003");
    for (int type : {2, 15}) {
        // Ops are cleared for each type, so the period text has to come from that type's own
        // title.
        surface->picture.ClearOps();
        Draw(type, 1);
        bool found = false;
        for (const CanvasOp& op : surface->picture.Ops())
            found |= op.text == period;
        EXPECT_TRUE(found) << type;
    }
}

TEST_F(EngineTest, SnowDepletionStopsWhenTheCoverIsGone)
{
    MakeRun();
    Draw(14, 1);
    // The first day without cover after days with cover ends the series.
    const int lastCovered = Count("SELECT Count(*) FROM SimResults WHERE Zone = 1 AND SCA > 0");
    const int points = int(g::PlotX(0, 0));
    EXPECT_EQ(points, lastCovered + 1);
    EXPECT_EQ(g::PlotY(0, points), 0.0f);
    EXPECT_GT(g::PlotY(0, points - 1), 0.0f);
    EXPECT_FLOAT_EQ(g::PlotLimits[0], 0);
    // The x axis is depth in cm, from 0 to the depth of the last point.
    EXPECT_FLOAT_EQ(g::PlotLimits[1], g::PlotX(0, points));
    EXPECT_EQ(g::AxisTitleX, QStringLiteral(" (cm)"));
    EXPECT_TRUE(g::PlotLabels[5].startsWith(QStringLiteral("MDC_incl (")));
    EXPECT_TRUE(g::PlotLabels[5].endsWith(QStringLiteral(" cm at S=0)")));
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(EngineTest, RunoffComponentsStackFillAndStayInsideThePlot)
{
    MakeRun();
    for (int i = 0; i <= 3; ++i) {
        // A distinct colour per series lets the pixels below tell the filled areas apart.
        g::LineAttributes[size_t(i)][1] = RGB(50 * i, 200 - 40 * i, 40 + 50 * i);
        g::LineAttributes[size_t(i)][3] = 0;  // solid fills
    }
    Draw(16, 1);
    EXPECT_TRUE(ui.prompts().empty());
    // The top of the stack is the sum of the four components' totals, and it sets the y maximum.
    const double top = Agg("Sum(ZonalMelt) + Sum(NewMelt * SCA) + Sum(M1S) + Sum(Cpr)", "SimResults", 1);
    EXPECT_NEAR(g::PlotLimits[3], top, 1e-3);
    EXPECT_FLOAT_EQ(g::PlotLimits[2], 0);
    EXPECT_EQ(Names(), (QStringList{"Initial Snow", "New Snow", "P(rain)", "Total"}));
    const Canvas& c = surface->picture;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // FillSeeds[i] is a pixel inside area i; a y of -1 means that area has no fill.
        const auto& seed = g::FillSeeds[static_cast<size_t>(i)];
        ASSERT_GT(seed[1], -1);
        // Each area in the colour of its legend entry: below Initial Snow, New Snow, P(rain).
        const plot::LegendRow& entry = surface->legend.rows[size_t(i - 1)];
        // The pixel two to the left of the seed must carry the colour of legend row i-1, so area i
        // lies under the series that row names.
        EXPECT_EQ(CanvasColorLong(QColor(c.Image().pixel(seed[0] - 2, seed[1]))), entry.lineColor);
        EXPECT_EQ(entry.textColor, entry.lineColor);
    }
    // Typed limits below the top of the stack cut the curves: the fills stay in the plot.
    g::UserLimitsSet = true;
    surface->maxX = ShortDate(g::StepEndDate);
    surface->maxY = QStringLiteral("5");
    plot::Draw_Plot(main, *surface);
    // Pixel row of the typed y maximum 5 and pixel column of the x limit; no fill pixel may be
    // above the first or more than one pixel right of the second.
    const int plotTop = PixelRound(c.ToPxY(5)), plotRight = PixelRound(c.ToPxX(g::PlotLimits[1]));
    for (int y = 0; y < c.HeightPx(); ++y)
        for (int x = 0; x < c.WidthPx(); ++x) {
            const int32_t px = CanvasColorLong(QColor(c.Image().pixel(x, y)));
            // Only the first three series' colours are checked, because series 3 (Total) has no
            // area.
            if (px == g::LineAttributes[0][1] || px == g::LineAttributes[1][1] || px == g::LineAttributes[2][1]) {
                ASSERT_GE(y, plotTop);
                ASSERT_LE(x, plotRight + 1);
            }
        }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(EngineTest, RunoffComponentsWithoutRainLeaveTheThirdAreaEmpty)
{
    MakeRun();
    // With no rain the third area has nothing to fill: its seed stays -1 and its label reads
    // "(none)".
    db::Database::Open(g::WorkDB).Execute(QStringLiteral("UPDATE SimResults SET Cpr = 0"));
    Draw(16, 1);
    EXPECT_EQ(g::FillSeeds[3][1], -1);
    EXPECT_GT(g::FillSeeds[1][1], -1);
    EXPECT_EQ(g::PlotLabels[7], QStringLiteral("P(rain) (none) "));
}

TEST_F(EngineTest, SimulationNameReachesSqlOnlyAsAQuotedName)
{
    // A name with a closing bracket, both quote characters and a semicolon: the plot still loads
    // its 30 points, shows the name unchanged, and SimResults still has rows.
    const QString odd = QStringLiteral("Sim] \"1'; DROP TABLE SimResults");
    MakeRun(2, DateSerial(2003, 4, 1), 30, odd);
    Draw(8, AllZones());
    EXPECT_EQ(g::PlotX(0, 0), 30.0f);
    EXPECT_EQ(g::PlotLabels[1].left(odd.size()), odd);
    EXPECT_GT(Count("SELECT Count(*) FROM SimResults"), 0);
}

TEST_F(EngineTest, SeriesAreNamedAfterTheZonesWhoseRowsTheyHold)
{
    MakeRun();
    // With zone 2's rows gone, series 1 holds zone 3's rows and is named "Zone C".
    db::Database::Open(g::WorkDB).Execute(QStringLiteral("DELETE FROM PhysicalData WHERE Zone = 2"));
    Draw(2, AllZones());
    EXPECT_EQ(Names(), (QStringList{"Zone A", "Zone C"}));
    EXPECT_EQ(g::PlotX(1, 0), 183.0f);
    EXPECT_FLOAT_EQ(g::PlotY(1, 1), float(Scalar("SELECT SCA FROM PhysicalData WHERE Zone = 3 AND Date = ?",
                                                 {Variant(g::StepStartDate)})));
    EXPECT_EQ(LegendRows(), 2);
}

TEST_F(EngineTest, ZoneWithoutRowsKeepsTheLimitsAndShowsTheSeriesMessage)
{
    MakeRun();
    Draw(2, 1);
    const auto before = g::PlotLimits;
    db::Database::Open(g::WorkDB).Execute(QStringLiteral("DELETE FROM PhysicalData WHERE Zone = 2"));
    // Queues the OK answer for the message box this draw raises.
    ui.answer(mb::OK);
    Draw(2, 2);
    // The limits of the earlier zone-1 plot are left untouched.
    EXPECT_EQ(g::PlotLimits, before);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Unable to complete the plot using data provided."));
    EXPECT_EQ(g::PlotLabels[0], plot::PlotListText(2));
    // One column means only the count column is left.
    EXPECT_EQ(g::PlotX.cols, 1);  // no point of the earlier plot survives
}

TEST_F(EngineTest, SeparatorDrawsNothingAndSaysNothing)
{
    MakeRun();
    Draw(2, AllZones());
    const auto before = g::PlotLimits;
    surface->picture.StartRecording();
    Draw(17, AllZones());
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(surface->picture.Ops().empty());
    EXPECT_EQ(g::PlotLimits, before);
    // The separator entry's title is 60 dashes, and nothing is drawn on the canvas.
    EXPECT_EQ(g::PlotLabels[0], QString(60, QLatin1Char('-')));
    EXPECT_FALSE(surface->stats.visible);
}

TEST_F(EngineTest, ZoneTotalsSumToTheWinterEndAndNeverGoStale)
{
    MakeRun(3, DateSerial(2003, 4, 1), 30);
    db::Database d = db::Database::Open(g::WorkDB);
    d.Execute(QStringLiteral("UPDATE SimResults SET Precip = 0, Cpr = 0, M1S = 0, ZonalMelt = 0"));
    const Date d0 = g::StepStartDate;
    // The fourth day's 9s fall after WinterEnd and must not count: P = 2+0+3 = 5, rain = 1, M1S =
    // 0.5, melt = 0+0.2+0.3 = 0.5.
    const float p[] = {2, 0, 3, 9}, rain[] = {1, 0, 0, 9}, m1s[] = {0.5f, 0, 0, 9}, melt[] = {0, 0.2f, 0.3f, 9};
    for (int i = 0; i < 4; ++i)
        d.Execute(QStringLiteral("UPDATE SimResults SET Precip = ?, Cpr = ?, M1S = ?, ZonalMelt = ? "
                                 "WHERE Zone = 2 AND Date = ?"),
                  {Variant(p[i]), Variant(rain[i]), Variant(m1s[i]), Variant(melt[i]), Variant(Date(d0.serial + i))});
    g::WinterEnd = Date(d0.serial + 2);  // the fourth day is summer
    // Zones 0 and 5 are outside the run's three zones; their preset values show that only the
    // run's zones are written.
    g::ZoneTotals[0].Max_P = 7;
    g::ZoneTotals[5].Max_P = 8;
    plot::Compute_Zone_Totals();
    const g::ZoneTotalsRec& t = g::ZoneTotals[2];
    EXPECT_FLOAT_EQ(t.Max_P, 5);
    EXPECT_FLOAT_EQ(t.Max_Rain, 1);
    EXPECT_FLOAT_EQ(t.Max_M1S, 0.5f);
    EXPECT_FLOAT_EQ(t.Max_MS, 0.5f);
    EXPECT_EQ(t.StartDate.serial, d0.serial);
    EXPECT_EQ(t.EndDate.serial, d0.serial + 2);
    EXPECT_FLOAT_EQ(g::ZoneTotals[0].Max_P, 7);  // untouched
    EXPECT_FLOAT_EQ(g::ZoneTotals[5].Max_P, 8);
    // A winter end before the run's start: no rows, and no totals of the earlier run.
    g::WinterEnd = Date(d0.serial - 10);
    plot::Compute_Zone_Totals();
    EXPECT_FLOAT_EQ(g::ZoneTotals[2].Max_P, 0);
    EXPECT_FLOAT_EQ(g::ZoneTotals[2].Max_MS, 0);
    // A database that cannot be read clears them too.
    g::WinterEnd = Date(d0.serial + 2);
    // Recomputing first gives nonzero totals again, so the zero after the missing database comes
    // from that failed read and not from the step above.
    plot::Compute_Zone_Totals();
    g::WorkDB = dir.path() + QStringLiteral("/missing.mdb");
    plot::Compute_Zone_Totals();
    EXPECT_FLOAT_EQ(g::ZoneTotals[2].Max_P, 0);
}

TEST_F(EngineTest, AccumulatedMeltOfThreeRows)
{
    MakeRun(1, DateSerial(2003, 4, 1), 3);
    db::Database d = db::Database::Open(g::WorkDB);
    const float melt[] = {1, 2, 3}, newMelt[] = {0.5f, 0, 1}, sca[] = {0.8f, 0.6f, 0.5f}, azm[] = {7, 8, 9};
    for (int i = 0; i < 3; ++i)
        d.Execute(QStringLiteral("UPDATE SimResults SET ZonalMelt = ?, NewMelt = ?, SCA = ?, AZMexclWA = ? WHERE Date = ?"),
                  {Variant(melt[i]), Variant(newMelt[i]), Variant(sca[i]), Variant(azm[i]),
                   Variant(Date(g::StepStartDate.serial + i))});
    auto run = [&] {
        // Rows are ordered by Zone then Date, the order the accumulation walks them.
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Zone, Date, ZonalMelt, NewMelt, SCA, AZMexclWA "
                                                          "FROM SimResults ORDER BY Zone, Date"));
        // The arrays are sized by the caller; column 0 stays 0 because the point counts are the
        // caller's to set.
        g::PlotX.Redim(2, 3);
        g::PlotY.Redim(2, 3);
        plot::Accumulate_Zonal_Melt(rs, g::PlotX, g::PlotY);
    };
    run();
    // Series 1 sums ZonalMelt - NewMelt*SCA: 1-0.5*0.8 = 0.6, then +2-0*0.6 = 2.6, then +3-1*0.5 =
    // 5.1.
    const float cm[] = {1, 3, 6}, excl[] = {0.6f, 2.6f, 5.1f};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(g::PlotY(0, k), cm[k - 1]);
        EXPECT_NEAR(g::PlotY(1, k), excl[k - 1], 1e-6);
        EXPECT_EQ(g::PlotX(0, k), float(g::StepStartDate.serial + k - 1));
    }
    EXPECT_EQ(g::PlotX(0, 0), 0.0f);  // counts are the caller's
    g::ClimateStep = 6;
    run();
    // At climate step 6, series 1 is the AZMexclWA column (8 on day 2) and is not computed.
    EXPECT_FLOAT_EQ(g::PlotY(1, 2), 8);
    g::ClimateStep = 0;
    d.Execute(QStringLiteral("UPDATE SimResults SET NewMelt = 10"));
    run();
    // 1 - 10*0.8 is -7 on the first day, but the result is held at 0.
    EXPECT_EQ(g::PlotY(1, 1), 0.0f);  // never below zero
}

TEST_F(EngineTest, StatisticsFrameFormatsAndCaptions)
{
    MakeRun(1, DateSerial(2003, 4, 1), 10);
    g::StatVolMeas = 0;
    g::StatAvgMeas = 12;
    g::StatVolComp = 0.5f;
    g::StatAvgComp = -1.25f;
    g::StatVolDiff = 3.14159f;
    g::StatR2.reset();
    plot::Show_Runoff_Stats(*surface);
    // Values are formatted without a leading zero: 0 shows as ".", 12 as "12.", 0.5 as ".5", and
    // 3.14159 is rounded to four decimals; an R2 with no value shows as empty text.
    EXPECT_EQ(surface->stats.values[0], QStringLiteral("."));
    EXPECT_EQ(surface->stats.values[1], QStringLiteral("12."));
    EXPECT_EQ(surface->stats.values[2], QStringLiteral(".5"));
    EXPECT_EQ(surface->stats.values[3], QStringLiteral("-1.25"));
    EXPECT_EQ(surface->stats.values[4], QStringLiteral("3.1416"));
    EXPECT_EQ(surface->stats.values[5], QString());
    EXPECT_EQ(surface->stats.captionColors[6], g::LineAttributes[0][1]);
    EXPECT_EQ(surface->stats.valueColors[3], g::LineAttributes[1][1]);
    // A type-18 plot rewrites the measured captions, and they stay so while the window is open.
    g::PlotType = 18;
    plot::Show_Runoff_Stats(*surface);
    g::PlotType = 1;
    plot::Show_Runoff_Stats(*surface);
    EXPECT_EQ(surface->stats.captions[0], QStringLiteral("Simulated Runoff Volume (10  m\u00B3)"));
    g::ClimateStep = 6;
    plot::Show_Runoff_Stats(*surface);
    EXPECT_EQ(surface->stats.captions[0], QStringLiteral("PresentC Runoff Volume (10  m\u00B3)"));
    EXPECT_EQ(surface->stats.captions[3], QStringLiteral("Avg ChangedC Q   (m\u00B3/s)"));
    // In step 6 the first two rows hold the present-climate simulation, also on the ordinary
    // runoff plot: they never say "Measured" then.
    surface->stats.captions = plot::DesignedStatsCaptions(0);
    plot::Show_Runoff_Stats(*surface);
    EXPECT_EQ(surface->stats.captions[0], QStringLiteral("PresentC Runoff Volume (10  m\u00B3)"));
    EXPECT_EQ(surface->stats.captions[1], QStringLiteral("Average PresentC Runoff  (m\u00B3/s)"));
    surface->stats.captions = plot::DesignedStatsCaptions(0);
    g::ClimateStep = 2;
    plot::Show_Runoff_Stats(*surface);
    // A second call on captions it already rewrote must give the same text.
    plot::Show_Runoff_Stats(*surface);
    EXPECT_EQ(surface->stats.captions[2], QStringLiteral("CompClim Runoff Volume (10  m\u00B3)"));
    EXPECT_EQ(surface->stats.captions[3], QStringLiteral("Avg CompCalc Q   (m\u00B3/s)"));
}

TEST_F(EngineTest, PaintedLegendHasOneRowPerNameAndNoSampleForTheTotal)
{
    MakeRun();
    Draw(16, 1);
    surface->picture.StartRecording();
    plot::Draw_Legend_Box(*surface);
    int texts = 0, samples = 0;
    for (const CanvasOp& op : surface->picture.Ops()) {
        texts += op.kind == CanvasOp::Text;
        samples += op.kind == CanvasOp::Line;
    }
    // Type 16 gives four names but only three sample lines, because the Total row has no sample.
    EXPECT_EQ(texts, 4);
    EXPECT_EQ(samples, 3);
    Draw(2, AllZones());
    surface->picture.StartRecording();
    plot::Draw_Legend_Box(*surface);
    texts = 0;
    for (const CanvasOp& op : surface->picture.Ops())
        texts += op.kind == CanvasOp::Text;
    EXPECT_EQ(texts, 3);
}

TEST_F(EngineTest, ZoneSeriesLoadIntoConsecutiveSeries)
{
    MakeRun();
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT Zone, Date, SCA FROM PhysicalData WHERE Zone <> 2 "
                                                      "ORDER BY Zone, Date"));
    g::PlotX.Redim(2, 183);
    g::PlotY.Redim(2, 183);
    int index = 0;
    // Zone 2 is skipped by the query, so the loaded zones are 1 and 3; index ends at the last
    // series written, 1, and both arrays get a count of 183.
    EXPECT_EQ(plot::Load_Zone_Series(rs, 1, 2, index), (std::vector<int>{1, 3}));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(g::PlotX(1, 0), 183.0f);
    EXPECT_EQ(g::PlotY(1, 0), 183.0f);
    // Arrays too small for the rows: loading stops at their bounds.
    g::PlotX.Redim(0, 50);
    g::PlotY.Redim(0, 50);
    index = 0;
    EXPECT_EQ(plot::Load_Zone_Series(rs, 1, 2, index), (std::vector<int>{1}));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g::PlotX(0, 0), 50.0f);
}

}  // namespace
}  // namespace dv::test
