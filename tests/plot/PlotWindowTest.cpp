// The plot window's logic on a fixture run: opening states, the choice handler's zone modes,
// typed limits, zoom, grid and data points, Save As, Print and Copy, and the line-attributes
// dialog's working copy.
#include "plot/PlotFixture.h"

#include "common/CommonDialogs.h"
#include "platform/basic/Colors.h"
#include "common/FileDialog.h"
#include "platform/basic/Convert.h"
#include "plot/LineAttributes.h"
#include "plot/PlotWindow.h"
#include "platform/printer/RecordingPrinter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace dv::test {
namespace {

class WindowTest : public PlotTest {
public:
    void Open()
    {
        model = std::make_unique<plot::PlotWindowModel>(main, Width, Height);
        model->Form_Load();
        model->Resize(Width, Height);  // the resize that comes with opening draws nothing
    }
    std::unique_ptr<plot::PlotWindowModel> model;
};

TEST_F(WindowTest, OpeningEnablesResultPlotsOnlyForCurrentResults)
{
    MakeRun();
    struct Case {
        const char* what;
        bool valid, changed;
        int season, step;
        bool noSnow;
        std::vector<int> enabled, disabled;
    } cases[] = {
        {"current results", true, false, 0, 0, false, {1, 2, 4, 13, 14, 15, 16}, {17, 18, 23}},
        {"changed since the run", true, true, 0, 0, false, {2, 3, 5}, {1, 4, 13, 14, 15, 16}},
        {"year-round run", true, false, 1, 0, false, {1, 4, 16}, {13, 14, 15}},
        {"no snow", true, false, 0, 0, true, {1}, {2}},
        {"climate step 5", true, false, 0, 5, false, {16}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g::ResultsValid = c.valid;
        g::ChangedSinceRun = c.changed;
        g::RunSeason = int16_t(c.season);
        g::ClimateStep = int16_t(c.step);
        g::NoSnowMode = c.noSnow;
        Open();
        for (int t : c.enabled)
            EXPECT_TRUE(model->itemEnabled[size_t(t)]) << t;
        for (int t : c.disabled)
            EXPECT_FALSE(model->itemEnabled[size_t(t)]) << t;
        EXPECT_FALSE(model->surface.zoneListEnabled);
        EXPECT_FALSE(model->maxBoxesVisible);
        EXPECT_FALSE(model->plotShown);
    }
    g::ClimateStep = 2;
    Open();
    EXPECT_EQ(model->surface.plotItems[0], QStringLiteral("Runoff (Measured vs CompClim)"));
}

TEST_F(WindowTest, OpeningSetsUnitsZoneListAndTemperatureItem)
{
    MakeRun(16, DateSerial(2003, 4, 1), 20);
    g::UnitSystem = 1;
    main.SimGrid.setValue(1, simcol::TempType, QStringLiteral("1"));
    Open();
    EXPECT_EQ(model->surface.zoneItems.size(), 17);
    EXPECT_EQ(model->surface.zoneItems.front(), QStringLiteral("Zone A"));
    EXPECT_EQ(model->surface.zoneItems[15], QStringLiteral("Zone P"));
    EXPECT_EQ(model->surface.zoneItems.back(), QStringLiteral("All Zones"));
    EXPECT_EQ(model->surface.plotItems[2], QStringLiteral("Max/Min Temperature (Tmax/Tmin)"));
    EXPECT_TRUE(model->surface.stats.captions[0].endsWith(QStringLiteral("(10  f\u00B3)")));
    EXPECT_TRUE(model->surface.stats.captions[3].endsWith(QStringLiteral("(f\u00B3/s)")));
    main.SimGrid.setValue(1, simcol::TempType, QStringLiteral("0"));
    Open();
    EXPECT_EQ(model->surface.plotItems[2], QStringLiteral("Average Temperature (Tavg)"));
}

TEST_F(WindowTest, ChoiceHandlerZoneModesByTypeAndFlags)
{
    MakeRun();
    struct Case {
        int type;
        int flag;       // grid column of the by-zone flag set to 1, 0 none
        int zone;       // PlotZone after the draw (4 all zones)
        bool listOn;
        bool allZonesItem;
    } cases[] = {
        {1, 0, -1, false, true},  {2, 0, 4, true, true},   {3, 0, 1, false, true},
        {3, simcol::TempDist, 4, true, true},  // average temperatures by zone
        {5, 0, 1, false, true},   {5, simcol::PrecipDist, 4, true, true},
        {6, simcol::TcritDist, 4, true, true}, {8, 0, 1, false, true}, {10, simcol::CoeffDist, 4, true, true},
        {14, 0, 1, true, false},  {16, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.flag);
        for (int col = simcol::TempDist; col <= simcol::RecessionDist; ++col)
            main.SimGrid.setValue(1, col, col == c.flag ? QStringLiteral("1") : QStringLiteral("0"));
        Open();
        model->ChoosePlot(c.type);
        EXPECT_EQ(g::PlotType, c.type);
        EXPECT_EQ(g::PlotZone, c.zone);
        EXPECT_EQ(model->surface.zoneListEnabled, c.listOn);
        EXPECT_EQ(bool(model->zoneItemVisible[4]), c.allZonesItem);
        EXPECT_TRUE(model->plotShown);
        EXPECT_TRUE(model->maxBoxesVisible);
        EXPECT_FALSE(model->redrawVisible);
    }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(WindowTest, ClimateStepsFourAndFiveRefusePlots)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    g::UserLimitsSet = true;
    g::ClimateStep = 5;
    ui.answer(mb::OK);
    model->ChoosePlot(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("Plots are not available during this climate change step!"));
    EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Plotting error"));
    EXPECT_EQ(g::PlotType, 2);
    EXPECT_FALSE(g::UserLimitsSet);
    EXPECT_TRUE(model->zoomEnabled);
}

TEST_F(WindowTest, AxisLimitBoxesShowWhatRedrawReadsBack)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    EXPECT_EQ(model->surface.maxX, QStringLiteral("10/1/2003"));
    EXPECT_EQ(model->surface.maxY, Str(Variant(g::PlotLimits[3])));
    EXPECT_EQ(model->cursorFormatX, QStringLiteral("mmm d, yyyy"));
    // Redraw of the boxes as shown changes nothing.
    const auto before = g::PlotLimits;
    model->RedrawTyped();
    EXPECT_EQ(g::PlotLimits, before);
    // Typed limits.
    model->surface.maxX = QStringLiteral("8/31/2003");
    model->surface.maxY = QStringLiteral("0.3 S");
    model->MaxTextEdited();
    EXPECT_TRUE(model->redrawVisible);
    model->RedrawTyped();
    EXPECT_TRUE(g::UserLimitsSet);
    EXPECT_FLOAT_EQ(g::PlotLimits[1], float(DateSerial(2003, 8, 31).serial));
    EXPECT_FLOAT_EQ(g::PlotLimits[3], 0.3f);
    // They stay through a zone choice and end with a plot choice.
    model->ChooseZone(2);
    EXPECT_FLOAT_EQ(g::PlotLimits[3], 0.3f);
    model->ChoosePlot(2);
    EXPECT_FALSE(g::UserLimitsSet);
    // Text that is neither a number nor a date.
    model->surface.maxY = QStringLiteral("high");
    ui.answer(mb::OK);
    model->RedrawTyped();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(ui.prompts()[0].prompt.startsWith(QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid.\r\n")));
    EXPECT_TRUE(ui.prompts()[0].prompt.contains(QStringLiteral("Max Y must be a number greater than")));
    EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Invalid scaling values"));
    EXPECT_FALSE(g::UserLimitsSet);
    // Numeric x: the box shows a number with its leading blank.
    model->ChoosePlot(14);
    EXPECT_EQ(model->surface.maxX, Str(Variant(g::PlotLimits[1])));
    EXPECT_EQ(model->cursorFormatX, QStringLiteral("######.##"));
}

TEST_F(WindowTest, RedrawRefusesMaximumsThatLeaveNoPlotRange)
{
    // A Max X at or before the plot's first x, or a Max Y below its lowest y, would draw a
    // mirrored plot whose title period runs backwards: refused like unreadable text.
    MakeRun();
    Open();
    struct Case {
        int type;
        const char* maxX;
        const char* maxY;
        bool refused;
    };
    const Case cases[] = {
        {2, "3/31/2003", "", true},   // the day before the first day
        {2, "4/1/2003", "", true},    // the first day: no width
        {2, "4/2/2003", "", false},
        {1, "", "-5", true},          // below the runoff axis' 0
        {1, "", "0.5", false},
        {14, " 0", "", true},         // depth axis from 0
        {14, " 12.5", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.maxX) + " / " + c.maxY);
        model->ChoosePlot(c.type);
        const auto before = g::PlotLimits;
        if (*c.maxX)
            model->surface.maxX = QString::fromLatin1(c.maxX);
        if (*c.maxY)
            model->surface.maxY = QString::fromLatin1(c.maxY);
        const size_t seen = ui.prompts().size();
        if (c.refused)
            ui.answer(mb::OK);
        model->RedrawTyped();
        if (c.refused) {
            ASSERT_EQ(ui.prompts().size(), seen + 1);
            // The reason names the box refused and its range.
            EXPECT_TRUE(ui.prompts()[seen].prompt.startsWith(QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid.\r\n")));
            EXPECT_TRUE(ui.prompts()[seen].prompt.contains(*c.maxX ? QStringLiteral("Max X must be") : QStringLiteral("Max Y must be")));
            EXPECT_EQ(ui.prompts()[seen].title, QStringLiteral("Invalid scaling values"));
            EXPECT_EQ(g::PlotLimits, before);
            EXPECT_FALSE(g::UserLimitsSet);
        } else {
            EXPECT_EQ(ui.prompts().size(), seen);
            EXPECT_TRUE(g::UserLimitsSet);
        }
    }
}

TEST_F(WindowTest, ZoomSnapsToDaysNormalisesAndZoomOutRestores)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    const auto whole = g::PlotLimits;
    const double mar = DateSerial(2003, 6, 1).serial;
    model->ZoomIn();
    EXPECT_TRUE(model->zoomPointer);
    // Right to left, bottom to top, ending below the axis.
    model->MouseDown(mar + 30.6, 0.4);
    model->MouseMove(mar + 10, 0.1);
    model->MouseMove(mar + 0.6, -0.05);
    model->MouseUp(mar + 0.6, -0.05);
    EXPECT_FLOAT_EQ(g::PlotLimits[0], float(mar + 1));
    EXPECT_FLOAT_EQ(g::PlotLimits[1], float(mar + 31));
    EXPECT_FLOAT_EQ(g::PlotLimits[2], 0);
    EXPECT_FLOAT_EQ(g::PlotLimits[3], 0.4f);
    EXPECT_FALSE(model->zoomMode);
    EXPECT_TRUE(ui.prompts().empty());
    // The resize redraw keeps the zoom.
    model->Resize(Width - 10, Height);
    EXPECT_FLOAT_EQ(g::PlotLimits[0], float(mar + 1));
    model->ZoomOut();
    EXPECT_EQ(g::PlotLimits, whole);
    // A click without a drag does nothing; a rectangle with one point is refused.
    model->ZoomIn();
    model->MouseDown(mar, 0.2);
    model->MouseUp(mar, 0.2);
    EXPECT_EQ(g::PlotLimits, whole);
    model->ZoomIn();
    model->MouseDown(mar - 0.2, 0.1);
    model->MouseMove(mar + 0.2, 0.3);
    model->MouseUp(mar + 0.2, 0.3);  // both snap to the same day: no area
    ui.answer(mb::OK);
    model->ZoomIn();
    const double lastDay = g::StepEndDate.serial;
    model->MouseDown(lastDay, 0.1);
    model->MouseMove(lastDay + 2, 0.3);
    model->MouseUp(lastDay + 3, 0.3);  // the last day alone: one point
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, QStringLiteral("No points in the zoom area"));
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Information);
    EXPECT_EQ(g::PlotLimits, whole);
}

TEST_F(WindowTest, ZoomWithALowerEdgeOffTheStepLabelsEachTickWithItsValue)
{
    // The runoff plot zoomed to a window from 2.21 to 30: the step is 5, so the ticks are
    // 5, 10 ... 30 and read so; before, they stood at 2.21, 7.21 ... and read 2, 7 ...
    MakeRun();
    Open();
    model->ChoosePlot(1);
    const double first = g::StepStartDate.serial;
    model->surface.picture.StartRecording();
    model->ZoomIn();
    model->MouseDown(first + 20, 2.21);
    model->MouseMove(first + 60, 30);
    model->MouseUp(first + 60, 30);
    ASSERT_FLOAT_EQ(g::PlotLimits[2], 2.21f);
    const Canvas& c = model->surface.picture;
    const double lineOf0 = c.TextHeight(QStringLiteral("0"));
    std::vector<double> ticks;
    for (const CanvasOp& op : c.Ops())
        if (op.kind == CanvasOp::Line && op.color == QBColor(6))
            ticks.push_back(op.y1);
    EXPECT_EQ(ticks, (std::vector<double>{5, 10, 15, 20, 25, 30}));
    QStringList labels;
    for (const CanvasOp& op : c.Ops())
        for (double t : ticks)
            if (op.kind == CanvasOp::Text && std::abs(op.y1 - (t + lineOf0 / 2)) < 1e-9 && op.x1 < g::PlotLimits[0])
                labels << op.text;
    EXPECT_EQ(labels, (QStringList{"5  ", "10  ", "15  ", "20  ", "25  ", "30  "}));
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(WindowTest, GridCyclesInFourPressesAndDataPointsToggle)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    const int16_t start = g::GridMode;
    for (int i = 0; i < 4; ++i)
        model->GridLines();
    EXPECT_EQ(g::GridMode, start);
    model->ShowData();
    EXPECT_TRUE(g::ShowDataPoints);
    EXPECT_EQ(model->dataPointsTooltip, QStringLiteral("Hide data points"));
    model->ShowData();
    EXPECT_EQ(model->dataPointsTooltip, QStringLiteral("Show data points"));
}

// A window opened after another window's plot, before a plot is chosen: grid lines, data
// points, the line dialog's Done and Zoom Out change their settings and draw nothing (no plot
// from before).
TEST_F(WindowTest, WithNoPlotChosenTheToolbarDrawsNothing)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    Open();
    const QImage blank = model->surface.picture.Image();
    const int16_t grid = g::GridMode;
    model->GridLines();
    model->ShowData();
    g::SelectedLine = 0;  // the line dialog closed with Done
    model->LineAttributesClosed();
    model->ZoomOut();
    EXPECT_EQ(g::GridMode, (grid + 1) % 4);
    EXPECT_TRUE(g::ShowDataPoints);
    EXPECT_TRUE(model->surface.picture.Image() == blank);
    EXPECT_FALSE(model->maxBoxesVisible);
    EXPECT_FALSE(model->surface.legend.visible);
    EXPECT_FALSE(model->plotShown);
}

