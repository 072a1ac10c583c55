// The scenario window frmCC: the current simulation's climate scenarios, each a table edited
// in the grid (variable, start and end date, edit action, factor, zones), its winter end
// date and comments; New, Delete, Print, Done, Cancel, Help and QuickHelp. Modal. Its logic
// is ScenarioForm (climate/Scenarios.h); every grid edit is written to the scenario table at
// once, in the grid's row order.
#pragma once

#include "climate/Scenarios.h"
#include "platform/forms/Form.h"
#include "platform/ui/GridModel.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace dv {

class RichTextBox;
class Spread;

// The title of the box that tells a paste into the grid what it left out past the grid's end
// or had refused.
inline const QString PastedInPartTitle = QStringLiteral("Pasted in part");

class frmCC : public Form {
    Q_OBJECT
public:
    frmCC();
    ~frmCC() override;
    static constexpr int ContextID = 4;

    climate::ScenarioForm& Logic() { return *form_; }

    void DBCombo1_Click();
    void Command2_Click(int index);  // 0 Print, 1 New, 2 Delete
    void Command1_Click(int index);  // 0 Cancel, 1 Done, 2 Help
    // The two boxes left: true when the value shown is stored; false when it was refused (the
    // focus goes back to the box) or not stored (a box said why, and the box shows the stored
    // value again).
    bool MaskEdBox2_LostFocus();
    bool txtComments_LostFocus();
    void Toolbar1_ButtonClick();
    // The grid: a cell edited by the user (the row's rules, then the table is rewritten),
    // the active cell moving, a double click on a date, the popup and Edit menus.
    void vaSpread1_Change(int col, int row);
    void vaSpread1_LeaveCell(int col, int row, int newCol, int newRow);
    void vaSpread1_DblClick(int col, int row);
    void vaSpread1_RightClick(const QPoint& globalPos);
    void mnuEdItm_Click(int index);  // 0 Delete Line, 1 Copy, 3 Paste

    const GridModel& GridCells() const { return cells_; }

    QComboBox* DBCombo1 = nullptr;
    std::array<QLineEdit*, 2> txtSimDate{};
    QLineEdit* MaskEdBox2 = nullptr;
    QLineEdit* txtComments = nullptr;
    QMenu* mnuEd = nullptr;
    std::array<QAction*, 4> mnuEdItm{};
    std::array<QPushButton*, 3> Command1{};
    std::array<QPushButton*, 3> Command2{};
    Spread* vaSpread1 = nullptr;
    RichTextBox* lblHelp = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindGrid(const QString& table);
    void ShowGrid();
    // Writes the grid's rows into the scenario's table: false when the table did not take them
    // (a box said why, and the grid shows the rows stored).
    bool SaveGrid();
    void Refresh();
    // The edits not ended yet go in: a cell being typed in as Return puts it in, the boxes as
    // leaving them would. False when one does not go in.
    bool EndEdits();
    void ShowHelpText(int index);
    // Runs `call` once the handler running now has ended, on this same window: not once it is
    // unloaded or the form is gone, nor on a window loaded after it.
    void AfterHandler(std::function<void()> call);

    std::unique_ptr<climate::ScenarioForm> form_;
    GridModel cells_;  // the scenario shown, in the layout of climate_1.SS2
    std::array<QString, 26> helpText_;
    QGroupBox* frameExisting_ = nullptr;
    QGroupBox* frameScenario_ = nullptr;
    QGroupBox* helpFrame_ = nullptr;
    QToolButton* toolbar_ = nullptr;
    bool quickHelp_ = false;
    bool closeNow_ = false;
    bool checkingWinterEnd_ = false;
    bool storingComments_ = false;
    bool gridGesture_ = false;   // an Edit menu gesture: its cells are stored once, at its end
    QString pastedInPart_;       // what the paste of the gesture left out or had refused
    bool gridNotStored_ = false; // the last write of the grid's rows failed
    QString winterEndShown_;     // the winter end box as the window last filled it
};

void ShowScenarioWindow();

}  // namespace dv
