// The plot window's picture as the user sees it and as it leaves the window, offscreen: the
// bitmap of Save As equals the picture on the screen, frames and all; a legend row's sample
// is drawn with its curve's pen, and the curve looks as its sample does; at 600 x 400 the
// frames keep clear of the curves and the axis texts, and each statistic stands clear of its
// caption; the Help button's tooltip.
#include "plot/PlotFixture.h"
#include "plot/PlotWindow.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <set>

namespace dv::test {
namespace {

class PlotPictureGuiTest : public PlotRunTest {
public:
    static QWidget* Child(frmNVKPlot& form, const char* name)
    {
        QWidget* w = form.Window()->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // What the picture widget shows, its frames included.
    static QImage Screen(frmNVKPlot& form)
    {
        form.Sync();
        return Child(form, "Plotframe")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Pixels inside the rectangle that are not white.
    static int Inked(const QImage& image, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.valid(x, y) && (image.pixel(x, y) | 0xff000000u) != 0xffffffffu ? 1 : 0;
        return n;
    }
};

// Save As to a bitmap, through the toolbar: the file holds the picture as the window shows
// it, the statistics frame and the legend as they are drawn on the screen.
TEST_F(PlotPictureGuiTest, SavedBitmapIsThePictureOnTheScreen)
{
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);  // the runoff plot: legend and statistics
    ASSERT_TRUE(Child(form, "Frame3")->isVisibleTo(form.Window()));
    ASSERT_TRUE(Child(form, "Frame2")->isVisibleTo(form.Window()));
    const QImage screen = Screen(form);
    for (const char* name : {"plot.bmp", "plot.png"}) {
        SCOPED_TRACE(name);
        const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(name);
        ui.chooseFile(path, 1);
        form.Buttons[plot::button::SaveAs]->click();
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), screen.size());
        const QRect stats = Child(form, "Frame3")->geometry(), legend = Child(form, "Frame2")->geometry();
        EXPECT_GT(Inked(screen, stats), 500);
        EXPECT_EQ(Inked(saved, stats), Inked(screen, stats));
        EXPECT_EQ(saved.copy(stats), screen.copy(stats));
        EXPECT_EQ(saved.copy(legend), screen.copy(legend));
        EXPECT_EQ(saved, screen);
    }
    // The window's picture itself is left as it was.
    EXPECT_EQ(Screen(form), screen);
    form.Unload();
    EXPECT_EQ(ui.prompts().size(), ui.fileDialogs().size());
}

// A legend row's sample is drawn with the pen of its curve: a dashed curve of width 1 has a
// dashed sample, a curve 2 pixels wide (which is drawn solid) a solid sample 2 pixels wide.
TEST_F(PlotPictureGuiTest, LegendSampleIsDrawnWithItsCurvesPen)
{
    g::LineAttributes[0][0] = 1;  // measured: dash, width 1
    g::LineAttributes[0][2] = 1;
    g::LineAttributes[1][0] = 2;  // computed: dot, width 2
    g::LineAttributes[1][2] = 2;
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.Model().surface.picture.StartRecording();
    form.PlotItem_Click(1);
    const QImage screen = Screen(form);
    const plot::LegendFrame& legend = form.Model().surface.legend;
    const QRect frame = Child(form, "Frame2")->geometry();
    for (int row = 0; row <= 1; ++row) {
        SCOPED_TRACE(row);
        const int32_t colour = g::LineAttributes[size_t(row)][1];
        // The curve's pen, as the picture drew it.
        int style = -1, width = 0;
        for (const CanvasOp& op : form.Model().surface.picture.Ops())
            if (op.kind == CanvasOp::Line && op.color == colour) {
                style = op.style;
                width = op.width;
            }
        ASSERT_GE(style, 0);
        const bool solid = style == 0 || width > 1;
        EXPECT_EQ(solid, row == 1);
        // The sample: the pixels of its colour in the row's band, column by column.
        // (The sample's room: the row's first 80 pixels, left of its caption.)
        QRect band = plot::LegendRowRect(legend, row).toRect().translated(frame.topLeft()).intersected(frame);
        band.setWidth(80);
        int columns = 0, first = -1, last = -1, thickest = 0;
        for (int x = band.left(); x <= band.right(); ++x) {
            int n = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                n += (screen.pixel(x, y) | 0xff000000u) == (CanvasColor(colour).rgb() | 0xff000000u) ? 1 : 0;
            if (n > 0) {
                ++columns;
                last = x;
                if (first < 0)
                    first = x;
            }
            thickest = std::max(thickest, n);
        }
        ASSERT_GT(columns, 0);
        EXPECT_GE(last - first + 1, 64);
        EXPECT_EQ(thickest, width);
        if (solid)
            EXPECT_EQ(columns, last - first + 1);  // unbroken
        else
            EXPECT_LT(columns, last - first - 8);  // dashes with gaps
        // The curve itself, drawn a day at a time, looks the same: gaps in a dashed curve,
        // none in a solid one.
        const QImage& picture = form.Model().surface.picture.Image();
        const QRgb want = CanvasColor(colour).rgb() | 0xff000000u;
        int curveFirst = -1, curveLast = -1, curveColumns = 0;
        for (int x = 0; x < picture.width(); ++x) {
            bool any = false;
            for (int y = 0; y < picture.height() && !any; ++y)
                any = (picture.pixel(x, y) | 0xff000000u) == want;
            if (any) {
                ++curveColumns;
                curveLast = x;
                if (curveFirst < 0)
                    curveFirst = x;
            }
        }
        ASSERT_GT(curveColumns, 100);
        const int curveGaps = curveLast - curveFirst + 1 - curveColumns;
        if (solid)
            EXPECT_EQ(curveGaps, 0);
        else
            EXPECT_GT(curveGaps, (curveLast - curveFirst) / 10);
    }
    form.Unload();
    EXPECT_TRUE(ui.prompts().empty());
}

// The window at 600 x 400: the frames at their default places cover no curve and no text of
// the axes, lie inside the picture and apart; each statistic's value stands at least two "X"
// widths right of its caption, also for wide values.
TEST_F(PlotPictureGuiTest, FramesKeepClearAtSixHundredByFourHundred)
{
    g::StatVolMeas = 11157.379f;
    g::StatVolComp = 21157.379f;
    g::StatAvgMeas = 1234.567f;
    g::StatAvgComp = 2234.567f;
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.Window()->resize(600, 400);
    QApplication::processEvents();
    plot::PlotWindowModel& m = form.Model();
    m.surface.picture.StartRecording();
    form.PlotItem_Click(1);
    ASSERT_TRUE(ui.prompts().empty());
    const QImage screen = Screen(form);
    const QImage& picture = m.surface.picture.Image();
    ASSERT_EQ(picture.size(), Child(form, "Plotframe")->size());
    const QRect stats = Child(form, "Frame3")->geometry(), legend = Child(form, "Frame2")->geometry();
    EXPECT_TRUE(Child(form, "Plotframe")->rect().contains(stats));
    EXPECT_TRUE(Child(form, "Plotframe")->rect().contains(legend));
    EXPECT_FALSE(stats.intersects(legend));
    // No curve pixel under either frame (nor touching its edge).
    const std::set<QRgb> curves{CanvasColor(g::LineAttributes[0][1]).rgb() | 0xff000000u,
                                CanvasColor(g::LineAttributes[1][1]).rgb() | 0xff000000u};
    auto curveUnder = [&](const QRect& r) {
        int n = 0;
        const QRect e = r.adjusted(-1, -1, 1, 1);
        for (int y = e.top(); y <= e.bottom(); ++y)
            for (int x = e.left(); x <= e.right(); ++x)
                n += picture.valid(x, y) && curves.count(picture.pixel(x, y) | 0xff000000u) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(curveUnder(stats), 0);
    EXPECT_EQ(curveUnder(legend), 0);
    // No text of the axes under a frame, and no two texts of the axes on each other.
    const Canvas& c = m.surface.picture;
    std::vector<std::pair<QString, QRectF>> texts;
    for (const CanvasOp& op : c.Ops())
        if (op.kind == CanvasOp::Text && !op.text.trimmed().isEmpty()) {
            Canvas measure(1, 1);
            measure.SetFontName(QStringLiteral("Arial"));
            measure.SetFontSize(op.x2);
            measure.SetFontBold(op.y2 != 0);
            const QString t = op.text;
            texts.emplace_back(t, QRectF(c.ToPxX(op.x1), c.ToPxY(op.y1), measure.TextWidth(t),
                                         measure.TextHeight(t)));
        }
    ASSERT_GT(texts.size(), 10u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].second.intersects(QRectF(stats))) << qPrintable(texts[i].first);
        EXPECT_FALSE(texts[i].second.intersects(QRectF(legend))) << qPrintable(texts[i].first);
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].second.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].second.adjusted(0.5, 0.5, -0.5, -0.5)))
                << qPrintable(texts[i].first) << " / " << qPrintable(texts[j].first);
    }
    // Caption and value of each statistic, on the screen's frame: ink of the caption, a gap
    // of two "X" widths at least, ink of the value.
    const plot::StatsFrame& f = m.surface.stats;
    Canvas measure(1, 1);
    measure.SetFontName(f.fontName);
    measure.SetFontSize(f.fontSize);
    measure.SetFontBold(true);
    const double x = measure.TextWidth(QStringLiteral("X"));
    for (size_t i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const double captionEnd = 6 + measure.TextWidth(f.captions[i]);
        const double valueStart = f.width - 6 - measure.TextWidth(f.values[i]);
        EXPECT_GE(valueStart - captionEnd, 2 * x - 0.5) << qPrintable(f.captions[i] + f.values[i]);
    }
    EXPECT_EQ(stats.width(), int(f.width));
    form.Unload();
    EXPECT_TRUE(ui.prompts().empty());
}

// The Help button's tooltip names the window as its caption does.
TEST_F(PlotPictureGuiTest, HelpTooltipNamesTheGraphicsWindow)
{
    frmNVKPlot form(main);
    form.Load();
    EXPECT_EQ(form.Buttons[plot::button::Help]->toolTip(), QStringLiteral("Help for Graphics Window"));
    form.Unload();
}

}  // namespace
}  // namespace dv::test
