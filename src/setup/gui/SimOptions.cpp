/*
 * Builds and runs the simulation definition window on top of a SimDefinition, def_, which holds
 * every value; the widgets only mirror it. Form_Load fills def_ through SimDefinition_Load, and
 * show copies it into the widgets. Before any step that reads the fields, readBack copies the
 * widgets back into def_. Accept hands def_ to SimDefinition_Accept: on success the window records
 * accepted_ and unloads, and on refusal show puts def_ back on screen. ShowSimOptionsWindow runs
 * the window modally and, after an accept, has the main window select the accepted row.
 */
#include "setup/gui/SimOptions.h"

#include "common/Globals.h"
#include "common/QuickHelp.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/MainPanel.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/forms/Events.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "setup/gui/SetupWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace dv {

// main_ is a reference kept for the window's whole life, so the MainState must outlive the window,
// as it does in ShowSimOptionsWindow.
SimOptions::SimOptions(MainState& main) : Form(QStringLiteral("SimOptions"), 2), main_(main) {}

namespace {

// Each group box is named Frame1(index), using the same index as its slot in Frame1.
QGroupBox* frame(QWidget* parent, const QString& caption, int index)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    return f;
}

}  // namespace

void SimOptions::BuildControls(QDialog* w)
{
    paneRoom_ = {};  // a new window has not grown for its pane
    w->setWindowTitle(DesignCaption);
    w->resize(760, 600);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(8, 8, 8, 0);

    // Name, run number and the QuickHelp button.
    auto* top = new QHBoxLayout;
    Frame1[0] = frame(w, QStringLiteral("Simulation Name"), 0);
    auto* nameLayout = new QHBoxLayout(Frame1[0]);
    lblSimName = new QLabel(Frame1[0]);
    lblSimName->setObjectName(QStringLiteral("lblSimName"));
    lblSimName->setTextFormat(Qt::PlainText);
    nameLayout->addWidget(lblSimName, 1);
    Frame1[1] = frame(w, QStringLiteral("Run Number"), 1);
    auto* runLayout = new QHBoxLayout(Frame1[1]);
    for (int i = 0; i < 15; ++i) {
        // All fifteen boxes are created with w as parent and their display formats from
        // SimBoxFormats, then placed into their frames. mtxt(0) carries the name but stays hidden;
        // lblSimName shows it instead.
        mtxt[size_t(i)] = new FormattedBox(SimBoxFormats[size_t(i)], w);
        mtxt[size_t(i)]->setObjectName(QStringLiteral("mtxt(%1)").arg(i));
    }
    mtxt[0]->setParent(Frame1[0]);
    mtxt[0]->hide();
    runLayout->addWidget(mtxt[1]);
    btnHelp = MakeQuickHelpButton(*this, w, QStringLiteral("View 'QuickHelp'"), [this] { btnHelp_ButtonClick(); });
    top->addWidget(Frame1[0], 3);
    top->addWidget(Frame1[1], 1);
    top->addWidget(btnHelp, 0, Qt::AlignTop);
    outer->addLayout(top);

    // Period, units, temperature.
    auto* second = new QHBoxLayout;
    Frame1[2] = frame(w, QStringLiteral("Snowmelt Period"), 2);
    auto* period = new QGridLayout(Frame1[2]);
    frmOptLbl5 = new QLabel(QStringLiteral("Start Date:"), Frame1[2]);
    frmOptLbl5->setObjectName(QStringLiteral("frmOptLbl5"));
    frmOptlbl6 = new QLabel(QStringLiteral("End Date:"), Frame1[2]);
    frmOptlbl6->setObjectName(QStringLiteral("frmOptlbl6"));
    period->addWidget(frmOptLbl5, 0, 0);
    period->addWidget(mtxt[2], 0, 1);
    period->addWidget(frmOptlbl6, 1, 0);
    period->addWidget(mtxt[3], 1, 1);
    Frame1[3] = frame(w, QStringLiteral("Units"), 3);
    auto* units = new QVBoxLayout(Frame1[3]);
    // The caption order matches def_.units: index 0 is Metric and index 1 is English.
    const char* unitCaptions[2] = {"Metric", "English"};
    for (int i = 0; i < 2; ++i) {
        optUnits[size_t(i)] = new QRadioButton(QString::fromLatin1(unitCaptions[i]), Frame1[3]);
        optUnits[size_t(i)]->setObjectName(QStringLiteral("optUnits(%1)").arg(i));
        units->addWidget(optUnits[size_t(i)]);
        // clicked is connected rather than toggled because clicked fires only on the user's
        // clicks. show's setChecked therefore never runs optUnits_Click.
        On(optUnits[size_t(i)], &QRadioButton::clicked, [this, i] { optUnits_Click(i); });
    }
    lblUnits = new QLabel(Frame1[3]);
    lblUnits->setObjectName(QStringLiteral("lblUnits"));
    units->addWidget(lblUnits);
    // These are only starting checks; show sets the real ones from def_.
    optUnits[0]->setChecked(true);
    Frame1[4] = frame(w, QStringLiteral("Temperature"), 4);
    auto* temp = new QGridLayout(Frame1[4]);
    const char* tempCaptions[2] = {"Daily Average", "Max/Min Values"};
    for (int i = 0; i < 2; ++i) {
        lblTemp[size_t(i)] = new QLabel(Frame1[4]);
        lblTemp[size_t(i)]->setObjectName(QStringLiteral("lblTemp(%1)").arg(i));
        lblTemp[size_t(i)]->setFixedWidth(8);
        optTempType[size_t(i)] = new QRadioButton(QString::fromLatin1(tempCaptions[i]), Frame1[4]);
        optTempType[size_t(i)]->setObjectName(QStringLiteral("optTempType(%1)").arg(i));
        temp->addWidget(lblTemp[size_t(i)], i, 0);
        temp->addWidget(optTempType[size_t(i)], i, 1);
        // Clicking lblTemp(0) or lblTemp(1) shows QuickHelp text 32 or 33.
        OnClick(lblTemp[size_t(i)], [this, i] { ShowHelpText(32 + i); });
    }
    optTempType[1]->setChecked(true);
    second->addWidget(Frame1[2], 2);
    second->addWidget(Frame1[3], 1);
    second->addWidget(Frame1[4], 1);
    outer->addLayout(second);

    // Initial runoff and threshold (placed beside the parameter list below).
    auto* third = new QHBoxLayout;
    Frame1[5] = frame(w, QStringLiteral("Initial Runoff (f\u00b3/s)"), 5);
    (new QHBoxLayout(Frame1[5]))->addWidget(mtxt[4]);
    Frame1[6] = frame(w, QStringLiteral("Rainfall Threshold (in)"), 6);
    (new QHBoxLayout(Frame1[6]))->addWidget(mtxt[5]);
    third->addWidget(Frame1[5]);
    third->addWidget(Frame1[6]);

    // By-zone switches and the initial parameter values.
    auto* fourth = new QHBoxLayout;
    Frame1[7] = frame(w, QStringLiteral("Input by Zone (x=yes)"), 7);
    auto* zones = new QGridLayout(Frame1[7]);
    const char* zoneCaptions[6] = {"Temperature",         "Precipitation",        "Temperature Lapse Rates",
                                   "Runoff Coefficients", "Critical Temperature", "Recession coefficients"};
    for (int i = 0; i < 6; ++i) {
        Label1[size_t(i)] = new QLabel(Frame1[7]);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[size_t(i)]->setFixedWidth(8);
        ByZone[size_t(i)] = new QCheckBox(QString::fromLatin1(zoneCaptions[i]), Frame1[7]);
        ByZone[size_t(i)]->setObjectName(QStringLiteral("ByZone(%1)").arg(i));
        zones->addWidget(Label1[size_t(i)], i, 0);
        zones->addWidget(ByZone[size_t(i)], i, 1);
        // Clicking Label1(0) through Label1(5) shows QuickHelp texts 26 through 31.
        OnClick(Label1[size_t(i)], [this, i] { ShowHelpText(26 + i); });
    }
    ByZone[5]->setChecked(true);
    Frame1[10] = frame(w, QStringLiteral("Initial Parameter Table Values:"), 10);
    auto* params = new QGridLayout(Frame1[10]);
    for (int k = 0; k < 9; ++k) {
        Label4[size_t(k)] = new QLabel(Frame1[10]);
        // The value labels read "--" until show fills Label4(9..17) from def_.
        Label4[size_t(9 + k)] = new QLabel(QStringLiteral("--"), Frame1[10]);
        Label4[size_t(k)]->setObjectName(QStringLiteral("Label4(%1)").arg(k));
        Label4[size_t(9 + k)]->setObjectName(QStringLiteral("Label4(%1)").arg(9 + k));
        mtxt[size_t(6 + k)]->setParent(Frame1[10]);
        // A hidden box keeps its room: the values read the same whether shown as text (the
        // current simulation's table) or in boxes (a new one), and the window keeps its size.
        QSizePolicy keepRoom = mtxt[size_t(6 + k)]->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        mtxt[size_t(6 + k)]->setSizePolicy(keepRoom);
        params->addWidget(Label4[size_t(k)], k, 0);
        // The value label lies under its box and is seen when the box is hidden.
        params->addWidget(Label4[size_t(9 + k)], k, 1);
        // The box is added to the same cell after its value label, so it covers the label while it
        // is visible.
        params->addWidget(mtxt[size_t(6 + k)], k, 1);
        // The caption and the value label both show text 12+k, which is the same text the box
        // shows when it gets the focus.
        OnClick(Label4[size_t(k)], [this, k] { ShowHelpText(12 + k); });
        OnClick(Label4[size_t(9 + k)], [this, k] { ShowHelpText(12 + k); });
    }
    // Initial runoff and threshold under the by-zone switches, beside the taller parameter
    // list: the window fits a 1366 x 768 screen.
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1[7]);
    left->addLayout(third);
    left->addStretch(1);
    fourth->addLayout(left, 1);
    fourth->addWidget(Frame1[10], 1);
    outer->addLayout(fourth);

    Frame1[9] = frame(w, QStringLiteral("Comments"), 9);
    // The default comment text matches the one in SimDefinition, and comments are limited to 255
    // characters.
    txt = new QLineEdit(QStringLiteral("Place comments about data here"), Frame1[9]);
    txt->setObjectName(QStringLiteral("txt"));
    txt->setMaxLength(255);
    // The window's eventFilter takes Enter in this box to move the focus on.
    txt->installEventFilter(this);
    (new QHBoxLayout(Frame1[9]))->addWidget(txt);
    outer->addWidget(Frame1[9]);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The captions' indexes are what Command1_Click receives: 0 Accept, 1 Cancel, 2 Help.
    static constexpr const char* captions[3] = {"&Accept", "&Cancel ", "&Help"};
    AddCommandButtons(*this, w, buttons, captions, Command1, [this](int i) { Command1_Click(i); });
    outer->addLayout(buttons);

    // Clicking the pane itself shows QuickHelp text 9.
    lblHelp = MakeQuickHelpPane(w, 80, [this] { ShowHelpText(9); });
    // The pane keeps its place at the bottom while hidden: the window does not change size.
    QSizePolicy keep = lblHelp->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblHelp->setSizePolicy(keep);
    outer->addWidget(lblHelp);

    NVKStatus = new QStatusBar(w);
    NVKStatus->setObjectName(QStringLiteral("NVKStatus"));
    NVKStatus->setSizeGripEnabled(false);
    for (int p = 0; p < 3; ++p) {
        StatusPanel[size_t(p)] = new QLabel(NVKStatus);
        StatusPanel[size_t(p)]->setObjectName(QStringLiteral("StatusPanel(%1)").arg(p + 1));
        // Only the first panel stretches; the other two size to their contents. Clicking a panel
        // shows text 34, 35 or 36.
        NVKStatus->addWidget(StatusPanel[size_t(p)], p == 0 ? 1 : 0);
        OnClick(StatusPanel[size_t(p)], [this, p] { ShowHelpText(34 + p); });
    }
    outer->addWidget(NVKStatus);

    // Frames and the labels that only show QuickHelp.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10})
        OnClick(Frame1[size_t(i)], [this, i] { ShowHelpText(i + 1); });
    // In the loop above, frame i shows text i+1 (for example, Frame1(7) shows text 8). The name
    // label shares Frame1(0)'s text 1, and lblUnits shares Frame1(3)'s text 4.
    OnClick(lblSimName, [this] { ShowHelpText(1); });
    OnClick(lblUnits, [this] { ShowHelpText(4); });
    OnClick(frmOptLbl5, [this] { ShowHelpText(21); });
    OnClick(frmOptlbl6, [this] { ShowHelpText(22); });

    // The loop starts at 1 because mtxt(0) is hidden and never takes the focus.
    for (int i = 1; i < 15; ++i) {
        OnGotFocus(mtxt[size_t(i)], [this, i] { mtxt_GotFocus(i); });
        mtxt[size_t(i)]->SetKeyHandler([this, i](int key) { mtxt_KeyUp(i, key); });
    }
    OnGotFocus(txt, [this] { txt_GotFocus(); });
}

