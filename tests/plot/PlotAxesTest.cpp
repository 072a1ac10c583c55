// The axes of a plot on a recording canvas: step table, ticks and their labels, the date
// axis, February, grid modes, the empty range, typed limits and the errors.
#include "plot/PlotFixture.h"

#include "platform/basic/Colors.h"
#include "platform/basic/Convert.h"

#include <algorithm>

namespace dv::test {
namespace {

// Each test draws the axes once or more through Axes, then sorts the recorded canvas ops by kind,
// colour, style and position to find ticks, grid lines and texts; tests that draw more than once
// clear the ops between draws so each check sees only the last draw.
class AxesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Globals are reset before any is set, so a value left by an earlier test cannot change
        // this one's axes.
        ResetPlotGlobals();
        g::UnitSystem = 0;
        g::NumZones = 2;
        // A fixed today, so the date printed on the plot is known: the melt season test finds
        // "12/14/2026" among the texts.
        SetFixedNow(DateSerial(2026, 12, 14).serial);
        // Recording keeps every op of the draws that follow; the filters below read them in drawn
        // order.
        surface.picture.StartRecording();
        // Entry 0 is the title, the one the error tests overwrite with "Unable to plot ..." and
        // the long title test measures.
        g::PlotLabels = {QStringLiteral("Snow-covered Area (S)"), QStringLiteral("Sim1 (basin.mdb)"), {}, {}, {}, {}};
        g::PlotType = 2;
        g::PlotZone = 1;
        main.Text[0] = QStringLiteral("Basin");
    }
    void TearDown() override
    {
        // The fixed today is cleared after the globals, so later tests see the real clock.
        g::ResetPlotState();
        SetFixedNow(std::nullopt);
    }

    void Axes(double x0, double x1, double y0, double y1, int mode = 0)
    {
        // Stored as floats, as the plot keeps its limits, and passed element by element so the
        // draw can rewrite them: tests read lim back to see padded, typed or unchanged limits.
        lim = {float(x0), float(x1), float(y0), float(y1)};
        // Mode 0 by default; the grid test shows mode 1 drawing neither grid nor y ticks, and mode
        // 2 drawing without clearing the picture first.
        plot::Draw_Plot_Axes(main, surface, lim[0], lim[1], lim[2], lim[3], mode);
    }
    std::vector<CanvasOp> Ops(CanvasOp::Kind kind) const
    {
        // Kept in recorded order, so ticks and labels come out in the order they were drawn,
        // bottom to top for the y axis.
        std::vector<CanvasOp> out;
        for (const CanvasOp& op : surface.picture.Ops())
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const CanvasOp& op : Ops(CanvasOp::Text))
            t << op.text;
        return t;
    }
    // The y ticks: short lines in QBColor 6.
    std::vector<double> YTicks() const
    {
        // Only y1 is kept, the level of each tick.
        std::vector<double> y;
        for (const CanvasOp& op : Ops(CanvasOp::Line))
            if (op.color == QBColor(6))
                y.push_back(op.y1);
        return y;
    }
    // The x ticks: black vertical lines going below the axis.
    std::vector<double> XTicks() const
    {
        std::vector<double> x;
        for (const CanvasOp& op : Ops(CanvasOp::Line))
            if (op.color == 0 && op.x1 == op.x2 && op.y1 == lim[2] && op.y2 < lim[2] && op.style == 0)
                x.push_back(op.x1);
        return x;
    }
    int Dotted(bool vertical) const
    {
        // Dotted lines are the grid; a line counts as vertical when its two x ends are equal.
        int n = 0;
        for (const CanvasOp& op : Ops(CanvasOp::Line))
            if (op.style == 2 && ((op.x1 == op.x2) == vertical))
                ++n;
        return n;
    }

    MainState main;
    ScriptedUi ui;
    plot::HeadlessPlotSurface surface{800, 560, 2};
    // All zero until the first Axes call fills them.
    std::array<float, 4> lim{};
};

