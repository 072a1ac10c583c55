// Every plot type of a fixture run drawn headless into an image of the plot window's size
// and written as a PNG into the build folder (plots/), for a person to look at; and the
// pixels of what a plot draws: each series in its colour along its path, over the background.
#include "plot/PlotFixture.h"

#include <QDir>
#include <QHash>

namespace dv::test {
namespace {

// Of the points of series s inside the plot's limits (not on them, where the axes are drawn),
// the share drawn in the colour (an RGB Long): the pixel of the point or one next to it has
// it. Sets `points` to their number.
double ShareInColour(const Canvas& c, int s, int32_t colour, int& points)
{
    const QRgb want = CanvasColor(colour).rgb();
    const QImage& image = c.Image();
    int hits = 0;
    points = 0;
    const int n = static_cast<int>(g::PlotX(s, 0));
    for (int p = 1; p <= n; ++p) {
        const double x = g::PlotX(s, p), y = g::PlotY(s, p);
        if (!(x > g::PlotLimits[0] && x < g::PlotLimits[1] && y > g::PlotLimits[2] && y < g::PlotLimits[3]))
            continue;
        ++points;
        const int px = PixelRound(c.ToPxX(x)), py = PixelRound(c.ToPxY(y));
        bool hit = false;
        for (int dx = -1; dx <= 1 && !hit; ++dx)
            for (int dy = -1; dy <= 1 && !hit; ++dy)
                hit = image.valid(px + dx, py + dy) && image.pixel(px + dx, py + dy) == want;
        hits += hit ? 1 : 0;
    }
    return points > 0 ? double(hits) / points : 0;
}

// The picture's commonest colour.
QRgb Commonest(const QImage& image)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// A solid first series (runoff measured, snow cover of zone 1, temperature) is drawn in its
// colour through its points; the picture is mostly background.
TEST_F(PlotTest, SeriesAreDrawnInTheirColourThroughTheirPoints)
{
    MakeRun();
    struct Case {
        int type;
        int zone;  // 0: all zones
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.type);
        Draw(c.type, c.zone == 0 ? AllZones() : c.zone);
        ASSERT_TRUE(ui.prompts().empty());
        const Canvas& picture = surface->picture;
        ASSERT_EQ(g::LineAttributes[0][0], 0);  // series 0 is drawn solid
        int points = 0;
        EXPECT_GE(ShareInColour(picture, 0, g::LineAttributes[0][1], points), 0.95);
        EXPECT_GE(points, 30);
        // Another series' colour does not run along this series' path.
        EXPECT_LT(ShareInColour(picture, 0, g::LineAttributes[12][1], points), 0.05);
        EXPECT_EQ(Commonest(picture.Image()), CanvasColor(picture.BackColor).rgb());
    }
}

TEST_F(PlotTest, EveryTypeDrawsAndIsWrittenAsPng)
{
    MakeRun();
    // Parameters that vary by zone and through the season, so that their plots show lines.
    db::Database::Open(g::WorkDB).Execute(QStringLiteral(
        "UPDATE Sim1 SET Tcrit = 0.25 * Zone + (CAST(Date AS INTEGER) % 61) / 60.0, "
        "LapseRate = 0.55 + 0.05 * Zone + (CAST(Date AS INTEGER) % 90) / 900.0"));
    QDir().mkpath(QStringLiteral("plots"));
    struct Case {
        int type;
        int zone;  // 0: all zones
    };
    const Case cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 1},
                          {9, 0}, {10, 1}, {11, 1}, {12, 0}, {13, 0}, {14, 1}, {15, 1}, {16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Draw(c.type, c.zone == 0 ? AllZones() : c.zone);
        EXPECT_TRUE(ui.prompts().empty()) << qPrintable(ui.prompts().empty() ? QString() : ui.prompts().back().prompt);
        plot::Draw_Legend_Box(*surface);
        if (surface->stats.visible)
            plot::Draw_Stats_Box(*surface);
        EXPECT_TRUE(surface->picture.Image().save(QStringLiteral("plots/type%1.png").arg(c.type, 2, 10, QLatin1Char('0'))));
    }
}

}  // namespace
}  // namespace dv::test