void SimOptions::Form_Load()
{
    Restore_Form_Position(*this, savedPointer_);
    StatusPanel[0]->setText(g::BasinDB);
    KeepStatusClock(NVKStatus, StatusPanel[1], StatusPanel[2], true);
    Load_QuickHelp(QStringLiteral("SimOptions"), QuickHelpText);
    // The pane's size in twips is taken now because Show_QuickHelp is given these numbers.
    PaneHeight = lblHelp->HeightTwips();
    PaneWidth = lblHelp->WidthTwips();

    // A fresh SimDefinition is created, so nothing from an earlier load survives before
    // SimDefinition_Load fills it for the current mode.
    def_ = SimDefinition();
    SimDefinition_Load(def_, main_);
    // The captions Label4(0..8) are set only here. show handles just the values, 9..17, which is
    // why it can redo them after a refused Accept.
    for (size_t k = 0; k < 9; ++k)
        Label4[k]->setText(def_.Label4[k]);
    show();
}

void SimOptions::show()
{
    // def_ stores the name with every "&" doubled, but this label is plain text, so the pairs are
    // collapsed: "A&&B" shows as "A&B".
    lblSimName->setText(QString(def_.lblSimName).replace(QLatin1String("&&"), QLatin1String("&")));
    for (size_t i = 0; i < 15; ++i) {
        mtxt[i]->SetText(def_.mtxt[i]);
        // A hidden parameter box keeps its room, and the value label under it becomes visible.
        mtxt[i]->setVisible(def_.mtxtVisible[i]);
    }
    for (size_t k = 9; k < 18; ++k)
        Label4[k]->setText(def_.Label4[k]);
    // Any units value other than 1 shows as Metric; tempType is handled the same way below.
    optUnits[size_t(def_.units == 1 ? 1 : 0)]->setChecked(true);
    for (QRadioButton* o : optUnits)
        o->setVisible(def_.unitOptionsVisible);
    lblUnits->setText(def_.lblUnits);
    lblUnits->setVisible(def_.lblUnitsVisible);
    optTempType[size_t(def_.tempType == 1 ? 1 : 0)]->setChecked(true);
    for (size_t i = 0; i < 6; ++i)
        ByZone[i]->setChecked(def_.byZone[i]);
    txt->setText(def_.txt);
    txt->setCursorPosition(0);  // long comments read from their start
    Frame1[5]->setTitle(def_.runoffCaption);
    Frame1[6]->setTitle(def_.thresholdCaption);
    Frame1[10]->setTitle(def_.paramsCaption);
}

