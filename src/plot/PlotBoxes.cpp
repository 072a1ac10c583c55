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

double TitleBlockBottomPx()
{
    // The title (10.5 point bold), a tenth of a line, the data source and the basin (8.5
    // point) in their full sizes: the most the lines take.
    static const double bottom = [] {
        Canvas m(1, 1);
        m.SetFontName(QStringLiteral("Arial"));
        m.SetFontSize(10.5);
        m.SetFontBold(true);
        const double title = m.TextHeight(QStringLiteral("X"));
        m.SetFontSize(8.5);
        m.SetFontBold(false);
        const double line = m.TextHeight(QStringLiteral("X"));
        return std::ceil(title + line / 10 + 2 * line);
    }();
    return bottom;
}

BoxPlaces DefaultBoxPlaces(const QRectF& area, QSizeF legend, bool statsShown, QSizeF stats)
{
    BoxPlaces p;
    // Under the title block where it reaches into the plotted area (a low picture).
    const double top = std::max(area.top(), TitleBlockBottomPx());
    p.legend = {area.left() + BoxMargin, top + BoxMargin};
    double bottom = p.legend.y() + legend.height();
    if (statsShown) {
        const double left = area.right() - BoxMargin - stats.width();
        if (left >= p.legend.x() + legend.width() + BoxMargin)
            p.stats = {left, top + BoxMargin};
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
    FillRunoffStats(f);
    const QSizeF size = StatsSize(f);
    f.width = size.width();
    f.height = size.height();
    f.visible = true;
}

void FillRunoffStats(StatsFrame& f)
{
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
    if (g::Last.climateStep == 2) {
        if (!cap[2].startsWith(QStringLiteral("CompClim ")))
            cap[2] = QStringLiteral("CompClim ") + cap[2].mid(9);
        cap[3].replace(QStringLiteral("Computed"), QStringLiteral("CompCalc"));
    }
    // Step 6 compares the changed climate with the present-climate simulation, which the
    // first two rows then hold on either runoff plot: they never say "Measured" there.
    if (g::Last.climateStep == 6)
        for (int i = 0; i <= 3; ++i) {
            if (i <= 1)
                cap[i].replace(QStringLiteral("Measured"), QStringLiteral("PresentC"));
            cap[i].replace(QStringLiteral("Simulated"), QStringLiteral("PresentC"));
            cap[i].replace(QStringLiteral("Computed"), QStringLiteral("ChangedC"));
        }
}

namespace {
constexpr int32_t InactiveBorder = static_cast<int32_t>(0x8000000B);
// The statistics rows: 14 pixels apart from 5 pixels down, the pairs 5 pixels apart.
constexpr double StatsMargin = 6, StatsTop = 5, StatsRowHeight = 14, StatsPairGap = 5;
double StatsRowTop(int i) { return StatsTop + StatsRowHeight * i + StatsPairGap * (i >= 2) + StatsPairGap * (i >= 4); }

// A frame's pixels (from its top-left corner `at`) in the canvas' scale, whatever it is.
struct FramePx {
    const Canvas& c;
    QPointF at;
    double X(double x) const { return c.FromPxX(at.x() + x); }
    double Y(double y) const { return c.FromPxY(at.y() + y); }
    double W(const QString& t) const { return std::abs(c.ScaleXToPixels(c.TextWidth(t))); }
    double H() const { return std::abs(c.ScaleYToPixels(c.TextHeight(QStringLiteral("X")))); }
};

// The drawing state the frame painters change, put back afterwards.
struct SavedState {
    explicit SavedState(Canvas& canvas)
        : c(canvas), font(c.FontName()), size(c.FontSize()), bold(c.FontBold()), fore(c.ForeColor),
          x(c.CurrentX), y(c.CurrentY)
    {
    }
    ~SavedState()
    {
        c.SetFontName(font);
        c.SetFontSize(size);
        c.SetFontBold(bold);
        c.ForeColor = fore;
        c.CurrentX = x;
        c.CurrentY = y;
        c.FillStyle = 1;
        c.DrawStyle = 0;
        c.DrawWidth = 1;
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
    Canvas& c;
    QString font;
    double size;
    bool bold;
    int32_t fore;
    double x, y;
};

void FrameBackground(Canvas& c, const FramePx& f, QSizeF size)
{
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.DrawWidth = 1;
    c.FilledBox(f.X(0), f.Y(0), f.X(size.width() - 1), f.Y(size.height() - 1), c.BackColor);
    c.Box(f.X(0), f.Y(0), f.X(size.width() - 1), f.Y(size.height() - 1), InactiveBorder);
}

// Text with its top-left corner at frame pixel (x, y).
void TextAt(Canvas& c, const FramePx& f, double x, double y, const QString& text)
{
    c.CurrentX = f.X(x);
    c.CurrentY = f.Y(y);
    c.Print(text);
}

void SetFrameFont(Canvas& c, const QString& name, double size, bool bold)
{
    c.SetFontName(name);
    c.SetFontSize(size);
    c.SetFontBold(bold);
}
}  // namespace

QSizeF StatsSize(const StatsFrame& f)
{
    Canvas m(1, 1);
    SetFrameFont(m, f.fontName, f.fontSize, true);
    // Each value stands right of its caption with at least two "X" widths between them.
    const double gap = 2 * m.TextWidth(QStringLiteral("X"));
    double widest = 0;
    for (size_t i = 0; i < f.values.size(); ++i)
        widest = std::max(widest, m.TextWidth(f.captions[i]) + gap + m.TextWidth(f.values[i]));
    const double width = std::max(230.0, std::ceil(2 * StatsMargin + widest));
    return {width, std::ceil(StatsRowTop(5) + StatsRowHeight + StatsTop)};
}

void PaintLegend(Canvas& c, const LegendFrame& f, QPointF at)
{
    SavedState saved(c);
    const FramePx px{c, at};
    FrameBackground(c, px, LegendSize(f));
    SetFrameFont(c, f.fontName, f.fontSize, true);
    for (int i = 0; i < static_cast<int>(f.rows.size()); ++i) {
        const LegendRow& row = f.rows[static_cast<size_t>(i)];
        if (!row.visible)
            continue;
        const QRectF r = LegendRowRect(f, i);
        // The sample is a line of the picture: the same pen as the series' own line (style
        // and width; a wide line is solid, as the picture draws it).
        if (row.lineVisible) {
            c.DrawStyle = std::clamp(row.borderStyle - 1, 0, 4);
            c.DrawWidth = std::max(1, row.borderWidth);
            const double mid = r.top() + 6;
            c.Line(px.X(r.left() + 8), px.Y(mid), px.X(r.left() + 72), px.Y(mid), row.lineColor);
            c.DrawStyle = 0;
            c.DrawWidth = 1;
        }
        c.ForeColor = row.textColor;
        TextAt(c, px, r.left() + 80, r.top() + (r.height() - px.H()) / 2, row.caption);
    }
}

void PaintStats(Canvas& c, const StatsFrame& f, QPointF at)
{
    SavedState saved(c);
    const FramePx px{c, at};
    FrameBackground(c, px, QSizeF(f.width, f.height));
    for (size_t i = 0; i <= 5; ++i) {
        const double y = StatsRowTop(int(i));
        c.ForeColor = f.captionColors[i];
        SetFrameFont(c, f.fontName, f.fontSize, true);
        const double top = y + (StatsRowHeight - px.H()) / 2;
        TextAt(c, px, StatsMargin, top, f.captions[i]);
        const QString& value = f.values[i];
        TextAt(c, px, f.width - StatsMargin - px.W(value), top, value);
        if (i == 0 || i == 2) {
            // The exponent of 10 in the blanks after "(10".
            const double w = px.W(f.captions[i].left(26));
            SetFrameFont(c, f.fontName, f.superscriptSize, false);
            TextAt(c, px, StatsMargin + w, top, f.captions[i == 0 ? 6 : 7]);
        }
    }
}

void Draw_Legend_Box(PlotSurface& surface)
{
    const LegendFrame& f = surface.Legend();
    PaintLegend(surface.Picture(), f, QPointF(f.left, f.top));
}

void Draw_Stats_Box(PlotSurface& surface)
{
    const StatsFrame& f = surface.Stats();
    PaintStats(surface.Picture(), f, QPointF(f.left, f.top));
}

QImage PictureWithFrames(PlotSurface& surface)
{
    const QImage& picture = surface.Picture().Image();
    Canvas c(picture.width(), picture.height());
    c.DrawImage(picture, 0, 0, picture.width(), picture.height());
    if (surface.Legend().visible)
        PaintLegend(c, surface.Legend(), QPointF(surface.Legend().left, surface.Legend().top));
    if (surface.Stats().visible)
        PaintStats(c, surface.Stats(), QPointF(surface.Stats().left, surface.Stats().top));
    return c.Image();
}

}  // namespace dv::plot
