// The drawing canvas against pixels: scale conversions, lines and their styles, boxes,
// fills with hatch patterns, text position and measurement, and recording.
#include "platform/basic/Variant.h"
#include "platform/canvas/Canvas.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr int32_t White = 0xFFFFFF;
constexpr int32_t Red = 0x0000FF;
constexpr int32_t Blue = 0xFF0000;

int32_t PixelAt(const Canvas& c, int x, int y)
{
    return CanvasColorLong(QColor(c.Image().pixel(x, y)));
}

int CountColour(const Canvas& c, int32_t colour)
{
    int n = 0;
    for (int y = 0; y < c.HeightPx(); ++y)
        for (int x = 0; x < c.WidthPx(); ++x)
            n += PixelAt(c, x, y) == colour;
    return n;
}

// The plot scale: x 0..100 left to right, y 0..10 upward, on 200 x 100 pixels.
void PlotScale(Canvas& c)
{
    c.SetScaleLeft(0);
    c.SetScaleTop(10);
    c.SetScaleWidth(100);
    c.SetScaleHeight(-10);
}

TEST(Canvas, UserScaleMapsBothWaysWithYUpAndSignedDistances)
{
    Canvas c(200, 100);
    PlotScale(c);
    EXPECT_EQ(c.ScaleMode(), 0);
    EXPECT_DOUBLE_EQ(c.ToPxX(50), 100);
    EXPECT_DOUBLE_EQ(c.ToPxY(10), 0);
    EXPECT_DOUBLE_EQ(c.ToPxY(0), 100);
    EXPECT_DOUBLE_EQ(c.FromPxX(100), 50);
    EXPECT_DOUBLE_EQ(c.FromPxY(25), 7.5);
    EXPECT_DOUBLE_EQ(c.ScaleXToPixels(10), 20);
    EXPECT_DOUBLE_EQ(c.ScaleYToPixels(2), -20);  // upward: negative pixel height
    EXPECT_DOUBLE_EQ(c.Down(5, 1), 4);
    EXPECT_DOUBLE_EQ(c.Bottom(), 0);
    c.SetPixelMode();
    EXPECT_EQ(c.ScaleMode(), 3);
    EXPECT_DOUBLE_EQ(c.ScaleWidth(), 200);
    EXPECT_DOUBLE_EQ(c.Down(5, 1), 6);
}

