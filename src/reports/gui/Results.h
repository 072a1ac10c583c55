// The run-statistics window Results: the statistics of the last ordinary or forecast run
// (its grid SpdStat), the basin, simulation and run date, the simulation's comments, and
// Done, Help and Print. Modeless, and the main window's own (in front of it, minimized with
// it): while it is open the main window's File, Options, Run and Tools menus, its QuickHelp
// button and its simulation buttons are disabled. Its QuickHelp toggle grows the window to
// show the pane and shrinks it again.
//
// The run fills the window's model (Model()) through the statistics pass, whose show hook
// loads, fills and shows the window.
#pragma once

#include "engine/ResultsModel.h"
#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>

class QLabel;
class QObject;
class QPushButton;
class QToolBar;

namespace dv {

class RichTextBox;
class Spread;

class Results : public Form {
    Q_OBJECT
public:
    Results();

    static constexpr int ContextID = 8;

    // The model a run fills; its show hook shows this window.
    ResultsModel& Model() { return model_; }
    // Loads the window when needed, shows the model in it and shows it modeless.
    void ShowRun();

    // ---- Handlers ----
    void Command1_Click(int index);
    void Toolbar1_ButtonClick();
    void Lbl_Click(int index);
    void RichTextBox1_Click();
    void SpdStat_Click();
    void Form_Click();
    void lblHelp_Click();
    void Form_Resize();

    // ---- Controls (valid while the window is loaded) ----
    Spread* SpdStat = nullptr;
    std::array<QLabel*, 10> Lbl{};  // 0 to 2 captions, 7 to 9 values
    RichTextBox* RichTextBox1 = nullptr;
    std::array<QPushButton*, 3> Command1{};
    QToolBar* Toolbar1 = nullptr;
    RichTextBox* lblHelp = nullptr;

    // Form-level values, kept for the program run (twips).
    int32_t PaneHeight = 0;
    int32_t PaneWidth = 0;
    int32_t ExpandedHeight = 0;
    int32_t CollapsedHeight = 0;
    std::array<QString, 16> QuickHelpText;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showText(int number);
    void setHeight(int32_t twips);
    void setQuickHelp(bool on);

    ResultsModel model_;
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
};

// The program's one Results window.
Results& ResultsWindow();

}  // namespace dv
