// Title block, scale, axes, ticks and grid of a plot.
#include "plot/Plot.h"
#include "plot/PlotInternal.h"

#include "platform/basic/Colors.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/ui/Ui.h"

#include <QRegularExpression>
#include <cmath>

namespace dv::plot {

std::optional<double> TypedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression leading(QStringLiteral("^[+-]?\\s*(\\d|\\.\\d|&[HhOo])"));
    if (!leading.match(t).hasMatch())
        throw VbError(13);
    return Val(t);
}

std::optional<double> TypedDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A date, or its day number alone; either to the nearest whole day.
    if (const std::optional<Date> d = ParseDate(t))
        return std::round(d->serial);
    bool number = false;
    const double serial = t.toDouble(&number);
    // A day number is a date only within the calendar's years 100 to 9999.
    static const double first = DateSerial(100, 1, 1).serial, last = DateSerial(9999, 12, 31).serial;
    if (!number || !(serial >= first && serial <= last))
        throw VbError(13);
    return std::round(serial);
}

double SingleSlack(double from, double to)
{
    // A Single is off its decimal value by at most half its unit, 2^-24 (6e-8) of the value;
    // twice that for each limit.
    return 1.2e-7 * (std::abs(from) + std::abs(to));
}

double AxisStep(double span, double slack)
{
    static const double steps[] = {0.01, 0.1, 0.5, 1, 5, 10, 20, 50, 100, 200, 500, 1000, 5000, 10000, 50000};
    for (double s : steps)
        if ((span - slack) / s <= 12 * (1 + 1e-9))
            return s;
    return 50000;
}

double WiderStep(double step)
{
    static const double steps[] = {0.01, 0.1, 0.5, 1, 5, 10, 20, 50, 100, 200, 500, 1000, 5000, 10000, 50000};
    for (double s : steps)
        if (s > step * (1 + 1e-9))
            return s;
    // Beyond the table: 1, 2 and 5 times the powers of ten.
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / decade;
    return m < 1.5 ? 2 * decade : m < 3.5 ? 5 * decade : 10 * decade;
}

std::pair<double, double> LevelRange(double level)
{
    // Half the value each way, and at least half a unit, so that the axis gets a few labels
    // on whole steps around it.
    const double pad = std::max(std::abs(level) / 2, 0.5);
    return {level - pad, level + pad};
}

std::pair<long long, long long> StepMultiples(double from, double to, double step)
{
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || to < from)
        return {0, -1};
    // A limit a Single's rounding away from a multiple still counts as on it.
    const double slack = SingleSlack(from, to);
    const double first = std::ceil((from - slack) / step - 1e-9);
    const double last = std::floor((to + slack) / step + 1e-9);
    if (!(first <= last))
        return {0, -1};
    const double capped = std::min(last, first + MaxTicks);
    return {static_cast<long long>(first), static_cast<long long>(capped)};
}

int TickCount(double from, double to, double step)
{
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || to < from)
        return 0;
    const double n = std::floor((to - from + SingleSlack(from, to)) / step * (1 + 1e-9) + 1e-9);
    return static_cast<int>(std::min(n, double(MaxTicks)));
}

