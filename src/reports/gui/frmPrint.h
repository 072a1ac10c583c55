// The output dialog frmPrint: the reports to write (twelve boxes, 1 to 8 shown), where they
// go (the printing engine, which prints or writes a text file, or the report viewer), All /
// Reset, Help and Close. Print writes the chosen reports into NVKrpts.out beside the working
// copy, then prints it or opens the viewer over the dialog. While the viewer is open the
// dialog stays loaded: the viewer's Reports menu copies its boxes and the writer takes the
// report titles from their captions.
//
// Whoever opens the dialog fills `context` with the main window's state and the last run's
// description first (Open_Output_Dialog does).
#pragma once

#include "platform/forms/Form.h"
#include "reports/ReportWriter.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dv {

class frmFileDisp;

class frmPrint : public Form {
    Q_OBJECT
public:
    frmPrint();
    ~frmPrint() override;

    static constexpr int ContextID = 9;
    static inline const QString DesignCaption = QStringLiteral("Output Definition");

    ReportContext context;

    // The report file: NVKrpts.out beside the working copy, in the program folder in use.
    static QString ReportPath();
    // The context with the report titles of the boxes' captions.
    ReportContext ReportContextNow() const;
    // Whether the current simulation's results are those of the last completed run.
    static bool ResultsAreValid(const ReportContext& context);
    frmFileDisp& Viewer();
    // The main window's state the prints name (an empty one when there is no main window).
    const MainState& Main() const;

    // ---- Handlers ----
    void Check1_Click(int index);
    void Option1_Click(int index);
    void Command1_Click(int index);

    // ---- Controls (valid while the window is loaded) ----
    QLabel* Label3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 12> Check1{};
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QPushButton*, 4> Command1{};  // 0 Close, 1 Print/View, 2 All/Reset, 3 Help

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void printOrView();
    std::unique_ptr<frmFileDisp> viewer_;
};

// The dialog of the program run.
frmPrint& OutputDialog();
// Opens the output dialog modally for the main window's state and the last run.
void Open_Output_Dialog(const ReportContext& context);
// The context of the program's main window: its state and the last run's description.
ReportContext MainWindowReportContext();
struct Openers;
// Fills the main window's slot of the output dialog.
void InstallReportOpeners(Openers& o);

}  // namespace dv