// The step is the first of the table's steps that gives at most twelve intervals: 120 takes 10
// (twelve intervals), 121 needs 20 since 10 would give thirteen. 1e12 gets 50000, the largest
// step, and its tick count stops at MaxTicks.
TEST(AxisStep, FirstStepWithAtMostTwelveIntervals)
{
    struct Case {
        double span, step;
    } cases[] = {{120, 10}, {121, 20}, {0.05, 0.01}, {0.12, 0.01}, {6, 0.5}, {1, 0.1},
                 {600000, 50000}, {600001, 50000}, {1e12, 50000}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(plot::AxisStep(c.span), c.step) << c.span;
    EXPECT_EQ(plot::TickCount(0, 0.05, 0.01), 5);  // the last tick is not lost to rounding
    EXPECT_EQ(plot::TickCount(3.5, 9.5, 1), 6);
    EXPECT_EQ(plot::TickCount(0, 1e12, 50000), plot::MaxTicks);
    // A reversed range has no ticks.
    EXPECT_EQ(plot::TickCount(5, 1, 1), 0);
}

// Numbers read a leading value and drop a trailing unit, give nothing for a blank box and throw
// for text before the number; dates take m/d/yyyy or a bare day number, and throw for an
// impossible date or trailing words.
TEST(TypedLimits, OneRuleForNumbersOneForDates)
{
    EXPECT_EQ(plot::TypedNumber(QStringLiteral("250 cm")), 250);
    EXPECT_EQ(plot::TypedNumber(QStringLiteral(" .5")), 0.5);
    EXPECT_EQ(plot::TypedNumber(QStringLiteral("-3")), -3);
    EXPECT_FALSE(plot::TypedNumber(QStringLiteral("  ")).has_value());
    EXPECT_THROW(plot::TypedNumber(QStringLiteral("cm 250")), VbError);
    EXPECT_EQ(plot::TypedDate(QStringLiteral("12/31/2004")), 38352);
    EXPECT_EQ(plot::TypedDate(ShortDate(Date(38352))), 38352);  // what the Max X box shows reads back
    EXPECT_EQ(plot::TypedDate(QStringLiteral(" 38352 ")), 38352);
    EXPECT_THROW(plot::TypedDate(QStringLiteral("13/45/2004")), VbError);
    EXPECT_THROW(plot::TypedDate(QStringLiteral("12/31/2004 later")), VbError);
}

TEST_F(AxesTest, ScaleLeavesRoomAroundThePlottedArea)
{
    // Span 100 wide and 80 high: the scale is 1.2 times each span, 120 and 96; x gets 10 on each
    // side, y 10 above 80 and 6 below 0, and the height is negative so y grows upward.
    Axes(100, 200, 0, 80);
    const Canvas& c = surface.picture;
    EXPECT_DOUBLE_EQ(c.ScaleLeft(), 90);
    EXPECT_DOUBLE_EQ(c.ScaleTop(), 90);
    EXPECT_DOUBLE_EQ(c.ScaleWidth(), 120);
    EXPECT_DOUBLE_EQ(c.ScaleHeight(), -96);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(AxesTest, MeltSeasonHasMonthTicksAndLabelsAndThePeriodText)
{
    // The right limit is October 1: ticks and labels run April to September, and the period text
    // ends the day before it, 09/30/2000.
    const double apr1 = DateSerial(2000, 4, 1).serial, oct1 = DateSerial(2000, 10, 1).serial;
    Axes(apr1, oct1, 0, 1);
    std::vector<double> expected;
    for (int m = 4; m <= 9; ++m)
        expected.push_back(DateSerial(2000, m, 1).serial);
    EXPECT_EQ(XTicks(), expected);
    const QStringList t = Texts();
    for (const char* m : {"Apr", "May", "Jun", "Jul", "Aug", "Sep"})
        EXPECT_EQ(t.count(QString::fromLatin1(m)), 1) << m;
    EXPECT_FALSE(t.contains(QStringLiteral("Oct")));
    EXPECT_TRUE(t.contains(QStringLiteral("04/01/2000 to 09/30/2000")));
    EXPECT_TRUE(t.contains(QStringLiteral("12/14/2026")));
    EXPECT_TRUE(t.contains(QStringLiteral("Zone A")) || t.contains(QStringLiteral("Basinwide")));
}

TEST_F(AxesTest, StartInMidMonthCentresTheFirstLabelOverTheRestOfTheMonth)
{
    const double apr15 = DateSerial(2001, 4, 15).serial, may1 = DateSerial(2001, 5, 1).serial;
    Axes(apr15, DateSerial(2001, 9, 1).serial, 0, 1);
    // A start in mid-month puts the first tick on the start itself, not on April 1.
    EXPECT_DOUBLE_EQ(XTicks().front(), apr15);
    for (const CanvasOp& op : Ops(CanvasOp::Text))
        if (op.text == QStringLiteral("Apr")) {
            const double w = surface.picture.TextWidth(QStringLiteral("Apr"));
            // op.x1 is the text's left edge; its middle must lie halfway between April 15 and May
            // 1.
            EXPECT_NEAR(op.x1 + w / 2, apr15 + (may1 - apr15) / 2, 1e-6);
        }
}

TEST_F(AxesTest, DayTicksUpToHundredDays)
{
    struct Case {
        int days;
        int step;  // 0: month ticks
    } cases[] = {{5, 1}, {20, 3}, {100, 16}, {101, 0}};
    const double first = DateSerial(2003, 4, 1).serial;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.days);
        surface.picture.ClearOps();
        Axes(first, first + k.days, 0, 1);
        const std::vector<double> ticks = XTicks();
        ASSERT_GE(ticks.size(), 2u);
        if (k.step == 0) {
            EXPECT_DOUBLE_EQ(ticks[1], DateSerial(2003, 5, 1).serial);
            EXPECT_TRUE(Texts().contains(QStringLiteral("Apr")));
        } else {
            EXPECT_DOUBLE_EQ(ticks[1] - ticks[0], k.step);
            EXPECT_TRUE(Texts().contains(QStringLiteral("4/1/03")));
            // The last day tick may pass the right limit by at most half a step.
            EXPECT_LE(ticks.back(), first + k.days + k.step / 2.0);
        }
    }
}