TEST_F(WindowTest, SaveAsWritesBitmapTextOrRunoffAndRedrawsFilledPlots)
{
    MakeRun();
    Open();
    model->ChoosePlot(16);
    const QString bmp = dir.path() + QStringLiteral("/plot.bmp");
    ui.chooseFile(bmp, 1);
    model->SaveAs();
    QImage saved(bmp);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(Width, Height));
    // After saving, the picture shows the filled areas again.
    const auto& seed = g::FillSeeds[1];
    EXPECT_EQ(CanvasColorLong(QColor(model->surface.picture.Image().pixel(seed[0] - 2, seed[1]))),
              model->surface.legend.rows[0].lineColor);
    EXPECT_EQ(ui.fileDialogs().back().title, QStringLiteral("Save a Dravik plot as ..."));
    EXPECT_EQ(ui.fileDialogs().back().filters.size(), 2u);  // no runoff export for this plot

    model->ChoosePlot(1);
    const QString flx = dir.path() + QStringLiteral("/runoff.flx");
    ui.chooseFile(flx, 3);
    model->SaveAs();
    EXPECT_EQ(ui.fileDialogs().back().filters.size(), 3u);
    QFile f(flx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_TRUE(lines[0].startsWith("2003 04 01 "));
    EXPECT_TRUE(lines[0].endsWith("\r"));
    EXPECT_EQ(lines.size(), 184);  // 183 days and the end
    EXPECT_TRUE(ui.prompts().size() == ui.fileDialogs().size());
}

