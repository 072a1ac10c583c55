// The simulation definition window SimOptions ("Edit Simulation Control Information"),
// always modal. It shows a SimDefinition (setup/SimDefinition.h) in its three modes (a new,
// the current or an imported simulation, by g::SimEditMode), hands the boxes back to it, and
// closes on Accept or Cancel. Enter and the arrow keys move between the boxes; a QuickHelp
// mode shows one text per control and refuses the close box.
#pragma once

#include "common/MainState.h"
#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"
#include "setup/SimDefinition.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace dv {

class FormattedBox;
class RichTextBox;

class SimOptions : public Form {
    Q_OBJECT
public:
    explicit SimOptions(MainState& main);

    static inline const QString DesignCaption = QStringLiteral("Edit Simulation Control Information");

    // The model as the window last handed it over (the boxes are read into it on Accept).
    const SimDefinition& Definition() const { return def_; }
    bool Accepted() const { return accepted_; }
    // Number of the QuickHelp text the pane shows last (-1 none; the pane's own text: 9).
    int LastQuickHelp() const { return lastHelp_; }

    // ---- Handlers ----
    void Command1_Click(int index);  // 0 Accept, 1 Cancel, 2 Help
    void optUnits_Click(int index);
    void mtxt_GotFocus(int index);
    void mtxt_KeyUp(int index, int key);
    void txt_GotFocus();
    void txt_KeyUp(int key);
    void btnHelp_ButtonClick();
    void Form_Resize();
    // A click that only shows QuickHelp text n.
    void ShowHelpText(int n);

    // ---- Controls (valid while the window is loaded) ----
    std::array<QGroupBox*, 11> Frame1{};  // no frame 8
    QLabel* lblSimName = nullptr;
    std::array<FormattedBox*, 15> mtxt{};
    std::array<QRadioButton*, 2> optUnits{};
    QLabel* lblUnits = nullptr;
    std::array<QRadioButton*, 2> optTempType{};
    std::array<QLabel*, 2> lblTemp{};
    std::array<QCheckBox*, 6> ByZone{};
    std::array<QLabel*, 6> Label1{};
    QLineEdit* txt = nullptr;
    std::array<QLabel*, 18> Label4{};
    QLabel* frmOptLbl5 = nullptr;
    QLabel* frmOptlbl6 = nullptr;
    std::array<QPushButton*, 3> Command1{};
    QToolBar* btnHelp = nullptr;
    RichTextBox* lblHelp = nullptr;
    QStatusBar* NVKStatus = nullptr;
    std::array<QLabel*, 3> StatusPanel{};

    std::array<QString, 41> QuickHelpText;
    int32_t PaneHeight = 0;  // twips
    int32_t PaneWidth = 0;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();        // the model into the controls
    void readBack();    // the controls into the model
    void moveFocus(int index);

    MainState& main_;
    SimDefinition def_;
    bool accepted_ = false;
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
    int lastHelp_ = -1;
};

// Opens the window modally on main for g::SimEditMode and returns when it has closed; after an
// Accept the main window shows the new state. The program installs it as the simulation
// window opener (SetSimOptionsOpener).
void ShowSimOptionsWindow(MainState& main);

}  // namespace dv