TEST(Canvas, ZeroWidthOrHeightIsError380AndKeepsEarlierSettings)
{
    Canvas c(200, 100);
    PlotScale(c);
    for (auto set : {&Canvas::SetScaleWidth, &Canvas::SetScaleHeight}) {
        try {
            (c.*set)(0);
            FAIL() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    EXPECT_DOUBLE_EQ(c.ScaleWidth(), 100);
    EXPECT_DOUBLE_EQ(c.ScaleHeight(), -10);
}

TEST(Canvas, PixelRoundingIsHalfUpEverywhere)
{
    EXPECT_EQ(PixelRound(2.5), 3);
    EXPECT_EQ(PixelRound(-2.5), -2);
    EXPECT_EQ(PixelRound(2.49), 2);
    Canvas c(10, 10);
    c.SetScaleLeft(0);
    c.SetScaleTop(0);
    c.SetScaleWidth(20);  // half a pixel per unit
    c.SetScaleHeight(20);
    c.PSet(3, 3, Red);  // 1.5 px -> pixel 2
    EXPECT_EQ(PixelAt(c, 2, 2), Red);
    EXPECT_EQ(c.Point(3, 3), Red);
    EXPECT_EQ(c.Point(-5, 3), -1);
}

TEST(Canvas, LinesIncludeBothEndsAndStylesMakeGapsOnlyAtWidthOne)
{
    Canvas c(200, 100);
    c.SetPixelMode();
    c.Line(10, 50, 109, 50, Red);
    EXPECT_EQ(CountColour(c, Red), 100);
    EXPECT_EQ(PixelAt(c, 10, 50), Red);
    EXPECT_EQ(PixelAt(c, 109, 50), Red);
    EXPECT_DOUBLE_EQ(c.CurrentX, 109);

    struct Case {
        int style;
        int on;  // pixels set along 96 pixels of line at width 1
    } cases[] = {{0, 96}, {1, 72}, {2, 48}, {3, 48}, {4, 60}};
    for (const Case& k : cases) {
        Canvas d(200, 20);
        d.SetPixelMode();
        d.DrawStyle = k.style;
        d.Line(0, 10, 95, 10, Blue);
        EXPECT_EQ(CountColour(d, Blue), k.on) << "style " << k.style;
        Canvas wide(200, 20);
        wide.SetPixelMode();
        wide.DrawStyle = k.style;
        wide.DrawWidth = 3;
        wide.Line(0, 10, 95, 10, Blue);
        for (int x = 2; x < 94; ++x)
            ASSERT_EQ(PixelAt(wide, x, 10), Blue) << "width 3 draws solid, style " << k.style;
    }
}

TEST(Canvas, BoxOutlinesFilledBoxFillsAndClsClears)
{
    Canvas c(50, 50);
    c.SetPixelMode();
    c.Box(10, 10, 19, 19, Red);
    EXPECT_EQ(CountColour(c, Red), 36);  // 10 x 10 outline
    EXPECT_EQ(PixelAt(c, 15, 15), White);
    c.FilledBox(30, 30, 39, 34, Blue);
    EXPECT_EQ(CountColour(c, Blue), 50);
    c.Cls();
    EXPECT_EQ(CountColour(c, White), 2500);
    EXPECT_DOUBLE_EQ(c.CurrentX, 0);
}

TEST(Canvas, FloodFillStaysInsideClosedBoundaryWithHatchAlignedToImage)
{
    Canvas c(40, 40);
    c.SetPixelMode();
    c.Box(5, 5, 24, 24, 0);
    c.FillColor = Red;
    c.FillStyle = 0;
    c.FloodFill(10, 10, White);
    EXPECT_EQ(CountColour(c, Red), 18 * 18);
    EXPECT_EQ(PixelAt(c, 30, 30), White);

    // Horizontal hatch: only row 3 of every 8 rows is painted.
    Canvas h(40, 40);
    h.SetPixelMode();
    h.Box(0, 0, 39, 39, 0);
    h.FillColor = Blue;
    h.FillStyle = 2;
    h.FloodFill(20, 20, White);
    for (int y = 1; y < 39; ++y)
        EXPECT_EQ(PixelAt(h, 20, y) == Blue, (y & 7) == 3) << y;
    // A seed on another colour or outside changes nothing.
    const int before = CountColour(h, Blue);
    h.FloodFill(0, 0, White);
    h.FloodFill(-1, 5, White);
    EXPECT_EQ(CountColour(h, Blue), before);
}

TEST(Canvas, HatchPatternsTable)
{
    struct Case {
        int style;
        int setBits;
    } cases[] = {{0, 0}, {1, 0}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 15}, {7, 16}};
    for (const Case& k : cases) {
        int n = 0;
        for (uint8_t row : HatchBits(k.style))
            n += __builtin_popcount(row);
        EXPECT_EQ(n, k.setBits) << k.style;
    }
}

TEST(Canvas, PolygonFillIsClippedToItsRectangle)
{
    Canvas c(200, 100);
    PlotScale(c);
    c.FillStyle = 0;
    c.FillColor = Red;
    // A triangle reaching far beyond the clip rectangle x 0..50, y 0..5.
    c.FillPolygon(QPolygonF({QPointF(-50, -5), QPointF(150, -5), QPointF(50, 30)}), 0, 0, 50, 5);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (PixelAt(c, x, y) == Red) {
                ASSERT_LE(x, 101);
                ASSERT_GE(y, 49);
            }
    EXPECT_GT(CountColour(c, Red), 2000);
    c.FillStyle = 1;  // transparent fills nothing
    c.FillPolygon(QPolygonF({QPointF(60, 1), QPointF(90, 1), QPointF(90, 9)}), 0, 0, 100, 10);
    EXPECT_EQ(PixelAt(c, 170, 80), White);
}

TEST(Canvas, PrintMovesDownOneLineAndMeasuresInUserUnits)
{
    Canvas c(400, 200);
    PlotScale(c);
    c.SetFontName(QStringLiteral("Arial"));
    c.SetFontSize(10);
    const double w = c.TextWidth(QStringLiteral("MMMM")), h = c.TextHeight(QStringLiteral("M"));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);  // a magnitude, though y grows upward
    EXPECT_NEAR(c.TextWidth(QStringLiteral("MMMMMMMM")), 2 * w, 0.2);
    c.CurrentX = 20;
    c.CurrentY = 8;
    c.Print(QStringLiteral("MMMM"));
    EXPECT_DOUBLE_EQ(c.CurrentX, 0);
    EXPECT_DOUBLE_EQ(c.CurrentY, 8 - h);
    // Text pixels lie right of and below the start point.
    int inked = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (PixelAt(c, x, y) != White) {
                ++inked;
                EXPECT_GE(x, 39);
                EXPECT_GE(y, 39);
            }
    EXPECT_GT(inked, 20);
}

