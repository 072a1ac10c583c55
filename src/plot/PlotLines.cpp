// Series, markers and legend entries; loading series zone by zone.
#include "plot/Plot.h"

#include "platform/basic/Format.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace dv::plot {

namespace {

// The caption allowance of the legend, x units: the widest caption so far plus two blanks.
// Kept as a real number: on numeric axes of a few units a whole number is far too coarse.
double LegendAllowance = 0;

int32_t Attr(int s, int k)
{
    if (s < 0 || s > 15)
        throw VbError(9);
    return g::LineAttributes[static_cast<size_t>(s)][static_cast<size_t>(k)];
}

QString& Label(size_t i)
{
    if (i >= g::PlotLabels.size())
        throw VbError(9);
    return g::PlotLabels[i];
}

QString F2(double v) { return Format(Variant(v), QStringLiteral("##.##")); }

// The part of the segment a-b inside the rectangle (edges included), by cutting it at the
// edges it crosses; false when no part of it lies inside.
bool ClipToArea(double& ax, double& ay, double& bx, double& by, double xMin, double xMax, double yMin,
                double yMax)
{
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    // One edge: p * t <= q keeps the inside.
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, ax - xMin) || !edge(dx, xMax - ax) || !edge(-dy, ay - yMin) || !edge(dy, yMax - ay))
        return false;
    const double x0 = ax, y0 = ay;
    if (t1 < 1) {
        bx = x0 + t1 * dx;
        by = y0 + t1 * dy;
    }
    if (t0 > 0) {
        ax = x0 + t0 * dx;
        ay = y0 + t0 * dy;
    }
    // Cut points land on the edge itself, not a rounding off it.
    auto onEdge = [](double& v, double lo, double hi) { v = std::clamp(v, lo, hi); };
    onEdge(ax, xMin, xMax);
    onEdge(bx, xMin, xMax);
    onEdge(ay, yMin, yMax);
    onEdge(by, yMin, yMax);
    return true;
}

}  // namespace

std::vector<int> Load_Zone_Series(db::Recordset& recs, int xField, int yField, int& seriesIndex)
{
    std::vector<int> zones;
    recs.MoveFirst();
    auto& X = g::PlotX;
    auto& Y = g::PlotY;
    int p = 1;
    int z = recs.Value(QStringLiteral("Zone")).toInteger();
    zones.push_back(z);
    auto close = [&] {
        X(seriesIndex, 0) = Y(seriesIndex, 0) = static_cast<float>(p - 1);
    };
    for (; !recs.Eof(); recs.MoveNext()) {
        const int zone = recs.Value(QStringLiteral("Zone")).toInteger();
        if (zone != z) {
            close();
            if (seriesIndex + 1 >= X.rows)
                return zones;  // no room for another series
            ++seriesIndex;
            p = 1;
            z = zone;
            zones.push_back(z);
        }
        if (p >= X.cols)
            continue;  // no room for another point of this series
        const Variant xv = recs.Value(xField), yv = recs.Value(yField);
        X(seriesIndex, p) = xv.isNull() ? 0.0f : static_cast<float>(xv.toDouble());
        Y(seriesIndex, p) = yv.isNull() ? 0.0f : static_cast<float>(yv.toDouble());
        ++p;
    }
    close();
    return zones;
}