// Text() returns the typed text, not the formatted display. This must run before anything reads
// def_, or edits made since show would be lost.
void SimOptions::readBack()
{
    for (size_t i = 0; i < 15; ++i)
        def_.mtxt[i] = mtxt[i]->Text();
    def_.units = optUnits[1]->isChecked() ? 1 : 0;
    def_.tempType = optTempType[1]->isChecked() ? 1 : 0;
    for (size_t i = 0; i < 6; ++i)
        def_.byZone[i] = ByZone[i]->isChecked();
    def_.txt = txt->text();
}

void SimOptions::ShowHelpText(int n)
{
    // lastHelp_ changes only when a text was actually shown, so a number with no text leaves it as
    // it was.
    if (lblHelp && ShowPaneText(*lblHelp, QuickHelpText, n, PaneHeight, PaneWidth))
        lastHelp_ = n;
}

void SimOptions::optUnits_Click(int index)
{
    // The fields are read back first, because SimDefinition_UnitsClick works on def_, and only the
    // threshold box and the two captions are rewritten from it afterwards.
    readBack();
    SimDefinition_UnitsClick(def_, index);
    mtxt[5]->SetText(def_.mtxt[5]);
    Frame1[5]->setTitle(def_.runoffCaption);
    Frame1[6]->setTitle(def_.thresholdCaption);
}

