// The statistics frame, and the legend and statistics frames painted into the picture.
#include "plot/Plot.h"

#include "platform/basic/Format.h"

#include <algorithm>
#include <cmath>

namespace dv::plot {

std::array<QString, 8> DesignedStatsCaptions(int unitSystem)
{
    const bool english = unitSystem == 1;
    const QString vol = english ? QStringLiteral("(10  f\u00B3)") : QStringLiteral("(10  m\u00B3)");
    const QString flow = english ? QStringLiteral("(f\u00B3/s)") : QStringLiteral("(m\u00B3/s)");
    return {QStringLiteral("Measured Runoff Volume ") + vol,
            QStringLiteral("Average Measured Runoff  ") + flow,
            QStringLiteral("Computed Runoff Volume ") + vol,
            QStringLiteral("Avg Computed Q   ") + flow,
            QStringLiteral("Volume Difference (%)"),
            QStringLiteral("Coefficient of Determination (R\u00B2)"),
            QStringLiteral("6"),
            QStringLiteral("6")};
}

int LegendRowCount(const LegendFrame& f)
{
    for (int i = static_cast<int>(f.rows.size()) - 1; i >= 0; --i)
        if (f.rows[static_cast<size_t>(i)].visible)
            return i + 1;
    return 0;
}

int LegendColumns(const LegendFrame& f) { return LegendRowCount(f) > LegendColumnRows ? 2 : 1; }

namespace {
int RowsPerColumn(const LegendFrame& f)
{
    const int n = LegendRowCount(f), columns = LegendColumns(f);
    return std::max(1, (n + columns - 1) / columns);
}
// The designed row tops of one column, twips: 245 apart for the first ten rows, then 240.
double RowTop(int k) { return (k < 10 ? 195.0 + 245.0 * k : 2640.0 + 240.0 * (k - 10)) / 15; }
constexpr double RowHeight = 14, SampleRoom = 80;
}  // namespace

// A column holds the line samples (80 pixels) and then the captions: the frame width the
// series drawing gives, room for the samples ("MMMMMMMM") and the widest caption, with a
// margin for the frame's own font.
double LegendColumnWidth(const LegendFrame& f) { return std::max(SampleRoom + 16, f.width + 16); }

QSizeF LegendSize(const LegendFrame& f)
{
    const int rows = RowsPerColumn(f);
    const double height = std::max(f.entryHeight * (1 + (rows - 1) / 2.0), RowTop(rows - 1) + RowHeight + 3);
    return {std::ceil(LegendColumns(f) * LegendColumnWidth(f)), std::ceil(height)};
}

QRectF LegendRowRect(const LegendFrame& f, int row)
{
    const int rows = RowsPerColumn(f);
    const int column = row / rows, k = row % rows;
    const double w = LegendColumnWidth(f);
    return {column * w, RowTop(k), w, RowHeight};
}

QRectF PlotAreaPx(double widthPx, double heightPx)
{
    return {widthPx / 12, heightPx * 0.125 / 1.2, widthPx / 1.2, heightPx / 1.2};
}

BoxPlaces DefaultBoxPlaces(const QRectF& area, QSizeF legend, bool statsShown, QSizeF stats)
{
    BoxPlaces p;
    p.legend = {area.left() + BoxMargin, area.top() + BoxMargin};
    double bottom = p.legend.y() + legend.height();
    if (statsShown) {
        const double left = area.right() - BoxMargin - stats.width();
        if (left >= p.legend.x() + legend.width() + BoxMargin)
            p.stats = {left, area.top() + BoxMargin};
        else
            p.stats = {left, bottom + BoxMargin};
        bottom = std::max(bottom, p.stats.y() + stats.height());
    }
    p.band = bottom + BoxMargin - area.top();
    return p;
}

QPointF ClampedInto(QPointF topLeft, QSizeF frame, QSizeF picture)
{
    // A frame larger than the picture keeps its top-left corner in view.
    const double x = std::max(0.0, std::min(topLeft.x(), picture.width() - frame.width()));
    const double y = std::max(0.0, std::min(topLeft.y(), picture.height() - frame.height()));
    return {x, y};
}

HeadlessPlotSurface::HeadlessPlotSurface(int widthPx, int heightPx, int zones, int unitSystem)
    : picture(widthPx, heightPx)
{
    for (int t = 1; t <= PlotTypeCount; ++t)
        plotItems << PlotListText(t);
    for (int z = 1; z <= zones; ++z)
        zoneItems << QStringLiteral("Zone ") + QChar(64 + z);
    zoneItems << QStringLiteral("All Zones");
    stats.captions = DesignedStatsCaptions(unitSystem);
    stats.left = std::max(0, widthPx - 250);
    stats.top = 60;
}

void Show_Runoff_Stats(PlotSurface& surface)
{
    StatsFrame& f = surface.Stats();
    auto& cap = f.captions;
    if (g::PlotType == 18)
        for (int i = 0; i <= 1; ++i)
            cap[i].replace(QStringLiteral("Measured"), QStringLiteral("Simulated"));
    const int32_t measured = g::LineAttributes[0][1], computed = g::LineAttributes[1][1];
    for (int i : {0, 1})
        f.captionColors[i] = f.valueColors[i] = measured;
    for (int i : {2, 3})
        f.captionColors[i] = f.valueColors[i] = computed;
    f.captionColors[6] = measured;
    f.captionColors[7] = computed;
    const QString f3 = QStringLiteral("#####.###"), f4 = QStringLiteral("#####.####");
    f.values[0] = Format(Variant(g::StatVolMeas), f3);
    f.values[1] = Format(Variant(g::StatAvgMeas), f3);
    f.values[2] = Format(Variant(g::StatVolComp), f3);
    f.values[3] = Format(Variant(g::StatAvgComp), f3);
    // Statistics the last run could not compute show nothing.
    f.values[4] = g::StatVolDiff ? Format(Variant(*g::StatVolDiff), f4) : QString();
    f.values[5] = g::StatR2 ? Format(Variant(*g::StatR2), f4) : QString();
    f.visible = true;
    if (g::ClimateStep == 2) {
        if (!cap[2].startsWith(QStringLiteral("CompClim ")))
            cap[2] = QStringLiteral("CompClim ") + cap[2].mid(9);
        cap[3].replace(QStringLiteral("Computed"), QStringLiteral("CompCalc"));
    }
    // Step 6 compares the changed climate with the present-climate simulation, which the
    // first two rows then hold on either runoff plot: they never say "Measured" there.
    if (g::ClimateStep == 6)
        for (int i = 0; i <= 3; ++i) {
            if (i <= 1)
                cap[i].replace(QStringLiteral("Measured"), QStringLiteral("PresentC"));
            cap[i].replace(QStringLiteral("Simulated"), QStringLiteral("PresentC"));
            cap[i].replace(QStringLiteral("Computed"), QStringLiteral("ChangedC"));
        }
}

namespace {
constexpr int32_t InactiveBorder = static_cast<int32_t>(0x8000000B);

struct FrameBox {
    double l, t, w, h;  // user units
};

FrameBox InUserUnits(const Canvas& c, double left, double top, double width, double height)
{
    return {c.FromPxX(left), c.FromPxY(top), std::abs(width * c.ScaleWidth() / c.WidthPx()),
            std::abs(height * c.ScaleHeight() / c.HeightPx())};
}

void Finish(Canvas& c)
{
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.DrawWidth = 1;
}
}  // namespace

void Draw_Legend_Box(PlotSurface& surface)
{
    Canvas& c = surface.Picture();
    const LegendFrame& f = surface.Legend();
    // The painted legend covers what the frame covers on the screen, in as many columns.
    const QSizeF size = LegendSize(f);
    const FrameBox b = InUserUnits(c, f.left, f.top, size.width(), size.height());
    const int columns = LegendColumns(f);
    const double columnW = b.w / columns;
    const double tw = c.TextWidth(QStringLiteral("X")), th = c.TextHeight(QStringLiteral("X"));
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.SetFontName(f.fontName);
    c.SetFontSize(f.fontSize);
    const double y1 = c.Down(b.t, th / 3);
    const double y2 = c.Down(y1, b.h);
    c.FilledBox(b.l - tw / 3, y1, b.l + b.w + tw / 3, y2, c.BackColor);
    c.Box(b.l - tw / 3, y1, b.l + b.w + tw / 3, y2, InactiveBorder);
    const double pitch = 1.25 * c.TextHeight(QStringLiteral("X"));
    const size_t count = std::min<size_t>(g::PlotLabels.size() > 5 ? g::PlotLabels.size() - 5 : 0, 16);
    const size_t perColumn = std::max<size_t>(1, (count + size_t(columns) - 1) / size_t(columns));
    for (size_t i = 0; i < count; ++i) {
        const QString& name = g::PlotLabels[i + 5];
        const double l = b.l + double(i / perColumn) * columnW;
        const double y = c.Down(y1, pitch * double(i % perColumn + 1));
        c.DrawStyle = g::LineAttributes[i][0];
        c.DrawWidth = g::LineAttributes[i][2];
        if (!name.contains(QStringLiteral("Total")))
            c.Line(l + tw, y, l + columnW / 3, y, g::LineAttributes[i][1]);
        c.DrawWidth = 1;
        c.DrawStyle = 0;
        c.ForeColor = f.rows[i].textColor;
        c.CurrentX = l + columnW / 3 + tw;
        c.CurrentY = c.Up(y, pitch / 2);
        c.Print(name);
    }
    c.ForeColor = 0;
    Finish(c);
}

void Draw_Stats_Box(PlotSurface& surface)
{
    Canvas& c = surface.Picture();
    const StatsFrame& f = surface.Stats();
    const FrameBox b = InUserUnits(c, f.left, f.top, f.width, f.height);
    const double tw = c.TextWidth(QStringLiteral("X")), th = c.TextHeight(QStringLiteral("X"));
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.SetFontName(f.fontName);
    c.SetFontSize(f.fontSize);
    c.FilledBox(b.l - tw / 3, c.Up(b.t, th / 3), b.l + b.w + tw / 3, c.Down(b.t, 7 * th + th / 3),
                c.BackColor);
    c.Box(b.l, b.t, b.l + b.w, c.Down(b.t, 7 * th), InactiveBorder);
    double y = c.Down(b.t, th / 3);
    for (int i = 0; i <= 5; ++i) {
        const int32_t colour = f.captionColors[static_cast<size_t>(i)];
        c.ForeColor = colour;
        c.SetFontSize(f.fontSize);
        c.CurrentX = b.l + tw;
        c.CurrentY = y;
        c.Print(f.captions[static_cast<size_t>(i)]);
        if (i == 0 || i == 2) {
            const double w = c.TextWidth(f.captions[static_cast<size_t>(i)].left(26));
            c.SetFontSize(f.superscriptSize);
            c.CurrentX = b.l + tw + w;
            c.CurrentY = y;
            c.Print(f.captions[i == 0 ? 6 : 7]);
            c.SetFontSize(f.fontSize);
        }
        const QString& value = f.values[static_cast<size_t>(i)];
        c.CurrentX = b.l + b.w - tw - c.TextWidth(value);
        c.CurrentY = y;
        c.Print(value);
        y = c.Down(y, th);
        if (i == 1 || i == 3)
            y = c.Down(y, th / 3);
    }
    c.ForeColor = 0;
    Finish(c);
}

}  // namespace dv::plot