namespace {

// The month lengths of the axes: February from the year of the first February on or after
// the left limit, as the shared table has it; the real calendar for the months walked.
void SetFebruary(double xMin)
{
    const Date d(std::floor(xMin));
    int y = Year(d);
    if (Month(d) > 2)
        ++y;
    g::DaysInMonth[2] = IsLeapYear(y) ? 29 : 28;
}

double NextMonthStart(double serial)
{
    const Date d(std::floor(serial));
    return DateSerial(Year(d), Month(d) + 1, 1).serial;
}

QString PeriodText(int type, double xMin, double xMax)
{
    // Types whose right limit is the last day itself (no day added) show it as it stands.
    const bool lastDayIsLimit = type == 15 || type == 21 || type == 23;
    const bool dated = (type >= 1 && type <= 13) || type == 15 || type == 18 || type == 19 ||
                       type == 21 || type == 23;
    if (!dated)
        return QString();
    const double last = lastDayIsLimit ? xMax : xMax - 1;
    return Format(Variant(Date(xMin)), QStringLiteral("mm/dd/yyyy")) + QStringLiteral(" to ") +
           Format(Variant(Date(last)), QStringLiteral("mm/dd/yyyy"));
}

// Set while the plot engine draws a plot afresh: its first axes may take room for the boxes.
bool freshLimits = false;

// Raises yMax so that the curves, which stay at or below it, leave clear the band at the top
// of the plotted area where the legend and the statistics frames stand by default. The band
// is the one the plot window gives those frames, for the legend the series will make (one
// row per named series, its captions with room for a value) and the statistics of the runoff
// plots. The new top lies on a multiple of the y axis' step.
void MakeRoomForBoxes(PlotSurface& surface, float yMin, float& yMax)
{
    Canvas& c = surface.Picture();
    const double heightPx = c.HeightPx();
    if (!(yMax > yMin) || !std::isfinite(yMax) || !std::isfinite(yMin) || heightPx <= 0)
        return;
    const QString name = c.FontName();
    const double size = c.FontSize();
    const bool bold = c.FontBold();
    c.SetFontName(QStringLiteral("Arial"));
    c.SetFontSize(7.5);
    c.SetFontBold(true);
    auto px = [&](const QString& t) { return std::abs(c.ScaleXToPixels(c.TextWidth(t))); };
    LegendFrame legend = surface.Legend();
    const int rows = std::clamp(static_cast<int>(g::PlotLabels.size()) - 5, 1, 16);
    double widest = 0;
    for (int i = 0; i < static_cast<int>(legend.rows.size()); ++i) {
        legend.rows[static_cast<size_t>(i)].visible = i < rows;
        if (i < rows && static_cast<size_t>(5 + i) < g::PlotLabels.size())
            widest = std::max(widest, px(g::PlotLabels[static_cast<size_t>(5 + i)] + QStringLiteral(" (00000.00 cm)  ")));
    }
    legend.width = px(legend.sampleRoom) + widest;
    c.SetFontName(name);
    c.SetFontSize(size);
    c.SetFontBold(bold);
    // The statistics frame as the runoff plot will fill it.
    StatsFrame stats = surface.Stats();
    FillRunoffStats(stats);
    const BoxPlaces places = DefaultBoxPlaces(PlotAreaPx(c.WidthPx(), heightPx), LegendSize(legend),
                                              g::PlotTypeWork == 1, StatsSize(stats));
    // The curves get at least 30 % of the area's height, however large the frames.
    const double k = std::min(0.7, 1.2 * places.band / heightPx);
    double top = (double(yMax) - k * double(yMin)) / (1 - k);
    const double step = AxisStep(top - double(yMin), 0);
    top = std::ceil(top / step - 1e-9) * step;
    yMax = static_cast<float>(top);
}

}  // namespace

void detail::SetFreshLimits(bool on) { freshLimits = on; }