void Draw_Plot_Lines(PlotSurface& surface, const g::SingleMatrix& X, const g::SingleMatrix& Y,
                     int mode)
{
    Canvas& c = surface.Picture();
    LegendFrame& legend = surface.Legend();
    const int type = g::PlotType;
    const double xMin = g::PlotLimits[0], xMax = g::PlotLimits[1];
    double yMin = g::PlotLimits[2], yMax = g::PlotLimits[3];
    // A constant series lies inside the range its axes were padded to.
    if (yMin == yMax && std::isfinite(yMin))
        std::tie(yMin, yMax) = LevelRange(yMin);
    const double lineH = c.TextHeight(QStringLiteral("X"));
    auto px = [&](double d) { return std::abs(c.ScaleXToPixels(d)); };
    auto py = [&](double d) { return std::abs(c.ScaleYToPixels(d)); };
    const double roomPx = px(c.TextWidth(legend.sampleRoom));

    try {
        // 1. A fresh legend, except in Mode 23, which extends the one before.
        if (mode != 23) {
            LegendAllowance = 0;
            for (LegendRow& row : legend.rows) {
                row.visible = false;
                row.lineVisible = false;
            }
            legend.height = legend.entryHeight;
        }
        // 2.
        const int last = X.rows - 2;
        const int n = X.cols - 1;
        const double r = c.ScaleWidth() / 400;
        // An empty y range leaves the picture without a plot scale: the legend is built,
        // but nothing is drawn into a scale of an earlier plot.
        const bool drawable = yMax != yMin;
        double below = 0;

        auto entry = [&](int i, QString t, int borderStyle, int borderWidth) {
            if (t.contains(QStringLiteral("(. ")) || t.contains(QStringLiteral("(.)")))
                t = QStringLiteral(" (none) ");
            QString& name = Label(static_cast<size_t>(5 + i));
            const int cut = name.indexOf(QStringLiteral(" ("));
            name = (cut >= 0 ? name.left(cut) : name) + t;
            if (i < 0 || i > 16)
                throw VbError(9);
            LegendRow& row = legend.rows[static_cast<size_t>(i)];
            row.caption = name;
            row.textColor = Attr(std::min(i, 15), 1);
            row.visible = true;
            legend.visible = true;
            legend.height += py(1.2 * lineH);
            row.lineVisible = !(type == 16 && i == 3);
            row.lineColor = Attr(std::min(i, 15), 1);
            row.borderStyle = borderStyle;
            row.borderWidth = borderWidth;
            if (type == 23) {
                row.borderStyle = 1;
                row.borderWidth = 2;
                if (i == 0)
                    row.lineColor = c.BackColor;
            }
            const double w = c.TextWidth(name);
            if (w > LegendAllowance)
                LegendAllowance = c.TextWidth(name + QStringLiteral("  "));
            legend.width = roomPx + px(LegendAllowance);
        };

        int t = last;
        double v = 0;
        QString lastSuffix;
        int lastWidth = 1;
        int s = 0;
        for (; s <= last; ++s) {
            // 4. First point at or right of XMin.
            if (n < 1)
                throw VbError(9);  // no points at all
            int p = 1;
            bool early = false;
            while (X(s, p) < xMin) {
                if (++p > n) {
                    early = true;
                    break;
                }
            }
            if (early) {
                legend.visible = true;
                // The frame of the before/after plot holds every zone's entry: the height of
                // s entries, as for the other plots (a few lines of text for s - 1 of them
                // would leave the last zones outside the frame).
                if (type == 19)
                    legend.height = legend.entryHeight * (1 + std::max(0, s - 1) / 2.0);
                return;
            }
            // 5. Attributes.
            int32_t colour = Attr(s, 1);
            int style = Attr(s, 0);
            int width = Attr(s, 2);
            int border = style + 1, borderWidth = width;
            if (mode == 23) {
                colour = Attr(5, 1);
                style = 0;
                width = Attr(5, 2);
                border = 1;
                borderWidth = width;
            } else if (mode > 0) {
                style = mode - 1;
                border = 1;
                borderWidth = 1;
            }
            if (type == 16) {
                if (Attr(s, 3) != 1) {
                    style = 1;
                    border = 1;
                }
            } else if (type == 23) {
                style = 0;
            }
            c.ForeColor = colour;
            c.DrawStyle = style;
            auto inside = [&](double x, double y) { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; };
            auto dot = [&](double x, double y) {
                c.DrawWidth = 1;
                c.PSet(x, y, colour);
                c.DrawWidth = std::max(1, width);
            };
            // The part of a segment inside the plotted area: a line that leaves it is cut at
            // the edge and comes back in at the edge, never dropped.
            auto segment = [&](double ax, double ay, double bx, double by) {
                if (ClipToArea(ax, ay, bx, by, xMin, xMax, yMin, yMax) && (ax != bx || ay != by))
                    c.Line(ax, ay, bx, by, colour);
            };
            // 6. A dot at the first point inside the plotted area.
            if (drawable && inside(X(s, p), Y(s, p)))
                dot(X(s, p), Y(s, p));
            c.DrawWidth = std::max(1, width);
            // The point before the first, left of XMin: the line from it comes in at the edge.
            bool hasPrev = p > 1;
            double prevPX = hasPrev ? double(X(s, p - 1)) : 0, prevPY = hasPrev ? double(Y(s, p - 1)) : 0;
            double prevX = 0, zeroX = 0, lastX = 0;
            bool reachedZero = false;
            v = 0;
            // 7. Point loop.
            for (;;) {
                const double x = X(s, p), y = Y(s, p);
                if (x > xMax) {
                    if (drawable && hasPrev)
                        segment(prevPX, prevPY, x, y);  // cut at the right edge
                    break;
                }
                if (x + 0.0001 < prevX) {
                    if (mode == 23) {
                        v = Y(s, 1);
                        s = 5;
                    }
                    break;
                }
                prevX = x;
                lastX = x;
                v = y;
                if (v == 0 && !reachedZero) {
                    reachedZero = true;
                    zeroX = x;
                }
                const bool in = drawable && inside(x, y);
                if (drawable) {
                    // Runs of zero values are dots on the zero line.
                    if (in && y == 0 && (!hasPrev || prevPY == 0))
                        dot(x, y);
                    else if (hasPrev)
                        segment(prevPX, prevPY, x, y);
                }
                if (in && g::ShowDataPoints) {
                    const int fs = c.FillStyle;
                    const int32_t fc = c.FillColor;
                    c.FillStyle = 0;
                    c.FillColor = colour;
                    c.Circle(x, y, r, colour);
                    c.FillStyle = fs;
                    c.FillColor = fc;
                }
                c.CurrentX = x;
                c.CurrentY = y;
                hasPrev = true;
                prevPX = x;
                prevPY = y;
                ++p;
                if (p > n || X(s, p - 1) == xMax)
                    break;
            }
            // 8. Legend value.
            QString suffix;
            const QString uy = g::AxisTitleY.mid(2);
            switch (type) {
            case 13:
            case 15:
                suffix = QStringLiteral(" (") + F2(v) + QStringLiteral(" ") + uy + QStringLiteral(" ");
                break;
            case 23: {
                double val = v;
                if (s >= 1 && s <= 3)
                    val = Y(s - 1, 2) - Y(s, 2);
                else if (s == 4)
                    val = Y(4, 2);
                suffix = QStringLiteral(" (") + F2(val) + QStringLiteral(" ") + uy + QStringLiteral(" ");
                break;
            }
            case 16:
                suffix = QStringLiteral(" (") + F2(v - below) + QStringLiteral(" ") + uy + QStringLiteral(" ");
                below = v;
                break;
            case 14:
            case 20:
            case 22:
                if (reachedZero || v == 0)
                    suffix = QStringLiteral(" (") + F2(zeroX) + QStringLiteral(" ") + g::AxisTitleX.mid(2, 2) +
                             QStringLiteral(" at S=0)");
                else  // snow left at the end: where the curve ends instead
                    suffix = QStringLiteral(" (S=") + QString::number(std::round(v * 100) / 100) +
                             QStringLiteral(" at ") + F2(lastX) + QStringLiteral(" ") + g::AxisTitleX.mid(2, 2) +
                             QStringLiteral(")");
                break;
            case 21: suffix = QStringLiteral(" (") + F2(v) + QStringLiteral(")"); break;
            case 19: suffix = QStringLiteral(" (before/after---)"); break;
            default: break;
            }
            entry(s, suffix, border, borderWidth);
            lastSuffix = suffix;
            lastWidth = borderWidth;
        }
        if (mode == 23) {
            // Entry 5 once more; the frame then loses the growth of the repeat.
            legend.rows[5].visible = false;
            entry(5, lastSuffix, 1, lastWidth);
            legend.height -= py(1.2 * lineH);
            c.FillStyle = 1;
            c.DrawStyle = 0;
            c.DrawWidth = 1;
            return;
        }
        // 9. The total of the stacked plot.
        if (type == 16) {
            entry(last + 1, QStringLiteral(" (") + Format(Variant(v), QStringLiteral("#.##")) + QStringLiteral(")"),
                  1, 1);
            t = last + 1;
        }
        // 10, 11.
        legend.visible = true;
        legend.width = roomPx + px(LegendAllowance);
        double tt = t;
        if (type == 19)
            tt = t / 2.0 - 0.5;
        legend.height = tt > 0 ? legend.entryHeight * (1 + tt / 2) : legend.entryHeight;
        // 12.
        c.FillStyle = 1;
        c.DrawStyle = 0;
        c.DrawWidth = 1;
    } catch (const VbError&) {
        MsgBox(QStringLiteral("Unable to complete the plot using data provided."), mb::Critical,
               QStringLiteral("Plotting error"));
    }
}

}  // namespace dv::plot
