// The legend and statistics frames of the plot window on fixture runs: every drawn series has
// its legend row, on the screen and painted, for up to 16 zones; by default neither frame
// lies over a curve or a text of the axes; a frame the user drops stays there for its plot
// type, inside the picture.
#include "plot/PlotFixture.h"

#include "common/MainState.h"
#include "platform/basic/Convert.h"
#include "plot/PlotWindow.h"

#include <QRectF>
#include <set>

namespace dv::test {
namespace {

class BoxesTest : public PlotTest {
public:
    void Open()
    {
        model = std::make_unique<plot::PlotWindowModel>(main, Width, Height);
        model->Form_Load();
        model->Resize(Width, Height);
    }
    // The changed-climate columns a climate-change run leaves, at its last step.
    void ClimateColumns()
    {
        db::Database::Open(g::WorkDB).Execute(QStringLiteral(
            "UPDATE SimResults SET DailyQPresent = DailyQ * 1.15, SCAclim = SCA * 0.8, "
            "SCAclimWAMA = SCA * 0.7, MDCexclWA = MDCexcl * 1.2, MDCexclWAnew = MDCexcl * 1.3"));
        g::ClimateStep = 6;
        g::SummerStart = g::StepStartDate;
    }
    QRectF LegendRect() const
    {
        const plot::LegendFrame& f = model->surface.legend;
        return {QPointF(f.left, f.top), plot::LegendSize(f)};
    }
    QRectF StatsRect() const
    {
        const plot::StatsFrame& f = model->surface.stats;
        return {f.left, f.top, f.width, f.height};
    }
    QRectF PictureRect() const
    {
        return {0, 0, double(model->surface.picture.WidthPx()), double(model->surface.picture.HeightPx())};
    }
    // Pixels of the picture inside the rectangle in one of the colours (RGB Longs).
    int PixelsIn(const QRectF& r, const std::set<int32_t>& colours) const
    {
        std::set<QRgb> want;
        for (int32_t c : colours)
            want.insert(CanvasColor(c).rgb());
        const QImage& image = model->surface.picture.Image();
        int n = 0;
        for (int y = int(std::floor(r.top())); y <= int(std::ceil(r.bottom())); ++y)
            for (int x = int(std::floor(r.left())); x <= int(std::ceil(r.right())); ++x)
                n += image.valid(x, y) && want.count(image.pixel(x, y)) ? 1 : 0;
        return n;
    }
    // Where the texts of the last draw stand, pixels, with what they say.
    std::vector<std::pair<QString, QRectF>> Texts() const
    {
        const Canvas& c = model->surface.picture;
        std::vector<std::pair<QString, QRectF>> texts;
        for (const CanvasOp& op : c.Ops())
            if (op.kind == CanvasOp::Text && !op.text.trimmed().isEmpty()) {
                // Measured at the size it was printed in (7.5 point bold for the axes).
                const double w = std::abs(c.ScaleXToPixels(c.TextWidth(op.text)));
                const double h = std::abs(c.ScaleYToPixels(c.TextHeight(op.text)));
                texts.emplace_back(op.text, QRectF(c.ToPxX(op.x1), c.ToPxY(op.y1), w, h));
            }
        return texts;
    }
    std::unique_ptr<plot::PlotWindowModel> model;
};

// Every plot type on basins of 8, 10 and 16 zones, every input given by zone: each drawn
// series has its legend row named as the plot names it (for all-zone plots, every zone);
// the rows lie inside the frame on the screen and inside the painted legend, which stays
// inside the picture; neither frame lies over a curve.
TEST_F(BoxesTest, EverySeriesHasItsLegendRowForUpToSixteenZones)
{
    struct Case {
        int type;
        int step;       // climate-change step
        bool allZones;  // one series per zone; else the plot's own series
    };
    const Case cases[] = {{1, 0, false},  {2, 0, true},   {3, 0, true},   {4, 0, true},   {5, 0, true},
                          {6, 0, true},   {7, 0, true},   {8, 0, true},   {9, 0, true},   {10, 0, true},
                          {11, 0, true},  {12, 0, true},  {13, 0, true},  {14, 0, false}, {15, 0, false},
                          {16, 0, false}, {18, 6, false}, {19, 6, true},  {20, 6, false}, {21, 6, false},
                          {22, 6, false}, {23, 6, false}};
    for (int zones : {8, 10, 16}) {
        SCOPED_TRACE(zones);
        MakeRun(zones);
        ClimateColumns();
        for (int c = simcol::TempDist; c <= simcol::TcritDist; ++c)
            main.SimGrid.setValue(1, c, QStringLiteral("1"));  // every input by zone
        Open();
        for (const Case& k : cases) {
            SCOPED_TRACE(k.type);
            g::ClimateStep = int16_t(k.step);
            model->ChoosePlot(k.type);
            ASSERT_TRUE(ui.prompts().empty()) << qPrintable(ui.prompts().back().title + ": " + ui.prompts().back().prompt);
            const plot::LegendFrame& legend = model->surface.legend;
            const int rows = k.allZones ? zones : int(g::PlotLabels.size()) - 5;
            ASSERT_EQ(plot::LegendRowCount(legend), rows);
            const QRectF frame(QPointF(), plot::LegendSize(legend));
            std::set<int32_t> colours;
            for (int i = 0; i < rows; ++i) {
                const plot::LegendRow& row = legend.rows[size_t(i)];
                EXPECT_TRUE(row.visible) << i;
                const QString name = k.allZones ? QStringLiteral("Zone ") + QChar(65 + i)
                                                : g::PlotLabels[size_t(5 + i)].section(QStringLiteral(" ("), 0, 0);
                EXPECT_TRUE(row.caption.startsWith(name)) << qPrintable(row.caption);
                EXPECT_TRUE(frame.contains(plot::LegendRowRect(legend, i))) << i;
                if (row.lineVisible)
                    colours.insert(row.lineColor);
            }
            // The frame's own number: tall enough for a column of its rows.
            if (plot::LegendColumns(legend) == 1) {
                EXPECT_GE(legend.height, plot::LegendRowRect(legend, rows - 1).bottom());
            }
            EXPECT_TRUE(PictureRect().contains(LegendRect()));
            colours.erase(0);  // black is also the grid's
            colours.erase(model->surface.picture.BackColor);
            EXPECT_EQ(PixelsIn(LegendRect(), colours), 0);
            if (model->surface.stats.visible) {
                EXPECT_EQ(PixelsIn(StatsRect(), colours), 0);
            }

            // The painted legend (Save As, Print, Copy) names every series inside its box.
            Canvas& c = model->surface.picture;
            c.StartRecording();
            plot::Draw_Legend_Box(model->surface);
            QRectF box;
            std::set<QString> named;
            for (const CanvasOp& op : c.Ops()) {
                if (op.kind == CanvasOp::FilledBox && box.isNull())
                    box = QRectF(QPointF(c.ToPxX(op.x1), c.ToPxY(op.y1)), QPointF(c.ToPxX(op.x2), c.ToPxY(op.y2)))
                              .normalized();
                if (op.kind == CanvasOp::Text) {
                    const QRectF text(c.ToPxX(op.x1), c.ToPxY(op.y1), 1, std::abs(c.ScaleYToPixels(c.TextHeight(op.text))));
                    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(text)) << qPrintable(op.text);
                    named.insert(op.text);
                }
            }
            EXPECT_EQ(int(named.size()), rows);
            EXPECT_TRUE(PictureRect().adjusted(-1, -1, 1, 1).contains(box));
            c.ClearOps();
        }
    }
}

// The runoff plot at its default scale: the curves (measured and computed, peaks included)
// stay under the statistics frame and the legend, and neither frame covers a text of the
// axes, the y axis' unit "(m³/s)" among them; at three picture sizes, and with a typed Max Y.
TEST_F(BoxesTest, RunoffPlotKeepsItsCurvesAndAxisTextsClearOfTheFrames)
{
    MakeRun();
    Open();
    for (QSize size : {QSize(Width, Height), QSize(1100, 560), QSize(583, 400)}) {
        SCOPED_TRACE(size.width());
        model->Resize(size.width(), size.height());
        model->surface.picture.StartRecording();
        model->ChoosePlot(1);
        ASSERT_TRUE(ui.prompts().empty());
        ASSERT_TRUE(model->surface.stats.visible);
        ASSERT_TRUE(model->surface.legend.visible);
        const std::set<int32_t> curves{g::LineAttributes[0][1], g::LineAttributes[1][1]};
        // The curves are there, peaks and all.
        EXPECT_GT(PixelsIn(PictureRect(), curves), 100);
        float peak = 0;
        for (int s = 0; s <= 1; ++s)
            for (int p = 1; p <= int(g::PlotY(s, 0)); ++p)
                peak = std::max(peak, g::PlotY(s, p));
        EXPECT_GT(peak, 0);
        EXPECT_LE(peak, g::PlotLimits[3]);
        EXPECT_EQ(PixelsIn(StatsRect(), curves), 0);
        EXPECT_EQ(PixelsIn(LegendRect(), curves), 0);
        EXPECT_FALSE(StatsRect().intersects(LegendRect()));
        EXPECT_TRUE(PictureRect().contains(StatsRect()));
        EXPECT_TRUE(PictureRect().contains(LegendRect()));
        bool unit = false;
        for (const auto& [text, at] : Texts()) {
            unit |= text.trimmed() == QStringLiteral("(m\u00B3/s)");
            EXPECT_FALSE(at.intersects(StatsRect())) << qPrintable(text);
            EXPECT_FALSE(at.intersects(LegendRect())) << qPrintable(text);
        }
        EXPECT_TRUE(unit);
        // The Max Y box shows the top the plot took.
        EXPECT_EQ(model->surface.maxY, Str(Variant(g::PlotLimits[3])));
        model->surface.picture.ClearOps();
    }
    // A typed Max Y well under the peaks leaves no room above the curves: the frames go
    // where no curve is, clear of each other.
    model->Resize(Width, Height);
    model->ChoosePlot(1);
    const float low = std::round(g::PlotLimits[3] * 0.4f);
    model->surface.maxY = Str(Variant(low));
    model->MaxTextEdited();
    model->RedrawTyped();
    ASSERT_TRUE(g::UserLimitsSet);
    ASSERT_FLOAT_EQ(g::PlotLimits[3], low);
    const std::set<int32_t> curves{g::LineAttributes[0][1], g::LineAttributes[1][1]};
    EXPECT_EQ(PixelsIn(StatsRect(), curves), 0);
    EXPECT_EQ(PixelsIn(LegendRect(), curves), 0);
    EXPECT_FALSE(StatsRect().intersects(LegendRect()));
    EXPECT_TRUE(PictureRect().contains(StatsRect()));
    EXPECT_TRUE(ui.prompts().empty());
}

// A frame dropped by the user stays where it was dropped for that plot type (and only for
// it), inside the picture even when dropped over its edge or when the picture shrinks.
TEST_F(BoxesTest, DroppedFrameStaysForItsPlotTypeInsideThePicture)
{
    MakeRun();
    Open();
    model->ChoosePlot(1);
    const QRectF legendAtFirst = LegendRect();
    model->MoveStats(Width - 20, -30);  // over the right and top edges
    EXPECT_DOUBLE_EQ(model->surface.stats.left, Width - model->surface.stats.width);
    EXPECT_DOUBLE_EQ(model->surface.stats.top, 0);
    model->MoveLegend(300, 350);
    EXPECT_DOUBLE_EQ(model->surface.legend.left, 300);
    EXPECT_DOUBLE_EQ(model->surface.legend.top, 350);

    model->ChoosePlot(2);  // another plot: its own default place
    EXPECT_NE(model->surface.legend.left, 300);
    model->ChoosePlot(1);  // back: where the user put them
    EXPECT_DOUBLE_EQ(model->surface.legend.left, 300);
    EXPECT_DOUBLE_EQ(model->surface.legend.top, 350);
    EXPECT_DOUBLE_EQ(model->surface.stats.left, Width - model->surface.stats.width);
    model->Redraw();
    EXPECT_DOUBLE_EQ(model->surface.legend.top, 350);

    model->Resize(600, 300);  // smaller than where the legend stood: pulled in, not cut off
    EXPECT_TRUE(PictureRect().contains(LegendRect()));
    EXPECT_TRUE(PictureRect().contains(StatsRect()));
    EXPECT_DOUBLE_EQ(model->surface.stats.left, 600 - model->surface.stats.width);
    EXPECT_NE(LegendRect(), legendAtFirst);
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv::test
