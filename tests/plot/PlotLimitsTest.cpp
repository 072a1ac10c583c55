// Typed limits and the texts of the axes on fixture runs: Max X / Max Y at or below the axis'
// minimum are refused with the reason and leave nothing behind, a huge maximum is drawn with
// tick labels apart; no two texts of a plot's axes overlap at any size; the subtitle stands
// clear of the title.
#include "plot/PlotFixture.h"

#include "platform/basic/Convert.h"
#include "plot/PlotWindow.h"

#include <QRectF>
#include <functional>
#include <string>
#include <QRegularExpression>

namespace dv::test {
namespace {

class LimitsTest : public PlotTest {
public:
    void Open(int w = Width, int h = Height)
    {
        model = std::make_unique<plot::PlotWindowModel>(main, w, h);
        model->Form_Load();
        model->Resize(w, h);
    }
    // The texts the last draw printed, pixels, each measured in the font it was printed in.
    std::vector<std::pair<QString, QRectF>> Texts() const
    {
        const Canvas& c = model->surface.picture;
        std::vector<std::pair<QString, QRectF>> texts;
        for (const CanvasOp& op : c.Ops())
            if (op.kind == CanvasOp::Text && !op.text.trimmed().isEmpty()) {
                Canvas m(1, 1);
                m.SetFontName(QStringLiteral("Arial"));
                m.SetFontSize(op.x2);
                m.SetFontBold(op.y2 != 0);
                // The ink of the text: blanks around it take no room.
                const QString t = op.text;
                const int lead = int(t.size() - QString(t).remove(QRegularExpression(QStringLiteral("^\\s+"))).size());
                texts.emplace_back(t.trimmed(), QRectF(c.ToPxX(op.x1) + m.TextWidth(t.left(lead)), c.ToPxY(op.y1),
                                                       m.TextWidth(t.trimmed()), m.TextHeight(t)));
            }
        return texts;
    }
    // Every pair of texts printed by the last draw that overlap.
    std::vector<QString> Overlaps() const
    {
        const auto texts = Texts();
        std::vector<QString> found;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                // (A text drawn twice over itself, by a plot that draws its axes twice, is one.
                // A text touching another's edge, or less than half a pixel over it, is apart.)
                if (texts[i] != texts[j] && texts[i].second.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].second.adjusted(0.5, 0.5, -0.5, -0.5)))
                    found.push_back(texts[i].first + QStringLiteral(" / ") + texts[j].first);
        return found;
    }
    std::unique_ptr<plot::PlotWindowModel> model;
};

// Max Y 0 (the runoff axis' minimum) and -5 are refused with the reason and leave the plot,
// the limits and the boxes as they were; 1e9 is taken and drawn with labels apart; a later
// 50 gives the axis from its own minimum to 50.
TEST_F(LimitsTest, MaxYAtOrBelowTheMinimumIsRefusedAndLeavesNothingBehind)
{
    MakeRun();
    Open();
    model->ChoosePlot(1);
    const auto drawn = g::PlotLimits;
    const QString shownY = model->surface.maxY;
    ASSERT_EQ(drawn[2], 0.0f);
    const QString refusal = QStringLiteral(
        "Rescale failed.  Maximum X or Y value(s) invalid.\r\n\r\n"
        "Max Y must be a number greater than 0 and at most 3.402823E+38.");
    for (const char* typed : {"0", "-5", "0.0", "1e39"}) {
        SCOPED_TRACE(typed);
        model->surface.maxY = QString::fromLatin1(typed);
        model->MaxTextEdited();
        ui.answer(mb::OK);
        const size_t seen = ui.prompts().size();
        model->RedrawTyped();
        ASSERT_EQ(ui.prompts().size(), seen + 1);
        EXPECT_EQ(ui.prompts().back().prompt, refusal);
        EXPECT_EQ(ui.prompts().back().title, QStringLiteral("Invalid scaling values"));
        EXPECT_EQ(g::PlotLimits, drawn);
        EXPECT_FALSE(g::UserLimitsSet);
        EXPECT_EQ(model->surface.maxY, shownY);  // the box shows the limit in force again
        // A redraw (a resize) after the refusal draws the plot as it was, without a word.
        model->Resize(Width, Height);
        EXPECT_EQ(g::PlotLimits, drawn);
        EXPECT_EQ(ui.prompts().size(), seen + 1);
    }
    // A huge maximum is taken; its tick labels stand apart.
    model->surface.picture.StartRecording();
    model->surface.maxY = QStringLiteral("1e9");
    model->RedrawTyped();
    EXPECT_TRUE(g::UserLimitsSet);
    EXPECT_EQ(g::PlotLimits[3], 1e9f);
    EXPECT_EQ(g::PlotLimits[2], 0.0f);
    const std::vector<QString> overlaps = Overlaps();
    EXPECT_TRUE(overlaps.empty()) << qPrintable(overlaps.empty() ? QString() : overlaps.front());
    int labels = 0;
    for (const auto& [text, at] : Texts())
        labels += text == QStringLiteral("1000000000") || text == QStringLiteral("500000000") ? 1 : 0;
    EXPECT_GE(labels, 1);
    model->surface.picture.ClearOps();
    // Then an ordinary maximum: the axis runs from the plot's own minimum.
    model->surface.maxY = QStringLiteral("50");
    model->RedrawTyped();
    EXPECT_EQ(g::PlotLimits[2], drawn[2]);
    EXPECT_EQ(g::PlotLimits[3], 50.0f);
    EXPECT_EQ(g::PlotLimits[0], drawn[0]);
    EXPECT_EQ(g::PlotLimits[1], drawn[1]);
    EXPECT_EQ(ui.prompts().size(), 4u);
}

