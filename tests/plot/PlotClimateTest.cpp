// The climate-change plots (types 18 to 23) on a fixture run whose changed-climate columns
// are filled in: series, limits and legend values against hand computations, what type 21
// writes back, the water-equivalent fills kept inside the plot, its text export, and the
// pictures of all six written as PNGs for a person to look at.
#include "plot/PlotFixture.h"

#include "climate/ClimateRun.h"
#include "db/Schema.h"
#include "platform/basic/Colors.h"
#include "platform/basic/Convert.h"
#include "plot/PlotWindow.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace dv::test {
namespace {

class ClimatePlotTest : public PlotTest {
public:
    // A run, then changed-climate columns as a climate-change run would leave them.
    void MakeClimateRun(int zones = 3, int days = 183)
    {
        MakeRun(zones, DateSerial(2003, 4, 1), days);
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute(QStringLiteral(
            "UPDATE SimResults SET DailyQPresent = DailyQ * 1.15, SCAclim = SCA * 0.8, "
            "SCAclimWAMA = SCA * 0.7, MDCexclWA = MDCexcl * 1.2, MDCexclWAnew = MDCexcl * 1.3"));
        g::ClimateStep = 6;
        g::SummerStart = g::StepStartDate;
    }
    void SetDays(int zone, const QString& field, const std::vector<double>& values)
    {
        db::Database d = db::Database::Open(g::WorkDB);
        for (size_t i = 0; i < values.size(); ++i)
            d.Execute(QStringLiteral("UPDATE SimResults SET %1 = ? WHERE Zone = ? AND Date = ?").arg(field),
                      {Variant(values[i]), Variant(int16_t(zone)), Variant(Date(g::StepStartDate.serial + double(i)))});
    }
};

// A climate-change run of six steps, through the run window's logic, on a small basin with
// a warming scenario: SimResults then holds what the climate plots read for every zone.
class SixStepClimateTest : public PlotTest {
public:
    // `change` edits the daily data (given the summer's first day) before the run.
    void RunSixSteps(int zones, int days, int winterDays,
                     const std::function<void(db::Database&, Date)>& change = {})
    {
        MakeRun(zones, DateSerial(2003, 3, 1), days);
        const Date first = g::SimPeriodStart, winterEnd(first.serial + winterDays - 1);
        {
            db::Database d = db::Database::Open(g::WorkDB);
            if (change)
                change(d, Date(winterEnd.serial + 1));
            d.CreateTable(QStringLiteral("Warm +2"), schema::ScenarioTableFields());
            d.Execute(QStringLiteral("INSERT INTO [Warm +2] VALUES (1, ?, ?, 0, 2, 0)"),
                      {Variant(first), Variant(g::SimPeriodEnd)});
            d.Execute(QStringLiteral("INSERT INTO ClimateScenarioIndex VALUES (?, ?, ?, ?, 'c')"),
                      {Variant(main.lblSimName), Variant(QStringLiteral("Warm +2")), Variant(winterEnd), Variant(first)});
        }
        ui.acceptAll();
        ClimateRun run(main, stats);
        run.Load();
        run.ChooseScenario(QStringLiteral("Warm +2"));
        for (int step = 0; step < 6; ++step) {
            if (step == 4)  // the winter adjustment asks for each zone's change: accepted
                for (int z = 1; z <= zones; ++z)
                    ui.type(QString());
            ASSERT_TRUE(run.RunStep(step)) << "step " << step + 1;
        }
        run.Done();
        run.Closing();
        ui.clear();
        ASSERT_EQ(g::ClimateStep, 6);
    }
    ClimateRunModel stats;
};

TEST_F(SixStepClimateTest, CutOffCurvesOfEveryZoneAreDrawnOrSayWhyNot)
{
    // Four zones after a six-step run: A and B lose their snow in the summer; C has none
    // left when the summer starts; D keeps 5 % (a glacier) to the end of the period.
    RunSixSteps(4, 240, 60, [](db::Database& d, Date summer) {
        d.Execute(QStringLiteral("UPDATE PhysicalData SET SCA = 0 WHERE Zone = 3 AND Date >= ?"), {Variant(summer)});
        d.Execute(QStringLiteral("UPDATE PhysicalData SET SCA = 0.05 WHERE Zone = 4 AND SCA < 0.05"));
    });
    const QString summer = QStringLiteral("04/30/2003");
    ASSERT_EQ(g::SummerStart.serial, DateSerial(2003, 4, 30).serial);
    auto deepest = [&](const char* field, int zone) {
        return Scalar(QStringLiteral("SELECT Max(%1) FROM SimResults WHERE Zone = ? AND Date >= ?").arg(QLatin1String(field)),
                      {Variant(int16_t(zone)), Variant(g::SummerStart)});
    };
    for (int type : {20, 22}) {
        for (int zone = 1; zone <= 4; ++zone) {
            SCOPED_TRACE(type * 10 + zone);
            ui.clear();
            surface->picture.StartRecording();
            Draw(type, zone);
            const QString first = g::PlotLabels[5], second = g::PlotLabels[6];
            if (zone == 3) {
                ASSERT_EQ(ui.prompts().size(), 1u);
                EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Zone C has no snow cover on ") + summer +
                                                      QStringLiteral(", the first day plotted, so it has no "
                                                                     "depletion curve to plot."));
                EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("No depletion curve"));
                EXPECT_EQ(ui.prompts()[0].buttons, mb::Information);
                continue;
            }
            EXPECT_TRUE(ui.prompts().empty()) << qPrintable(ui.prompts().empty() ? QString() : ui.prompts()[0].prompt);
            EXPECT_GT(g::PlotLimits[1], 10);
            EXPECT_FALSE(first.contains(QStringLiteral("(none)"))) << qPrintable(first);
            EXPECT_FALSE(second.contains(QStringLiteral("(none)"))) << qPrintable(second);
            // The curves are drawn: lines in the colours of both series.
            int lines0 = 0, lines1 = 0;
            for (const CanvasOp& op : surface->picture.Ops())
                if (op.kind == CanvasOp::Line && op.x1 != op.x2) {
                    lines0 += op.color == g::LineAttributes[0][1];
                    lines1 += op.color == g::LineAttributes[1][1];
                }
            EXPECT_GT(lines0, 10);
            EXPECT_GT(lines1, 10);
            if (zone == 4) {
                // Snow left at the end: drawn to the deepest point, the legend says where the
                // present curve ends.
                const double depth = deepest(type == 20 ? "MDCexclWA" : "MDCexclWAnew", 4);
                EXPECT_NEAR(g::PlotLimits[1], std::max(depth, deepest(type == 20 ? "MDCexcl" : "MDCexclWA", 4)), 1e-3);
                if (type == 20) {
                    EXPECT_TRUE(first.contains(QStringLiteral("(S=0.05 at "))) << qPrintable(first);
                }
            } else {
                EXPECT_TRUE(first.endsWith(QStringLiteral(" cm at S=0)"))) << qPrintable(first);
            }
        }
    }
}