TEST_F(WindowTest, PrintPaintsTheBoxesAndCompressesKeepingTheProportionsOnlyAfterOk)
{
    MakeRun();
    RecordingPrinterList printers;
    PrinterList* previous = setPrinters(&printers);
    auto& printer = static_cast<RecordingPrinter&>(printers.Current());
    g::PageMargins = {1, 1, 1, 1, 1, 0};
    Open();
    model->ChoosePlot(1);
    // 800 x 560 pixels = 12000 x 8400 twips: wider than the 9360 twips of a Letter page
    // with 1-inch margins, though its height fits.
    PrintDialogResult ok;
    ok.ok = true;
    ok.printer = printer.DeviceName();
    ui.print(ok).answer(mb::Cancel);
    model->Print();
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].title, QStringLiteral("Dravik graphics print overflow"));
    EXPECT_EQ(ui.prompts()[1].buttons, mb::OKCancel);
    EXPECT_TRUE(ui.prompts()[1].prompt.startsWith(QStringLiteral("The image is too large to fit")));
    EXPECT_TRUE(printer.Documents().empty());
    ui.print(ok).answer(mb::OK);
    model->Print();
    ASSERT_EQ(printer.Documents().size(), 1u);
    // Compressed by one factor to the page's width (9360 / 12000 = 0.78), so it keeps its
    // 800 x 560 proportions, and centred in the 9360 x 12960 printable area.
    const auto& item = printer.Documents()[0].pages.at(0).at(0);
    EXPECT_EQ(item.imageWidth, Width);
    EXPECT_DOUBLE_EQ(item.x2 - item.x, 9360);
    EXPECT_DOUBLE_EQ(item.y2 - item.y, 6552);
    EXPECT_DOUBLE_EQ((item.x2 - item.x) / (item.y2 - item.y), double(Width) / Height);
    EXPECT_DOUBLE_EQ(item.x, 0);
    EXPECT_DOUBLE_EQ(item.y, (12960 - 6552) / 2.0);
    // A picture that fits prints at its own size, centred.
    model->Resize(400, 300);
    ui.print(ok);
    model->Print();
    ASSERT_EQ(printer.Documents().size(), 2u);
    const auto& small = printer.Documents()[1].pages.at(0).at(0);
    EXPECT_DOUBLE_EQ(small.x2 - small.x, 6000);
    EXPECT_DOUBLE_EQ(small.y2 - small.y, 4500);
    EXPECT_DOUBLE_EQ(small.x, (9360 - 6000) / 2.0);
    EXPECT_DOUBLE_EQ(small.y, (12960 - 4500) / 2.0);
    EXPECT_TRUE(model->surface.legend.visible);  // the redraw shows the legend frame again
    setPrinters(previous);
}