void Draw_Plot_Axes(const MainState& main, PlotSurface& surface, float& xMin, float& xMax,
                    float& yMin, float& yMax, int mode)
{
    Canvas& c = surface.Picture();
    const int type = g::PlotType;
    const bool userLimits = g::UserLimitsSet;
    bool failed = false;

    auto report = [&] {
        failed = true;
        if (userLimits) {
            MsgBox(QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid."), mb::Critical,
                   QStringLiteral("Invalid scaling values"));
        } else {
            g::PlotZoneName = surface.ZoneItemText(g::PlotZone);
            c.Print(QStringLiteral("Unable to plot ") + g::PlotZoneName +
                    QStringLiteral(".  Plotting error, missing or invalid data"));
            MsgBox(QStringLiteral("Unable to plot ") + g::PlotZoneName, mb::Critical,
                   QStringLiteral("Plotting error, missing or invalid data"));
        }
    };
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            report();
        }
    };

    // 1. Typed limits.
    if (userLimits) {
        step([&] {
            const std::optional<double> v =
                NumericX(type) ? TypedNumber(surface.MaxXText()) : TypedDate(surface.MaxXText());
            if (v)
                xMax = static_cast<float>(*v);
        });
        step([&] {
            if (const std::optional<double> v = TypedNumber(surface.MaxYText()))
                yMax = static_cast<float>(*v);
        });
    }
    // A constant series: a level line in a range padded around its value, with its axis.
    if (yMax == yMin && std::isfinite(yMin)) {
        const auto [low, high] = LevelRange(yMin);
        yMin = static_cast<float>(low);
        yMax = static_cast<float>(high);
    }
    // Room for the legend and statistics frames above the curves of a plot drawn afresh.
    if (freshLimits && mode < 2 && !userLimits && surface.KeepsBoxesClear()) {
        freshLimits = false;
        MakeRoomForBoxes(surface, yMin, yMax);
    }
    // 2. Scratch dates.
    const Date shownStart = detail::ShownStepStart(main);
    g::WorkYear = static_cast<int16_t>(Year(shownStart));
    g::WorkMonth = Month(shownStart);
    g::WorkDay = Day(shownStart);
    g::WorkDate = Date(xMin);
    // 3. Spans and the date ticks.
    const double dx = double(xMax) - double(xMin), dy = double(yMax) - double(yMin);
    const bool monthTicks = dx > 100;
    const double xStep = monthTicks ? 1 : std::max(1.0, std::floor(dx / 6));
    // 5, 6. Clear, font and scale.
    if (mode < 2)
        c.Cls();
    c.SetFontName(QStringLiteral("Arial"));
    c.ForeColor = 0;
    step([&] {
        c.SetScaleLeft(xMin - dx / 10);
        c.SetScaleTop(yMax + dy / 8);
        c.SetScaleWidth(dx + 2 * (dx / 10));
        c.SetScaleHeight(-(dy + dy / 5));
    });
    // 7. Fallback scale.
    const bool fallback = failed;
    if (fallback) {
        c.SetScaleLeft(-10);
        c.SetScaleTop(1);
        c.SetScaleWidth(150);
        c.SetScaleHeight(-1.2);
        g::PlotLabels.resize(std::max<size_t>(g::PlotLabels.size(), 2));
        g::PlotLabels[0] = QStringLiteral("Unable to plot ") + g::PlotZoneName +
                           QStringLiteral(".  Plotting error, missing or invalid data");
    }
    const double top = c.ScaleTop();
    const double left = c.ScaleLeft();
    const double xl = fallback ? 0 : xMin, xr = fallback ? 130 : xMax;
    auto centred = [&](const QString& t) { return (xr - xl) / 2 + xl - c.TextWidth(t) / 2; };
    const QString title = g::PlotLabels.empty() ? QString() : g::PlotLabels[0];

    // 8. Title line 1.
    c.SetFontSize(10.5);
    c.CurrentY = top;
    for (;;) {
        const double w = std::round(c.TextWidth(title));
        if (w <= 0 || w < std::round(std::abs(c.ScaleWidth())) * 0.5)
            break;
        c.SetFontSize(c.FontSize() - 0.5);
        c.SetFontBold(true);
        if (c.FontSize() <= 6)
            break;
    }
    c.SetFontBold(true);
    c.CurrentX = centred(title);
    c.Print(title);
    if (fallback)
        return;
    // The title's own line, descenders included, measured in its font.
    const double titleBottom = c.Down(top, c.TextHeight(title));

    // 9. Title line 2, under the title's line with a gap of a tenth of its own line.
    c.SetFontSize(8.5);
    const QString source = g::PlotLabels.size() > 1 ? g::PlotLabels[1] : QString();
    c.SetFontBold(false);
    c.CurrentY = c.Down(titleBottom, c.TextHeight(source) / 10);
    for (;;) {
        const double w = std::round(c.TextWidth(source));
        if (w <= 0 || w < std::round(std::abs(c.ScaleWidth())))
            break;
        c.SetFontSize(c.FontSize() - 0.5);
        if (c.FontSize() <= 6)
            break;
    }
    c.CurrentX = centred(source);
    // Line 3 under the whole of line 2, descenders included.
    const double line3Top = c.Down(c.CurrentY, c.TextHeight(source));
    c.Print(source);
    c.SetFontBold(true);

    // 10. Period, zone and basin.
    c.CurrentX = left;
    c.CurrentY = top;
    c.Print(PeriodText(type, xMin, xMax));
    g::PlotZoneName = QStringLiteral("Basinwide");
    if (type > 1 && surface.ZoneListEnabled())
        g::PlotZoneName = surface.ZoneItemText(g::PlotZone);
    c.CurrentX = xMin - c.TextWidth(g::PlotZoneName) / 2;
    // (Under the period: the period's Print moved the current point a line down.)
    const double zoneBottom = c.Down(c.CurrentY, c.TextHeight(g::PlotZoneName));
    c.Print(g::PlotZoneName);
    QString basin = main.Text[0];
    if (g::Last.climateStep > 0)
        basin += QStringLiteral(", ") + g::Last.scenario + QStringLiteral(" Scenario");
    c.SetFontBold(false);
    c.CurrentX = centred(basin);
    c.CurrentY = line3Top;
    c.Print(basin);
    c.SetFontBold(true);

    // 11. Right-hand column.
    const double right = xMax + dx / 12;
    c.CurrentY = top;
    auto printRight = [&](const QString& t) {
        c.CurrentX = right - c.TextWidth(t);
        c.Print(t);
    };
    if (g::Last.climateStep > 0)
        printRight(QStringLiteral("Step ") + QString::number(g::Last.climateStep));
    const QString today = ShortDate(Today());
    printRight(today);
    if (type == 1) {
        // Under the date (and the step above it), whatever the smaller font measures.
        const double next = c.CurrentY;
        c.SetFontSize(7.5);
        c.CurrentY = next;
        printRight(g::Last.title);
        // A climate-change step is never updated.
        if (g::Last.kind < 2 && g::Last.climateStep == 0)
            printRight(QStringLiteral("(Updating every ") + QString::number(g::Last.forecastInterval) +
                       QStringLiteral(" days)"));
    }
    if (g::Last.noSnow) {
        c.SetFontSize(7.5);
        if (type == 1 || type == 16 || type == 23)
            printRight(QStringLiteral("(no snow)"));
    }

    // 12. Axes.
    c.SetFontSize(7.5);
    c.SetFontBold(true);
    c.DrawStyle = 0;
    c.FillStyle = 1;
    c.Line(xMin, yMin, xMin, yMax, 0);
    c.Line(xMin, yMin, xMax, yMin, 0);
    const double lineOf0 = c.TextHeight(QStringLiteral("0"));
    const double tickLen = lineOf0 / 4;
    const double tickEnd = c.Down(yMin, tickLen);
    const bool verticalGrid = mode != 1 && (g::GridMode == 0 || g::GridMode == 2);
    auto gridLine = [&](double x1, double y1, double x2, double y2) {
        c.DrawStyle = 2;
        c.Line(x1, y1, x2, y2, 0);
        c.DrawStyle = 0;
    };

    // Tick labels never run into each other: a label needs its own width (x) or height (y)
    // and a blank between it and the next; an axis whose labels would crowd gets fewer.
    const double gapX = c.TextWidth(QStringLiteral(" "));
    const double pxPerX = std::abs(c.ScaleXToPixels(1)), pxPerY = std::abs(c.ScaleYToPixels(1));
    if (!NumericX(type)) {
        // 13. Date axis: month ticks on the first of each month, or day ticks every xStep.
        // Month names stand under every month, or every 2nd, 3rd, ... when months are narrow.
        const double monthPx = 28 * pxPerX;
        const double namePx = std::abs(c.ScaleXToPixels(c.TextWidth(QStringLiteral("May")) + gapX));
        int every = 1;
        for (int k : {1, 2, 3, 4, 6, 12}) {
            every = k;
            if (k * monthPx >= namePx)
                break;
        }
        while (every * monthPx < namePx)
            every += 12;
        int month = 0;
        SetFebruary(xMin);
        double tick = xMin;
        double next = monthTicks ? NextMonthStart(xMin) : xMin;
        const double limit = double(xMax) + xStep / 2;
        for (int guard = 0; guard < MaxTicks; ++guard) {
            if (next <= limit) {
                c.Line(tick, yMin, tick, tickEnd, 0);
                if (verticalGrid)
                    gridLine(tick, yMin, tick, yMax);
            }
            if (monthTicks) {
                const QString label = Format(Variant(Date(next - 1)), QStringLiteral("mmm"));
                if (month++ % every == 0) {
                    c.CurrentX = tick + (next - tick) / 2 - c.TextWidth(label) / 2;
                    c.CurrentY = tickEnd;
                    c.Print(label);
                }
                tick = next;
                next = NextMonthStart(next);
            } else {
                const QString label = Format(Variant(Date(next)), QStringLiteral("m/d/yy"));
                c.CurrentX = next - c.TextWidth(label) / 2;
                c.CurrentY = tickEnd;
                c.Print(label);
                next += xStep;
                tick = next;
            }
            if (tick >= xMax)
                break;
        }
    }

    // 14. Y axis: ticks on the multiples of the step inside the plotted range, so that each
    // label in its format states the value at its tick, whatever the lower limit (a zoom's
    // edge at 0.21 is no tick of a step of 1). Counted, never accumulated.
    double yStep = AxisStep(dy, SingleSlack(yMin, yMax));
    while (yStep * pxPerY < std::abs(c.ScaleYToPixels(lineOf0)) * 1.1 && std::isfinite(yStep))
        yStep = WiderStep(yStep);
    const QString yFormat = yStep < 1 ? QStringLiteral("##.0#  ") : QStringLiteral("#####0  ");
    if (mode == 0 || mode == 2) {
        const auto [firstK, lastK] = StepMultiples(yMin, yMax, yStep);
        for (long long k = firstK; k <= lastK; ++k) {
            const double yv = double(k) * yStep;
            c.Line(xMin, yv, xMin - dx / 150, yv, QBColor(6));
            if (g::GridMode == 1 || g::GridMode == 2)
                gridLine(xMin, yv, xMax, yv);
            const QString label = Format(Variant(yv), yFormat);
            c.CurrentX = xMin - c.TextWidth(label);
            c.CurrentY = c.Up(yv, lineOf0 / 2);
            c.Print(label);
        }
    }
    // 15. Y-axis title.
    // It stands above the axis, clear of the label at the axis' top (half a line above it),
    // and under the zone name; in a picture too low for that, right of the axis' top, under
    // the zone name (clear of the top label, left of the axis).
    c.CurrentX = xMin - c.TextWidth(g::AxisTitleY) / 2;
    c.CurrentY = c.Up(yMax, 1.5 * lineOf0);
    if (c.ToPxY(c.CurrentY) < c.ToPxY(zoneBottom)) {
        c.CurrentY = zoneBottom;
        if (c.ToPxY(c.Down(c.CurrentY, lineOf0)) > c.ToPxY(yMax) - std::abs(c.ScaleYToPixels(lineOf0)) / 2)
            c.CurrentX = xMin + c.TextWidth(QStringLiteral(" "));
    }
    c.Print(g::AxisTitleY);

    // 16. Numeric x axis: ticks on multiples of the step from 0, none left of 0 or XMin.
    if (NumericX(type)) {
        double step = AxisStep(double(xMax) - double(xMin), SingleSlack(xMin, xMax));
        auto format = [](double st) { return st < 1 ? QStringLiteral("##.0#") : QStringLiteral("#####0"); };
        // The widest label is that of the largest value.
        auto labelPx = [&](double st) {
            const double end = std::floor(double(xMax) / st + 1e-9) * st;
            const double w = std::max(c.TextWidth(Format(Variant(end), format(st))),
                                      c.TextWidth(Format(Variant(std::abs(double(xMin))), format(st))));
            return std::abs(c.ScaleXToPixels(w + gapX));
        };
        while (step * pxPerX < labelPx(step) && std::isfinite(step))
            step = WiderStep(step);
        const QString xFormat = format(step);
        const double first = std::max(0.0, std::ceil(xMin / step - 1e-9));
        const int n = TickCount(first * step, xMax, step);
        for (int k = 0; k <= n && first * step <= xMax; ++k) {
            const double xv = (first + k) * step;
            if (xv < xMin)
                continue;
            c.Line(xv, yMin, xv, tickEnd, 0);
            const QString label = Format(Variant(xv), xFormat);
            c.CurrentX = xv - c.TextWidth(label) / 2;
            c.CurrentY = tickEnd;
            c.Print(label);
            if (verticalGrid)
                gridLine(xv, yMin, xv, yMax);
        }
        // Right of the axis' end, and of the label of its last tick.
        c.CurrentX = xMax + step / 10;
        const auto [firstK, lastK] = StepMultiples(std::max(0.0, double(xMin)), xMax, step);
        if (lastK >= firstK) {
            const double end = double(lastK) * step;
            c.CurrentX = std::max(c.CurrentX, end + c.TextWidth(Format(Variant(end), xFormat)) / 2 + gapX);
        }
        c.CurrentY = c.Up(yMin, lineOf0 / 2);
        c.Print(g::AxisTitleX);
    }
}

}  // namespace dv::plot