TEST_F(ClimatePlotTest, RunoffOfBothClimates)
{
    MakeClimateRun();
    Draw(18, 1);
    EXPECT_EQ(g::PlotZone, -1);
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Simulated Runoff, Present Climate"));
    EXPECT_EQ(g::PlotLabels[6], QStringLiteral("Simulated Runoff, Changed Climate"));
    const double present = Scalar(QStringLiteral("SELECT Max(DailyQPresent) FROM SimResults WHERE Zone = 1"));
    EXPECT_NEAR(g::PlotLimits[3], present, 1e-3);  // the larger of the two peaks
    EXPECT_NEAR(g::PlotY(0, 1), Scalar(QStringLiteral("SELECT DailyQPresent FROM SimResults WHERE Zone = 1 "
                                                      "ORDER BY Date LIMIT 1")), 1e-4);
    EXPECT_TRUE(surface->stats.visible);
    EXPECT_EQ(surface->stats.captions[0], QStringLiteral("PresentC Runoff Volume (10  m\u00B3)"));
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ClimatePlotTest, SnowCoverBeforeAndAfterHasTwoSlotsPerZone)
{
    MakeClimateRun();
    Draw(19, AllZones());
    EXPECT_EQ(g::PlotX.rows, 7);
    EXPECT_FLOAT_EQ(g::PlotY(0, 1), float(Scalar(QStringLiteral("SELECT SCAclimWAMA FROM SimResults WHERE Zone = 1 "
                                                                 "ORDER BY Date LIMIT 1"))));
    EXPECT_EQ(surface->legend.rows[2].caption, QStringLiteral("Zone C (before/after---)"));
    EXPECT_FALSE(surface->legend.rows[3].visible);
    // A frame of three entries, as for any plot of three series: room for every zone's row.
    EXPECT_DOUBLE_EQ(surface->legend.height, 2 * surface->legend.entryHeight);
    Draw(19, 2);
    EXPECT_EQ(g::PlotX.rows, 3);
    EXPECT_DOUBLE_EQ(surface->legend.height, surface->legend.entryHeight);
    // The text export: the zone's rows with both columns.
    const QString path = dir.path() + QStringLiteral("/sca.txt");
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[10], QStringLiteral("Zone# 1          SCApresent    SCAchanged"));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("4/1/2003      ")));
    EXPECT_EQ(lines.size(), 9 + 1 + 1 + 183 + 1 + 1);  // header, block, one more empty line, end
    // All zones: one block per zone, each from that zone's own rows.
    Draw(19, AllZones());
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList all = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(all.size(), 9 + 3 * (2 + 183) + 1 + 1);
    for (int z = 1; z <= 3; ++z) {
        const int heading = 9 + (z - 1) * (2 + 183) + 1;
        EXPECT_EQ(all[heading], QStringLiteral("Zone# %1    SCApresent    SCAchanged").arg(z));
        const QString first = QStringLiteral("4/1/2003      ") +
                              Str(Variant(float(Scalar(QStringLiteral("SELECT SCA FROM SimResults WHERE Zone = %1 "
                                                                      "ORDER BY Date LIMIT 1").arg(z)))));
        EXPECT_TRUE(all[heading + 1].startsWith(first)) << qPrintable(all[heading + 1]);
    }
    EXPECT_TRUE(all[all.size() - 2].isEmpty());
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ClimatePlotTest, CutOffCurvesEndWhereTheirSnowIsGone)
{
    MakeClimateRun(1, 6);
    SetDays(1, "SCA", {0.9, 0.6, 0.3, 0, 0, 0});
    SetDays(1, "SCAclim", {0.9, 0.7, 0.4, 0.2, 0, 0});
    SetDays(1, "MDCexcl", {10, 25, 40, 45, 50, 50});
    SetDays(1, "MDCexclWA", {12, 30, 29, 45, 55, 60});
    Draw(20, 1);
    EXPECT_EQ(g::PlotX(0, 0), 5.0f);  // point 1 is depth 0; the 4th day has no cover
    EXPECT_EQ(g::PlotX(1, 0), 6.0f);
    EXPECT_FLOAT_EQ(g::PlotLimits[0], 0);
    EXPECT_FLOAT_EQ(g::PlotLimits[1], 55);
    EXPECT_TRUE(g::PlotLabels[5].startsWith(QStringLiteral("MDC_excl (")));
    // Type 22: the adjusted curve never decreases (30 then 29 keeps 30).
    SetDays(1, "MDCexclWAnew", {13, 31, 35, 47, 58, 61});
    Draw(22, 1);
    EXPECT_FLOAT_EQ(g::PlotX(0, 3), 30);
    EXPECT_FLOAT_EQ(g::PlotX(0, 4), 30);
    EXPECT_FLOAT_EQ(g::PlotLimits[1], 58);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ClimatePlotTest, AccumulatedMeltIsComputedAndWrittenBack)
{
    MakeClimateRun(1, 3);
    SetDays(1, "MDCexcl", {2, 5, 9});
    SetDays(1, "MDCincl", {3, 6, 10});
    SetDays(1, "SCA", {1, 0.8, 0.5});
    Draw(21, 1);
    const float excl[] = {2, 4.4f, 6.4f}, incl[] = {3, 5.4f, 7.4f};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(g::PlotY(1, k), excl[k - 1], 1e-5);
        EXPECT_NEAR(g::PlotY(0, k), incl[k - 1], 1e-5);
    }
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT AZMexcl FROM SimResults ORDER BY Date DESC LIMIT 1")), 6.4, 1e-5);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT AZMincl FROM SimResults ORDER BY Date DESC LIMIT 1")), 7.4, 1e-5);
    EXPECT_GE(g::PlotLimits[3], 7.4f - 1e-5f);
    EXPECT_FLOAT_EQ(g::PlotLimits[1], float(g::StepEndDate.serial));
    EXPECT_EQ(g::PlotLabels[7].section(QStringLiteral(" ("), 0, 0), QStringLiteral("AZMexclWA"));
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ClimatePlotTest, WaterEquivalentFanSummerCurveFillsAndExport)
{
    MakeClimateRun(1, 120);
    g::ClimateStep = 0;
    g::WinterEnd = Date(g::StepStartDate.serial + 29);
    g::ZoneTotals[1] = {g::StepStartDate, g::WinterEnd, 60, 10, 5, 15};
    for (int i = 1; i <= 5; ++i) {
        g::LineAttributes[size_t(i)][1] = RGB(40 * i, 200, 255 - 40 * i);
        g::LineAttributes[size_t(i)][3] = 0;
    }
    Draw(23, 1);
    EXPECT_TRUE(ui.prompts().empty());
    // Levels 60, 50, 45, 30, 30 in the legend.
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Total (60. cm) "));
    EXPECT_EQ(g::PlotLabels[6], QStringLiteral("Rain (10. cm) "));
    EXPECT_EQ(g::PlotLabels[7], QStringLiteral("New snow, M*(1-S) (5. cm) "));
    EXPECT_EQ(g::PlotLabels[8], QStringLiteral("Zonal melt, M*S (15. cm) "));
    EXPECT_EQ(g::PlotLabels[9], QStringLiteral("Snow Cover (30. cm) "));
    EXPECT_TRUE(g::PlotLabels[10].startsWith(QStringLiteral("AZMexcl (")));
    EXPECT_GE(g::PlotLimits[3], 60);
    EXPECT_FLOAT_EQ(g::PlotLimits[0], float(g::SimPeriodStart.serial));
    EXPECT_FLOAT_EQ(g::PlotLimits[1], float(g::SimPeriodEnd.serial));
    const Canvas& c = surface->picture;
    const auto pixel = [&](double x, double y) {
        return CanvasColorLong(QColor(c.Image().pixel(PixelRound(c.ToPxX(x)), PixelRound(c.ToPxY(y)))));
    };
    const double end = g::WinterEnd.serial - 1;
    EXPECT_EQ(pixel(end, 55), g::LineAttributes[1][1]);
    EXPECT_EQ(pixel(end, 47.5), g::LineAttributes[2][1]);
    EXPECT_EQ(pixel(end, 37.5), g::LineAttributes[3][1]);
    EXPECT_EQ(pixel(end, 15), g::LineAttributes[4][1]);
    // Typed limits below the fan's top: the y axis still reaches Max_P and nothing floods.
    g::UserLimitsSet = true;
    surface->maxY = QStringLiteral("20");
    plot::Draw_Plot(main, *surface);
    EXPECT_FLOAT_EQ(g::PlotLimits[3], 60);
    for (int x = 0; x < c.WidthPx(); x += 3)
        for (int y = 0; y < PixelRound(c.ToPxY(60)) - 1; ++y) {
            const int32_t px = CanvasColorLong(QColor(c.Image().pixel(x, y)));
            for (int i = 1; i <= 5; ++i)
                ASSERT_NE(px, g::LineAttributes[size_t(i)][1]) << x << "," << y;
        }
    // The text export writes the summer curve's points under its own name.
    const QString path = dir.path() + QStringLiteral("/awe.txt");
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Line# 1: AZMexcl (")));
    EXPECT_EQ(lines[11].left(10), ShortDate(Date(g::WinterEnd.serial + 1)) + QStringLiteral("  "));
    EXPECT_EQ(lines.size(), 11 + int(g::PlotX(0, 0)) + 1);
}

