// The climate-change plots: runoff of both climates (18, drawn as the runoff plot), snow
// cover before and after (19), the cut-off depletion curves (20, 22), accumulated melt on the
// present and adjusted curves (21) and the areal water equivalent of one zone (23).
#include "plot/PlotInternal.h"

#include "climate/ZoneMelt.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/ui/Ui.h"

#include <QPolygonF>
#include <algorithm>

namespace dv::plot::detail {

namespace {

const QString CutOffAggregates = QStringLiteral(
    "SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Min(SCAclim) AS Low_c1a, Max(SCAclim) AS High_c1a, "
    "Min(MDCexcl) AS Min_x, Max(MDCexcl) AS Max_x, Avg(SCA) AS Avg_c1, Min(MDCexclWA) AS Low_x1, "
    "Max(MDCexclWA) AS High_x1");

float At(db::Recordset& rs, int field)
{
    const Variant v = rs.Value(field);
    return v.isNull() ? 0.0f : static_cast<float>(v.toDouble());
}

void DrawSnowCover(const MainState& main, PlotSurface& s, int rowCount)
{
    // Two slots per plotted zone; only the first half is loaded, so each pass ends at the
    // first empty slot.
    const int series = 2 * (g::PlotZone == g::NumZones + 1 ? g::NumZones : 1);
    const int points = std::max(365, rowCount);
    g::PlotX.Redim(series, points);
    g::PlotY.Redim(series, points);
    g::AxisTitleY = QStringLiteral("S");
    Axes(main, s, 0);
    s.Picture().DrawStyle = 0;
    int index = 0;
    Try([&] { Load_Zone_Series(g::PlotRs, 1, 11, index); });
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 1);
    index = 0;
    Try([&] { Load_Zone_Series(g::PlotRs, 1, 15, index); });
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 3);
    s.Legend().visible = true;
}

