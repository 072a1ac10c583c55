// The line-attributes dialog frmLineAtt: line number, style, width, colour and, for the
// stacked plots, fill style of the plot series, on a working copy (plot::LineAttModel).
// Done writes the editable lines back, Cancel leaves them and sets SelectedLine to -1.
// Modal, help topic 13.
#pragma once

#include "plot/LineAttributes.h"
#include "common/gui/WindowServices.h"
#include "platform/forms/Form.h"

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace dv {

class RichTextBox;

class frmLineAtt : public Form {
    Q_OBJECT
public:
    frmLineAtt();
    ~frmLineAtt() override;

    static constexpr int ContextID = 13;
    static inline const QString DesignCaption = QStringLiteral("Line Attributes");

    plot::LineAttModel& Model() { return *model_; }

    // ---- Handlers ----
    void Label3_Change(int number);
    void Label4_Change(int width);
    void Combo1_Click(int position);
    void Combo2_Click(int position);
    void Picture2_Click();
    void Command1_Click(int index);  // 0 Done, 1 Cancel, 2 Help
    void btnHelp_ButtonClick();
    void ShowHelpText(int index);

    // ---- Controls ----
    QLabel* lblTitle = nullptr;
    std::array<QGroupBox*, 4> Frame1{};
    QSpinBox* Label3 = nullptr;   // line number with its up-down
    QComboBox* Combo1 = nullptr;  // style
    QSpinBox* Label4 = nullptr;   // width with its up-down
    QLabel* Image1 = nullptr;     // palette
    QLabel* Picture2 = nullptr;   // colour swatch
    QLabel* Picture1 = nullptr;   // line sample
    QLabel* Label2 = nullptr;
    QComboBox* Combo2 = nullptr;  // fill style
    std::array<QPushButton*, 3> Command1{};
    QToolButton* btnHelp = nullptr;
    RichTextBox* lblHelp = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, bool closing) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLine();
    std::unique_ptr<plot::LineAttModel> model_;
    std::array<QString, 11> helpText_;
    int16_t savedPointer_ = 0;
    PaneRoom paneRoom_;  // the window grown for the QuickHelp pane
    bool showing_ = false;
};

// Opens the dialog modally on SelectedLine and returns when it has closed.
void ShowLineAttributesWindow();

}  // namespace dv