TEST_F(ClimatePlotTest, WaterEquivalentSummerStartsWhereTheFanEnds)
{
    // Step 6's summer pass crosses the season switch and moves WinterEnd past the scenario's
    // winter end, which the zone totals (the fan) still describe: the summer area must start
    // the day after the fan, not at the season switch.
    MakeClimateRun(1, 120);
    const Date fanEnd(g::StepStartDate.serial + 29);
    g::ZoneTotals[1] = {g::StepStartDate, fanEnd, 60, 10, 5, 15};
    g::WinterEnd = Date(g::StepStartDate.serial + 59);
    // Melt on the adjusted curve: 0.1 a day from the fan's end.
    db::Database::Open(g::WorkDB).Execute(QStringLiteral("UPDATE SimResults SET AZMexclWA = 0.1 * (Date - ?)"),
                                          {Variant(double(fanEnd.serial))});
    g::LineAttributes[5][1] = RGB(1, 200, 3);
    g::LineAttributes[5][3] = 0;
    Draw(23, 1);
    EXPECT_TRUE(ui.prompts().empty());
    ASSERT_GT(g::PlotX(0, 0), 1);
    EXPECT_EQ(g::PlotX(0, 1), float(fanEnd.serial + 1));
    // Between the fan's end and the old season switch the summer area is filled.
    const Canvas& c = surface->picture;
    const double x = fanEnd.serial + 2;
    ASSERT_GT(g::PlotY(0, 3), 0.0f);
    const QRgb px = c.Image().pixel(PixelRound(c.ToPxX(x)), PixelRound(c.ToPxY(g::PlotY(0, 3) / 2)));
    EXPECT_EQ(CanvasColorLong(QColor(px)), g::LineAttributes[5][1]);
    // A zone whose totals were never computed keeps the winter end of the run.
    g::ZoneTotals[1] = {};
    Draw(23, 1);
    EXPECT_EQ(g::PlotX(0, 1), float(g::WinterEnd.serial + 1));
}