// Types 20 and 22: two depletion curves from depth 0, each cut off at its first day
// without snow cover.
void DrawCutOffCurves(const MainState& main, PlotSurface& s, int type, int rowCount,
                      std::optional<float> minY, std::optional<float> maxY, std::optional<float> highC1a)
{
    g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 7));
    g::PlotLabels[5] = type == 20 ? QStringLiteral("MDC_excl") : QStringLiteral("MDC_excl_WA");
    g::PlotLabels[6] = type == 20 ? QStringLiteral("MDC_excl_WA") : QStringLiteral("MDC_exclWA_CLIM");
    g::PlotLimits[0] = 0;
    if (type == 22)
        g::PlotLimits[1] = 0;
    if (minY)
        g::PlotLimits[2] = *minY;
    if (maxY)
        g::PlotLimits[3] = *maxY;
    if (highC1a && *highC1a > g::PlotLimits[3])
        g::PlotLimits[3] = *highC1a;
    const int points = std::max(365, rowCount + 1);
    g::PlotX.Redim(2, points);
    g::PlotY.Redim(2, points);
    auto& X = g::PlotX;
    auto& Y = g::PlotY;
    // Fields: the depth and cover of series 0 and of series 1.
    const int x0 = type == 20 ? 48 : 49, y0 = type == 20 ? 11 : 13;
    const int x1 = type == 20 ? 49 : 50, y1 = 13;
    double cut0 = 0, cut1 = 0;
    // The deepest point of each curve and the points stored, for a curve whose snow cover
    // never reaches 0 in the period.
    double deepest0 = 0, deepest1 = 0;
    int stored = 0;
    Try([&] {
        g::PlotRs.MoveFirst();
        Y(0, 1) = At(g::PlotRs, y0);
        Y(1, 1) = At(g::PlotRs, y1);
        int k = 1;
        stored = 1;
        for (; !g::PlotRs.Eof() && k < points; g::PlotRs.MoveNext()) {
            ++k;
            stored = k;
            X(0, k) = At(g::PlotRs, x0);
            Y(0, k) = At(g::PlotRs, y0);
            X(1, k) = At(g::PlotRs, x1);
            Y(1, k) = At(g::PlotRs, y1);
            if (type == 22) {
                // The depth never decreases along a curve.
                X(0, k) = std::max(X(0, k), X(0, k - 1));
                X(1, k) = std::max(X(1, k), X(1, k - 1));
            }
            deepest0 = std::max(deepest0, double(X(0, k)));
            deepest1 = std::max(deepest1, double(X(1, k)));
            // The cut-off depth is the curve's own depth on that day, which type 22 has
            // kept from decreasing, so the axis reaches the end of the curve drawn.
            if (Y(0, k) == 0 && X(0, 0) == 0) {
                X(0, 0) = float(k);
                cut0 = X(0, k);
            }
            if (Y(1, k) == 0 && X(1, 0) == 0) {
                X(1, 0) = float(k);
                cut1 = X(1, k);
            }
            if (X(0, 0) != 0 && X(1, 0) != 0)
                break;
        }
    });
    // A curve whose snow cover never reaches 0 (snow left at the end of the period, as on a
    // glacier) is still a curve: it is drawn to its deepest point, all its points counted.
    if (X(0, 0) == 0 && stored > 1) {
        X(0, 0) = float(stored);
        cut0 = deepest0;
    }
    if (X(1, 0) == 0 && stored > 1) {
        X(1, 0) = float(stored);
        cut1 = deepest1;
    }
    if (type == 20)
        g::PlotLimits[1] = float(std::max(cut0, cut1));
    else
        g::PlotLimits[1] = std::max({g::PlotLimits[1], float(cut0), float(cut1)});
    g::AxisTitleY = QStringLiteral("S");
    g::AxisTitleX = FirstFour(5);
    if (!(g::PlotLimits[1] > 0)) {
        // No curve has any depth: say why, then show the axes over a nominal depth of one
        // unit (the resize redraw shows the same).
        const Date from = g::Last.climateStep == 6 ? g::Last.summerStart : ShownStepStart(main);
        const QString zone = s.ZoneItemText(g::PlotZone);
        auto day = [](Date d) { return Format(Variant(d), QStringLiteral("mm/dd/yyyy")); };
        QString why;
        if (stored == 0)
            why = zone + QStringLiteral(" has no results from ") + day(from) + QStringLiteral(" to ") +
                  day(ShownStepEnd(main)) + QStringLiteral(", so there is no depletion curve to plot.");
        else if (Y(0, 1) == 0 && Y(1, 1) == 0)
            why = zone + QStringLiteral(" has no snow cover on ") + day(from) +
                  QStringLiteral(", the first day plotted, so it has no depletion curve to plot.");
        else
            why = zone + QStringLiteral(": no snow melted while the zone was snow-covered from ") + day(from) +
                  QStringLiteral(" to ") + day(ShownStepEnd(main)) +
                  QStringLiteral(", so its depletion curves stay at depth 0 and there is no curve to plot.");
        MsgBox(why, mb::Information, QStringLiteral("No depletion curve"));
        g::PlotLimits[1] = 1;
    }
    Axes(main, s, 0);
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

void DrawAccumulatedMeltClimate(const MainState& main, PlotSurface& s, int rowCount,
                                std::optional<float> minY, std::optional<float> maxY,
                                std::optional<float> minX, std::optional<float> maxX)
{
    g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 8));
    g::PlotLabels[5] = QStringLiteral("AZMincl");
    g::PlotLabels[6] = QStringLiteral("AZMexcl");
    g::PlotLabels[7] = QStringLiteral("AZMexclWA");
    ApplyLimits(minX, maxX, minY, maxY);
    const int points = std::max(rowCount, 1);
    g::PlotX.Redim(3, points);
    g::PlotY.Redim(3, points);
    // The present curves' melt is written back into the rows (AZMincl, AZMexcl), the adjusted
    // curve's is mapped onto the present days (AZMwork, AZMexclWA); then all three are read.
    Try([&] { Write_Present_AZM(g::PlotRs); });
    Try([&] { Map_AZM_Clim(g::PlotRs); });
    for (int series = 0; series <= 2; ++series) {
        int k = 0;
        Try([&] {
            g::PlotRs.MoveFirst();
            const int field = series == 2 ? g::PlotRs.FieldIndex(QStringLiteral("AZMexclWA")) : 53 + series;
            for (; !g::PlotRs.Eof() && k < points; g::PlotRs.MoveNext()) {
                ++k;
                g::PlotX(series, k) = Field(g::PlotRs, QStringLiteral("Date"));
                g::PlotY(series, k) = At(g::PlotRs, field);
            }
        });
        g::PlotX(series, 0) = float(k);
        if (k > 0 && g::PlotY(series, k) > g::PlotLimits[3])
            g::PlotLimits[3] = g::PlotY(series, k);
    }
    g::AxisTitleY = FirstFour(5);
    Axes(main, s, 0);
    Draw_Plot_Lines(s, g::PlotX, g::PlotY, 0);
}

