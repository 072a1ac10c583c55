/*
 * Runs the modal window that asks for the first and last date of a new basin's data. Accept dates
 * passes the two texts to PopulateWindow_Accept, which reports how many rows it walked. The window
 * is built with the help pane showing. Form_Load measures the pane and the full window height,
 * then hides the pane and shrinks the window to shortHeight_, and btnHelp switches between those
 * two heights. After the modal run, the caller learns through RowsWritten whether any rows were
 * written.
 */
#include "setup/gui/frmPopulate.h"

#include "common/Globals.h"
#include "common/QuickHelp.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "db/RunResults.h"
#include "platform/forms/Events.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"
#include "setup/Populate.h"
#include "setup/gui/SetupWidgets.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace dv {

frmPopulate::frmPopulate() : Form(QStringLiteral("frmPopulate"), 3) {}

void frmPopulate::BuildControls(QDialog* w)
{
    paneRoom_ = {};  // a new window has not grown for its pane
    w->setWindowTitle(PopulateWindowCaption);
    auto* outer = new QVBoxLayout(w);
    auto* head = new QHBoxLayout;
    Label2[0] = new QLabel(
        QStringLiteral("Enter the starting and ending dates for the period for which data are available in this basin"), w);
    Label2[0]->setWordWrap(true);
    btnHelp = MakeQuickHelpButton(*this, w, QStringLiteral("View 'QuickHelp'"), [this] { btnHelp_ButtonClick(); });
    head->addWidget(Label2[0], 1);
    head->addWidget(btnHelp, 0, Qt::AlignTop);
    outer->addLayout(head);

    auto* dates = new QGridLayout;
    Label2[1] = new QLabel(QStringLiteral("Starting date (mm/dd/yyyy)"), w);
    Label2[2] = new QLabel(QStringLiteral("Ending date (mm/dd/yyyy)"), w);
    for (int i = 0; i < 3; ++i) {
        Label2[size_t(i)]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        // Labels 0–2 show help entries 1–3, the date boxes 2–3 and the buttons 4–6, all within
        // QuickHelpText's 11 slots.
        OnClick(Label2[size_t(i)], [this, i] { ShowHelpText(i + 1); });
    }
    for (int i = 0; i < 2; ++i) {
        MaskEdBox1[size_t(i)] = new FormattedBox(QStringLiteral("MM/dd/yyyy"), w);
        MaskEdBox1[size_t(i)]->setObjectName(QStringLiteral("MaskEdBox1(%1)").arg(i));
        OnGotFocus(MaskEdBox1[size_t(i)], [this, i] { ShowHelpText(i + 2); });
        MaskEdBox1[size_t(i)]->SetKeyHandler([this, i](int key) {
            if (key == Qt::Key_Return)
                (i == 0 ? static_cast<QWidget*>(MaskEdBox1[1]) : Command1[0])->setFocus();
        });
        dates->addWidget(Label2[size_t(i + 1)], i, 0);
        dates->addWidget(MaskEdBox1[size_t(i)], i, 1);
    }
    outer->addLayout(dates);

    auto* buttons = new QHBoxLayout;
    static constexpr const char* captions[3] = {"&Accept dates", "&Continue without populating", "&Help"};
    AddCommandButtons(*this, w, buttons, captions, Command1, [this](int i) { Command1_Click(i); });
    outer->addLayout(buttons);

    lblHelp = MakeQuickHelpPane(w, 90, [this] { ShowHelpText(SelfText); });
    lblHelp->show();  // its height is measured at loading
    outer->addWidget(lblHelp);
    w->resize(520, 260);
}

void frmPopulate::Form_Load()
{
    Load_QuickHelp(Name(), QuickHelpText);
    PaneHeight = lblHelp->HeightTwips();
    PaneWidth = lblHelp->WidthTwips();
    // The boxes start on the calendar year 1990.
    MaskEdBox1[0]->SetText(QStringLiteral("01/01/1990"));
    MaskEdBox1[1]->SetText(QStringLiteral("12/31/1990"));
    // The pane's area is hidden while QuickHelp is off.
    QDialog* w = Window();
    fullHeight_ = w->height();
    lblHelp->hide();
    // The short height drops the pane and the layout spacing above it. For a 260-pixel window, a
    // 90-pixel pane and spacing of 6, it is 164.
    shortHeight_ = fullHeight_ - lblHelp->height() - w->layout()->spacing();
    w->resize(w->width(), shortHeight_);
    Restore_Form_Position(*this, savedPointer_);
}

void frmPopulate::ShowHelpText(int n)
{
    if (ShowPaneText(*lblHelp, QuickHelpText, n, PaneHeight, PaneWidth))
        lastHelp_ = n;
}

void frmPopulate::Command1_Click(int index)
{
    ShowHelpText(index + 4);
    if (Screen::QuickHelpOn())
        return;
    switch (index) {
    case 0: {
        PopulateOutcome out;
        // A false return keeps the window open with the dates as typed, and no rows are counted.
        if (!PopulateWindow_Accept(MaskEdBox1[0]->Text(), MaskEdBox1[1]->Text(), &out))
            return;
        // The count becomes a flag: any walked row makes RowsWritten true.
        rowsWritten_ = out.walked;
        // New daily rows are a change of the basin's data.
        if (out.walked > 0)
            MarkDataChanged();
        Unload();
        break;
    }
    case 1:
        Unload();
        break;
    case 2:
        g::HelpTopic = 3;
        Show_Help(g::HelpTopic, Caption());
        break;
    default:
        break;
    }
}

void frmPopulate::btnHelp_ButtonClick()
{
    QAction* button = btnHelp->actions().value(0);
    QDialog* w = Window();
    const bool on = Screen::MousePointer() == mp::Default;
    // Before the opening text: disabling the box that has the focus passes the focus on,
    // and the next box would show its own text.
    for (FormattedBox* b : MaskEdBox1)
        b->setEnabled(!on);
    if (on) {
        Screen::SetMousePointer(mp::ArrowQuestion);
        ShowHelpText(0);
        const FrameWidths frame = Frame();
        // Both heights are kept in pixels and converted to twips with the frame added, so the pane
        // grows the whole window rather than the client area.
        paneRoom_.Grow(*this, fullHeight_ * Screen::TwipsPerPixelY() + frame.top + frame.bottom);
        lblHelp->show();
    } else {
        Screen::SetMousePointer(mp::Default);
        lblHelp->hide();
        lblHelp->SetText(QString());
        // The layout's minimum height still counts the pane until it is recomputed, and would
        // keep the window tall.
        w->layout()->activate();
        const FrameWidths frame = Frame();
        // Turning QuickHelp off hands GiveBack the measured short height as its target, not the
        // height before the pane grew.
        paneRoom_.GiveBack(*this, shortHeight_ * Screen::TwipsPerPixelY() + frame.top + frame.bottom);
    }
    if (button)
        button->setChecked(on);
}

void frmPopulate::Form_Unload(bool& cancel)
{
    // While RefuseCloseInQuickHelp refuses, the close is cancelled, and neither the help texts nor
    // the position are touched.
    if (RefuseCloseInQuickHelp(*lblHelp, PaneHeight, PaneWidth)) {
        cancel = true;
        return;
    }
    QuickHelpText = {};
    Save_Form_Position(*this, savedPointer_, paneRoom_);
}

bool ShowPopulateWindow()
{
    frmPopulate window;
    ShowModalOnce(window);
    // This is read after the modal run, before the window object is destroyed on return.
    return window.RowsWritten();
}

}  // namespace dv
