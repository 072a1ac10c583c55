// Series drawing and legend entries: what each point sequence draws (lines, dots, gaps,
// ends), markers, the legend captions with their values, and the legend's size.
#include "plot/PlotFixture.h"

#include "platform/basic/Colors.h"

#include <tuple>

namespace dv::test {
namespace {

using Segment = std::tuple<double, double, double, double>;
using Dot = std::pair<double, double>;

class LinesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetPlotGlobals();
        // The window is x from 1 to 10 and y from 0 to 10, in the order the axes call reads
        // PlotLimits: [0] and [1] for x, [2] and [3] for y.
        g::UnitSystem = 0;
        g::NumZones = 3;
        g::PlotType = 5;
        g::PlotZone = 4;
        g::PlotLimits = {1, 10, 0, 10};
        // Slots 5, 6 and 7 hold the captions of series 0, 1 and 2; the legend tests compare legend
        // row 0 with PlotLabels[5].
        g::PlotLabels = {QStringLiteral("t"), QStringLiteral("s"), {}, {}, {}, QStringLiteral("Zone A"),
                         QStringLiteral("Zone B"), QStringLiteral("Zone C")};
        // The axes are drawn first and recording starts after them, so the ops the tests read come
        // from the series drawing.
        plot::Draw_Plot_Axes(main, surface, g::PlotLimits[0], g::PlotLimits[1], g::PlotLimits[2],
                             g::PlotLimits[3], 0);
        surface.picture.StartRecording();
    }
    void TearDown() override { g::ResetPlotState(); }

    // Arrays of the given series (x, y per point), one spare slot, points to `size`.
    void Load(const std::vector<std::vector<std::pair<double, double>>>& series, int size = 0)
    {
        // The arrays are as wide as the longest series or `size`, whichever is larger. For
        // example, the "shorter than the arrays" case loads 3 points into arrays 6 wide.
        int n = size;
        for (const auto& s : series)
            n = std::max(n, int(s.size()));
        g::PlotX.Redim(int(series.size()), n);
        g::PlotY.Redim(int(series.size()), n);
        for (size_t s = 0; s < series.size(); ++s)
            for (size_t p = 0; p < series[s].size(); ++p) {
                // Points are written from index 1; index 0 of each row is not written here.
                g::PlotX(int(s), int(p) + 1) = float(series[s][p].first);
                g::PlotY(int(s), int(p) + 1) = float(series[s][p].second);
            }
    }
    // `mode` is passed straight to Draw_Plot_Lines; every test here uses 0.
    void Draw(int mode = 0) { plot::Draw_Plot_Lines(surface, g::PlotX, g::PlotY, mode); }

    std::vector<Segment> Segments() const
    {
        std::vector<Segment> out;
        // Only lines with some extent are kept, so a zero-length line op is not counted as a
        // segment; dots are collected separately by Dots().
        for (const CanvasOp& op : surface.picture.Ops())
            if (op.kind == CanvasOp::Line && (op.x1 != op.x2 || op.y1 != op.y2))
                out.emplace_back(op.x1, op.y1, op.x2, op.y2);
        return out;
    }
    std::vector<Dot> Dots() const
    {
        std::vector<Dot> out;
        for (const CanvasOp& op : surface.picture.Ops())
            if (op.kind == CanvasOp::Dot)
                out.emplace_back(op.x1, op.y1);
        return out;
    }

    // `main` is only needed by Draw_Plot_Axes in SetUp and in the zoomed-peak test.
    MainState main;
    ScriptedUi ui;
    plot::HeadlessPlotSurface surface{800, 560, 3};
};