void SimOptions::mtxt_GotFocus(int index)
{
    mtxt[size_t(index)]->selectAll();
    // Each box maps to a QuickHelp text: box 1 shows text 2, box 4 shows 6, box 7 shows 13, and
    // box 0 maps to -1, which shows nothing.
    int n = -1;
    switch (index) {
    case 1: n = 2; break;
    case 2: n = 21; break;
    case 3: n = 22; break;
    case 4: n = 6; break;
    case 5: n = 7; break;
    default: n = index >= 6 ? 12 + (index - 6) : -1; break;
    }
    ShowHelpText(n);
}

void SimOptions::moveFocus(int index)
{
    if (index < 0 || index > 14)
        return;
    FormattedBox* box = mtxt[size_t(index)];
    // Movement stops at a hidden or disabled box. For example, Down from box 5 does nothing while
    // the parameter boxes are hidden.
    if (box->isHidden() || !box->isEnabled())
        return;
    box->setFocus(Qt::OtherFocusReason);
}

void SimOptions::mtxt_KeyUp(int index, int key)
{
    if (key == Qt::Key_Return) {
        // Enter in the threshold box (5) jumps to the comments, Enter in the last parameter box
        // (14) stays put, and Enter elsewhere moves to the next box. Up and Down move one box
        // either way.
        if (index == 5) {
            txt->setFocus(Qt::OtherFocusReason);
        } else if (index != 14) {
            moveFocus(index + 1);
        }
    } else if (key == Qt::Key_Up) {
        moveFocus(index - 1);
    } else if (key == Qt::Key_Down) {
        moveFocus(index + 1);
    }
}

