/*
 * Builds the graphics window around a plot::PlotWindowModel and keeps it in step with the model.
 * Most handlers first show a QuickHelp text. Unless QuickHelp is on, they then call the model, and
 * Sync copies the model's state into the toolbar, menus, Max boxes, frames and picture. Picture
 * paints the model's canvas and forwards mouse and resize events in pixels; the handlers convert
 * them to plot units for zooming. Two FrameView widgets draw the legend and statistics with the
 * same paint functions as the picture and report drops to the model. ShowPlotWindow keeps one
 * window for each main state.
 */
#include "plot/gui/frmNVKPlot.h"

#include "common/Globals.h"
#include "common/QuickHelp.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/frmNVK.h"
#include "plot/gui/frmLineAtt.h"
#include "platform/canvas/Canvas.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace dv {

namespace plotgui {

// The plot picture: shows the canvas's image and reports the mouse in pixels.
class Picture : public QWidget {
public:
    Picture(frmNVKPlot& form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setMouseTracking(true);
        setMinimumSize(200, 120);
        // paintEvent fills its whole rect with white before drawing the image, so Qt need not
        // clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QRubberBand* band = nullptr;
    QPoint bandOrigin;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, form_.Model().surface.picture.Image());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        const QSize s = e->size();
        // Each size change goes to the model, which redraws the picture at the new size.
        Form::Dispatch([&] { form_.Plotframe_Resized(s); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button presses and releases; moves are forwarded with any button or none,
        // so the status panels follow the pointer.
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint at = e->position().toPoint();
        Form::Dispatch([&] { form_.Plotframe_MouseDown(at); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        Form::Dispatch([&] { form_.Plotframe_MouseMove(at); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint at = e->position().toPoint();
        Form::Dispatch([&] { form_.Plotframe_MouseUp(at); });
    }

private:
    frmNVKPlot& form_;
};

// A frame over the picture (the legend or the statistics), drawn from the model and moved
// with the mouse: the drop point becomes its top-left corner.
class FrameView : public QWidget {
public:
    enum Kind { Legend, Stats };
    FrameView(frmNVKPlot& form, Kind kind, QWidget* parent) : QWidget(parent), form_(form), kind_(kind)
    {
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The frame's one drawing, the same as in the saved, printed and copied pictures.
        const plot::HeadlessPlotSurface& s = form_.Model().surface;
        // A fresh canvas of the widget's size is drawn at its origin on each paint. Sync places
        // the widget where the model puts the frame.
        Canvas c(width(), height());
        if (kind_ == Legend)
            plot::PaintLegend(c, s.legend, QPointF(0, 0));
        else
            plot::PaintStats(c, s.stats, QPointF(0, 0));
        QPainter p(this);
        p.drawImage(0, 0, c.Image());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // press_ is the grab point inside the frame; moves keep that point under the pointer.
        press_ = e->position().toPoint();
        moved_ = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // mapToParent gives the new top-left in picture pixels. Moves of 2 pixels or less
        // (Manhattan) do not start a drag, so a shaky click stays a click. Once moved_ is set,
        // every move follows the pointer.
        const QPoint to = mapToParent(e->position().toPoint() - press_);
        if ((to - pos()).manhattanLength() > 2 || moved_) {
            moved_ = true;
            move(to);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        plot::HeadlessPlotSurface& s = form_.Model().surface;
        // A drag reports only the final top-left; the model keeps it for this plot type.
        if (moved_) {
            const QPoint at = pos();
            Form::Dispatch([&] { form_.Frame_Dropped(kind_ == Legend, at); });
            return;
        }
        // A click on the frame itself: its QuickHelp text; on a legend name, the popup.
        if (kind_ == Stats) {
            Form::Dispatch([&] { form_.ShowHelpText(13); });
            return;
        }
        const QPointF at = e->position();
        // Scanning from row 16 down, the first visible row whose top is at or above the pointer,
        // within its horizontal span, wins. Bottoms are never tested. Example: tops 0, 14 and 28
        // with the pointer at y 20 reject row 2 and pick row 1.
        for (int i = 16; i >= 0; --i) {
            const QRectF r = plot::LegendRowRect(s.legend, i);
            if (at.x() >= r.left() && at.x() < r.right() && at.y() >= r.top() && s.legend.rows[size_t(i)].visible) {
                Form::Dispatch([&] { form_.Label4_Click(i); });
                return;
            }
        }
        // A click outside every visible legend row shows the legend's text 11.
        Form::Dispatch([&] { form_.ShowHelpText(11); });
    }

private:
    frmNVKPlot& form_;
    Kind kind_;
    QPoint press_;
    bool moved_ = false;
};

}  // namespace plotgui

frmNVKPlot::frmNVKPlot(const MainState& main) : Form(QStringLiteral("frmNVKPlot"), ContextID), main_(main) {}

frmNVKPlot::~frmNVKPlot() = default;

void frmNVKPlot::BuildControls(QDialog* w)
{
    paneRoom_ = {};  // a new window has not grown for its pane
    w->setWindowTitle(DesignCaption);
    w->resize(1120, 680);  // within a 1366 x 768 screen
    w->setMinimumSize(583, 200);  // 8750 x 3000 twips
    // The model draws at 960 by 600 until the picture's first resize event gives the real size.
    model_ = std::make_unique<plot::PlotWindowModel>(main_, 960, 600);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);

    Graphtools = new QToolBar(w);
    Graphtools->setObjectName(QStringLiteral("Graphtools"));
    Graphtools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QStyle* st = w->style();
    struct Def {
        int index;
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
        const char* text;
    };
    // Indexes match the plot::button constants. Indexes 9, 11, 13 to 17 and 19 get no Buttons
    // entry.
    const Def defs[] = {
        {1, "SaveAs", "Save As", QStyle::SP_DialogSaveButton, nullptr},
        {2, "Print", "Print", QStyle::SP_FileDialogDetailedView, nullptr},
        {3, "Copy", "Copy to Clipboard", QStyle::SP_FileLinkIcon, nullptr},
        {4, "ZoomIn", "Zoom In", QStyle::SP_ArrowUp, "Zoom +"},
        {5, "ZoomOut", "Zoom Out", QStyle::SP_ArrowDown, "Zoom -"},
        {6, "LineAtt", "Line Attributes", QStyle::SP_FileDialogContentsView, "Lines"},
        {7, "GridLn", "Grid Lines", QStyle::SP_FileDialogListView, "Grid"},
        {8, "Showdata", "Show data points", QStyle::SP_DialogApplyButton, "Points"},
    };
    for (const Def& d : defs) {
        auto* b = new QToolButton(Graphtools);
        b->setObjectName(QString::fromLatin1(d.key));
        b->setToolTip(QString::fromLatin1(d.tip));
        b->setIcon(st->standardIcon(d.icon));
        if (d.text) {
            b->setText(QString::fromLatin1(d.text));
            // Entries that have text show text only, without their icon.
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        Buttons[size_t(d.index)] = b;
        Graphtools->addWidget(b);
        const int index = d.index;
        On(b, &QToolButton::clicked, [this, index] { Graphtools_ButtonClick(index); });
    }
    Graphtools->addSeparator();
    // The plot and zone lists are toolbar buttons with instant-popup menus. Opening a menu counts
    // as the button's click for QuickHelp, and Form_Load fills the items.
    auto dropDown = [&](int index, const QString& text, const QString& tip, QMenu*& menu) {
        auto* b = new QToolButton(Graphtools);
        b->setText(text);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setPopupMode(QToolButton::InstantPopup);
        menu = new QMenu(b);
        b->setMenu(menu);
        Buttons[size_t(index)] = b;
        Graphtools->addWidget(b);
        On(menu, &QMenu::aboutToShow, [this, index] { Graphtools_ButtonDropDown(index); });
    };
    dropDown(10, QStringLiteral("Plots"), QStringLiteral("Select a plot from those currently available."), PlotMenu);
    Buttons[10]->setObjectName(QStringLiteral("PlotList"));
    Graphtools->addSeparator();
    dropDown(12, QStringLiteral("Zones"), QStringLiteral("Zones to Plot"), ZoneMenu);
    Buttons[12]->setObjectName(QStringLiteral("ZoneList"));
    Graphtools->addSeparator();
    auto box = [&](QLineEdit*& e, int k, const char* name, const char* label, const char* tip) {
        // The label and box actions are kept so Sync can hide the whole Max X and Max Y group.
        // Toolbar widgets hide through their QAction.
        maxLabelActions_[size_t(k)] = Graphtools->addWidget(new QLabel(QString::fromLatin1(label), Graphtools));
        e = new QLineEdit(Graphtools);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(QString::fromLatin1(tip));
        e->setFixedWidth(80);
        maxActions_[size_t(k)] = Graphtools->addWidget(e);
        // textEdited fires only when the user types, never on Sync's setText.
        On(e, &QLineEdit::textEdited, [this] { bartext_Edited(); });
        e->installEventFilter(this);  // Enter applies the limits
        Graphtools->addSeparator();
    };
    box(bartext1, 0, "bartext1", " Max X ", "Maximum X for this plot.  Change if rescaling is desired.");
    box(bartext2, 1, "bartext2", " Max Y ", "Maximum Y for this plot.  Change if rescaling is desired.");
    auto button = [&](int index, const char* key, const char* tip, const char* text) {
        auto* b = new QToolButton(Graphtools);
        b->setObjectName(QString::fromLatin1(key));
        b->setToolTip(QString::fromLatin1(tip));
        b->setText(QString::fromLatin1(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Buttons[size_t(index)] = b;
        QAction* a = Graphtools->addWidget(b);
        // Only Redraw's action is kept; Sync shows it once limits have been typed.
        if (index == plot::button::Redraw)
            redrawAction_ = a;
        On(b, &QToolButton::clicked, [this, index] { Graphtools_ButtonClick(index); });
    };
    button(18, "Redraw", "Redraw", "Redraw");
    Graphtools->addSeparator();
    button(20, "Help", "Help for Graphics Window", "Help");
    button(21, "QuickHelp", "Show 'QuickHelp'", "?");
    Buttons[21]->setCheckable(true);
    // Done stands at the toolbar's right end, always in view.
    auto* bar = new QHBoxLayout;
    bar->addWidget(Graphtools, 1);
    cmdPlot = new QPushButton(QStringLiteral("&Done"), w);
    cmdPlot->setObjectName(QStringLiteral("cmdPlot"));
    // Enter belongs to the box being typed in: Done is pressed only by itself.
    cmdPlot->setAutoDefault(false);
    bar->addWidget(cmdPlot);
    On(cmdPlot, &QPushButton::clicked, [this] { cmdPlot_Click(); });
    layout->addLayout(bar);

    // The rubber band and both frames are children of the picture, so their coordinates are
    // picture pixels, as in the model.
    Plotframe = new plotgui::Picture(*this, w);
    Plotframe->setObjectName(QStringLiteral("Plotframe"));
    Plotframe->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(Plotframe, 1);
    Plotframe->band = new QRubberBand(QRubberBand::Rectangle, Plotframe);
    Frame2 = new plotgui::FrameView(*this, plotgui::FrameView::Legend, Plotframe);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame3 = new plotgui::FrameView(*this, plotgui::FrameView::Stats, Plotframe);
    Frame3->setObjectName(QStringLiteral("Frame3"));

    lblHelp = new RichTextBox(w);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setReadOnly(true);
    lblHelp->setMaximumHeight(70);
    lblHelp->hide();
    layout->addWidget(lblHelp);

    StatusBar1 = new QStatusBar(w);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        Panels[size_t(i)] = new QLabel(StatusBar1);
        // Panel 0, the basin name, gets stretch 3. Panels 1 and 2, the pointer coordinates, get 1
        // each.
        StatusBar1->addWidget(Panels[size_t(i)], i == 0 ? 3 : 1);
    }
    for (QLabel* panel : Panels)
        panel->installEventFilter(this);
    Graphtools->installEventFilter(this);
    lblHelp->installEventFilter(this);
    Panels[1]->setToolTip(QStringLiteral("x-coordinate at mouse pointer"));
    Panels[2]->setToolTip(QStringLiteral("y-coordinate at mouse pointer"));
    layout->addWidget(StatusBar1);

    // This menu pops up on a click on a legend name.
    mnuEd = new QMenu(QStringLiteral("&EditLine"), w);
    QAction* item = mnuEd->addAction(QStringLiteral("&LineAttributes"));
    On(item, &QAction::triggered, [this] { mnuEdItm_Click(); });
}

void frmNVKPlot::Form_Load()
{
    Restore_Form_Position(*this, savedPointer_);
    model_->Form_Load();
    Load_QuickHelp(QStringLiteral("frmNVKPlot"), helpText_);
    PlotMenu->clear();
    // A separator fills the SeparatorType slot, so action t-1 always belongs to plot type t; Sync
    // depends on that order.
    for (int t = 1; t <= plot::PlotTypeCount; ++t) {
        QAction* a = t == plot::SeparatorType ? PlotMenu->addSeparator()
                                              : PlotMenu->addAction(model_->surface.plotItems[t - 1]);
        On(a, &QAction::triggered, [this, t] { PlotItem_Click(t); });
    }
    ZoneMenu->clear();
    for (int z = 1; z <= g::NumZones + 1; ++z) {
        // QList::value gives an empty label when the model has fewer names than zones.
        QAction* a = ZoneMenu->addAction(model_->surface.zoneItems.value(z - 1));
        On(a, &QAction::triggered, [this, z] { ZoneItem_Click(z); });
    }
    Panels[0]->setText(g::BasinDB);
    Sync();
}

void frmNVKPlot::Form_QueryUnload(bool&, bool)
{
    // Clearing plotShown stops pointer moves from writing the status panels while the window
    // closes.
    model_->plotShown = false;
    // A failed position save is ignored so the plot connection still closes.
    try {
        Save_Form_Position(*this, savedPointer_, paneRoom_);
    } catch (...) {
    }
    g::ClosePlotConnection();
}

// Form_Load reloads the help texts on the next show.
void frmNVKPlot::Form_Unload(bool&) { helpText_ = {}; }

bool frmNVKPlot::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the Max X or Max Y box applies the typed limits, as Redraw does; the window
    // stays open.
    if (event->type() == QEvent::KeyPress && (watched == bartext1 || watched == bartext2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consuming the key keeps Enter from reaching the dialog's buttons.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Dispatch([this] { bartext_Enter(); });
            return true;
        }
    }
    // Clicks that only show a QuickHelp text: the status panels (22 to 24), the toolbar
    // outside its buttons (9) and the pane itself (16).
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i)
            if (watched == Panels[size_t(i)]) {
                Dispatch([this, i] { ShowHelpText(22 + i); });
                // The panels return false so they still receive the release. The toolbar and the
                // pane fall through to Form::eventFilter.
                return false;
            }
        if (watched == Graphtools)
            Dispatch([this] { ShowHelpText(9); });
        else if (watched == lblHelp)
            Dispatch([this] { ShowHelpText(16); });
    }
    return Form::eventFilter(watched, event);
}

// QuickHelp state is the pointer shape; the line-attributes dialog tests and sets the same shape.
bool frmNVKPlot::QuickHelpOn() const { return Screen::MousePointer() == mp::ArrowQuestion; }

void frmNVKPlot::ShowHelpText(int index)
{
    if (!lblHelp)
        return;
    // Indexes are clamped to the 31 texts, 0 to 30.
    Show_QuickHelp(*lblHelp, helpText_[size_t(std::clamp(index, 0, 30))], lblHelp->HeightTwips(),
                   lblHelp->WidthTwips());
}

void frmNVKPlot::Sync()
{
    if (!Loaded() || syncing_)
        return;
    // syncing_ blocks re-entry while Sync runs: bartext_Edited returns at once, so setText cannot
    // copy half-updated boxes back into the model.
    syncing_ = true;
    plot::PlotWindowModel& m = *model_;
    const auto actions = PlotMenu->actions();
    // The separator action gets empty text; each action is enabled from itemEnabled[t], which
    // index 0 never feeds.
    for (int t = 1; t <= actions.size(); ++t) {
        actions[t - 1]->setText(t == plot::SeparatorType ? QString() : m.surface.plotItems[t - 1]);
        actions[t - 1]->setEnabled(m.itemEnabled[size_t(t)]);
    }
    const auto zones = ZoneMenu->actions();
    for (int z = 1; z <= zones.size(); ++z)
        zones[z - 1]->setVisible(size_t(z) < m.zoneItemVisible.size() ? bool(m.zoneItemVisible[size_t(z)]) : true);
    // In QuickHelp the zone list stays enabled so its help text can be opened.
    Buttons[12]->setEnabled(m.surface.zoneListEnabled || QuickHelpOn());
    Buttons[4]->setEnabled(m.zoomEnabled);
    Buttons[5]->setEnabled(m.zoomEnabled);
    Buttons[8]->setToolTip(m.dataPointsTooltip);
    for (QAction* a : maxActions_)
        a->setVisible(m.maxBoxesVisible);
    for (QAction* a : maxLabelActions_)
        a->setVisible(m.maxBoxesVisible);
    bartext1->setEnabled(m.maxXEnabled);
    // setText runs only on a real change, which keeps the caret of a box being typed in.
    if (bartext1->text() != m.surface.maxX)
        bartext1->setText(m.surface.maxX);
    if (bartext2->text() != m.surface.maxY)
        bartext2->setText(m.surface.maxY);
    redrawAction_->setVisible(m.redrawVisible);
    Window()->setWindowTitle(m.surface.caption);
    Plotframe->setCursor(m.zoomPointer ? Qt::CrossCursor : Qt::ArrowCursor);
    const plot::LegendFrame& lf = m.surface.legend;
    Frame2->setVisible(lf.visible);
    const QSizeF legendSize = plot::LegendSize(lf);
    // The legend size is rounded up so the frame does not clip its last pixel.
    Frame2->setGeometry(int(lf.left), int(lf.top), int(std::ceil(legendSize.width())), int(std::ceil(legendSize.height())));
    const plot::StatsFrame& sf = m.surface.stats;
    Frame3->setVisible(sf.visible);
    Frame3->setGeometry(int(sf.left), int(sf.top), int(sf.width), int(sf.height));
    Frame2->update();
    Frame3->update();
    Plotframe->update();
    syncing_ = false;
}

void frmNVKPlot::Graphtools_ButtonDropDown(int index)
{
    // Only the plot list (10) and the zone list (12) call this, so both always show their text.
    dropDownButton_ = index;
    if (index < 20)
        ShowHelpText(index);
}

void frmNVKPlot::PlotItem_Click(int item)
{
    dropDownButton_ = plot::button::PlotList;
    // In QuickHelp the item does nothing; opening the menu already showed the text.
    if (QuickHelpOn())
        return;
    model_->ChoosePlot(item);
    Sync();
}

void frmNVKPlot::ZoneItem_Click(int item)
{
    dropDownButton_ = plot::button::ZoneList;
    if (QuickHelpOn())
        return;
    model_->ChooseZone(item);
    Sync();
}

void frmNVKPlot::bartext_Edited()
{
    if (syncing_)
        return;
    // Both boxes are copied on each keystroke, and MaxTextEdited makes Redraw visible.
    model_->surface.maxX = bartext1->text();
    model_->surface.maxY = bartext2->text();
    model_->MaxTextEdited();
    Sync();
}

void frmNVKPlot::bartext_Enter()
{
    // Enter copies the boxes first, then acts exactly as the Redraw button, QuickHelp check
    // included.
    bartext_Edited();
    Graphtools_ButtonClick(plot::button::Redraw);
}

void frmNVKPlot::Frame_Dropped(bool legend, QPoint at)
{
    if (legend)
        model_->MoveLegend(at.x(), at.y());
    else
        model_->MoveStats(at.x(), at.y());
    Sync();
}

void frmNVKPlot::Graphtools_ButtonClick(int index)
{
    // The QuickHelp button only toggles; every other button shows its text and, in QuickHelp,
    // stops there.
    if (index != plot::button::QuickHelp) {
        ShowHelpText(index);
        if (QuickHelpOn())
            return;
    }
    plot::PlotWindowModel& m = *model_;
    switch (index) {
    case plot::button::SaveAs: m.SaveAs(); break;
    case plot::button::Print: m.Print(); break;
    case plot::button::Copy: m.Copy(); break;
    case plot::button::ZoomIn: m.ZoomIn(); break;
    case plot::button::ZoomOut: m.ZoomOut(); break;
    case plot::button::LineAtt:
        // 0 opens the dialog on the first line. A legend click sets the row index instead.
        g::SelectedLine = 0;
        // The dialog is modal, so LineAttributesClosed sees its result, including SelectedLine -1
        // after Cancel.
        ShowLineAttributesWindow();
        m.LineAttributesClosed();
        break;
    case plot::button::GridLn: m.GridLines(); break;
    case plot::button::Showdata: m.ShowData(); break;
    case plot::button::Redraw: m.RedrawTyped(); break;
    case plot::button::Help: Show_Help(ContextID, Caption()); break;
    case plot::button::QuickHelp: ToggleQuickHelp(); break;
    default: break;
    }
    // Sync also follows the QuickHelp toggle, so box texts restored on leaving reach the toolbar.
    Sync();
}

void frmNVKPlot::ToggleQuickHelp()
{
    if (!QuickHelpOn()) {
        Buttons[21]->setChecked(true);
        Buttons[21]->setToolTip(QStringLiteral("Hide 'QuickHelp'"));
        paneRoom_.ShowPane(*this, *lblHelp);
        // Saved before the zone list is forced on. The box texts are saved too, so limits typed
        // during QuickHelp are dropped on leaving.
        savedZoneListEnabled_ = model_->surface.zoneListEnabled;
        savedMaxX_ = bartext1->text();
        savedMaxY_ = bartext2->text();
        Screen::SetMousePointer(mp::ArrowQuestion);
        Buttons[12]->setEnabled(true);
        ShowHelpText(21);
    } else {
        Buttons[21]->setChecked(false);
        paneRoom_.HidePane(*this, *lblHelp);
        Screen::SetMousePointer(mp::Default);
        Buttons[21]->setToolTip(QStringLiteral("Show 'QuickHelp'"));
        model_->surface.zoneListEnabled = savedZoneListEnabled_;
        model_->surface.maxX = savedMaxX_;
        model_->surface.maxY = savedMaxY_;
    }
}

void frmNVKPlot::cmdPlot_Click()
{
    // Done shows text 0 and closes only outside QuickHelp.
    ShowHelpText(0);
    if (!QuickHelpOn())
        Unload();
}

void frmNVKPlot::Label4_Click(int index)
{
    ShowHelpText(11);
    if (QuickHelpOn())
        return;
    // SelectedLine is the clicked legend row, 0 to 16.
    g::SelectedLine = index;
    mnuEd->popup(QCursor::pos());
}

void frmNVKPlot::mnuEdItm_Click()
{
    ShowLineAttributesWindow();
    model_->LineAttributesClosed();
    Sync();
}

void frmNVKPlot::Plotframe_MouseDown(QPoint at)
{
    plot::PlotWindowModel& m = *model_;
    // Outside zoom mode a press on the picture only shows text 17.
    if (!m.zoomMode) {
        ShowHelpText(17);
        return;
    }
    const Canvas& c = m.surface.picture;
    m.MouseDown(c.FromPxX(at.x()), c.FromPxY(at.y()));
    // The model gets plot units; the band keeps its origin in pixels for drawing.
    Plotframe->bandOrigin = at;
    Plotframe->band->setGeometry(QRect(at, QSize()));
}

void frmNVKPlot::Plotframe_MouseMove(QPoint at)
{
    plot::PlotWindowModel& m = *model_;
    // The coordinate panels change only while a plot is shown.
    if (m.plotShown) {
        Panels[1]->setText(m.StatusX(at.x()));
        Panels[2]->setText(m.StatusY(at.y()));
    }
    if (!m.zoomMode)
        return;
    const Canvas& c = m.surface.picture;
    m.MouseMove(c.FromPxX(at.x()), c.FromPxY(at.y()));
    // The band shows only while dragging (state 2), so a click without a drag shows none.
    if (m.zoomState == 2) {
        // The rubber band lies over the picture and never touches its image.
        Plotframe->band->setGeometry(QRect(Plotframe->bandOrigin, at).normalized());
        Plotframe->band->show();
    }
}

void frmNVKPlot::Plotframe_MouseUp(QPoint at)
{
    plot::PlotWindowModel& m = *model_;
    // The band hides on every release; the model's MouseUp decides what the release means.
    Plotframe->band->hide();
    const Canvas& c = m.surface.picture;
    m.MouseUp(c.FromPxX(at.x()), c.FromPxY(at.y()));
    Sync();
}

void frmNVKPlot::Plotframe_Resized(QSize size)
{
    if (!model_)
        return;
    model_->Resize(size.width(), size.height());
    Sync();
}

void ShowPlotWindow()
{
    frmNVK* main = frmNVK::Instance();
    if (!main)
        return;
    static std::unique_ptr<frmNVKPlot> form;
    static const MainState* shown = nullptr;
    // A new window is built when the main window's state object changes, so no window keeps an
    // older MainState; otherwise the same window is reused.
    if (!form || shown != &main->State()) {
        form = std::make_unique<frmNVKPlot>(main->State());
        shown = &main->State();
    }
    ShowModal(*form);
}

}  // namespace dv