TEST_F(ClimatePlotTest, NoSnowLeftAtTheSummerStartFillsNoSummerArea)
{
    MakeClimateRun(1, 60);
    g::ClimateStep = 0;
    db::Database::Open(g::WorkDB).Execute(QStringLiteral("UPDATE SimResults SET ZonalMelt = 0"));
    g::WinterEnd = Date(g::StepStartDate.serial + 29);
    g::ZoneTotals[1] = {};
    g::LineAttributes[5][1] = RGB(1, 2, 3);
    Draw(23, 1);
    EXPECT_EQ(g::PlotY(0, 1), 0.0f);
    // The summer curve lies on the zero line; nothing of its colour above or below it.
    const Canvas& c = surface->picture;
    const QImage& img = c.Image();
    const int zero = PixelRound(c.ToPxY(0));
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (std::abs(y - zero) > 1) {
                ASSERT_NE(CanvasColorLong(QColor(img.pixel(x, y))), RGB(1, 2, 3)) << x << "," << y;
            }
    EXPECT_EQ(g::FillSeeds[1][1], -1);  // an empty winter: no areas
}

TEST_F(ClimatePlotTest, WaterEquivalentIsNeverBelowZero)
{
    MakeClimateRun(1, 60);
    const Date fanEnd(g::StepStartDate.serial + 29);
    g::WinterEnd = fanEnd;
    // A winter whose rain and melt (3 + 4 + 6) exceed its precipitation (10): no snow is left
    // at its end, not -3.
    g::ZoneTotals[1] = {g::StepStartDate, fanEnd, 10, 3, 4, 6};
    // Accumulated melt on the adjusted curve 5 on the first summer day, then 1: the summer's
    // whole melt (1) is less than the melt after the first day.
    db::Database::Open(g::WorkDB).Execute(
        QStringLiteral("UPDATE SimResults SET AZMexclWA = CASE WHEN Date = ? THEN 5 ELSE 1 END"),
        {Variant(double(fanEnd.serial + 1))});
    Draw(23, 1);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(g::PlotLabels[9].contains(QLatin1Char('-'))) << g::PlotLabels[9].toStdString();
    ASSERT_GE(g::PlotX(0, 0), 2);
    for (int i = 1; i <= int(g::PlotX(0, 0)); ++i)
        EXPECT_GE(g::PlotY(0, i), 0.0f) << "point " << i;
    // No line of the fan runs below the zero line: the levels after rain, new snow and zonal
    // melt are held at 0 too.
    for (int i = 1; i <= 5; ++i) {
        g::LineAttributes[size_t(i)][0] = 0;
        g::LineAttributes[size_t(i)][1] = RGB(10 * i, 250, 7 * i);
    }
    Draw(23, 1);
    const Canvas& c = surface->picture;
    const QImage& img = c.Image();
    const int zero = PixelRound(c.ToPxY(0));
    for (int y = zero + 2; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            for (int i = 1; i <= 5; ++i)
                ASSERT_NE(CanvasColorLong(QColor(img.pixel(x, y))), g::LineAttributes[size_t(i)][1])
                    << "line " << i << " at " << x << "," << y;
}

TEST_F(ClimatePlotTest, WindowOpensTheClimatePlotsAtStepSixWithTheirZoneModes)
{
    MakeClimateRun();
    g::ResultsValid = true;
    g::Last.statistics = true;  // the run made in this session
    g::ChangedSinceRun = false;
    plot::PlotWindowModel model(main, Width, Height);
    model.Form_Load();
    EXPECT_FALSE(model.itemEnabled[1]);
    for (int t = 16; t <= 23; ++t)
        EXPECT_EQ(model.itemEnabled[size_t(t)], t != 17) << t;
    model.Resize(Width, Height);
    struct Case {
        int type;
        int zone;  // PlotZone after the draw (4 all zones)
        bool listOn, allZonesItem, zoom, maxX;
    } cases[] = {
        {18, -1, false, true, true, true}, {19, 4, true, true, true, true},   {20, 1, true, false, true, true},
        {21, 1, true, false, true, true},  {22, 1, true, false, true, true}, {23, 1, true, false, false, false},
        {2, 4, true, true, true, true},  // the zoom and Max X come back with the next choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        model.ChoosePlot(c.type);
        EXPECT_EQ(g::PlotType, c.type);
        EXPECT_EQ(g::PlotZone, c.zone);
        EXPECT_EQ(model.surface.zoneListEnabled, c.listOn);
        EXPECT_EQ(bool(model.zoneItemVisible[4]), c.allZonesItem);
        EXPECT_EQ(model.zoomEnabled, c.zoom);
        EXPECT_EQ(model.maxXEnabled, c.maxX);
        EXPECT_EQ(model.cursorFormatX,
                  c.type == 20 || c.type == 22 ? QStringLiteral("######.##") : QStringLiteral("mmm d, yyyy"));
    }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ClimatePlotTest, EveryClimateTypeIsWrittenAsPng)
{
    MakeClimateRun();
    g::WinterEnd = Date(g::StepStartDate.serial + 60);
    plot::Compute_Zone_Totals();
    QDir().mkpath(QStringLiteral("plots"));
    for (int type = 18; type <= 23; ++type) {
        SCOPED_TRACE(type);
        Draw(type, type == 18 ? 1 : (type == 19 ? AllZones() : 1));
        EXPECT_TRUE(ui.prompts().empty());
        plot::Draw_Legend_Box(*surface);
        if (surface->stats.visible)
            plot::Draw_Stats_Box(*surface);
        EXPECT_TRUE(surface->picture.Image().save(QStringLiteral("plots/type%1.png").arg(type)));
    }
}

}  // namespace
}  // namespace dv::test
