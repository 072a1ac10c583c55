// What the plot engine draws on and reads: the plot picture, the legend and statistics
// frames lying over it, the texts of the plot and zone lists, the Max X / Max Y boxes and the
// window caption. The plot window implements it with its widgets; HeadlessPlotSurface keeps
// the same state in plain members, so every plot type draws in a test without a window.
//
// Frame geometry is in pixels of the picture; the engine converts to and from the picture's
// user scale where the frames are measured in plot units.
#pragma once

#include "platform/canvas/Canvas.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace dv::plot {

// One legend row: caption label Label4(i) and line sample Line2(i).
struct LegendRow {
    QString caption;
    int32_t textColor = 0;
    bool visible = false;
    bool lineVisible = false;
    int32_t lineColor = 0;
    int borderStyle = 1;  // 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot
    int borderWidth = 1;
};

// The legend frame Frame2 (designed at 1080, 720 twips; one entry 485 twips high).
struct LegendFrame {
    bool visible = false;
    double left = 72, top = 48, width = 141, height = 32;  // pixels
    double entryHeight = 32;         // Frame1's height: the frame's height for one entry
    QString sampleRoom = QStringLiteral("MMMMMMMM");  // Label1: room left of the captions
    QString fontName = QStringLiteral("Comic Sans MS");
    double fontSize = 6.75;
    std::array<LegendRow, 17> rows;
};

// How the legend frame shows its rows (pixels): one column, rows 16 pixels apart; more than
// LegendColumnRows rows stand in two columns, so that a legend of many zones stays low enough
// to leave room for the curves under it. Every visible row lies inside the frame.
constexpr int LegendColumnRows = 8;
int LegendRowCount(const LegendFrame& f);  // up to the last visible row
int LegendColumns(const LegendFrame& f);
double LegendColumnWidth(const LegendFrame& f);
QSizeF LegendSize(const LegendFrame& f);
QRectF LegendRowRect(const LegendFrame& f, int row);  // inside the frame

// The statistics frame Frame3: captions Label2(0..7) (6 and 7 the exponent "6"), values
// Label3(0..5).
struct StatsFrame {
    bool visible = false;
    double left = 0, top = 0, width = 230, height = 104;  // pixels; the window places it
    std::array<QString, 8> captions;
    std::array<int32_t, 8> captionColors{};
    std::array<QString, 6> values;
    std::array<int32_t, 6> valueColors{};
    QString fontName = QStringLiteral("Comic Sans MS");
    double fontSize = 6.75;
    double superscriptSize = 3.75;
};

// The statistics frame's size for its captions and values (pixels): the designed 230 x 104,
// wider where a row needs it, so that every value stands clear of its caption.
QSizeF StatsSize(const StatsFrame& f);

// The frames' one drawing, used by the window's frames on the screen and by every image of
// the picture: the frame with its top-left corner at pixel `at` of the canvas, in the
// canvas' scale. The canvas' font, colour and current point are left as they were; its fill
// style transparent, line style solid, line width 1.
void PaintLegend(Canvas& c, const LegendFrame& f, QPointF at);
void PaintStats(Canvas& c, const StatsFrame& f, QPointF at);

// The designed captions of the statistics rows for metric (0) or English (1) units.
std::array<QString, 8> DesignedStatsCaptions(int unitSystem);

// The plotted area of a picture in pixels: whatever the limits, the axes' scale leaves a
// tenth of the x span on each side, an eighth of the y span above and 3/40 below.
QRectF PlotAreaPx(double widthPx, double heightPx);

// Where the legend and the statistics frames stand by default (pixels): in a band along the
// top of the plotted area, the legend at its left end beside the y axis, the statistics at
// its right end, or under the legend when the two do not fit side by side. `band` is the
// height of the area's top that they take, margins included.
constexpr double BoxMargin = 6;
struct BoxPlaces {
    QPointF legend, stats;
    double band = 0;
};
// The lowest the title block's three centred lines reach, pixels from the picture's top.
double TitleBlockBottomPx();
BoxPlaces DefaultBoxPlaces(const QRectF& area, QSizeF legend, bool statsShown, QSizeF stats);
// A frame's top-left corner moved so that the whole frame lies inside the picture.
QPointF ClampedInto(QPointF topLeft, QSizeF frame, QSizeF picture);

class PlotSurface {
public:
    virtual ~PlotSurface() = default;
    virtual Canvas& Picture() = 0;
    virtual LegendFrame& Legend() = 0;
    virtual StatsFrame& Stats() = 0;
    virtual QString PlotItemText(int item) const = 0;  // plot list item 1..23
    virtual bool ZoneListEnabled() const = 0;
    virtual QString ZoneItemText(int item) const = 0;  // zone list item 1..NumZones + 1
    virtual QString MaxXText() const = 0;
    virtual QString MaxYText() const = 0;
    virtual void SetMaxYText(const QString& text) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // True when the picture keeps the top of its plotted area clear of the curves for the
    // legend and statistics frames (the plot window): a plot drawn afresh, with no typed
    // limits, gets a y range whose top leaves that room.
    virtual bool KeepsBoxesClear() const { return false; }
};

class HeadlessPlotSurface : public PlotSurface {
public:
    // A picture of the given size, the plot list of the catalogue, zone items for zones.
    HeadlessPlotSurface(int widthPx, int heightPx, int zones, int unitSystem = 0);
    Canvas& Picture() override { return picture; }
    LegendFrame& Legend() override { return legend; }
    StatsFrame& Stats() override { return stats; }
    QString PlotItemText(int item) const override { return plotItems.value(item - 1); }
    bool ZoneListEnabled() const override { return zoneListEnabled; }
    QString ZoneItemText(int item) const override { return zoneItems.value(item - 1); }
    QString MaxXText() const override { return maxX; }
    QString MaxYText() const override { return maxY; }
    void SetMaxYText(const QString& text) override { maxY = text; }
    void SetCaption(const QString& c) override { caption = c; }
    bool KeepsBoxesClear() const override { return keepBoxesClear; }

    Canvas picture;
    LegendFrame legend;
    StatsFrame stats;
    QStringList plotItems;
    QStringList zoneItems;
    bool zoneListEnabled = false;
    QString maxX, maxY;
    QString caption = QStringLiteral("Graphics");
    bool keepBoxesClear = false;
};

}  // namespace dv::plot
