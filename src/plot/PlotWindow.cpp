#include "plot/PlotWindow.h"
#include "db/RunResults.h"

#include "common/CommonDialogs.h"
#include "common/FileDialog.h"
#include "common/PrintOut.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Format.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

namespace dv::plot {

namespace {
// The separator is never a plot.
bool Drawn(int type) { return type >= 1 && type <= PlotTypeCount && type != SeparatorType; }
}  // namespace

PlotWindowModel::PlotWindowModel(const MainState& main, int widthPx, int heightPx)
    : surface(widthPx, heightPx, g::NumZones, g::UnitSystem), main_(main)
{
    surface.keepBoxesClear = true;
}

namespace {

// The pixels of the picture in the given colours, counted over any rectangle at once.
class CurvePixels {
public:
    CurvePixels(const QImage& image, const std::vector<QRgb>& colours)
        : w_(image.width()), h_(image.height()), sum_(size_t(w_ + 1) * size_t(h_ + 1), 0)
    {
        for (int y = 0; y < h_; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            int row = 0;
            for (int x = 0; x < w_; ++x) {
                const QRgb p = line[x] | 0xff000000u;
                row += std::find(colours.begin(), colours.end(), p) != colours.end() ? 1 : 0;
                At(x + 1, y + 1) = At(x + 1, y) + row;
            }
        }
    }
    // Curve pixels under the rectangle or touching its edge.
    int In(const QRectF& r) const
    {
        const int x0 = std::clamp(int(std::floor(r.left())) - 1, 0, w_), x1 = std::clamp(int(std::ceil(r.right())) + 1, 0, w_);
        const int y0 = std::clamp(int(std::floor(r.top())) - 1, 0, h_), y1 = std::clamp(int(std::ceil(r.bottom())) + 1, 0, h_);
        return Get(x1, y1) - Get(x0, y1) - Get(x1, y0) + Get(x0, y0);
    }

private:
    int& At(int x, int y) { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    int Get(int x, int y) const { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    int w_, h_;
    std::vector<int> sum_;
};

}  // namespace

void PlotWindowModel::PlaceBoxes()
{
    const Canvas& c = surface.picture;
    const QSizeF picture(c.WidthPx(), c.HeightPx());
    const QRectF area = PlotAreaPx(picture.width(), picture.height());
    const QSizeF legendSize = LegendSize(surface.legend), statsSize(surface.stats.width, surface.stats.height);
    const BoxPlaces places = DefaultBoxPlaces(area, legendSize, surface.stats.visible, statsSize);
    // The curves are drawn in the colours of the legend's samples (black is the axes' and the
    // grid's too, and is left out).
    std::vector<QRgb> colours;
    for (const LegendRow& row : surface.legend.rows)
        if (row.visible && row.lineColor != 0 && row.lineColor != c.BackColor)
            colours.push_back(CanvasColor(row.lineColor).rgb() | 0xff000000u);
    const CurvePixels curves(c.Image(), colours);
    // A frame the user has not moved stands at its default place; when curves lie under it
    // there (typed limits or a zoom, which leave no room above the curves), at the first
    // place in the plotted area where none does, clear of the other frame.
    auto place = [&](const std::map<int, QPointF>& moved, bool shown, QPointF at, QSizeF size, const QRectF& other,
                     double& left, double& top) {
        const auto it = moved.find(g::PlotType);
        QPointF p = it != moved.end() ? it->second : at;
        // Where every place has curves under it, the one with the fewest.
        if (shown && it == moved.end() && !colours.empty() && curves.In(QRectF(p, size)) > 0) {
            int fewest = curves.In(QRectF(p, size));
            QRectF below = area;  // under the title block
            below.setTop(std::max(area.top(), TitleBlockBottomPx()));
            const QRectF inside = below.adjusted(BoxMargin, BoxMargin, -BoxMargin - size.width(), -BoxMargin - size.height());
            for (double y = inside.top(); y <= inside.bottom() && fewest > 0; y += 8)
                for (double x = inside.left(); x <= inside.right() && fewest > 0; x += 8) {
                    const QRectF r(QPointF(x, y), size);
                    if (r.intersects(other))
                        continue;
                    const int under = curves.In(r);
                    if (under < fewest) {
                        p = r.topLeft();
                        fewest = under;
                    }
                }
        }
        // On whole pixels, where the window's frame widgets stand too.
        p = ClampedInto(p, size, picture);
        left = std::round(p.x());
        top = std::round(p.y());
    };
    place(legendMoved_, surface.legend.visible, places.legend, legendSize, QRectF(), surface.legend.left, surface.legend.top);
    const QRectF legendAt(QPointF(surface.legend.left, surface.legend.top), legendSize);
    place(statsMoved_, surface.stats.visible, places.stats, statsSize, surface.legend.visible ? legendAt : QRectF(), surface.stats.left,
          surface.stats.top);
}

void PlotWindowModel::MoveLegend(double x, double y)
{
    const QSizeF picture(surface.picture.WidthPx(), surface.picture.HeightPx());
    const QPointF p = ClampedInto({x, y}, LegendSize(surface.legend), picture);
    legendMoved_[g::PlotType] = p;
    surface.legend.left = p.x();
    surface.legend.top = p.y();
}

void PlotWindowModel::MoveStats(double x, double y)
{
    const QSizeF picture(surface.picture.WidthPx(), surface.picture.HeightPx());
    const QPointF p = ClampedInto({x, y}, QSizeF(surface.stats.width, surface.stats.height), picture);
    statsMoved_[g::PlotType] = p;
    surface.stats.left = p.x();
    surface.stats.top = p.y();
}

bool PlotWindowModel::ResultsCurrent() const
{
    // As the reports ask it: the plots of results draw the session's run statistics and totals.
    return LastRunIsCurrent(main_.lblSimName) && RunResultsOf(g::WorkDB).Of(main_.lblSimName);
}

void PlotWindowModel::Form_Load()
{
    surface.stats.captions = DesignedStatsCaptions(g::UnitSystem);
    // Zone list: Zone A .. the last zone, then "All Zones"; disabled until a plot is chosen.
    surface.zoneItems.clear();
    for (int z = 1; z <= g::NumZones; ++z)
        surface.zoneItems << QStringLiteral("Zone ") + QChar(64 + z);
    surface.zoneItems << QStringLiteral("All Zones");
    zoneItemVisible.assign(size_t(g::NumZones) + 2, true);
    surface.zoneListEnabled = false;
    // Temperature type of the simulation: 0 gives average temperatures.
    if (Val(main_.SimGrid.value(main_.SimGrid.Row, simcol::TempType)) == 0)
        surface.plotItems[2] = QStringLiteral("Average Temperature (Tavg)");
    // Opening rules of the plot list.
    for (int t = 1; t <= PlotTypeCount; ++t)
        itemEnabled[size_t(t)] = !(t == 1 || t == 4 || t == 13 || t == 14 || t >= 17);
    const bool r = ResultsCurrent();
    for (int t : {1, 4, 13, 14, 15, 16})
        itemEnabled[size_t(t)] = r;
    itemEnabled[2] = !g::NoSnowMode;
    itemEnabled[23] = false;
    if (g::Last.season == 1)
        for (int t : {13, 14, 15})
            itemEnabled[size_t(t)] = false;
    if (g::Last.climateStep == 6 && main_.lblSimName == g::Last.simulation)
        itemEnabled[2] = g::Last.valid;
    switch (g::Last.climateStep) {
    case 0:
        if (g::SimPeriodEnd.serial - g::SimPeriodStart.serial + 1 > 364)
            itemEnabled[23] = r;
        break;
    case 2: surface.plotItems[0].replace(QStringLiteral("Computed"), QStringLiteral("CompClim")); break;
    case 4: case 5: case 6:
        itemEnabled[1] = false;
        itemEnabled[16] = r;
        for (int t = 18; t <= 23; ++t)
            itemEnabled[size_t(t)] = r;
        break;
    default: break;
    }
    for (int t = 1; t <= PlotTypeCount; ++t)
        if (!Drawn(t))
            itemEnabled[size_t(t)] = false;
    dataPointsTooltip = g::ShowDataPoints ? QStringLiteral("Hide data points") : QStringLiteral("Show data points");
    surface.picture.Cls();
    surface.legend.visible = false;
    maxBoxesVisible = false;
    plotShown = false;
    firstResize = true;
}

void PlotWindowModel::ChoosePlot(int item)
{
    g::PlotZone = 0;
    zoomEnabled = true;
    maxXEnabled = true;
    g::UserLimitsSet = false;
    if (g::Last.climateStep == 4 || g::Last.climateStep == 5) {
        MsgBox(QStringLiteral("Plots are not available during this climate change step!"), mb::Critical,
               QStringLiteral("Plotting error"));
        return;
    }
    g::PlotType = int16_t(item);
    int k = 0;
    bool refresh = true;
    g::PlotZone = int16_t(g::NumZones + 1);
    surface.zoneListEnabled = true;
    zoneItemVisible[size_t(g::NumZones) + 1] = true;
    auto singleZones = [&] {
        g::PlotZone = 1;
        for (size_t i = 1; i < zoneItemVisible.size(); ++i)
            zoneItemVisible[i] = true;
        zoneItemVisible[size_t(g::NumZones) + 1] = false;
        refresh = false;
    };
    switch (item) {
    case 1: case 18:
        g::PlotZone = -1;
        surface.zoneListEnabled = false;
        refresh = false;
        break;
    case 3: k = simcol::TempDist; break;
    case 5: k = simcol::PrecipDist; break;
    case 6: k = simcol::TcritDist; break;
    case 8: k = simcol::LapseDist; break;
    case 10: case 11: k = simcol::CoeffDist; break;
    case 14: case 15: case 16: case 20: case 21: case 22: singleZones(); break;
    case 23:
        singleZones();
        zoomEnabled = false;
        maxXEnabled = false;
        break;
    default: break;
    }
    if (k > 0 && Val(main_.SimGrid.value(main_.SimGrid.Row, k)) == 0) {
        surface.zoneListEnabled = false;
        g::PlotZone = 1;
        refresh = false;
    }
    if (refresh)
        for (size_t i = 1; i < zoneItemVisible.size(); ++i)
            zoneItemVisible[i] = true;
    surface.picture.Cls();
    surface.legend.visible = false;
    Draw_Plot(main_, surface);
    Show_Axis_Limits();
    plotShown = true;
    PlaceBoxes();
}

void PlotWindowModel::ChooseZone(int item)
{
    g::PlotZone = int16_t(item);
    Draw_Plot(main_, surface);
    Show_Axis_Limits();
    plotShown = true;
    PlaceBoxes();
}

void PlotWindowModel::Show_Axis_Limits()
{
    maxBoxesVisible = true;
    cursorFormatX = NumericX(g::PlotType) ? QStringLiteral("######.##") : QStringLiteral("mmm d, yyyy");
    showLimitTexts();
    redrawVisible = false;
}

void PlotWindowModel::showLimitTexts()
{
    if (NumericX(g::PlotType)) {
        surface.maxX = Str(Variant(g::PlotLimits[1]));
    } else {
        // The one short date form, which Redraw and the axes read back.
        surface.maxX = ShortDate(Date(std::round(g::PlotLimits[1])));
    }
    surface.maxY = Str(Variant(g::PlotLimits[3]));
}

bool PlotWindowModel::boxesHoldLimitsInForce() const
{
    try {
        const std::optional<double> x = NumericX(g::PlotType) ? TypedNumber(surface.maxX) : TypedDate(surface.maxX);
        const std::optional<double> y = TypedNumber(surface.maxY);
        return (!x || float(*x) == g::PlotLimits[1]) && (!y || float(*y) == g::PlotLimits[3]);
    } catch (const VbError&) {
        return false;
    }
}

void PlotWindowModel::Resize(int widthPx, int heightPx)
{
    surface.picture.Resize(widthPx, heightPx);
    if (firstResize) {
        firstResize = false;
        return;
    }
    if (plotShown)
        Redraw();
}

void PlotWindowModel::Redraw()
{
    // The axes read the typed limits from the boxes: only those taken by Redraw or Enter
    // (RedrawTyped, which checks them) are drawn; a text typed since and not applied goes.
    if (g::UserLimitsSet && !boxesHoldLimitsInForce())
        showLimitTexts();
    if (g::PlotType == 16 || g::PlotType == 23) {
        Draw_Plot(main_, surface);
    } else if (g::PlotType == 19) {
        Draw_Plot(main_, surface);
        Show_Axis_Limits();
    } else {
        Draw_Plot_Axes(main_, surface, g::PlotLimits[0], g::PlotLimits[1], g::PlotLimits[2], g::PlotLimits[3], 0);
        Draw_Plot_Lines(surface, g::PlotX, g::PlotY, 0);
    }
    PlaceBoxes();
}

bool PlotWindowModel::refusedWithoutPlot() const
{
    if (plotShown)
        return false;
    MsgBox(NoPlotYetText, mb::Information, NoPlotYetTitle);
    return true;
}

void PlotWindowModel::SaveAs()
{
    if (refusedWithoutPlot())
        return;
    int16_t mode = 3;
    const QString path = GetFileName(mode);
    if (path.isEmpty())
        return;
    if (mode == 2) {
        Save_Plot_Text(main_, g::PlotX, g::PlotY, path);
    } else if (mode == 3) {
        Export_Daily_Runoff(path);
    } else {
        // Written as named: a .png or .jpg name in its own format, any other as a bitmap.
        const QString suffix = QFileInfo(path).suffix().toLower();
        const char* format = suffix == QLatin1String("png") ? "PNG"
                             : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG"
                                                                                                  : "BMP";
        try {
            // Written beside the old file and put in its place only when whole.
            CheckedFile file(path);
            if (!PictureWithFrames(surface).save(&file, format)) {
                file.Drop();  // a write that failed gives the system's reason
                throw FileError(err::DeviceIO, path, QStringLiteral("the picture could not be encoded"));
            }
            file.Finish();
        } catch (const FileError& e) {
            MsgBox(QStringLiteral("The plot picture could not be saved:\r\n") + e.description(), mb::Critical,
                   PictureErrorTitle);
        }
    }
}

void PlotWindowModel::Print()
{
    if (refusedWithoutPlot())
        return;
    int32_t flags = pd::DisablePrintToFile | pd::NoPageNums | pd::NoSelection;
    bool cancelled = false;
    Show_Print_Dialog(flags, cancelled);
    if (cancelled)
        return;
    // The picture as the window shows it, frames and all.
    const QImage image = PictureWithFrames(surface);
    if (Init_Printer() == -1)
        return;
    Printer& printer = printers()->Current();
    const auto& m = g::PageMargins;
    const double printHeight = std::round(printer.ScaleHeight()) - 1440.0 * m[1] - 1440.0 * m[3];
    const double printWidth = std::round(printer.ScaleWidth()) - 1440.0 * m[0] - 1440.0 * m[2];
    const double w = surface.picture.WidthPx() * TwipsPerPixel, h = surface.picture.HeightPx() * TwipsPerPixel;
    if (h > printHeight || w > printWidth) {
        const QString crlf = QStringLiteral("\r\n");
        const int answer = MsgBox(
            QStringLiteral("The image is too large to fit on the current printer page-area.  The plot will be "
                           "compressed to fit the available area ") +
                crlf +
                QStringLiteral("defined by the printer's margins.  To avoid automatic compression, reduce the "
                               "size of your plot window by 'resizing' it or") +
                crlf +
                QStringLiteral("enlarge the printable area by reducing the size of your printer's page margins "
                               "(File/Page Setup on the main window).") +
                crlf + crlf + QStringLiteral("Click 'OK' to produce a compressed image."),
            mb::OKCancel, QStringLiteral("Dravik graphics print overflow"));
        if (answer == mb::Cancel)
            return;
        // Compressed by one factor both ways, so the plot keeps its proportions (text and
        // all), and centred in the printable area.
        const double f = std::min(printWidth / w, printHeight / h);
        printImage(printer, (printWidth - w * f) / 2, (printHeight - h * f) / 2, w * f, h * f, image);
    } else {
        printImage(printer, (printWidth - w) / 2, (printHeight - h) / 2, w, h, image);
    }
}

void PlotWindowModel::printImage(Printer& printer, double x, double y, double w, double h, const QImage& image)
{
    try {
        printer.DrawImage(x, y, w, h, image);
        printer.NewPage();
        printer.EndDoc();
    } catch (const FileError& e) {
        // A print file that could not be written whole (a full disk) is not the plot printed.
        try {
            printer.EndDoc();
        } catch (const std::exception&) {
        }
        MsgBox(QStringLiteral("The plot could not be printed:\r\n") + e.description(), mb::Critical,
               PictureErrorTitle);
    }
}

void PlotWindowModel::Copy()
{
    if (refusedWithoutPlot())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(PictureWithFrames(surface));
}

void PlotWindowModel::ZoomIn()
{
    zoomMode = true;
    zoomPointer = true;
}

void PlotWindowModel::ZoomOut()
{
    zoomPointer = false;
    // No plot chosen yet: the plot globals are still an earlier window's.
    if (!plotShown)
        return;
    surface.picture.Cls();
    g::FirstPlotPoint = 1;
    g::LastPlotPoint = g::PlotX.cols - 1;
    Draw_Plot(main_, surface);
    Show_Axis_Limits();
    PlaceBoxes();
}

void PlotWindowModel::GridLines()
{
    g::GridMode = int16_t((g::GridMode + 1) % 4);
    if (plotShown)
        Redraw();
}

void PlotWindowModel::ShowData()
{
    g::ShowDataPoints = !g::ShowDataPoints;
    dataPointsTooltip = g::ShowDataPoints ? QStringLiteral("Hide data points") : QStringLiteral("Show data points");
    if (plotShown)
        Redraw();
}

void PlotWindowModel::RedrawTyped()
{
    // One reading for the boxes, the same as the axes': a number is the text's leading
    // number, a date one of the short date forms (or its day number). A maximum is taken
    // when it lies above the axis' minimum and within what the limits (Singles) can hold.
    const float top = std::numeric_limits<float>::max();
    auto valid = [&](const std::optional<double>& v, double minimum) {
        return !v || (*v > minimum && *v <= top && float(*v) > float(minimum));
    };
    const bool numericX = NumericX(g::PlotType);
    std::optional<double> x, y;
    bool xBad = false, yBad = false;
    try {
        x = numericX ? TypedNumber(surface.maxX) : TypedDate(surface.maxX);
        xBad = !valid(x, g::PlotLimits[0]);
    } catch (const VbError&) {
        xBad = true;
    }
    try {
        y = TypedNumber(surface.maxY);
        yBad = !valid(y, g::PlotLimits[2]);
    } catch (const VbError&) {
        yBad = true;
    }
    if (xBad || yBad) {
        // The reason names the range each refused box takes; the boxes go back to the limits
        // in force, so that no later redraw reads the refused text.
        const QString crlf = QStringLiteral("\r\n");
        QString why;
        if (xBad)
            why += crlf + (numericX ? QStringLiteral("Max X must be a number greater than ") + Str(Variant(g::PlotLimits[0])).trimmed() +
                                          QStringLiteral(" and at most 3.402823E+38.")
                                    : QStringLiteral("Max X must be a date after ") + ShortDate(Date(std::round(g::PlotLimits[0]))) +
                                          QStringLiteral(" and at most 12/31/9999."));
        if (yBad)
            why += crlf + QStringLiteral("Max Y must be a number greater than ") + Str(Variant(g::PlotLimits[2])).trimmed() +
                   QStringLiteral(" and at most 3.402823E+38.");
        MsgBox(QStringLiteral("Rescale failed.  Maximum X or Y value(s) invalid.") + crlf + why, mb::Critical,
               QStringLiteral("Invalid scaling values"));
        Show_Axis_Limits();
        return;
    }
    if (x)
        g::PlotLimits[1] = float(*x);
    if (y)
        g::PlotLimits[3] = float(*y);
    g::UserLimitsSet = true;
    Redraw();
}

void PlotWindowModel::LineAttributesClosed()
{
    // No plot chosen yet: the plot globals are still an earlier window's, or none.
    if (g::SelectedLine > -1 && plotShown)
        Redraw();
}

double PlotWindowModel::SnapX(double x) const
{
    // Date plots snap to whole days; numeric depths are taken as they are.
    return NumericX(g::PlotType) ? x : RoundHalfEven(x);
}

void PlotWindowModel::MouseDown(double x, double y)
{
    if (!zoomMode)
        return;
    zoomState = 1;
    zoomX1 = SnapX(x);
    zoomY1 = y;
}

void PlotWindowModel::MouseMove(double x, double y)
{
    if (!zoomMode)
        return;
    if (zoomState == 1)
        zoomState = 2;
    if (zoomState == 2) {
        zoomLastX = x;
        zoomLastY = y;
    }
}

void PlotWindowModel::MouseUp(double x, double y)
{
    double x2 = SnapX(x), y2 = y;
    if (!zoomMode)
        return;
    if (y2 < 0 && g::PlotType != 3)
        y2 = 0;
    if (zoomX1 > x2)
        std::swap(zoomX1, x2);
    if (zoomY1 > y2)
        std::swap(zoomY1, y2);
    const double area = std::abs((x2 - zoomX1) * (y2 - zoomY1));
    zoomState = 0;
    zoomMode = false;
    if (area == 0)
        return;
    // Points of the window, in series 0.
    const auto& X = g::PlotX;
    int first = 0, last = -1;
    bool found = false;
    for (int i = 1; i < X.cols; ++i) {
        const double xi = X(0, i);
        if (xi >= zoomX1) {
            if (first == 0) {
                first = i;
            } else if (xi > x2) {
                last = i;
                found = true;
                break;
            }
        } else if (xi == 0 && first > 0) {
            last = i - 1;
            found = true;
            break;
        }
    }
    if (!found)
        last = X.cols - 1;
    g::FirstPlotPoint = first;
    g::LastPlotPoint = last;
    zoomPointer = false;
    if (last < first + 1) {
        MsgBox(QStringLiteral("No points in the zoom area"), mb::Information);
        return;
    }
    // The dragged rectangle is the new plotted area: typed limits give way to it.
    g::UserLimitsSet = false;
    g::PlotLimits[0] = float(zoomX1);
    g::PlotLimits[1] = float(x2);
    g::PlotLimits[2] = float(zoomY1);
    g::PlotLimits[3] = float(y2);
    Draw_Plot_Axes(main_, surface, g::PlotLimits[0], g::PlotLimits[1], g::PlotLimits[2], g::PlotLimits[3], 0);
    Draw_Plot_Lines(surface, g::PlotX, g::PlotY, 0);
    PlaceBoxes();
}

QString PlotWindowModel::StatusX(double px) const
{
    const Canvas& c = surface.picture;
    if (c.ScaleMode() != 0)
        return QStringLiteral(" ");
    return QStringLiteral(" X: ") + Format(Variant(c.FromPxX(px)), cursorFormatX);
}

QString PlotWindowModel::StatusY(double py) const
{
    const Canvas& c = surface.picture;
    if (c.ScaleMode() != 0)
        return QStringLiteral(" ");
    return QStringLiteral(" Y: ") + Format(Variant(c.FromPxY(py)), QStringLiteral("#####.##"));
}

}  // namespace dv::plot