void DrawWaterEquivalent(const MainState& main, PlotSurface& s, int rowCount)
{
    Canvas& c = s.Picture();
    const int zone = std::clamp<int>(g::PlotZone, 1, 16);
    const g::ZoneTotalsRec& t = g::ZoneTotals[size_t(zone)];
    g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 11));
    g::PlotLabels[5] = QStringLiteral("Total");
    g::PlotLabels[6] = QStringLiteral("Rain");
    g::PlotLabels[7] = QStringLiteral("New snow, M*(1-S)");
    g::PlotLabels[8] = QStringLiteral("Zonal melt, M*S");
    g::PlotLabels[9] = QStringLiteral("Snow Cover");
    g::PlotLabels[10] = g::Last.climateStep == 6 ? QStringLiteral("AZMexclWA (") : QStringLiteral("AZMexcl (");
    g::PlotLimits[0] = float(g::SimPeriodStart.serial);
    g::PlotLimits[1] = float(g::SimPeriodEnd.serial);
    g::PlotLimits[2] = 0;

    // The summer: the water equivalent left in the pack, from the summer's whole melt to 0.
    const int n = rowCount;
    g::PlotX.Redim(1, std::max(n, 1) + 1);
    g::PlotY.Redim(1, std::max(n, 1) + 1);
    g::PlotX(1, 0) = g::PlotY(1, 0) = 1;
    if (n > 0)
        Try([&] { Accumulate_Zonal_Melt(g::PlotRs, g::PlotX, g::PlotY); });
    const float total = n > 0 ? g::PlotY(1, n) : 0.0f;
    int drawn = n;  // the points of the curve up to its cut-off
    if (n > 0) {
        g::PlotY(0, 1) = total;
        for (int i = 1; i <= n; ++i) {
            if (i + 1 > n)
                break;
            g::PlotY(0, i + 1) = total - g::PlotY(1, i);
            if (g::PlotY(0, i + 1) < 0.01f) {
                // Accumulated melt that falls back before the summer's end would leave more
                // melted than the pack held: no water is left, never less than none.
                g::PlotY(0, i + 1) = std::max(g::PlotY(0, i + 1), 0.0f);
                drawn = i + 1;
                if (i + 2 <= n) {
                    g::PlotY(0, i + 2) = 0;
                    g::PlotX(0, i + 2) = 0;
                }
                break;
            }
        }
    }
    // The text export writes the summer curve's points drawn, under its own name.
    g::PlotX(0, 0) = g::PlotY(0, 0) = float(n > 0 ? drawn : 0);

    g::PlotLimits[3] = std::max(t.Max_P, total);
    if (g::UserLimitsSet) {
        Try([&] {
            if (const std::optional<double> typed = TypedNumber(s.MaxYText()))
                g::PlotLimits[3] = float(*typed);
        });
        // The y axis always reaches the zone's winter precipitation; the box says so.
        if (g::PlotLimits[3] < t.Max_P) {
            g::PlotLimits[3] = t.Max_P;
            s.SetMaxYText(Str(Variant(t.Max_P)));
        }
    }

    // The winter fan: five lines from (start, 0) to the levels at the winter end.
    g::SingleMatrix wx, wy;
    wx.Redim(5, 2);
    wy.Redim(5, 2);
    for (int i = 0; i <= 4; ++i) {
        wx(i, 0) = wy(i, 0) = 2;
        wx(i, 1) = float(t.StartDate.serial);
        wx(i, 2) = float(t.EndDate.serial);
    }
    // A winter whose input exceeds its precipitation (melt of snow that lay before it) ends
    // with no snow, not with a negative snow cover: each level is held at 0, so no line of
    // the fan runs below the axis.
    wy(0, 2) = t.Max_P;
    wy(1, 2) = std::max(wy(0, 2) - t.Max_Rain, 0.0f);
    wy(2, 2) = std::max(wy(1, 2) - t.Max_M1S, 0.0f);
    wy(3, 2) = std::max(wy(2, 2) - t.Max_MS, 0.0f);
    wy(4, 2) = std::max(t.Max_P - t.Max_Rain - t.Max_M1S - t.Max_MS, 0.0f);

    g::AxisTitleY = FirstFour(5);
    Axes(main, s, 1);
    // Seeds of the five areas (pixels), kept as the plot state has them.
    const double left = c.ScaleLeft(), top = c.ScaleTop();
    const int seedX = PixelRound(c.ScaleXToPixels(t.EndDate.serial - left));
    auto seedY = [&](double v) { return PixelRound(c.ScaleYToPixels(v - top)); };
    for (int i = 1; i <= 5; ++i)
        g::FillSeeds[size_t(i)] = {seedX - 1, -1, 0, 0};
    if (std::abs(wy(0, 2) - wy(1, 2)) > 0)
        g::FillSeeds[1][1] = seedY((wy(0, 2) + wy(1, 2)) / 2.0);
    if (std::abs(wy(1, 2) - wy(2, 2)) > 0)
        g::FillSeeds[2][1] = seedY((wy(1, 2) + wy(2, 2)) / 2.0);
    if (std::abs(wy(2, 2) - wy(3, 2)) > 0 && (wy(2, 2) + wy(3, 2)) / 2.0 > 0)
        g::FillSeeds[3][1] = seedY((wy(2, 2) + wy(3, 2)) / 2.0);
    if (wy(4, 2) > 0)
        g::FillSeeds[4][1] = seedY(wy(4, 2) / 2.0);
    const Date winterEnd = FanEnd(zone);
    const double summerStart = double(winterEnd.serial) + 1;
    if (n > 0) {
        g::FillSeeds[5] = {PixelRound(c.ScaleXToPixels(g::PlotX(0, 1) + 1 - left)),
                           PixelRound(c.ScaleYToPixels(g::PlotY(0, 1) / 2.0 - top)), g::LineAttributes[5][1], 0};
    }

    // The areas, closed by construction and clipped to the plotted rectangle: the bands of
    // the fan between consecutive lines, the snow cover below the lowest line, and the
    // summer's water equivalent below its curve, closed on the right where the curve ends.
    const double x0 = g::PlotLimits[0], x1 = g::PlotLimits[1], y0 = g::PlotLimits[2], y1 = g::PlotLimits[3];
    const QPointF origin(t.StartDate.serial, 0);
    const double end = t.EndDate.serial;
    auto fill = [&](int i, const QPolygonF& area) {
        if (g::FillSeeds[size_t(i)][1] == -1)
            return;
        c.FillStyle = g::LineAttributes[size_t(i)][3];
        c.FillColor = g::LineAttributes[size_t(i)][1];
        c.FillPolygon(area, x0, y0, x1, y1);
    };
    for (int i = 1; i <= 3; ++i)
        fill(i, QPolygonF({origin, QPointF(end, wy(i - 1, 2)), QPointF(end, wy(i, 2))}));
    fill(4, QPolygonF({origin, QPointF(end, wy(4, 2)), QPointF(end, 0)}));
    if (n > 0 && g::PlotY(0, 1) > 0) {
        QPolygonF summer;
        summer << QPointF(summerStart, 0);
        double lastX = summerStart;
        for (int p = 1; p <= drawn; ++p) {
            summer << QPointF(g::PlotX(0, p), g::PlotY(0, p));
            lastX = g::PlotX(0, p);
        }
        summer << QPointF(lastX, 0);
        c.FillStyle = g::LineAttributes[5][3];
        c.FillColor = g::LineAttributes[5][1];
        c.FillPolygon(summer, x0, y0, x1, y1);
    }
    c.FillStyle = 1;

    Draw_Plot_Lines(s, wx, wy, 0);
    // The fan's right edge, band by band, and the summer area's left edge.
    c.DrawWidth = 2;
    c.DrawStyle = 0;
    c.ForeColor = 0;
    c.PSet(winterEnd.serial, 0, 0);
    for (int i = 3; i >= 0; --i)
        c.LineTo(winterEnd.serial, wy(i, 2), g::LineAttributes[size_t(i) + 1][1]);
    if (n > 0)
        c.Line(summerStart, 0, summerStart, g::PlotY(0, 1), g::LineAttributes[5][1]);
    c.DrawWidth = 1;
    if (n > 0)
        Draw_Plot_Lines(s, g::PlotX, g::PlotY, 23);
    Axes(main, s, 2);
}

}  // namespace

