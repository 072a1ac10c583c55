// The populate window frmPopulate ("Populate physical data table"), modal: the period for
// which a new basin has daily data, filled with one empty PhysicalData row per zone and day,
// or left without populating. A QuickHelp mode grows the window by its pane, disables the date
// boxes and refuses the close box.
#pragma once

#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QToolBar;

namespace dv {

class FormattedBox;
class RichTextBox;

class frmPopulate : public Form {
    Q_OBJECT
public:
    frmPopulate();

    // True once Accept dates has written daily rows (the user agreed and nothing failed).
    bool RowsWritten() const { return rowsWritten_; }
    int LastQuickHelp() const { return lastHelp_; }

    // ---- Handlers ----
    void Command1_Click(int index);  // 0 Accept dates, 1 Continue without populating, 2 Help
    void btnHelp_ButtonClick();
    void ShowHelpText(int n);

    // ---- Controls (valid while the window is loaded) ----
    std::array<QLabel*, 3> Label2{};
    std::array<FormattedBox*, 2> MaskEdBox1{};
    std::array<QPushButton*, 3> Command1{};
    QToolBar* btnHelp = nullptr;
    RichTextBox* lblHelp = nullptr;

    std::array<QString, 11> QuickHelpText;
    int32_t PaneHeight = 0;  // twips
    int32_t PaneWidth = 0;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
    int lastHelp_ = -1;
    bool rowsWritten_ = false;
    int fullHeight_ = 0;   // pixels: with the pane
    int shortHeight_ = 0;  // without it
};

// Shows the populate window modally; true when it wrote daily rows.
bool ShowPopulateWindow();

}  // namespace dv