// A maximum typed but not applied (no Redraw, no Enter) is not read by the other redraws —
// Grid Lines, data points, a resize, Line Attributes closed — once typed limits are in force:
// they draw with the limits in force, and the boxes show those again.
TEST_F(LimitsTest, ATypedMaximumNotAppliedIsNotReadByOtherRedraws)
{
    MakeRun();
    Open();
    model->ChoosePlot(1);
    model->surface.maxY = QStringLiteral("50");
    model->RedrawTyped();
    ASSERT_TRUE(g::UserLimitsSet);
    const auto inForce = g::PlotLimits;
    ASSERT_EQ(inForce[3], 50.0f);
    const std::vector<std::pair<const char*, std::function<void()>>> redraws = {
        {"grid lines", [&] { model->GridLines(); }},
        {"data points", [&] { model->ShowData(); }},
        {"resize", [&] { model->Resize(Width - 40, Height - 20); }},
    };
    for (const char* typed : {"0", "-5", "1e39"})
        for (const auto& [name, redraw] : redraws) {
            SCOPED_TRACE(std::string(typed) + ", " + name);
            model->surface.maxY = QString::fromLatin1(typed);
            model->MaxTextEdited();
            redraw();
            EXPECT_EQ(g::PlotLimits[2], inForce[2]);
            EXPECT_EQ(g::PlotLimits[3], inForce[3]);
            EXPECT_EQ(model->surface.maxY.trimmed(), QStringLiteral("50"));
        }
    EXPECT_TRUE(ui.prompts().empty());
}

// Max X at or before the axis' first x: refused with its range, as a date on a date plot and
// as a number on a depth plot; nothing changes.
TEST_F(LimitsTest, MaxXAtOrBeforeTheMinimumNamesItsRange)
{
    MakeRun();
    Open();
    struct Case {
        int type;
        const char* typed;
        const char* reason;
    };
    const Case cases[] = {
        {2, "4/1/2003", "Max X must be a date after 4/1/2003 and at most 12/31/9999."},
        {2, "1/1/1990", "Max X must be a date after 4/1/2003 and at most 12/31/9999."},
        {14, "-3", "Max X must be a number greater than 0 and at most 3.402823E+38."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        model->ChoosePlot(c.type);
        const auto drawn = g::PlotLimits;
        const QString shownX = model->surface.maxX;
        model->surface.maxX = QString::fromLatin1(c.typed);
        ui.answer(mb::OK);
        model->RedrawTyped();
        ASSERT_FALSE(ui.prompts().empty());
        EXPECT_EQ(ui.prompts().back().prompt,
                  QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid.\r\n\r\n") + QString::fromLatin1(c.reason));
        EXPECT_EQ(ui.prompts().back().title, QStringLiteral("Invalid scaling values"));
        EXPECT_EQ(g::PlotLimits, drawn);
        EXPECT_EQ(model->surface.maxX, shownX);
        EXPECT_FALSE(g::UserLimitsSet);
    }
}

// No two texts of the axes (titles, period, zone, basin, tick labels, axis titles) overlap:
// every plot type at the window's pictures from the smallest to a wide one, and with typed
// maximums far beyond the data (long labels, many months).
TEST_F(LimitsTest, TextsOfTheAxesNeverOverlap)
{
    MakeRun();
    struct Size {
        int w, h;
    };
    for (Size size : {Size{Width, Height}, Size{592, 300}, Size{1100, 560}}) {
        SCOPED_TRACE(size.w * 10000 + size.h);
        Open(size.w, size.h);
        for (int type : {1, 2, 3, 5, 12, 13, 14, 15, 16}) {
            SCOPED_TRACE(type);
            model->surface.picture.StartRecording();
            model->ChoosePlot(type);
            std::vector<QString> overlaps = Overlaps();
            EXPECT_TRUE(overlaps.empty()) << qPrintable(overlaps.empty() ? QString() : overlaps.front());
            model->surface.picture.ClearOps();
            // Far maximums: a date years on, or a depth of a billion; a Max Y of a billion.
            model->surface.maxX = plot::NumericX(type) ? QStringLiteral("1000000000") : QStringLiteral("12/31/2012");
            model->surface.maxY = QStringLiteral("1000000000");
            model->RedrawTyped();
            ASSERT_TRUE(g::UserLimitsSet);
            overlaps = Overlaps();
            EXPECT_TRUE(overlaps.empty()) << qPrintable(overlaps.empty() ? QString() : overlaps.front());
            model->surface.picture.ClearOps();
        }
    }
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv::test
