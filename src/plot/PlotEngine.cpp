// Draw_Plot: the frame every plot type shares, and the catalogue of plot types 1 to 16.
#include "plot/Plot.h"
#include "plot/PlotInternal.h"

#include "db/Schema.h"
#include "platform/basic/Colors.h"

#include <QPolygonF>
#include <cmath>

namespace dv::plot {

using namespace detail;

// Checks the separator first, so it gets a row of 60 dashes whatever its number. Any other type
// outside 1 to PlotTypeCount gets an empty text. A type in range indexes the table one-based: type
// 14 reads texts[13], "Snow Depletion vs Total Snowmelt Depth".
QString PlotListText(int type)
{
    static const char* const texts[] = {
        "Runoff (Measured vs Computed)",
        "Snow-covered Area (S)",
        "Max/Min Temperature (Tmax/Tmin)",
        "Zonal Degree Days",
        "Precipitation (P)",
        "Critical Temperature (Tcrit)",
        "Lag Time (L)",
        "Lapse Rate (LR)",
        "Degree Day Factors (An)",
        "Snow Runoff Coefficients (CS)",
        "Rain Runoff Coefficients (CR)",
        "Rainfall Contributing Area (RCA)",
        "Potential Melt Depth (An*T)",
        "Snow Depletion vs Total Snowmelt Depth",
        "Accumulated Zonal Melt Depth vs Time",
        "Cumulative Runoff Components",
        "",
        "Simulated Runoff - Present vs. Changed Climate",
        "Snow Covered Area (Before/After Climate Change)",
        "MDCexcl vs. MDCexclWA [cutoff]",
        "Accumulated Zonal Melt (Changed climate)",
        "MDCexclWA vs MDCexclWA_CLIM",
        "Comparison of Areal Water Equivalent",
    };
    if (type == SeparatorType)
        return QString(60, QLatin1Char('-'));
    if (type < 1 || type > PlotTypeCount)
        return QString();
    return QString::fromLatin1(texts[type - 1]);
}

// Only these three types plot against a depth rather than a date. Type 14 takes its x from SumAT,
// and types 20 and 22 take theirs from the MDC depth columns.
bool NumericX(int type) { return type == 14 || type == 20 || type == 22; }

namespace {

// Draw_Plot compares item 3 of the plot list with this text to choose between the
// average-temperature drawing and the maximum/minimum drawing.
const QString AverageTemperatureText = QStringLiteral("Average Temperature (Tavg)");

// Builds the row query, source table and statistics query for types 1 to 16. Each one is followed,
// where given, by the x, y and second-y field indices that the drawing reads by position. Any
// other type returns a default Query, whose select text Draw_Plot tests before opening any
// recordset.
Query CatalogueQuery(int type, const MainState& main, bool average)
{
    // The parameter plots, types 6 to 12, read a table named after the simulation, quoted before
    // it goes into the SQL.
    const QString sim = db::QuoteName(main.lblSimName);
    const QString simResults = QStringLiteral("SimResults"), physical = QStringLiteral("PhysicalData");
    // Gives the aliases Min_y, Max_y, Min_x, Max_x and Avg_c1, which Draw_Plot later reads by name
    // from the statistics row.
    auto stats = [](const QString& f) {
        return QStringLiteral("SELECT Min(%1) AS Min_y, Max(%1) AS Max_y, Min(Date) AS Min_x, "
                              "Max(Date) AS Max_x, Avg(%1) AS Avg_c1")
            .arg(f);
    };
    Query q;
    switch (type) {
    case 1:
        // Fields by position are Zone 0, Date 1, ActualQ 2, DailyQ 3 and DailyQPresent 4. The
        // second curve is DailyQPresent when the last climate step was 3, and DailyQ otherwise.
        q = {QStringLiteral("SELECT Zone, Date, ActualQ, DailyQ, DailyQPresent"), simResults,
             QStringLiteral("SELECT Min(ActualQ) AS Min_y, Max(ActualQ) AS Max_y, Min(DailyQ) AS Low_DlyQ, "
                            "Max(DailyQ) AS High_DlyQ, Avg(ActualQ) AS Avg_c1, Avg(DailyQ) AS Avg_c2, "
                            "Avg(DailyQPresent) AS Avg_c3, Min(Date) AS Min_x, Max(Date) AS Max_x"),
             1, 2, g::Last.climateStep == 3 ? 4 : 3};
        break;
    case 2:
        q = {QStringLiteral("SELECT Zone, Date, SCA"), physical,
             QStringLiteral("SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Avg(SCA) AS Avg_c1, "
                            "Min(Date) AS Min_x, Max(Date) AS Max_x")};
        break;
    case 3:
        // The average plot draws field 5 alone. The other plot draws fields 3 and 4 as two curves,
        // with Min_y taken from Tmin and Max_y from Tmax, so the y range spans both curves.
        if (average)
            q = {QStringLiteral("SELECT *"), physical, stats(QStringLiteral("Tavg")), 1, 5};
        else
            q = {QStringLiteral("SELECT *"), physical,
                 QStringLiteral("SELECT Min(Tmin) AS Min_y, Max(Tmax) AS Max_y, Avg(Tmax) AS Avg_c1, "
                                "Min(Date) AS Min_x, Max(Date) AS Max_x, Avg(Tmin) AS Avg_c2"),
                 1, 3, 4};
        break;
    case 4:
        q = {QStringLiteral("SELECT Zone, Date, ZoneDD AS c1"), simResults, stats(QStringLiteral("ZoneDD"))};
        break;
    case 5:
        q = {QStringLiteral("SELECT Zone, Date, Precip AS c1"), physical, stats(QStringLiteral("Precip"))};
        break;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: {
        static const char* const fields[] = {"Tcrit", "LagTime", "LapseRate", "An", "Cs", "Cr", "RCA"};
        // Maps the type to its column and field index. Type 6 reads Tcrit as field 2, and type 9
        // reads An as field 5.
        q = {QStringLiteral("SELECT *"), sim, stats(QString::fromLatin1(fields[type - 6])), 1, type - 4};
        break;
    }
    case 13:
        // Avg_c1 here is Max(SumAT), and LastDay counts the rows of the period.
        q = {QStringLiteral("SELECT Zone, Date, SumAT"), simResults,
             QStringLiteral("SELECT Min(SumAT) AS Min_y, Max(SumAT) AS Max_y, Count(Zone) AS LastDay, "
                            "Min(Date) AS Min_x, Max(Date) AS Max_x, Max(SumAT) AS Avg_c1")};
        break;
    case 14:
        // Uses x = SumAT (field 2) and y = SCA (field 3). Because Min_x and Max_x come from SumAT,
        // the axis is in depth units, not days.
        q = {QStringLiteral("SELECT Zone, Date, SumAT, SCA, NewMelt"), simResults,
             QStringLiteral("SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Count(Zone) AS LastDay, "
                            "Min(SumAT) AS Min_x, Max(SumAT) AS Max_x, Max(SumAT) AS Avg_c1"),
             2, 3};
        break;
    case 15:
        // Max_y is the sum of ZonalMelt over the period, which is the top the accumulated-melt
        // curve reaches. DrawAccumulatedMelt then raises it by 5 %.
        q = {QStringLiteral("SELECT Zone, Date, ZonalMelt, NewMelt, SCA"), simResults,
             QStringLiteral("SELECT Min(Date) AS Min_x, Max(Date) AS Max_x, Min(ZonalMelt) AS Min_y, "
                            "Sum(ZonalMelt) AS Max_y")};
        break;
    case 16:
        // As with type 15, Max_y is a sum, here of Precip, and not a daily maximum.
        q = {QStringLiteral("SELECT Zone, Date, SCA, Precip, Cpr, ZonalMelt, NewMelt, M1S"), simResults,
             QStringLiteral("SELECT Min(Date) AS Min_x, Max(Date) AS Max_x, Min(Precip) AS Min_y, "
                            "Sum(Precip) AS Max_y")};
        break;
    default: break;
    }
    return q;
}

}  // namespace

// Sets the y title, and for types 14 to 16 also the x title. Types not listed leave both titles as
// they were.
void detail::SetAxisTitles(int type)
{
    switch (type) {
    case 1: g::AxisTitleY = UnitLabel(6); break;
    case 2: g::AxisTitleY = QStringLiteral("S"); break;
    case 3: case 4: case 6: g::AxisTitleY = FirstFour(3); break;
    case 5: case 13: g::AxisTitleY = FirstFour(5); break;
    case 15: case 16:
        g::AxisTitleY = FirstFour(5);
        g::AxisTitleX.clear();
        break;
    case 7: g::AxisTitleY = QStringLiteral(" (Hours) "); break;
    // Keeps UnitLabel(3) up to its first comma and closes the parenthesis that the text opened.
    case 8: g::AxisTitleY = UnitLabel(3).section(QLatin1Char(','), 0, 0) + QStringLiteral(")"); break;
    case 9: g::AxisTitleY = QStringLiteral("(") + UnitLabel(2).mid(4); break;
    case 10: g::AxisTitleY = QStringLiteral("Cs"); break;
    case 11: g::AxisTitleY = QStringLiteral("Cr"); break;
    case 12: g::AxisTitleY = QStringLiteral("RCA"); break;
    case 14:
        g::AxisTitleY = QStringLiteral("S");
        g::AxisTitleX = FirstFour(5);
        break;
    default: break;
    }
}

namespace {

// The usual drawing: axes, one series per zone, lines.
void CommonDrawing(const MainState& main, PlotSurface& s, const Query& q)
{
    Axes(main, s, 0);
    int series = 0;
    // Loads one series per zone from the recordset, starting at series 0. The counter is passed by
    // reference so the loader can advance it.
    Try([&] { Load_Zone_Series(g::PlotRs, q.xField, q.yField, series); });
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

void DrawRunoff(const MainState& main, PlotSurface& s, const Query& q, int rowCount,
                std::optional<float> maxY, std::optional<float> highQ, std::optional<float> minX,
                std::optional<float> maxX)
{
    // Sets the y axis from 0 to the larger of the computed maximum and the daily-flow maximum. For
    // example, Max_y 12.5 and High_DlyQ 14 give a top of 14. With neither statistic present, the
    // current top is kept.
    float yMax = std::max(maxY.value_or(0), highQ.value_or(0));
    if (maxY || highQ) {
        g::PlotLimits[2] = 0;
        g::PlotLimits[3] = yMax;
    } else {
        yMax = g::PlotLimits[3];
    }
    g::PlotX.Redim(2, rowCount);
    g::PlotY.Redim(2, rowCount);
    // Both curves share the same row count and the same dates, so slot 0 of every series holds
    // rowCount.
    g::PlotX(0, 0) = g::PlotX(1, 0) = g::PlotY(0, 0) = g::PlotY(1, 0) = float(rowCount);
    g::AxisTitleY = UnitLabel(6);
    // Working copies: typed limits reach the axes but not PlotLimits.
    float x0 = minX.value_or(g::PlotLimits[0]);
    // Adds one day past the last date so that the last day's point is not on the frame.
    float x1 = maxX ? *maxX + 1 : g::PlotLimits[1];
    float y0 = 0, y1 = yMax;
    Draw_Plot_Axes(main, s, x0, x1, y0, y1, 0);
    // The top the axes took (room for the frames) is the plot's, unless it was typed.
    if (!g::UserLimitsSet && s.KeepsBoxesClear())
        g::PlotLimits[3] = y1;
    Try([&] {
        g::PlotRs.MoveFirst();
        // Reads at most rowCount rows. A null value becomes 0 instead of leaving a gap.
        for (int p = 1; p <= rowCount && !g::PlotRs.Eof(); ++p, g::PlotRs.MoveNext()) {
            const Variant x = g::PlotRs.Value(q.xField), a = g::PlotRs.Value(q.yField),
                          b = g::PlotRs.Value(q.y2Field);
            g::PlotX(0, p) = g::PlotX(1, p) = x.isNull() ? 0.0f : float(x.toDouble());
            g::PlotY(0, p) = a.isNull() ? 0.0f : float(a.toDouble());
            g::PlotY(1, p) = b.isNull() ? 0.0f : float(b.toDouble());
        }
    });
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
    Show_Runoff_Stats(s);
    g::PlotZone = -1;
}

void DrawTemperature(const MainState& main, PlotSurface& s, const Query& q, bool average, int rowCount)
{
    // The average plot draws one curve per zone. Its label is changed only when the zone list is
    // disabled and label slot 5 exists.
    if (average) {
        if (!s.ZoneListEnabled() && g::PlotLabels.size() > 5)
            g::PlotLabels[5] = QStringLiteral("Average Daily T") + g::AxisTitleY;
        CommonDrawing(main, s, q);
        return;
    }
    // Maximum and minimum of one zone. With all zones chosen, the first zone of the rows is
    // drawn and named in the title's zone line.
    if (g::PlotZone == g::NumZones + 1)
        Try([&] {
            g::PlotRs.MoveFirst();
            g::PlotZone = int16_t(g::PlotRs.Value(QStringLiteral("Zone")).toInteger());
        });
    // Shrinks the labels to seven, which drops the zone names Draw_Plot added beyond slot 6.
    g::PlotLabels.resize(7);
    g::PlotLabels[5] = QStringLiteral("Maximum Daily T") + g::AxisTitleY;
    g::PlotLabels[6] = QStringLiteral("Minimum Daily T") + g::AxisTitleY;
    s.SetCaption(QStringLiteral("Maximum/Minimum Temperature"));
    g::PlotX.Redim(2, rowCount);
    g::PlotY.Redim(2, rowCount);
    Axes(main, s, 0);
    for (int series : {0, 1}) {
        Try([&] {
            // Each series rewinds and reads only the first zone's rows, stopping at the first
            // change of zone. This relies on the ORDER BY Zone, Date.
            g::PlotRs.MoveFirst();
            const int zone = g::PlotRs.Value(QStringLiteral("Zone")).toInteger();
            int p = 0;
            for (; !g::PlotRs.Eof(); g::PlotRs.MoveNext()) {
                if (g::PlotRs.Value(QStringLiteral("Zone")).toInteger() != zone)
                    break;
                ++p;
                const Variant x = g::PlotRs.Value(q.xField), y = g::PlotRs.Value(series == 0 ? q.yField : q.y2Field);
                g::PlotX(series, p) = x.isNull() ? 0.0f : float(x.toDouble());
                g::PlotY(series, p) = y.isNull() ? 0.0f : float(y.toDouble());
            }
            g::PlotX(series, 0) = g::PlotY(series, 0) = float(p);
        });
    }
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

// Curve 0 plots SCA against SumAT. Curve 1 plots SCA against SumAT minus the running total of
// NewMelt.
void DrawDepletion(const MainState& main, PlotSurface& s, int rowCount)
{
    const int size = std::max(rowCount, 1);
    g::PlotX.Redim(2, size);
    g::PlotY.Redim(2, size);
    g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 7));
    int p = 0;
    Try([&] {
        g::PlotRs.MoveFirst();
        bool started = false;
        float newMeltSum = 0;
        for (; !g::PlotRs.Eof() && p < size; g::PlotRs.MoveNext()) {
            ++p;
            newMeltSum += Field(g::PlotRs, QStringLiteral("NewMelt"));
            const float sumAT = Field(g::PlotRs, QStringLiteral("SumAT"));
            const float sca = Field(g::PlotRs, QStringLiteral("SCA"));
            g::PlotX(0, p) = sumAT;
            g::PlotX(1, p) = sumAT - newMeltSum;
            g::PlotY(0, p) = g::PlotY(1, p) = sca;
            // Leading snow-free rows are kept. Reading stops on the first zero cover after any
            // cover was seen, and that zero row is counted. For SCA 0, 0.4, 0.2, 0 this gives p =
            // 4.
            if (sca > 0)
                started = true;
            if (started && sca == 0)
                break;
        }
    });
    g::PlotX(0, 0) = g::PlotX(1, 0) = float(p);
    g::PlotLabels[5] = QStringLiteral("MDC_incl");
    g::PlotLabels[6] = QStringLiteral("MDC_excl");
    g::PlotLimits[0] = 0;
    // The x axis ends at the depth of the cut-off point, so the curve fills the width.
    g::PlotLimits[1] = g::PlotX(0, p);
    SetAxisTitles(14);
    Axes(main, s, 0);
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

void DrawAccumulatedMelt(const MainState& main, PlotSurface& s, int rowCount,
                         std::optional<float> minX, std::optional<float> maxX, std::optional<float> minY,
                         std::optional<float> maxY)
{
    const int size = std::max(rowCount, 1);
    g::PlotX.Redim(2, size);
    g::PlotY.Redim(2, size);
    // Every row read counts: a 366-day period exports 366 points, as it draws them.
    g::PlotX(0, 0) = g::PlotX(1, 0) = float(rowCount);
    Try([&] { Accumulate_Zonal_Melt(g::PlotRs, g::PlotX, g::PlotY); });
    g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 7));
    g::PlotLabels[5] = QStringLiteral("AZM_incl");
    g::PlotLabels[6] = QStringLiteral("AZM_excl");
    // 5 % above the period's total zonal melt.
    ApplyLimits(minX, maxX, minY, maxY ? std::optional<float>(*maxY + *maxY / 20) : std::nullopt);
    SetAxisTitles(15);
    Axes(main, s, 0);
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

// Draws a stack of running sums. Series 0 is the sum of melt. Series 1 adds the sums of
// NewMelt×SCA and M1S. Series 2 adds the sum of Cpr. For totals melt 10, new snow 3, M1S 2 and
// rain 5, the last points are 10, 15 and 20.
void DrawComponents(const MainState& main, PlotSurface& s, int rowCount, std::optional<float> minX,
                    std::optional<float> maxX)
{
    const int size = std::max(rowCount, 1);
    g::PlotX.Redim(3, size);
    g::PlotY.Redim(3, size);
    g::PlotX(0, 0) = g::PlotX(1, 0) = g::PlotX(2, 0) = float(rowCount);
    int n = 0;
    Try([&] {
        g::PlotRs.MoveFirst();
        float melt = 0, newSnow = 0, m1s = 0, rain = 0;
        for (; !g::PlotRs.Eof() && n < size; g::PlotRs.MoveNext()) {
            ++n;
            melt += Field(g::PlotRs, QStringLiteral("ZonalMelt"));
            newSnow += Field(g::PlotRs, QStringLiteral("NewMelt")) * Field(g::PlotRs, QStringLiteral("SCA"));
            m1s += Field(g::PlotRs, QStringLiteral("M1S"));
            rain += Field(g::PlotRs, QStringLiteral("Cpr"));
            const float date = Field(g::PlotRs, QStringLiteral("Date"));
            g::PlotX(0, n) = g::PlotX(1, n) = g::PlotX(2, n) = date;
            g::PlotY(0, n) = melt;
            g::PlotY(1, n) = newSnow + g::PlotY(0, n) + m1s;
            g::PlotY(2, n) = rain + g::PlotY(1, n);
        }
    });
    if (minX)
        g::PlotLimits[0] = *minX;
    if (maxX)
        g::PlotLimits[1] = *maxX;
    g::PlotLimits[2] = 0;
    // The top of the y axis is the last stacked total.
    g::PlotLimits[3] = g::PlotY(2, n);
    g::PlotLabels.resize(9);
    g::PlotLabels[5] = QStringLiteral("Initial Snow");
    g::PlotLabels[6] = QStringLiteral("New Snow");
    g::PlotLabels[7] = QStringLiteral("P(rain)");
    g::PlotLabels[8] = QStringLiteral("Total");
    SetAxisTitles(16);

    Axes(main, s, 1);
    Canvas& c = s.Picture();
    // Seeds of the three areas, pixels, one left of the last day (kept in the plot state).
    const double left = c.ScaleLeft(), top = c.ScaleTop();
    const int seedX = PixelRound(c.ScaleXToPixels(g::PlotLimits[1] - left));
    auto seedY = [&](double v) { return PixelRound(c.ScaleYToPixels(v - top)); };
    // A y seed of -1 marks an area as absent. The fill loop below skips those areas.
    for (int i = 1; i <= 3; ++i) {
        g::FillSeeds[static_cast<size_t>(i)][0] = seedX - 1;
        g::FillSeeds[static_cast<size_t>(i)][1] = -1;
    }
    if (n > 0) {
        // An area is seeded only where its band has positive thickness on the last day. Its seed
        // sits halfway up that band.
        if (g::PlotY(0, n) > 0)
            g::FillSeeds[1][1] = seedY(g::PlotY(0, n) / 2.0);
        if (g::PlotY(1, n) - g::PlotY(0, n) > 0)
            g::FillSeeds[2][1] = seedY((g::PlotY(1, n) + g::PlotY(0, n)) / 2.0);
        if (g::PlotY(2, n) - g::PlotY(1, n) > 0)
            g::FillSeeds[3][1] = seedY((g::PlotY(2, n) + g::PlotY(1, n)) / 2.0);
    }
    // The areas are filled as polygons between consecutive curves, clipped to the plotted
    // rectangle, before the curves are drawn over them: a dashed or cut curve, or typed
    // limits that cut the stack, cannot let a fill run over the picture.
    const double x0 = g::PlotLimits[0], x1 = g::PlotLimits[1], y0 = g::PlotLimits[2], y1 = g::PlotLimits[3];
    for (int i = 1; i <= 3 && n > 0; ++i) {
        if (g::FillSeeds[static_cast<size_t>(i)][1] == -1)
            continue;
        QPolygonF area;
        // Traces the upper curve forward, then comes back along the curve below it, or along y = 0
        // for the first area. This closes the band.
        for (int p = 1; p <= n; ++p)
            area << QPointF(g::PlotX(i - 1, p), g::PlotY(i - 1, p));
        for (int p = n; p >= 1; --p)
            area << QPointF(g::PlotX(i - 1, p), i == 1 ? 0.0 : double(g::PlotY(i - 2, p)));
        // Area i lies below series i - 1 and takes that series' colour and fill style, the
        // ones its legend entry shows.
        c.FillStyle = g::LineAttributes[static_cast<size_t>(i - 1)][3];
        c.FillColor = g::LineAttributes[static_cast<size_t>(i - 1)][1];
        c.FillPolygon(area, x0, y0, x1, y1);
    }
    c.FillStyle = 1;
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
    // The black line that closes the areas on the right.
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.ForeColor = 0;
    // The closing line stops at the top of the plotted range when the stack rises above it.
    c.Line(g::PlotLimits[1], 0, g::PlotLimits[1], std::min(double(g::PlotY(2, n)), y1), 0);
    Axes(main, s, 2);
}

}  // namespace

void Draw_Plot(const MainState& main, PlotSurface& s)
{
    // Sets fresh limits on entry and clears them on every exit, including the early return for an
    // invalid type.
    struct Fresh {
        Fresh() { SetFreshLimits(true); }
        ~Fresh() { SetFreshLimits(false); }
    } fresh;
    // 1, 2, 3.
    g::ClosePlotConnection();
    g::PlotTypeWork = g::PlotType;
    const int type = g::PlotType;
    // After climate step 6, the climate plots (17 and above) start at the summer start. All other
    // plots start at the shown step's start.
    const Date periodStart = g::Last.climateStep == 6 && type >= 17 ? g::Last.summerStart : ShownStepStart(main);
    const Date periodEnd = ShownStepEnd(main);
    // 4, 5.
    Try([&] { g::PlotDb = db::Database::Open(g::WorkDB); });
    // The runoff plots always query zone 1.
    if (type == 1 || type == 18)
        g::PlotZone = 1;
    // 6, 7, 8, 9: the zone and the period go in as bound values.
    const bool allZones = g::PlotZone == g::NumZones + 1;
    int seriesCount = allZones ? g::NumZones : 1;
    QString where = QStringLiteral(" WHERE (Date >= ? AND Date <= ?)");
    db::Params params{Variant(periodStart), Variant(periodEnd)};
    if (!allZones) {
        where = QStringLiteral(" WHERE Zone = ? AND (Date >= ? AND Date <= ?)");
        // The zone value goes in front because its placeholder comes first in the WHERE text.
        params.insert(params.begin(), Variant(int16_t(g::PlotZone)));
    }
    // 10, 11.
    g::PlotLabels.assign(7, QString());
    if (type < 1 || type > PlotTypeCount)
        return;
    const bool average = s.PlotItemText(3) == AverageTemperatureText;
    Query q;
    // A type between 16 and 18 gets an empty query, so no recordset is opened for it.
    if (type <= 16) {
        q = CatalogueQuery(type, main, average);
        SetAxisTitles(type);
        if (type == 1) {
            g::PlotLabels[5] = QStringLiteral("Measured Runoff");
            g::PlotLabels[6] = g::Last.climateStep == 2 ? QStringLiteral("CompClim Runoff")
                                                   : QStringLiteral("Computed Runoff");
        }
        // The maximum/minimum plot holds two series for one zone.
        if (type == 3 && !average)
            seriesCount = 2;
    } else if (type >= 18) {
        q = ClimateQuery(type);
        if (type == 18) {
            g::PlotLabels[5] = QStringLiteral("Simulated Runoff, Present Climate");
            g::PlotLabels[6] = QStringLiteral("Simulated Runoff, Changed Climate");
        }
    }
    // 12. Type 18 is drawn by the runoff drawing.
    if (type == 18)
        g::PlotTypeWork = 1;
    // The areal water equivalent: the summer days' rows, the winter days' statistics.
    db::Params dataParams = params, statsParams = params;
    // Type 23 always filters on one zone. Its rows run from the day after the fan's end to the
    // period end. Its statistics cover the simulation start to the fan's end.
    if (type == 23) {
        where = QStringLiteral(" WHERE Zone = ? AND (Date >= ? AND Date <= ?)");
        const Date winterEnd = FanEnd(g::PlotZone);
        dataParams = {Variant(int16_t(g::PlotZone)), Variant(Date(winterEnd.serial + 1)), Variant(periodEnd)};
        statsParams = {Variant(int16_t(g::PlotZone)), Variant(g::SimPeriodStart), Variant(winterEnd)};
    }
    // 13. Rows and the statistics row.
    std::optional<float> minY, maxY, minX, maxX, highQ, highC1a;
    if (!q.select.isEmpty()) {
        Try([&] {
            // The row query is ordered by zone and date. The drawings and the zone-label pass
            // depend on that order.
            g::PlotRs = g::PlotDb.OpenRecordset(q.select + QStringLiteral(" FROM ") + q.from + where +
                                                    QStringLiteral(" ORDER BY Zone, Date"),
                                                db::RecordsetType::Dynaset, dataParams);
        });
        Try([&] {
            g::StatsRs = g::PlotDb.OpenRecordset(q.aggregates + QStringLiteral(" FROM ") + q.from + where,
                                                 db::RecordsetType::Snapshot, statsParams);
        });
        // A statistic that is null, or whose read fails, leaves its optional empty. The limits it
        // would set are then left unchanged.
        auto read = [](const char* name, std::optional<float>& to) {
            Try([&] {
                const Variant v = g::StatsRs.Value(QString::fromLatin1(name));
                if (!v.isNull())
                    to = static_cast<float>(v.toDouble());
            });
        };
        read("Min_y", minY);
        read("Max_y", maxY);
        read("Min_x", minX);
        read("Max_x", maxX);
        if (g::PlotTypeWork == 1)
            read("High_DlyQ", highQ);
        read("High_c1a", highC1a);
    }
    // 14. Series names, after the zones whose rows the query holds.
    if (g::PlotTypeWork != 1 && type != SeparatorType) {
        std::vector<int> zones;
        Try([&] {
            if (g::PlotRs.isOpen() && g::PlotRs.RecordCount() > 0)
                for (g::PlotRs.MoveFirst(); !g::PlotRs.Eof(); g::PlotRs.MoveNext()) {
                    const int z = g::PlotRs.Value(QStringLiteral("Zone")).toInteger();
                    // Because the rows are sorted by zone, collapsing consecutive repeats gives
                    // each zone once.
                    if (zones.empty() || zones.back() != z)
                        zones.push_back(z);
                }
        });
        if (allZones) {
            // With no rows, every zone from 1 to NumZones is still named.
            if (zones.empty())
                for (int z = 1; z <= g::NumZones; ++z)
                    zones.push_back(z);
            g::PlotLabels.resize(zones.size() + 5);
            for (size_t i = 0; i < zones.size(); ++i)
                g::PlotLabels[5 + i] = ZoneName(zones[i]);
        } else {
            g::PlotLabels.resize(6);
            g::PlotLabels[5] = ZoneName(g::PlotZone);
        }
    }
    // 15.
    int rowCount = 0;
    Try([&] { rowCount = g::PlotRs.isOpen() ? g::PlotRs.RecordCount() : 0; });
    // These sizes are defaults. Most drawings redimension the arrays for their own series.
    g::PlotX.Redim(seriesCount, rowCount);
    g::PlotY.Redim(seriesCount, rowCount);
    g::PlotX(0, 0) = g::PlotY(0, 0) = float(rowCount);
    // 16.
    g::PlotLabels[0] = s.PlotItemText(type);
    // The subtitle is the simulation name followed by the basin database in parentheses.
    g::PlotLabels[1] = main.lblSimName + QStringLiteral(" (") + g::BasinDB + QStringLiteral(")");
    // 17. For date plots the day after the last date.
    ApplyLimits(minX, maxX ? std::optional<float>(*maxX + 1) : std::nullopt, minY, maxY);
    // 18.
    s.Stats().visible = false;
    // 19.
    switch (type) {
    case 1: DrawRunoff(main, s, q, rowCount, maxY, highQ, minX, maxX); break;
    case 2:
        CommonDrawing(main, s, q);
        // The plotted points run from the first point to the loaded count in slot 0.
        g::FirstPlotPoint = 1;
        g::LastPlotPoint = static_cast<int>(g::PlotX(0, 0));
        break;
    case 3: DrawTemperature(main, s, q, average, rowCount); break;
    case 7:
        g::PlotLimits[2] = 0;
        // Lag time uses a fixed range of 0 to 50.
        g::PlotLimits[3] = 50;
        CommonDrawing(main, s, q);
        break;
    case 9: case 10: case 11: case 12:
        g::PlotLimits[2] = 0;
        // These four parameter plots use a fixed range of 0 to 1.
        g::PlotLimits[3] = 1;
        CommonDrawing(main, s, q);
        break;
    case 13:
        // The top still comes from the statistics; only the bottom is fixed at 0.
        g::PlotLimits[2] = 0;
        CommonDrawing(main, s, q);
        break;
    case 14: DrawDepletion(main, s, rowCount); break;
    case 15: DrawAccumulatedMelt(main, s, rowCount, minX, maxX, minY, maxY); break;
    case 16: DrawComponents(main, s, rowCount, minX, maxX); break;
    case 18: DrawRunoff(main, s, q, rowCount, maxY, highQ, minX, maxX); break;
    case 19: case 20: case 21: case 22: case 23:
        DrawClimate(main, s, q, rowCount, minY, maxY, minX, maxX, highC1a);
        break;
    case 4: case 5: case 6: case 8: CommonDrawing(main, s, q); break;
    default: break;  // the separator draws nothing
    }
}

}  // namespace dv::plot