TEST_F(AxesTest, FebruaryOfTheFirstFebruaryOnOrAfterTheLeftLimit)
{
    struct Case {
        int year, month, feb;
    } cases[] = {{1900, 1, 28}, {2000, 1, 29}, {2004, 2, 29}, {2100, 1, 28}, {2003, 10, 29}, {2001, 3, 28}};
    for (const Case& k : cases) {
        const double x0 = DateSerial(k.year, k.month, 1).serial;
        Axes(x0, x0 + 200, 0, 1);
        EXPECT_EQ(g::DaysInMonth[2], k.feb) << k.year << "-" << k.month;
    }
}

TEST_F(AxesTest, YTicksFallOnMultiplesOfTheStepAndEachLabelStatesItsTick)
{
    // The lower limit is no multiple of the step (a zoom's edge): the ticks start at the
    // first multiple above it, and each label, in its format, is the value at its tick.
    struct Case {
        double yMin, yMax;
        std::vector<double> ticks;
        QStringList labels;
    } cases[] = {
        {3.5, 13.5, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {"4  ", "5  ", "6  ", "7  ", "8  ", "9  ", "10  ", "11  ", "12  ", "13  "}},
        {0.21, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"1  ", "2  ", "3  ", "4  ", "5  ", "6  ", "7  ", "8  ", "9  ", "10  "}},
        {2.03, 6, {2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6}, {"2.5  ", "3.0  ", "3.5  ", "4.0  ", "4.5  ", "5.0  ", "5.5  ", "6.0  "}},
        {-7.3, 4.2, {-7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4}, {"-7  ", "-6  ", "-5  ", "-4  ", "-3  ", "-2  ", "-1  ", "0  ", "1  ", "2  ", "3  ", "4  "}},
        {0, 0.05, {0, 0.01, 0.02, 0.03, 0.04, 0.05}, {".0  ", ".01  ", ".02  ", ".03  ", ".04  ", ".05  "}},
        {0, 121, {0, 20, 40, 60, 80, 100, 120}, {"0  ", "20  ", "40  ", "60  ", "80  ", "100  ", "120  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yMin);
        surface.picture.ClearOps();
        // The x range is fixed so only the y axis changes: 2.03 to 6 steps by 0.5 and starts at
        // 2.5, the first multiple above 2.03.
        Axes(0, 100, c.yMin, c.yMax);
        const std::vector<double> ticks = YTicks();
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
        // The labels left of the y axis, bottom to top: each level with its tick.
        const double lineOf0 = surface.picture.TextHeight(QStringLiteral("0"));
        QStringList labels;
        for (const CanvasOp& op : Ops(CanvasOp::Text))
            for (double t : ticks)
                if (std::abs(op.y1 - (t + lineOf0 / 2)) < 1e-9 && op.x1 < lim[0])
                    labels << op.text;
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(AxesTest, TopTickIsKeptWhenASingleLimitLiesJustBelowItsDecimalValue)
{
    // The limits are Singles from the statistics row: 0.9 is stored as 0.899999976, yet a
    // range of 0 to 0.9 has its tick at .9 as much as 0 to 0.6 (0.600000024) has its at .6,
    // and 0 to 1.2 (1.20000005) is 12 intervals of 0.1.
    struct Case {
        double yMin, yMax;
        size_t ticks;
        const char* top;
    } cases[] = {{0, 0.9, 10, ".9  "},   {0, 0.7, 8, ".7  "},       {0, 0.6, 7, ".6  "},
                 {0, 0.05, 6, ".05  "},  {0.2, 1.1, 10, "1.1  "},   {1000, 1000.3, 4, "1000.3  "},
                 {0, 1.2, 13, "1.2  "},  {0, 121, 7, "120  "},      {3.5, 9.5, 13, "9.5  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yMax);
        surface.picture.ClearOps();
        Axes(0, 100, c.yMin, c.yMax);
        const std::vector<double> ticks = YTicks();
        EXPECT_EQ(ticks.size(), c.ticks);
        // Each label carries two trailing spaces; below 1 the leading zero is dropped, as ".05".
        EXPECT_TRUE(Texts().contains(QString::fromLatin1(c.top)));
        // No tick above the top of the axis by more than a pixel's worth.
        ASSERT_FALSE(ticks.empty());
        // A tolerance of a ten-thousandth of the span lets a top tick at .9 stand over a Single
        // limit of 0.899999976.
        EXPECT_LE(ticks.back(), lim[3] + (lim[3] - lim[2]) * 1e-4);
    }
}

TEST_F(AxesTest, GridModesAndAxisModes)
{
    struct Case {
        int grid, mode;
        bool vertical, horizontal, yTicks;
    } cases[] = {{0, 0, true, false, true}, {1, 0, false, true, true}, {2, 0, true, true, true},
                 {3, 0, false, false, true}, {2, 1, false, false, false}, {2, 2, true, true, true}};
    const double x0 = DateSerial(2003, 4, 1).serial;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.grid * 10 + k.mode);
        g::GridMode = int16_t(k.grid);
        surface.picture.ClearOps();
        Axes(x0, x0 + 183, 0, 10, k.mode);
        EXPECT_EQ(Dotted(true) > 0, k.vertical);
        EXPECT_EQ(Dotted(false) > 0, k.horizontal);
        EXPECT_EQ(!YTicks().empty(), k.yTicks);
        EXPECT_TRUE(Texts().contains(g::AxisTitleY));
        const bool cleared = !Ops(CanvasOp::Cls).empty();
        // Only modes 0 and 1 clear the picture before drawing.
        EXPECT_EQ(cleared, k.mode < 2);
    }
}

TEST_F(AxesTest, ConstantSeriesGetsARangePaddedAroundItsValueWithAxesAndLabels)
{
    struct Case {
        double level, yMin, yMax;
        const char* label;  // a label near the level
    } cases[] = {{5, 2.5, 7.5, "5.0  "}, {0.75, 0.25, 1.25, ".7  "}, {0, -0.5, 0.5, ".0  "}, {-208, -312, -104, "-200  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        surface.picture.ClearOps();
        Axes(100, 200, c.level, c.level);
        // A flat series is no error: no prompt is shown.
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_FLOAT_EQ(lim[2], float(c.yMin));
        EXPECT_FLOAT_EQ(lim[3], float(c.yMax));
        EXPECT_GE(YTicks().size(), 5u);
        EXPECT_FALSE(XTicks().empty());
        EXPECT_TRUE(Texts().contains(QString::fromLatin1(c.label)));
        EXPECT_TRUE(Texts().contains(g::AxisTitleY));
    }
}

TEST_F(AxesTest, HugeTypedMaximumEndsWithCappedTicks)
{
    // With user limits set, the draw reads the Max X and Max Y boxes of the surface instead of the
    // passed limits.
    g::UserLimitsSet = true;
    surface.maxX = ShortDate(Date(300));
    for (const char* maxY : {"1e12", "1e15"}) {
        surface.picture.ClearOps();
        surface.maxY = QString::fromLatin1(maxY);
        Axes(100, 200, 0, 10);
        // The typed maximum is taken as typed, however large; only the number of y ticks is
        // capped.
        EXPECT_FLOAT_EQ(lim[3], float(Val(surface.maxY)));
        EXPECT_FLOAT_EQ(lim[1], 300);
        EXPECT_LE(YTicks().size(), size_t(plot::MaxTicks + 1));
    }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(AxesTest, TypedLimitsReadAsTheBoxesShowThem)
{
    g::UserLimitsSet = true;
    surface.maxX = QStringLiteral("12/31/2004");
    surface.maxY = QStringLiteral("250 cm");
    Axes(38000, 38100, 0, 10);
    // The boxes are read by the same rules as TypedDate and TypedNumber: 12/31/2004 is day 38352,
    // "250 cm" is 250.
    EXPECT_FLOAT_EQ(lim[1], 38352);
    EXPECT_FLOAT_EQ(lim[3], 250);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(AxesTest, DayNumberBeyondTheCalendarIsRefusedLikeAnyUnreadableMaxX)
{
    // Typed into Max X of a date plot: a day number is a date only from 1/1/100 to 12/31/9999.
    EXPECT_EQ(plot::TypedDate(QStringLiteral("2958465")), 2958465);  // 12/31/9999
    EXPECT_EQ(plot::TypedDate(QStringLiteral("-657434")), -657434);  // 1/1/100
    g::UserLimitsSet = true;
    surface.maxY = QStringLiteral("10");
    for (const char* maxX : {"1e30", "2958466", "-657435", "-1e12"}) {
        SCOPED_TRACE(maxX);
        EXPECT_THROW(plot::TypedDate(QString::fromLatin1(maxX)), VbError);
        surface.maxX = QString::fromLatin1(maxX);
        // An OK answer is queued before each draw, since each refused value raises a prompt.
        ui.answer(mb::OK);
        Axes(38000, 38100, 0, 5);
        ASSERT_FALSE(ui.prompts().empty());
        EXPECT_EQ(ui.prompts().back().prompt, QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid."));
        // The passed right limit stands after the refusal.
        EXPECT_FLOAT_EQ(lim[1], 38100);  // unchanged
    }
}

TEST_F(AxesTest, UnreadableTypedLimitReportsRescaleThenShowsInvalidDataTitle)
{
    g::UserLimitsSet = true;
    surface.maxX = QStringLiteral("soon");
    surface.maxY = QStringLiteral("10");
    ui.answer(mb::OK);
    Axes(38000, 38100, 0, 5);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid."));
    EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Invalid scaling values"));
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_FLOAT_EQ(lim[1], 38100);  // unchanged
    // After the prompt the title is replaced by an "Unable to plot" message, and that message is
    // drawn.
    EXPECT_TRUE(g::PlotLabels[0].startsWith(QStringLiteral("Unable to plot ")));
    EXPECT_TRUE(Texts().contains(g::PlotLabels[0]));
}

TEST_F(AxesTest, ZeroXSpanReportsThePlottingErrorAndFallsBack)
{
    // With the zone list enabled and zone 1 chosen, the prompt names Zone A.
    surface.zoneListEnabled = true;
    ui.answer(mb::OK);
    Axes(38000, 38000, 0, 5);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Unable to plot Zone A"));
    EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Plotting error, missing or invalid data"));
    EXPECT_DOUBLE_EQ(surface.picture.ScaleWidth(), 150);
    // The title joins the prompt and the prompt's title with a full stop and two spaces.
    EXPECT_EQ(g::PlotLabels[0], QStringLiteral("Unable to plot Zone A.  Plotting error, missing or invalid data"));
}

TEST_F(AxesTest, LongTitleShrinksDownToSixPoints)
{
    g::PlotLabels[0] = QString(300, QLatin1Char('W'));
    Axes(0, 100, 0, 1);
    const auto title = [&] {
        for (const CanvasOp& op : Ops(CanvasOp::Text))
            if (op.text == g::PlotLabels[0])
                return op;
        return CanvasOp{};
    };
    // A 300-character title shrinks to the six-point floor; a short one keeps 10.5.
    EXPECT_DOUBLE_EQ(title().x2, 6);
    EXPECT_EQ(title().y2, 1);  // shrunk titles are bold
    g::PlotLabels[0] = QStringLiteral("Short");
    surface.picture.ClearOps();
    Axes(0, 100, 0, 1);
    EXPECT_DOUBLE_EQ(title().x2, 10.5);
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv::test