void SimOptions::txt_GotFocus() { ShowHelpText(10); }

void SimOptions::txt_KeyUp(int key)
{
    if (key != Qt::Key_Return)
        return;
    // From the comments, Enter goes to the first parameter box when the boxes are shown, and
    // otherwise to the first by-zone switch.
    if (!mtxt[6]->isHidden())
        mtxt[6]->setFocus(Qt::OtherFocusReason);
    else
        ByZone[0]->setFocus(Qt::OtherFocusReason);
}

bool SimOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Enter keys are consumed, so the line edit never handles them, and txt_KeyUp runs
        // through Dispatch with Return.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Dispatch([this] { txt_KeyUp(Qt::Key_Return); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void SimOptions::btnHelp_ButtonClick()
{
    QAction* button = btnHelp->actions().value(0);
    // The mouse pointer doubles as the switch. A default pointer means QuickHelp is off, so this
    // click turns it on.
    const bool on = Screen::MousePointer() == mp::Default;
    // While QuickHelp is on the entries only show their texts. Switched before the opening
    // text: disabling the box that has the focus passes the focus on, and the next box would
    // show its own text.
    for (QWidget* c : std::initializer_list<QWidget*>{optTempType[0], optTempType[1], txt})
        c->setEnabled(!on);
    // Box 0 is left alone because it is hidden anyway.
    for (QCheckBox* c : ByZone)
        c->setEnabled(!on);
    for (size_t i = 1; i < 15; ++i)
        mtxt[i]->setEnabled(!on);
    if (on) {
        Screen::SetMousePointer(mp::ArrowQuestion);
        ShowHelpText(0);
        // The sizes are taken before and after ShowPane, since showing the pane can change its
        // size.
        Form_Resize();
        paneRoom_.ShowPane(*this, *lblHelp);
        PaneHeight = lblHelp->HeightTwips();
        PaneWidth = lblHelp->WidthTwips();
    } else {
        Screen::SetMousePointer(mp::Default);
        // No sizes are needed while the pane is hidden; Show_QuickHelp is not called then.
        paneRoom_.HidePane(*this, *lblHelp);
    }
    if (button) {
        button->setChecked(on);
        button->setToolTip(on ? QStringLiteral("Hide 'QuickHelp'") : QStringLiteral("View 'QuickHelp'"));
    }
}

