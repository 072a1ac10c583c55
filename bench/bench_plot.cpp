// Drawing each plot type of a 16-zone x 366-day run into a picture of the plot window's
// size (1000 x 650 pixels), headless, against the floor: the bare Qt paint of the same
// image (clear, 16 polylines of 366 points, no antialiasing). Run it and compare the
// slowest type's time with BM_Floor.
// The plot window itself (offscreen): opening it until the first plot (all 16 zones of the
// snow cover) is painted, and switching from one plot type to another.
#include "runtool/RunSetup.h"

#include "../tests/support/SyntheticBasin.h"
#include "common/InitGlobals.h"
#include "plot/Plot.h"
#include "plot/gui/frmNVKPlot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace dv;

namespace {

constexpr int kZones = 16, kDays = 366, kWidth = 1000, kHeight = 650;
const QString kSim = QStringLiteral("Synthetic run");

struct Run {
    QTemporaryDir dir;
    MainState main;
    std::unique_ptr<plot::HeadlessPlotSurface> surface;
    Run()
    {
        const QString appPath = g::AppPath;
        g::ResetGlobals();
        g::AppPath = appPath;
        g::LineAttributes[0][0] = -1;
        Init_Globals();
        g::WorkDB = dir.path() + "/synthetic.mdb";
        test::MakeSyntheticBasin(g::WorkDB, kZones, DateSerial(2003, 10, 1), kDays, kSim);
        test::ListSyntheticSimulation(g::WorkDB, kSim);
        const QString missing = runtool::LoadMainState(main, kSim);
        if (!missing.isEmpty())
            qFatal("%s", qPrintable(missing));
        runtool::ConsoleUi ui(false);
        ResultsModel results;
        if (!runtool::RunSimulation(main, 0, results))
            qFatal("the run failed");
        plot::Compute_Zone_Totals();
        surface = std::make_unique<plot::HeadlessPlotSurface>(kWidth, kHeight, kZones);
        surface->zoneListEnabled = true;
    }
};

Run& TheRun()
{
    static Run run;
    return run;
}

// Types drawn for one zone; the others for all zones (the runoff plot is basin-wide).
bool OneZone(int type) { return type == 1 || (type >= 14 && type <= 16); }

void BM_DrawPlot(benchmark::State& state)
{
    Run& r = TheRun();
    const int type = int(state.range(0));
    runtool::ConsoleUi ui(false);
    for (auto _ : state) {
        g::PlotType = int16_t(type);
        g::PlotZone = int16_t(OneZone(type) ? 1 : kZones + 1);
        plot::Draw_Plot(r.main, *r.surface);
        plot::Draw_Legend_Box(*r.surface);
        benchmark::DoNotOptimize(r.surface->picture.Image().constBits());
    }
}
BENCHMARK(BM_DrawPlot)->DenseRange(1, 16)->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<QPolygonF> lines(kZones);
    for (int z = 0; z < kZones; ++z)
        for (int i = 0; i < kDays; ++i)
            lines[size_t(z)] << QPointF(50 + i * 2.5, 600 - (z * 30 + (i % 50)));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QPolygonF& l : lines)
            p.drawPolyline(l);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_OpenWindowToFirstPlot(benchmark::State& state)
{
    Run& r = TheRun();
    runtool::ConsoleUi ui(false);
    for (auto _ : state) {
        frmNVKPlot form(r.main);
        form.Load();
        form.Window()->show();
        form.PlotItem_Click(2);
        QCoreApplication::processEvents();
        form.Unload();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenWindowToFirstPlot)->Unit(benchmark::kMillisecond);

void BM_SwitchPlotType(benchmark::State& state)
{
    Run& r = TheRun();
    runtool::ConsoleUi ui(false);
    frmNVKPlot form(r.main);
    form.Load();
    form.Window()->show();
    QCoreApplication::processEvents();
    int k = 0;
    const int types[] = {2, 4, 5, 13, 16, 1};
    for (auto _ : state) {
        form.PlotItem_Click(types[k++ % 6]);
        QCoreApplication::processEvents();
    }
    form.Unload();
}
BENCHMARK(BM_SwitchPlotType)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shipped texts (QuickHelp) beside the program.
    g::AppPath = QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
