// The long-term monthly averages window frmLongTermAvg ("Long-term Monthly Averages"), modal:
// the basin's monthly means one zone at a time, recomputed from the daily data by Recalculate.
// Everything it writes is held in one workspace transaction from opening: Accept commits it,
// Cancel and the close box roll it back.
#pragma once

#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace dv {

class RichTextBox;
class Spread;

class frmLongTermAvg : public Form {
    Q_OBJECT
public:
    frmLongTermAvg();

    static inline const QString DesignCaption = QStringLiteral("Long-term Monthly Averages");

    int ShownZone() const { return zone_; }
    bool InTransaction() const { return inTrans_; }
    int LastQuickHelp() const { return lastHelp_; }

    // ---- Handlers ----
    void Command1_Click(int index);  // 0 Accept, 1 Cancel, 2 Help, 3 Recalculate, 4 Print
    void Text1_Change();
    void UpDown1_Change(int step);   // +1 up, -1 down
    void btnHelp_ButtonClick();
    void mnuEditItm_Click(int index);  // 0 Copy
    void Show_Zone_Averages();
    void ShowHelpText(int n);

    // ---- Controls (valid while the window is loaded) ----
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QToolButton*, 2> UpDown1{};  // 0 up, 1 down
    Spread* vaSpread1 = nullptr;
    std::array<QPushButton*, 5> Command1{};
    QToolBar* btnHelp = nullptr;
    RichTextBox* lblHelp = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanel{};
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditItm0 = nullptr;

    std::array<QString, 18> QuickHelpText;
    int32_t PaneHeight = 0;  // twips
    int32_t PaneWidth = 0;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void endTransaction(bool commit);

    int zone_ = 1;
    bool inTrans_ = false;
    // Whether the last run was out of date and the basin unsaved when the window opened: a
    // rollback takes the working copy back to then, and the session's marks with it.
    bool changedAtLoad_ = false;
    bool unsavedAtLoad_ = false;
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
    int lastHelp_ = -1;
};

// Shows the averages window modally (Tools > Calculate Long-term Monthly Averages).
void ShowLongTermAvgWindow();

}  // namespace dv