void SimOptions::Form_Resize()
{
    // The pane follows the window's width through the layout; its size is what
    // Show_QuickHelp is given.
    PaneWidth = lblHelp->WidthTwips();
    // Form_Resize only refreshes the numbers Show_QuickHelp is given; the layout itself moves the
    // pane.
    PaneHeight = lblHelp->HeightTwips();
}

void SimOptions::Command1_Click(int index)
{
    // Each button first shows its own text: 23 Accept, 24 Cancel, 25 Help. While QuickHelp is on,
    // that is all it does.
    ShowHelpText(23 + index);
    if (Screen::QuickHelpOn())
        return;
    switch (index) {
    case 0:
        readBack();
        if (SimDefinition_Accept(def_, main_) == AcceptResult::Accepted) {
            accepted_ = true;
            // accepted_ is set before Unload, so Form_Unload skips the discard of a new
            // simulation's table.
            Unload();
        } else {
            // After a refused Accept, show redraws def_, including anything Accept changed in it.
            show();
        }
        break;
    case 1:
        Unload();
        break;
    case 2:
        g::HelpTopic = 2;
        Show_Help(g::HelpTopic, Caption());
        break;
    default:
        break;
    }
}

void SimOptions::Form_Unload(bool& cancel)
{
    // While QuickHelp is on, cancel keeps the window open, and nothing below runs, so the edit
    // mode and the table stay as they are.
    if (RefuseCloseInQuickHelp(*lblHelp, PaneHeight, PaneWidth)) {
        cancel = true;
        return;
    }
    if (!accepted_)
        SimDefinition_Discard(def_);
    QuickHelpText = {};
    // The edit mode is reset here rather than in Accept, so that Accept's checks all see the mode
    // the window was loaded in.
    g::SimEditMode = 0;
    Save_Form_Position(*this, savedPointer_, paneRoom_);
}

void ShowSimOptionsWindow(MainState& main)
{
    // The window is a local object; ShowModalOnce returns only after it has closed.
    SimOptions window(main);
    ShowModalOnce(window);
    if (!window.Accepted())
        return;
    // The main window acts only when it exists, is loaded and works on this same MainState.
    if (frmNVK* m = frmNVK::Instance(); m && &m->State() == &main && m->Loaded()) {
        // The accepted row becomes the current simulation as a click on it makes it: its
        // period, run number and temperature type, and the menus that need a simulation.
        const int row = main.SimGrid.Row;
        // The main window's own row click sets the run number, the temperature type and the rest
        // for the accepted row.
        m->Panel().Sim_Click(simcol::Name, row);
        // These menu items need a current simulation, which now exists.
        for (QAction* a : {m->mnuDataOptVar[0], m->mnuDataOptVar[1], m->mnuToolsItm[0]})
            a->setEnabled(true);
        m->ShowState();
        // The grid's cursor on the row too, which the simulation buttons act on.
        m->DBGrid1->SetActiveCell(simcol::Name, row);
    }
}

}  // namespace dv