Date FanEnd(int zone)
{
    const Date end = g::ZoneTotals[size_t(std::clamp(zone, 1, 16))].EndDate;
    return end.serial == 0 ? g::Last.winterEnd : end;
}

Query ClimateQuery(int type)
{
    const QString simResults = QStringLiteral("SimResults");
    switch (type) {
    case 18:
        return {QStringLiteral("SELECT Zone, Date, ActualQ, DailyQ, DailyQPresent"), simResults,
                QStringLiteral("SELECT Min(DailyQPresent) AS Min_y, Max(DailyQPresent) AS Max_y, "
                               "Min(DailyQ) AS Low_DlyQ, Max(DailyQ) AS High_DlyQ, Avg(DailyQPresent) AS Avg_c1, "
                               "Avg(DailyQ) AS Avg_c2, Min(Date) AS Min_x, Max(Date) AS Max_x"),
                1, 4, 3};
    case 19:
        return {QStringLiteral("SELECT *"), simResults,
                QStringLiteral("SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Avg(SCA) AS Avg_c1, "
                               "Max(SCAclimWAMA) AS High_c1a, Min(Date) AS Min_x, Max(Date) AS Max_x"),
                1, 11, 15};
    case 20: case 22: return {QStringLiteral("SELECT *"), simResults, CutOffAggregates, 48, 11, 13};
    case 21:
        return {QStringLiteral("SELECT *"), simResults,
                QStringLiteral("SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Min(SCAclim) AS Low_c1a, "
                               "Max(SCAclim) AS High_c1a, Min(Date) AS Min_x, Max(Date) AS Max_x, Avg(SCA) AS Avg_c1, "
                               "Min(MDCexclWA) AS Low_x1, Max(MDCexclWA) AS High_x1"),
                1, 11, -1};
    case 23:
        return {QStringLiteral("SELECT Zone, Date, ZonalMelt, NewMelt, SCA, AZMexclWA"), simResults,
                QStringLiteral("SELECT Min(SCA) AS Min_y, Max(SCA) AS Max_y, Min(SCAclim) AS Low_c1a, "
                               "Max(SCAclim) AS High_c1a, Min(Date) AS Min_Date, Max(Date) AS Max_Date, "
                               "Avg(SCA) AS Avg_c1, Min(MDCexclWA) AS Low_x1, Max(AZMexcl) AS High_AZM"),
                1, 2, -1};
    default: return {};
    }
}

void DrawClimate(const MainState& main, PlotSurface& s, const Query& q, int rowCount,
                 std::optional<float> minY, std::optional<float> maxY, std::optional<float> minX,
                 std::optional<float> maxX, std::optional<float> highC1a)
{
    (void)q;
    switch (g::PlotType) {
    case 19: DrawSnowCover(main, s, rowCount); break;
    case 20: case 22: DrawCutOffCurves(main, s, g::PlotType, rowCount, minY, maxY, highC1a); break;
    case 21: DrawAccumulatedMeltClimate(main, s, rowCount, minY, maxY, minX, maxX); break;
    case 23: DrawWaterEquivalent(main, s, rowCount); break;
    default: break;
    }
}

}  // namespace dv::plot::detail