TEST(Canvas, FontsTheSystemLacksFallBackToTheFreeSansFonts)
{
    // The plot's title, axes, legend and statistics fonts. Where one is not installed, the
    // font system's own pick can be a calligraphic italic that no one reads at 7 points; the
    // free fonts the program installs stand in for them.
    Canvas c(10, 10);
    for (const char* name : {"Arial", "Comic Sans MS"}) {
        const QString family = QFontInfo(QFont(QString::fromLatin1(name))).family();
        EXPECT_TRUE(family == QLatin1String(name) || family.startsWith(QStringLiteral("Liberation Sans")) ||
                    family.startsWith(QStringLiteral("DejaVu Sans")))
            << name << " is drawn in " << qPrintable(family);
    }
}

TEST(Canvas, CircleIsRoundInPixelsAndFilledByFillStyle)
{
    Canvas c(200, 100);
    PlotScale(c);  // 2 px per x unit, 10 px per y unit
    c.FillStyle = 0;
    c.FillColor = Blue;
    c.Circle(50, 5, 5, Blue);  // radius 10 px
    EXPECT_EQ(PixelAt(c, 100, 50), Blue);
    EXPECT_EQ(PixelAt(c, 100, 41), Blue);
    EXPECT_EQ(PixelAt(c, 100, 38), White);
    EXPECT_EQ(PixelAt(c, 91, 50), Blue);
}

TEST(Canvas, RecordingKeepsCallsInUserCoordinates)
{
    Canvas c(200, 100);
    PlotScale(c);
    c.StartRecording();
    c.DrawStyle = 2;
    c.Line(0, 0, 50, 5, Red);
    c.DrawStyle = 0;
    c.PSet(10, 1, Blue);
    c.CurrentX = 5;
    c.CurrentY = 9;
    c.Print(QStringLiteral("Apr"));
    ASSERT_EQ(c.Ops().size(), 3u);
    EXPECT_EQ(c.Ops()[0].kind, CanvasOp::Line);
    EXPECT_EQ(c.Ops()[0].style, 2);
    EXPECT_DOUBLE_EQ(c.Ops()[0].x2, 50);
    EXPECT_EQ(c.Ops()[1].kind, CanvasOp::Dot);
    EXPECT_EQ(c.Ops()[2].text, QStringLiteral("Apr"));
    EXPECT_DOUBLE_EQ(c.Ops()[2].x1, 5);
}

}  // namespace
}  // namespace dv
