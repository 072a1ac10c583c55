// The plot window frmNVKPlot: a toolbar with the commands, the plot list and the zone list
// as drop-down menus, the Max X / Max Y boxes, Redraw, Help, QuickHelp and Done; the plot
// picture with the legend and statistics frames over it; the QuickHelp pane and the status
// bar with the pointer's coordinates. The logic lives in plot::PlotWindowModel, made anew at
// every opening; this window shows it and forwards its events. Modal, help topic 18.
#pragma once

#include "common/MainState.h"
#include "plot/PlotWindow.h"
#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"

#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRubberBand;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace dv {

class RichTextBox;

namespace plotgui {
class Picture;
class FrameView;
}  // namespace plotgui

class frmNVKPlot : public Form {
    Q_OBJECT
public:
    explicit frmNVKPlot(const MainState& main);
    ~frmNVKPlot() override;

    static constexpr int ContextID = 18;
    static inline const QString DesignCaption = QStringLiteral("Graphics");

    plot::PlotWindowModel& Model() { return *model_; }

    // ---- Handlers ----
    void Graphtools_ButtonClick(int index);
    void Graphtools_ButtonDropDown(int index);
    void PlotItem_Click(int item);  // plot list item 1..23
    void ZoneItem_Click(int item);  // zone list item 1..NumZones + 1
    void cmdPlot_Click();
    void bartext_Edited();
    void bartext_Enter();  // Enter in the Max X or Max Y box: the typed limits applied
    // A frame dragged over the picture and dropped with its top-left corner at `at`.
    void Frame_Dropped(bool legend, QPoint at);
    void Label4_Click(int index);   // a legend line name: the line-attributes popup
    void mnuEdItm_Click();
    void ShowHelpText(int index);
    // The picture's mouse, pixels.
    void Plotframe_MouseDown(QPoint at);
    void Plotframe_MouseMove(QPoint at);
    void Plotframe_MouseUp(QPoint at);
    void Plotframe_Resized(QSize size);
    // Shows the window's state from the model.
    void Sync();

    // ---- Controls (valid while loaded) ----
    QToolBar* Graphtools = nullptr;
    std::array<QToolButton*, 23> Buttons{};  // by toolbar index (1..22); null for separators
    QMenu* PlotMenu = nullptr;
    QMenu* ZoneMenu = nullptr;
    QLineEdit* bartext1 = nullptr;
    QLineEdit* bartext2 = nullptr;
    QPushButton* cmdPlot = nullptr;
    plotgui::Picture* Plotframe = nullptr;
    plotgui::FrameView* Frame2 = nullptr;  // legend
    plotgui::FrameView* Frame3 = nullptr;  // statistics
    RichTextBox* lblHelp = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> Panels{};
    QMenu* mnuEd = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, bool closing) override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool QuickHelpOn() const;
    void ToggleQuickHelp();

    const MainState& main_;
    std::unique_ptr<plot::PlotWindowModel> model_;
    std::array<QString, 31> helpText_;
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
    int dropDownButton_ = 0;
    bool savedZoneListEnabled_ = false;
    QString savedMaxX_, savedMaxY_;
    bool syncing_ = false;
    // Toolbar widgets show and hide through their actions.
    std::array<QAction*, 2> maxActions_{};
    std::array<QAction*, 2> maxLabelActions_{};
    QAction* redrawAction_ = nullptr;
};

// Opens the plot window modally on the main window's state.
void ShowPlotWindow();

}  // namespace dv
