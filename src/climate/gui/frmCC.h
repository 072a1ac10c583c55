// The scenario window frmCC: the current simulation's climate scenarios, each a table edited
// in the grid (variable, start and end date, edit action, factor, zones), its winter end
// date and comments; New, Delete, Print, Done, Cancel, Help and QuickHelp. Modal. Its logic
// is ScenarioForm (climate/Scenarios.h); every grid edit is written to the scenario table at
// once, in the grid's row order.
#pragma once

#include "climate/Scenarios.h"
#include "platform/forms/Form.h"

#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dv {

class RichTextBox;
class Spread;

class frmCC : public Form {
    Q_OBJECT
public:
    frmCC();
    ~frmCC() override;
    static constexpr int ContextID = 4;
    static constexpr int GridRows = 500;

    climate::ScenarioForm& Logic() { return *form_; }

    void DBCombo1_Click();
    void Command2_Click(int index);  // 0 Print, 1 New, 2 Delete
    void Command1_Click(int index);  // 0 Cancel, 1 Done, 2 Help
    void MaskEdBox2_LostFocus();
    void txtComments_LostFocus();
    void Toolbar1_ButtonClick();
    // A cell edited by the user: the row's rules, then the table is rewritten.
    void vaSpread1_Change(int col, int row);

    QComboBox* DBCombo1 = nullptr;
    std::array<QLineEdit*, 2> txtSimDate{};
    QLineEdit* MaskEdBox2 = nullptr;
    QLineEdit* txtComments = nullptr;
    std::array<QPushButton*, 3> Command1{};
    std::array<QPushButton*, 3> Command2{};
    Spread* vaSpread1 = nullptr;
    RichTextBox* lblHelp = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void BindGrid(const QString& table);
    void SaveGrid();
    void Refresh();
    void ShowHelpText(int index);

    std::unique_ptr<climate::ScenarioForm> form_;
    std::array<QString, 26> helpText_;
    QGroupBox* frameExisting_ = nullptr;
    QGroupBox* frameScenario_ = nullptr;
    QToolButton* toolbar_ = nullptr;
    bool quickHelp_ = false;
    bool filling_ = false;
    bool closeNow_ = false;
};

void ShowScenarioWindow();

}  // namespace dv