TEST_F(LinesTest, PointSequencesDrawLinesDotsAndGaps)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int size;
        std::vector<Segment> segments;
        std::vector<Dot> dots;
    } cases[] = {
        {"starts left of XMin", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 0, {{1, 2, 2, 3}, {2, 3, 3, 4}}, {{1, 2}}},
        {"point at XMax is the last", {{8, 1}, {9, 2}, {10, 3}, {11, 4}}, 0, {{8, 1, 9, 2}, {9, 2, 10, 3}}, {{8, 1}}},
        {"excursion above YMax is cut at the edge",
         {{1, 1}, {2, 2}, {3, 20}, {4, 3}, {5, 4}},
         0,
         {{1, 1, 2, 2}, {2, 2, 2 + 8.0 / 18, 10}, {3 + 10.0 / 17, 10, 4, 3}, {4, 3, 5, 4}},
         {{1, 1}}},
        {"crossing XMax is cut at the edge", {{8, 2}, {9, 4}, {11, 8}}, 0, {{8, 2, 9, 4}, {9, 4, 10, 6}}, {{8, 2}}},
        {"coming in from left of XMin and from below YMin",
         {{0, 2}, {2, 4}, {3, -2}, {4, 2}},
         0,
         {{1, 3, 2, 4}, {2, 4, 2 + 4.0 / 6, 0}, {3.5, 0, 4, 2}},
         {{2, 4}}},
        {"zero runs are dots", {{1, 0}, {2, 0}, {3, 0}, {4, 5}, {5, 0}}, 0, {{3, 0, 4, 5}, {4, 5, 5, 0}},
         {{1, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"shorter than the arrays", {{1, 1}, {2, 2}, {3, 3}}, 6, {{1, 1, 2, 2}, {2, 2, 3, 3}}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({c.points}, c.size);
        // Ops are cleared before each case, so a case's Segments() and Dots() hold only its own
        // drawing.
        surface.picture.ClearOps();
        Draw();
        const std::vector<Segment> drawn = Segments();
        // This is ASSERT rather than EXPECT, so the loop below never indexes past the end of the
        // expected list.
        ASSERT_EQ(drawn.size(), c.segments.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(std::get<0>(drawn[i]), std::get<0>(c.segments[i]), 1e-5) << i;
            EXPECT_NEAR(std::get<1>(drawn[i]), std::get<1>(c.segments[i]), 1e-5) << i;
            EXPECT_NEAR(std::get<2>(drawn[i]), std::get<2>(c.segments[i]), 1e-5) << i;
            EXPECT_NEAR(std::get<3>(drawn[i]), std::get<3>(c.segments[i]), 1e-5) << i;
        }
        EXPECT_EQ(Dots(), c.dots);
        EXPECT_TRUE(surface.legend.rows[0].visible);
        // After drawing, the picture is left with DrawStyle 0 and FillStyle 1.
        EXPECT_EQ(surface.picture.DrawStyle, 0);
        EXPECT_EQ(surface.picture.FillStyle, 1);
    }
    // None of these point sequences raises a message.
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(LinesTest, PeakAboveTheZoomIsCutAtTheTopEdgeInPixels)
{
    // A 6.47 peak in a window up to 6: the two segments that touch it reach the top edge.
    g::PlotLimits = {1, 10, 2.03f, 6};
    // The axes are redrawn because the limits changed; ToPxX and ToPxY map through the axes drawn
    // last.
    plot::Draw_Plot_Axes(main, surface, g::PlotLimits[0], g::PlotLimits[1], g::PlotLimits[2], g::PlotLimits[3], 0);
    // Index [1] is the series colour and [2] its width, as the line-dialog tests show. A distinct
    // colour lets the pixels of this series be told apart from everything else.
    g::LineAttributes[0][1] = RGB(200, 0, 100);
    g::LineAttributes[0][2] = 1;
    Load({{{3, 4}, {4, 6.47}, {5, 3}}});
    Draw();
    const Canvas& c = surface.picture;
    // `top` is the pixel row of y = 6, the window's upper edge.
    const int top = PixelRound(c.ToPxY(6));
    // A hit on the pixel column of x or on either neighbour counts, which allows for rounding of
    // the crossing point.
    auto coloured = [&](double x, int py) {
        const int px = PixelRound(c.ToPxX(x));
        for (int dx = -1; dx <= 1; ++dx)
            if (CanvasColorLong(QColor(c.Image().pixel(px + dx, py))) == g::LineAttributes[0][1])
                return true;
        return false;
    };
    // The crossings: 3 + 2 / 2.47 going up, 4 + 0.47 / 3.47 coming down.
    EXPECT_TRUE(coloured(3 + 2 / 2.47, top));
    EXPECT_TRUE(coloured(4 + 0.47 / 3.47, top));
    // Nothing of the peak above the edge.
    for (int py = 0; py < top; ++py)
        for (int px = PixelRound(c.ToPxX(3)); px <= PixelRound(c.ToPxX(5)); ++px)
            ASSERT_NE(CanvasColorLong(QColor(c.Image().pixel(px, py))), g::LineAttributes[0][1]) << px << "," << py;
}

TEST_F(LinesTest, SeriesWhollyLeftOfXMinEndsTheDrawingKeepingEarlierEntries)
{
    // Series 1 lies wholly at x = -5 to -4. Series 2 is inside the window, but it is neither drawn
    // nor shown, because drawing stops at series 1.
    Load({{{1, 1}, {2, 2}}, {{-5, 1}, {-4, 2}}, {{1, 3}, {2, 4}}});
    Draw();
    EXPECT_TRUE(surface.legend.rows[0].visible);
    EXPECT_FALSE(surface.legend.rows[1].visible);
    EXPECT_FALSE(surface.legend.rows[2].visible);
    EXPECT_TRUE(surface.legend.visible);
    // Only series 0's single segment (1,1)→(2,2) is drawn.
    EXPECT_EQ(Segments().size(), 1u);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(LinesTest, MarkersOnlyOnPointsInsideWithRadiusOf400thOfTheWidth)
{
    g::ShowDataPoints = true;
    Load({{{1, 1}, {2, 20}, {3, 3}}});
    Draw();
    // The point (2,20) is above YMax, so only (1,1) and (3,3) get markers. The radius is carried
    // in op.x2.
    int circles = 0;
    for (const CanvasOp& op : surface.picture.Ops())
        if (op.kind == CanvasOp::Circle) {
            ++circles;
            EXPECT_DOUBLE_EQ(op.x2, surface.picture.ScaleWidth() / 400);
            EXPECT_NE(op.y1, 20);
        }
    EXPECT_EQ(circles, 2);
}

TEST_F(LinesTest, LegendValuesByPlotType)
{
    struct Case {
        int type;
        QString axisY, axisX;
        std::vector<std::pair<double, double>> points;
        QString caption;
    } cases[] = {
        {13, QStringLiteral(" (cm)"), {}, {{1, 5}, {2, 12.345}}, QStringLiteral("Zone A (12.35 cm) ")},
        {13, QStringLiteral(" (cm)"), {}, {{1, 5}, {2, 0.001}}, QStringLiteral("Zone A (none) ")},
        {15, QStringLiteral(" (in)"), {}, {{1, 0.5}, {2, 0.5}}, QStringLiteral("Zone A (.5 in) ")},
        {14, QStringLiteral("S"), QStringLiteral(" (cm)"), {{1, 0.5}, {2, 0.3}, {7.5, 0}, {9, 0}},
         QStringLiteral("Zone A (7.5 cm at S=0)")},
        // Snow left at the end of the curve: where it ends, never "(none)".
        {20, QStringLiteral("S"), QStringLiteral(" (cm)"), {{1, 0.5}, {2, 0.3}, {7.5, 0.05}},
         QStringLiteral("Zone A (S=0.05 at 7.5 cm)")},
        {5, QStringLiteral(" (cm)"), {}, {{1, 5}, {2, 6}}, QStringLiteral("Zone A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        g::PlotType = int16_t(c.type);
        g::AxisTitleY = c.axisY;
        g::AxisTitleX = c.axisX;
        g::PlotLabels[5] = QStringLiteral("Zone A");
        Load({c.points});
        Draw();
        Draw();  // a second call replaces the value, never appends another
        EXPECT_EQ(g::PlotLabels[5], c.caption);
        EXPECT_EQ(surface.legend.rows[0].caption, c.caption);
        // The caption text is drawn in the series colour.
        EXPECT_EQ(surface.legend.rows[0].textColor, g::LineAttributes[0][1]);
    }
}

TEST_F(LinesTest, StackedComponentsShowBandsAndTotalInAFrameOfTwoAndAHalfEntries)
{
    g::PlotType = 16;
    g::AxisTitleY = QStringLiteral(" (cm)");
    g::PlotLimits = {1, 10, 0, 50};
    g::PlotLabels = {QStringLiteral("t"), QStringLiteral("s"), {}, {}, {}, QStringLiteral("Initial Snow"),
                     QStringLiteral("New Snow"), QStringLiteral("P(rain)"), QStringLiteral("Total")};
    // The curves are cumulative, ending at 10, 25 and 40 at x = 5. The bands are therefore 10, 25
    // − 10 = 15 and 40 − 25 = 15, and the total is 40.
    Load({{{1, 0}, {5, 10}}, {{1, 0}, {5, 25}}, {{1, 0}, {5, 40}}});
    Draw();
    EXPECT_EQ(g::PlotLabels[5], QStringLiteral("Initial Snow (10. cm) "));
    EXPECT_EQ(g::PlotLabels[6], QStringLiteral("New Snow (15. cm) "));
    EXPECT_EQ(g::PlotLabels[7], QStringLiteral("P(rain) (15. cm) "));
    EXPECT_EQ(g::PlotLabels[8], QStringLiteral("Total (40.)"));
    // Row 3 is the Total entry; its sample line is hidden while the band rows keep theirs.
    EXPECT_FALSE(surface.legend.rows[3].lineVisible);
    EXPECT_TRUE(surface.legend.rows[2].lineVisible);
    EXPECT_DOUBLE_EQ(surface.legend.height, 2.5 * surface.legend.entryHeight);
    // Areas that are filled draw their bounding curves dashed, with solid samples.
    EXPECT_EQ(surface.legend.rows[0].borderStyle, 1);
    bool dashed = false;
    for (const CanvasOp& op : surface.picture.Ops())
        dashed |= op.kind == CanvasOp::Line && op.style == 1;
    EXPECT_TRUE(dashed);
}

TEST_F(LinesTest, LegendFrameFitsTheWidestCaption)
{
    Load({{{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}});
    g::PlotLabels[6] = QStringLiteral("A much longer series name");
    Draw();
    const Canvas& c = surface.picture;
    // The expected width is the width of "MMMMMMMM" plus the widest caption with two trailing
    // spaces, both converted to pixels.
    const double expected = c.ScaleXToPixels(c.TextWidth(QStringLiteral("MMMMMMMM"))) +
                            c.ScaleXToPixels(c.TextWidth(g::PlotLabels[6] + QStringLiteral("  ")));
    EXPECT_NEAR(surface.legend.width, expected, 1e-6);
    // With two series, the frame is one and a half entry heights tall.
    EXPECT_DOUBLE_EQ(surface.legend.height, 1.5 * surface.legend.entryHeight);
}

TEST_F(LinesTest, SeventeenthSeriesOrNoPointsShowTheMessage)
{
    // There are 17 series, one more than the legend rows tested here. The labels are resized so
    // that every series has a caption slot.
    std::vector<std::vector<std::pair<double, double>>> many(17, {{1, 1}, {2, 2}});
    g::PlotLabels.resize(30, QStringLiteral("Zone"));
    Load(many);
    // The OK answer is queued before the draw that raises the message.
    ui.answer(mb::OK);
    Draw();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Unable to complete the plot using data provided."));
    EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Plotting error"));
    // The sixteenth series still gets its legend row before the message ends the drawing.
    EXPECT_TRUE(surface.legend.rows[15].visible);

    // Arrays with no points raise the same message a second time.
    g::PlotX.Redim(1, 0);
    g::PlotY.Redim(1, 0);
    ui.answer(mb::OK);
    Draw();
    EXPECT_EQ(ui.prompts().size(), 2u);
}

}  // namespace
}  // namespace dv::test
