// The plot window's logic without widgets: what it shows (the picture and its frames, the
// plot and zone lists with their states, the Max X / Max Y boxes, the Redraw button, the
// status texts) and what its lists, toolbar commands and mouse do. The window (gui/
// frmNVKPlot) displays this model and forwards its events; tests drive it directly.
//
// QuickHelp is the window's own business: its handlers call these only while QuickHelp is
// off.
#pragma once

#include "common/MainState.h"
#include "plot/Plot.h"

#include <QString>
#include <QPointF>

class QImage;
#include <array>
#include <map>
#include <vector>

namespace dv {
class Printer;
}

namespace dv::plot {

// Toolbar buttons by index (the plot list is button 10, the zone list button 12).
namespace button {
constexpr int SaveAs = 1, Print = 2, Copy = 3, ZoomIn = 4, ZoomOut = 5, LineAtt = 6, GridLn = 7,
              Showdata = 8, PlotList = 10, ZoneList = 12, MaxX = 14, MaxY = 16, Redraw = 18,
              Help = 20, QuickHelp = 21;
}

// Save As, Print and Copy before a plot is drawn: nothing is written, and the user is told.
inline const QString NoPlotYetText =
    QStringLiteral("There is no plot yet.  Choose a plot from the list of plots first.");
inline const QString NoPlotYetTitle = QStringLiteral("Graphics");
// The title of the message of a plot picture that could not be saved.
inline const QString PictureErrorTitle = QStringLiteral("Graphics");

class PlotWindowModel {
public:
    PlotWindowModel(const MainState& main, int widthPx, int heightPx);

    // ---- What the window shows ----
    HeadlessPlotSurface surface;             // picture, legend, statistics, lists, boxes
    std::array<bool, PlotTypeCount + 1> itemEnabled{};  // plot list items 1..23
    std::vector<bool> zoneItemVisible;       // zone list items 1..NumZones + 1 (index 0 unused)
    bool zoomEnabled = true;                 // buttons 4 and 5
    bool maxXEnabled = true;
    bool maxBoxesVisible = false;            // bartext1 and bartext2
    bool redrawVisible = false;              // button 18
    QString dataPointsTooltip = QStringLiteral("Show data points");
    QString cursorFormatX = QStringLiteral("mmm d, yyyy");
    bool plotShown = false;
    bool firstResize = true;
    bool zoomPointer = false;                // the picture shows the zoom pointer

    // ---- Opening ----
    // Captions in the unit system, the zone list, the temperature item, the enabling rules.
    void Form_Load();
    // Results are current: the last run is the selected simulation's, nothing changed since.
    bool ResultsCurrent() const;

    // ---- Lists ----
    void ChoosePlot(int item);  // a plot list item (1..23)
    void ChooseZone(int item);  // a zone list item (1..NumZones + 1)
    void Show_Axis_Limits();
    void showLimitTexts();  // the Max X / Max Y boxes show the limits in force
    bool boxesHoldLimitsInForce() const;
    void MaxTextEdited() { redrawVisible = true; }

    // ---- Redrawing ----
    // The picture's new size; redraws as the window's resize does.
    void Resize(int widthPx, int heightPx);
    // The redraw of the resize handler (the common redraw of the commands): types 16 and 23
    // from the database, 19 from the database with the boxes refilled, others from the
    // arrays keeping zoom and typed limits.
    void Redraw();

    // ---- Toolbar commands ----
    // Save As, Print and Copy say there is nothing to write until a plot is drawn.
    void SaveAs();
    void Print();
    void Copy();
    void ZoomIn();
    void ZoomOut();
    void GridLines();
    void ShowData();
    void RedrawTyped();  // button 18: the typed Max X and Max Y
    // After the line-attributes dialog: redraws the plot shown unless the dialog was cancelled
    // (SelectedLine -1); with no plot chosen yet it draws nothing, as Grid and Points.
    void LineAttributesClosed();

    // ---- Zoom with the mouse (plot units) ----
    bool zoomMode = false;
    int zoomState = 0;  // 0 idle, 1 pressed, 2 dragging
    double zoomX1 = 0, zoomY1 = 0, zoomLastX = 0, zoomLastY = 0;
    void MouseDown(double x, double y);
    void MouseMove(double x, double y);
    void MouseUp(double x, double y);

    // ---- The legend and statistics frames ----
    // Places both frames after a draw: where the user dropped them for this plot type, kept
    // inside the picture; else at their places in the band at the top of the plotted area,
    // which a plot drawn afresh leaves clear of its curves.
    void PlaceBoxes();
    // The user dropped a frame with its top-left corner at a picture point (pixels): it stays
    // there, inside the picture, for every later plot of this type while the window is open.
    void MoveLegend(double x, double y);
    void MoveStats(double x, double y);

    // ---- Status bar panels 2 and 3 for the pointer at a picture position (pixels) ----
    QString StatusX(double px) const;
    QString StatusY(double py) const;

    // The picture size in twips (15 per pixel at 96 dpi).
    static constexpr double TwipsPerPixel = 15;

private:
    bool refusedWithoutPlot() const;
    // Draws the picture as the print's one page and ends the document; a print file that
    // could not be written is named with the system's reason.
    void printImage(Printer& printer, double x, double y, double w, double h, const QImage& image);
    double SnapX(double x) const;
    const MainState& main_;
    std::map<int, QPointF> legendMoved_, statsMoved_;  // by plot type
};

}  // namespace dv::plot
