// The climate-change run window frmCtrlClim: the scenario list, the six step boxes, the reuse
// box, the statistics grid of steps 1, 2, 3 and 6 and the seasonal summary; modeless. While
// it is open the main window's File, Options, Run and Tools menus, its simulation buttons and
// help button, its simulation grid and the scenario item of its Data menu are disabled, so
// nothing changes the run between steps. Its logic is ClimateRun (climate/ClimateRun.h).
#pragma once

#include "climate/ClimateRun.h"
#include "engine/ResultsModel.h"
#include "platform/forms/Form.h"
#include "platform/ui/GridModel.h"

#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace dv {

class RichTextBox;
class Spread;

class frmCtrlClim : public Form {
    Q_OBJECT
public:
    frmCtrlClim();
    ~frmCtrlClim() override;
    static constexpr int ContextID = 5;

    ClimateRun& Run() { return *run_; }
    ClimateRunModel& Stats() { return stats_; }

    void Check1_Click(int index);
    void CmboScenario_Click();
    void Command1_Click(int index);
    void Toolbar1_ButtonClick();
    void vaSpread1_Click(int col, int row);

    std::array<QCheckBox*, 6> Check1{};
    std::array<QLabel*, 7> Label1{};  // "?" markers beside the steps and Check2, QuickHelp mode only
    QCheckBox* Check2 = nullptr;
    QComboBox* CmboScenario = nullptr;
    std::array<QPushButton*, 4> Command1{};
    Spread* SpdStat = nullptr;
    Spread* vaSpread1 = nullptr;
    RichTextBox* lblHelp = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void Refresh();
    void LockMainWindow(bool lock);
    void ShowHelpText(int index);

    ClimateRunModel stats_;
    GridModel statView_;     // what SpdStat shows of stats_.SpdStat: numbers formatted
    GridModel summaryView_;  // the same for vaSpread1
    std::unique_ptr<ClimateRun> run_;
    std::array<QString, 21> helpText_;
    QToolButton* toolbar_ = nullptr;
    QLabel* status_ = nullptr;
    bool quickHelp_ = false;
    int highlighted_ = -1;
};

// Opens the window modeless (one instance).
void ShowClimateRunWindow();

}  // namespace dv