TEST_F(WindowTest, CopyPutsThePictureWithItsBoxesOnTheClipboard)
{
    MakeRun();
    Open();
    model->ChoosePlot(1);
    model->Copy();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(Width, Height));
}

TEST_F(WindowTest, StatusBarShowsPlotCoordinates)
{
    MakeRun();
    Open();
    model->ChoosePlot(2);
    const Canvas& c = model->surface.picture;
    const double px = c.ToPxX(DateSerial(2004, 3, 1).serial + 0.5), py = c.ToPxY(0.5);
    EXPECT_EQ(model->StatusX(px), QStringLiteral(" X: Mar 1, 2004"));
    EXPECT_EQ(model->StatusY(py), QStringLiteral(" Y: .5"));
}

class LineDialogTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetPlotGlobals();
    }
    void TearDown() override { g::ResetPlotState(); }
    ScriptedUi ui;
};

TEST_F(LineDialogTest, WorkingCopyDoneAndCancel)
{
    g::PlotType = 2;
    g::LineAttributes[3][2] = 3;
    g::LineAttributes[1][2] = 4;
    const auto before = g::LineAttributes;
    g::SelectedLine = 3;
    plot::LineAttModel m;
    m.Load();
    EXPECT_EQ(m.current, 3);
    EXPECT_EQ(m.Width(), 3);
    EXPECT_FALSE(m.styleEnabled);  // wider lines draw solid
    EXPECT_FALSE(m.fillShown);
    EXPECT_EQ(CanvasColorLong(QColor(m.swatch.Image().pixel(5, 5))), g::LineAttributes[3][1]);
    m.Done();
    EXPECT_EQ(g::LineAttributes, before);  // Done without change changes nothing
    // Switching lines keeps each line's width.
    m.Load();
    m.SetLineNumber(2);
    EXPECT_EQ(m.Width(), 4);
    m.SetWidth(2);
    m.SetLineNumber(3);
    EXPECT_EQ(m.Width(), 1);
    m.SetLineNumber(2);
    EXPECT_EQ(m.Width(), 2);
    // Cancel leaves everything and tells the window not to redraw.
    ui.chooseColor(0x00FF00);
    m.ChooseColor();
    m.Cancel();
    EXPECT_EQ(g::SelectedLine, -1);
    EXPECT_EQ(g::LineAttributes, before);
    // Done writes the edits back.
    g::SelectedLine = 0;
    m.Load();
    ui.chooseColor(0x00FF00);
    m.ChooseColor();
    m.ChooseStyle(2);
    m.SetLineNumber(16);
    m.Done();
    EXPECT_EQ(g::LineAttributes[0][1], 0x00FF00);
    EXPECT_EQ(g::LineAttributes[0][0], 2);
}

TEST_F(LineDialogTest, StackedPlotsEditSixLinesWithFills)
{
    g::PlotType = 16;
    g::SelectedLine = 0;
    const auto before = g::LineAttributes;
    plot::LineAttModel m;
    m.Load();
    EXPECT_TRUE(m.fillShown);
    EXPECT_EQ(m.editable, 6);
    m.SetLineNumber(2);
    m.ChooseFill(2);  // horizontal lines: the swatch shows the pattern on white
    EXPECT_EQ(CanvasColorLong(QColor(m.swatch.Image().pixel(5, 3))), g::LineAttributes[1][1]);
    EXPECT_EQ(CanvasColorLong(QColor(m.swatch.Image().pixel(5, 4))), 0xFFFFFF);
    m.SetLineNumber(9);  // beyond the editable lines: the last one
    EXPECT_EQ(m.current, 5);
    g::LineAttributes[10][1] = 12345;
    m.Done();
    EXPECT_EQ(g::LineAttributes[1][3], 2);
    EXPECT_EQ(g::LineAttributes[10][1], 12345);  // lines 7 to 16 stay
    EXPECT_EQ(g::LineAttributes[6], before[6]);
}

}  // namespace
}  // namespace dv::test
